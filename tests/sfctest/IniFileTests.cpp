// The INI cache against real private-profile files under wine.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "IniFile.h"
#include "ReplacingFileWriter.h"
#include "TempFolder.h"

namespace
{
// "Zażółć gęślą jaźń" in Windows-1250
const char kPolish[] = "Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1";

class IniFileTest : public ::testing::Test
{
protected:
    std::string Path(const char* name = "ustawienia.ini") const { return m_folder.File(name); }
    TempFolder m_folder;
};

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

std::string Replaced(std::string text, const std::string& what, const std::string& with)
{
    const size_t at = text.find(what);
    if (at != std::string::npos)
        text.replace(at, what.size(), with);
    return text;
}
} // namespace

TEST_F(IniFileTest, ReadsSectionsInFileOrderWithOddLines)
{
    ASSERT_TRUE(WriteBytes(Path(), std::string("[A]\r\nx=1\r\ny\r\nk=a=b\r\n[CONFIGURATION]\r\nUnit=") + kPolish +
                                       "\r\nPrecision=\r\n[Empty]\r\n"));
    CIniFile ini(Path().c_str());
    ASSERT_EQ(ini.FindSection("A"), 0);
    EXPECT_EQ(ini.FindSection("configuration"), 1); // names compare without case
    EXPECT_EQ(ini.FindSection("Empty"), 2);
    EXPECT_EQ(ini.FindSection("missing"), -1);

    EXPECT_EQ(ini.GetKeyCount("A"), 3);
    EXPECT_STREQ(ini.GetValue("A", "x"), "1");
    EXPECT_STREQ(ini.GetValue("a", "K"), "a=b"); // only the first "=" separates
    EXPECT_STREQ(ini.GetValue("A", ""), "y");    // a line without "=" has the empty key
    EXPECT_STREQ(ini.GetValue("Configuration", "unit"), kPolish);
    const CString empty = ini.GetValue("CONFIGURATION", "Precision");
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_FALSE(CIniFile::IsMissingValue(empty));

    for (const CString& missing : {ini.GetValue("A", "z"), ini.GetValue("B", "x"), ini.GetSectionName(3)})
        EXPECT_TRUE(CIniFile::IsMissingValue(missing));

    CStringArray keys, values;
    EXPECT_EQ(ini.GetSection("Empty", keys, values), -1); // a section without keys does not count
    EXPECT_EQ(ini.GetSection("a", keys, values), 0);
    ASSERT_EQ(keys.GetSize(), 3);
    EXPECT_STREQ(keys[1], "");
    EXPECT_STREQ(values[1], "y");
}

TEST_F(IniFileTest, MissingFileReadsAsNoSections)
{
    CIniFile ini(Path("brak.ini").c_str());
    EXPECT_EQ(ini.FindSection("CONFIGURATION"), -1);
    EXPECT_EQ(ini.Reload(), 0);
    CIniFile none;
    EXPECT_EQ(none.Reload(), 0);
}

TEST_F(IniFileTest, PathsAreStoredWithDoubledSeparatorsOnce)
{
    CIniFile ini;
    ini.SetPath("C:\\a\\b.ini");
    EXPECT_STREQ(ini.GetPath(), "C:\\\\a\\\\b.ini");
    ini.SetPath("C:\\\\c\\\\d.ini");
    EXPECT_STREQ(ini.GetPath(), "C:\\\\c\\\\d.ini");
    ini.SetPath(""); // an empty path is not stored
    EXPECT_STREQ(ini.GetPath(), "C:\\\\c\\\\d.ini");
    EXPECT_STREQ(CIniFile::EscapePath("\\\\server\\share\\x.ini"), "\\\\server\\share\\x.ini");

    // a bare name would land in the Windows folder: refused
    bool refused = false;
    try
    {
        CIniFile bare("bare.ini");
    }
    catch (CInvalidArgException* e)
    {
        refused = true;
        e->Delete();
    }
    EXPECT_TRUE(refused);
}

TEST_F(IniFileTest, WritingKeepsEveryPairAndAppendsNewSectionsLast)
{
    ASSERT_TRUE(WriteBytes(Path(), std::string("[EXPORT_CONFIGURATION]\r\nTyp=1\r\nsam tekst\r\n")));
    {
        CIniFile ini(Path().c_str());
        ini.AddKey("CONFIGURATION", "Unit", "m");
        ini.AddKey("CONFIGURATION", "Unit", kPolish); // keys are not unique
        // destruction writes what changed
    }
    const std::string bytes = ReadBytes(Path());
    // the lines the private-profile functions write, nothing between sections
    EXPECT_EQ(bytes, std::string("[EXPORT_CONFIGURATION]\r\nTyp=1\r\nsam tekst\r\n[CONFIGURATION]\r\nUnit=m\r\nUnit=") +
                         kPolish + "\r\n");
    EXPECT_EQ(Count(bytes, "Unit="), 2u) << bytes;
    EXPECT_NE(bytes.find(std::string("Unit=") + kPolish), std::string::npos) << bytes; // stays Windows-1250
    EXPECT_NE(bytes.find("sam tekst"), std::string::npos) << bytes;
    EXPECT_EQ(bytes.find("=sam tekst"), std::string::npos) << bytes; // a line without "=" goes back unchanged
    EXPECT_LT(bytes.find("[EXPORT_CONFIGURATION]"), bytes.find("[CONFIGURATION]"));

    CIniFile again(Path().c_str());
    EXPECT_EQ(again.GetKeyCount("CONFIGURATION"), 2);
    EXPECT_STREQ(again.GetValue("CONFIGURATION", "Unit"), "m");
    EXPECT_STREQ(again.GetValue("EXPORT_CONFIGURATION", ""), "sam tekst");
}

TEST_F(IniFileTest, SectionsLongerThanTheFirstBufferAreReadAndWrittenWhole)
{
    // about 40 KB of export settings and 300 sections: both past 8 KB
    std::string file = "[EXPORT_CONFIGURATION]\r\n";
    for (int i = 0; i < 1000; ++i)
        file += "Kolumna" + std::to_string(i) + "=" + kPolish + " " + std::to_string(i) + "\r\n";
    for (int i = 0; i < 300; ++i)
        file += "[Sekcja_o_dlugiej_nazwie_" + std::to_string(i) + "]\r\nk=" + std::to_string(i) + "\r\n";
    file += "[CONFIGURATION]\r\nUnit=cm\r\n";
    ASSERT_TRUE(WriteBytes(Path(), file));
    {
        CIniFile ini(Path().c_str());
        ASSERT_EQ(ini.GetKeyCount("EXPORT_CONFIGURATION"), 1000);
        EXPECT_EQ(ini.GetValue("EXPORT_CONFIGURATION", "Kolumna999").str(), std::string(kPolish) + " 999");
        EXPECT_STREQ(ini.GetValue("Sekcja_o_dlugiej_nazwie_299", "k"), "299");
        EXPECT_STREQ(ini.GetValue("CONFIGURATION", "Unit"), "cm");
        ASSERT_GE(ini.DeleteSection("CONFIGURATION"), 0);
        ini.AddKey("CONFIGURATION", "Unit", "mm");
        ini.Flush();
    }
    CIniFile again(Path().c_str());
    EXPECT_EQ(again.GetKeyCount("EXPORT_CONFIGURATION"), 1000); // nothing cut on disk
    EXPECT_EQ(again.GetValue("EXPORT_CONFIGURATION", "Kolumna999").str(), std::string(kPolish) + " 999");
    EXPECT_STREQ(again.GetValue("Sekcja_o_dlugiej_nazwie_299", "k"), "299");
    EXPECT_STREQ(again.GetValue("CONFIGURATION", "Unit"), "mm");
    EXPECT_EQ(again.GetSectionName(301), CString("CONFIGURATION"));
}

// Deletions reach the file with the rest of it: one write of the whole.
TEST_F(IniFileTest, DeletesReachTheFileWithTheNextWrite)
{
    const std::string before = "[A]\r\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n";
    ASSERT_TRUE(WriteBytes(Path(), before));
    CIniFile ini(Path().c_str());
    EXPECT_EQ(ini.DeleteKey("A", "X"), 0);
    EXPECT_EQ(ini.DeleteSection("b"), 1);
    EXPECT_EQ(ini.DeleteSection("b"), -1);
    EXPECT_EQ(ini.DeleteKey("A", "missing"), -1);
    EXPECT_EQ(ini.GetKeyCount("A"), 1);
    EXPECT_EQ(ReadBytes(Path()), before);
    ini.Flush();
    EXPECT_EQ(ReadBytes(Path()), "[A]\r\ny=2\r\n");
}

TEST_F(IniFileTest, CacheOnlyEditsAreWrittenByTheNextFlush)
{
    ASSERT_TRUE(WriteBytes(Path(), "[A]\r\nx=1\r\n"));
    {
        CIniFile ini(Path().c_str());
        EXPECT_EQ(ini.SetValue("a", "x", "2"), 0);
        EXPECT_EQ(ini.SetValue("a", "nope", "2"), -1);
        EXPECT_EQ(ini.RenameSection("A", "Renamed"), 0);
        CStringArray keys, values;
        keys.Add("k");
        values.Add("v");
        EXPECT_EQ(ini.AddSectionWithKeys(keys, values, "Nowa"), 2);
        EXPECT_EQ(ini.AddSectionWithKeys(keys, values, "NOWA"), 3); // exists: nothing added
    }
    CIniFile again(Path().c_str());
    EXPECT_STREQ(again.GetValue("Renamed", "x"), "2");
    EXPECT_STREQ(again.GetValue("Nowa", "k"), "v");
}

// The file is replaced whole or not at all: a disk that fills up part-way,
// or another program holding the file open, leaves it byte for byte as it
// was and nothing beside it; the change stays pending for the next write.
TEST_F(IniFileTest, AFailedWriteLeavesTheFileAsItWasAndTheChangePending)
{
    std::string before = "[EXPORT_CONFIGURATION]\r\n";
    for (int i = 0; i < 300; ++i)
        before += "Kolumna" + std::to_string(i) + "=" + kPolish + "\r\n";
    before += "[CONFIGURATION]\r\nUnit=m\r\n";
    ASSERT_GT(before.size(), 8192u);
    const std::string after = Replaced(before, "Unit=m\r\n", "Unit=cm\r\n");
    const struct
    {
        const char* what;
        size_t room;
        bool held;
    } cases[] = {
        {"a full disk", 0, false},
        {"a disk full after 4,096 bytes", 4096, false},
        {"a disk one byte short", after.size() - 1, false},
        {"the file held open by another program", SIZE_MAX, true},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(WriteBytes(Path(), before));
        CIniFile ini(Path().c_str());
        ASSERT_EQ(ini.SetValue("CONFIGURATION", "Unit", "cm"), 0);
        // another program reading it, without letting it be replaced
        HANDLE held = c.held ? ::CreateFileA(Path().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                             OPEN_EXISTING, 0, nullptr)
                             : INVALID_HANDLE_VALUE;
        const size_t room = SetDiskRoomForTests(c.room);
        EXPECT_EQ(ini.WriteAll(), 0) << c.what;
        SetDiskRoomForTests(room);
        if (held != INVALID_HANDLE_VALUE)
            ::CloseHandle(held);
        EXPECT_TRUE(ReadBytes(Path()) == before) << c.what;
        EXPECT_EQ(FolderEntries(m_folder.Path()), std::vector<std::string>{"ustawienia.ini"}) << c.what;

        ini.Flush();
        EXPECT_TRUE(ReadBytes(Path()) == after) << c.what;
    }
}

// A file that was there but could not be read is not written over with what
// the cache holds: the file's own sections would be lost.
TEST_F(IniFileTest, AFileThatCouldNotBeReadIsNotWrittenOver)
{
    const std::string before = "[EXPORT_CONFIGURATION]\r\nTyp=1\r\n";
    ASSERT_TRUE(WriteBytes(Path(), before));
    HANDLE held = ::CreateFileA(Path().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    CIniFile ini(Path().c_str());
    ::CloseHandle(held);
    EXPECT_TRUE(ini.IsUnread());
    EXPECT_EQ(ini.FindSection("EXPORT_CONFIGURATION"), -1);
    ini.AddKey("CONFIGURATION", "Unit", "cm");
    EXPECT_EQ(ini.WriteAll(), 0);
    EXPECT_EQ(ReadBytes(Path()), before);

    // read again, now whole, it writes both
    EXPECT_GT(ini.Reload(), 0);
    ini.AddKey("CONFIGURATION", "Unit", "cm");
    EXPECT_EQ(ini.WriteAll(), 1);
    EXPECT_EQ(ReadBytes(Path()), before + "[CONFIGURATION]\r\nUnit=cm\r\n");

    EXPECT_FALSE(ini.IsUnread());

    // a file not there yet is no file that could not be read
    CIniFile fresh(Path("nowy.ini").c_str());
    fresh.AddKey("CONFIGURATION", "Unit", "m");
    EXPECT_EQ(fresh.WriteAll(), 1);
    EXPECT_EQ(ReadBytes(Path("nowy.ini")), "[CONFIGURATION]\r\nUnit=m\r\n");
}

// The file as another session just replaced it, even where the new file has
// the old one's size and time: a save reads, changes and puts back what is
// on the disk, never what the profile functions kept of an earlier read.
TEST_F(IniFileTest, AReloadReadsTheFileAsItIsNowNotAsItWasRead)
{
    ASSERT_TRUE(WriteBytes(Path(), "[CONFIGURATION]\r\nUnit=cm\r\n"));
    CIniFile ini(Path().c_str());
    ASSERT_STREQ(ini.GetValue("CONFIGURATION", "Unit"), "cm");
    EXPECT_FALSE(ini.IsUnread());
    FILETIME written;
    HANDLE file = ::CreateFileA(Path().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(::GetFileTime(file, nullptr, nullptr, &written));
    ::CloseHandle(file);

    ASSERT_TRUE(WriteBytes(Path(), "[CONFIGURATION]\r\nUnit=mm\r\n"));
    file = ::CreateFileA(Path().c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(::SetFileTime(file, nullptr, nullptr, &written));
    ::CloseHandle(file);
    EXPECT_GT(ini.Reload(), 0);
    EXPECT_STREQ(ini.GetValue("CONFIGURATION", "Unit"), "mm");
    CIniFile other(Path().c_str());
    EXPECT_STREQ(other.GetValue("CONFIGURATION", "Unit"), "mm");
}

TEST_F(IniFileTest, CreateEmptyFileTruncatesOrThrowsAFileException)
{
    ASSERT_TRUE(WriteBytes(Path(), "[A]\r\nx=1\r\n"));
    CIniFile ini(Path().c_str());
    ini.CreateEmptyFile();
    EXPECT_EQ(ReadBytes(Path()), "");

    ASSERT_TRUE(::CreateDirectoryA(Path("folder.ini").c_str(), nullptr));
    CIniFile onFolder(Path("folder.ini").c_str());
    int cause = -1;
    try
    {
        onFolder.CreateEmptyFile();
    }
    catch (CFileException* e)
    {
        cause = e->m_cause;
        EXPECT_FALSE(e->m_strFileName.IsEmpty()); // the system's text for the failure
        e->Delete();
    }
    EXPECT_EQ(cause, CFileException::accessDenied);
}
