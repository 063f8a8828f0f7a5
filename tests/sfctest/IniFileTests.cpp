// The INI cache against real private-profile files under wine.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "FlickeringHolder.h"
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

namespace
{
// What the private-profile functions answer about a file, in the copy's
// terms: the section names in order, and for each name the pairs of the
// section they find under it (a pair split at its first "=", a line without
// one an empty key and the line).
struct ProfileView
{
    std::vector<std::string> names;
    std::vector<std::vector<std::pair<std::string, std::string>>> sections;
};

std::pair<std::string, std::string> SplitPair(const std::string& entry)
{
    const size_t equals = entry.find('=');
    if (equals == std::string::npos)
        return {std::string(), entry};
    return {entry.substr(0, equals), entry.substr(equals + 1)};
}

ProfileView ViewOfProfileFunctions(const std::string& path)
{
    ProfileView view;
    std::vector<char> buffer(1 << 20);
    const DWORD got = ::GetPrivateProfileSectionNamesA(buffer.data(), static_cast<DWORD>(buffer.size()), path.c_str());
    for (const char* name = buffer.data(); name < buffer.data() + got && *name; name += std::strlen(name) + 1)
        view.names.push_back(name);
    for (const std::string& name : view.names)
    {
        std::vector<char> entries(1 << 20);
        const DWORD length =
            ::GetPrivateProfileSectionA(name.c_str(), entries.data(), static_cast<DWORD>(entries.size()), path.c_str());
        std::vector<std::pair<std::string, std::string>> pairs;
        for (const char* entry = entries.data(); entry < entries.data() + length && *entry;
             entry += std::strlen(entry) + 1)
            pairs.push_back(SplitPair(entry));
        view.sections.push_back(pairs);
    }
    return view;
}

ProfileView ViewOfCopy(const CIniFile& ini)
{
    ProfileView view;
    for (int i = 0; !CIniFile::IsMissingValue(ini.GetSectionName(i)); ++i)
        view.names.push_back(ini.GetSectionName(i).str());
    for (const std::string& name : view.names)
    {
        std::vector<std::pair<std::string, std::string>> pairs;
        CStringArray keys, values;
        if (ini.GetSection(name.c_str(), keys, values) >= 0)
            for (int k = 0; k < keys.GetSize(); ++k)
                pairs.push_back({keys[k].str(), values[k].str()});
        view.sections.push_back(pairs);
    }
    return view;
}

std::string Utf16(const std::wstring& text, bool little)
{
    std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
    for (wchar_t c : text)
    {
        const char low = static_cast<char>(c & 0xFF), high = static_cast<char>((c >> 8) & 0xFF);
        bytes += little ? low : high;
        bytes += little ? high : low;
    }
    return bytes;
}
} // namespace

// A file reads into the copy as the private-profile functions read it, odd
// lines, comments, repeated names, byte-order marks and Windows-1250 letters
// included: a settings file reads as it always did.
TEST_F(IniFileTest, AFileReadsAsTheProfileFunctionsReadIt)
{
    // "[Łódź]", "kąt=żółw €"
    const std::wstring polish = L"[\x141\xF3"
                                L"d\x17A]\r\nk\x105t=\x17C\xF3\x142w \x20AC\r\n";
    const struct
    {
        const char* what;
        std::string bytes;
    } files[] = {
        {"plain", "[A]\r\nx=1\r\ny\r\nk=a=b\r\n[B]\r\nz=3\r\n"},
        {"white space",
         "  [ A ] junk \r\n  x  =  1  \r\n\t y \t\r\n=v\r\n =\r\nk=\r\n[B]\r\n\tq\t=\t1\t\r\n\vy=2\f\r\n"},
        {"comments", "[A]\r\n;c=1\r\n ;d\r\n#h=2\r\nx=1 ; not\r\n[;B]\r\n;x\r\n[C]\r\nx=1\r\n;\r\n=2\r\n"},
        {"repeated sections and keys", "[A]\r\nx=1\r\nx=2\r\nX=3\r\n[B]\r\ny=1\r\n[a]\r\nx=3\r\nz=4\r\n"},
        {"lines before the first section", "x=1\r\ny\r\n[A]\r\nz=2\r\n"},
        {"names without a closing bracket", "[A\r\nx=1\r\n[B]\r\ny=2\r\n[C\r\n[\r\n]\r\n"},
        {"brackets", "[A]x\r\n[B] ]\r\n[[C]]\r\nk=1\r\nx=[D]\r\n [E]\r\ny=2\r\n"},
        {"line breaks", "[A]\nx=1\ry=2\r\r\nz=3\n\n[B]\rw=4"},
        {"end-of-file marks", "[A]\r\nx=1\x1A\r\n\x1A\r\n[B]\r\n"},
        {"a section without a name", "[]\r\nx=1\r\n[ ]\r\ny=1\r\n[A]\r\n"},
        {"NUL characters", std::string("[A]\r\nx=1\0y\r\nz\0q=2\r\n[B\0C]\r\nw=1\r\n[\0D]\r\nv=1\r\n", 41)},
        {"nameless keys", "[A]\r\n=\r\n=\r\na\r\n=\r\n\r\n==\r\n= =x\r\n[B]\r\n=1\r\n=2\r\n"},
        {"Windows-1250 letters and unassigned bytes",
         "[\xa3\xf3\x64\x9f]\r\nk\xb9t=\xbf\xf3\xb3w\r\n\x81\x83\x88=\x90\x98\r\n\xa0x=1\xa0\r\n"},
        {"a UTF-8 byte-order mark",
         "\xEF\xBB\xBF[\xC5\x81\xC3\xB3\x64\xC5\xBA]\r\nk\xC4\x85t=\xC5\xBC\xC3\xB3\xC5\x82w "
         "\xE2\x82\xAC \xCE\xA9\r\n"},
        {"a UTF-16 byte-order mark", Utf16(polish, true)},
        {"a big-endian UTF-16 byte-order mark", Utf16(polish, false)},
        {"a byte-order mark alone", "\xEF\xBB\xBF"},
        {"empty", ""},
        {"white space alone", " \r\n\t\r\n"},
        {"no line break at the end", "[A]\r\nx=1"},
        {"quotes", "[A]\r\nx=\"1\"\r\ny='2'\r\n"},
    };
    int n = 0;
    for (const auto& f : files)
    {
        // a name of its own: the profile functions keep files they read
        const std::string path = Path(("profil" + std::to_string(n++) + ".ini").c_str());
        ASSERT_TRUE(WriteBytes(path, f.bytes)) << f.what;
        const ProfileView expected = ViewOfProfileFunctions(path);
        CIniFile ini(path.c_str());
        EXPECT_FALSE(ini.IsUnread()) << f.what;
        const ProfileView read = ViewOfCopy(ini);
        EXPECT_EQ(read.names, expected.names) << f.what;
        EXPECT_EQ(read.sections, expected.sections) << f.what;
    }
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

// A read that fails after the file opened (a lock another program holds on
// part of it, a disk error) leaves a copy marked unread and holding nothing
// of the file, which is then never written over it; read again whole, the
// copy writes every section with the change.
TEST_F(IniFileTest, AReadThatFailsPartWayLeavesACopyThatIsNeverWritten)
{
    const std::string before =
        std::string("[CONFIGURATION]\r\nUnit=m\r\n[EXPORT_CONFIGURATION]\r\nTyp=1\r\n[Inny]\r\n") + "Nazwa=" + kPolish +
        "\r\n";
    for (size_t bound : {size_t(0), size_t(1), size_t(27), before.size() - 1})
    {
        ASSERT_TRUE(WriteBytes(Path(), before));
        const size_t was = FailIniReadsAfterForTests(bound);
        CIniFile ini(Path().c_str());
        FailIniReadsAfterForTests(was);
        EXPECT_TRUE(ini.IsUnread()) << bound;
        EXPECT_TRUE(CIniFile::IsMissingValue(ini.GetSectionName(0))) << bound;
        ini.AddKey("CONFIGURATION", "Unit", "cm");
        EXPECT_EQ(ini.WriteAll(), 0) << bound;
        ini.ClearDirty();
        EXPECT_TRUE(ReadBytes(Path()) == before) << bound;
        EXPECT_EQ(FolderEntries(m_folder.Path()), std::vector<std::string>{"ustawienia.ini"}) << bound;

        EXPECT_GT(ini.Reload(), 0) << bound;
        EXPECT_FALSE(ini.IsUnread()) << bound;
        ASSERT_EQ(ini.SetValue("CONFIGURATION", "Unit", "cm"), 0) << bound;
        EXPECT_EQ(ini.WriteAll(), 1) << bound;
        EXPECT_TRUE(ReadBytes(Path()) == Replaced(before, "Unit=m", "Unit=cm")) << bound;
    }
}

// The same with the read that fails being the system's own: another program
// holds a lock on the tail of a file bigger than one read takes, so that
// the first reads succeed and a later one is refused. The part read is not
// the file: the copy holds nothing of it and is never written over it.
TEST_F(IniFileTest, AReadRefusedPartWayByAnotherProgramsLockIsNotTakenForTheFile)
{
    std::string before = "[CONFIGURATION]\r\nUnit=m\r\n[Inny]\r\n";
    for (int i = 0; before.size() < 1536 * 1024; ++i)
        before += "Wiersz" + std::to_string(i) + "=" + std::string(64, 'x') + "\r\n";
    before += "[Ostatnia]\r\nKlucz=1\r\n";
    ASSERT_TRUE(WriteBytes(Path(), before));
    // a reader's handle, as a backup program's: it keeps no one from reading
    HANDLE other = ::CreateFileA(Path().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    const DWORD tail = static_cast<DWORD>(before.size()) - 1280 * 1024;
    OVERLAPPED at = {};
    at.Offset = 1280 * 1024;
    ASSERT_TRUE(::LockFileEx(other, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, tail, 0, &at));
    // Windows refuses every other handle's read of the range; Wine lets it
    // through, and the read is then refused at the same call as Windows does
    bool enforced = false;
    {
        HANDLE probe = ::CreateFileA(Path().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(probe, INVALID_HANDLE_VALUE);
        ::SetFilePointer(probe, 1280 * 1024, nullptr, FILE_BEGIN);
        char byte = 0;
        DWORD got = 0;
        enforced = !::ReadFile(probe, &byte, 1, &got, nullptr);
        ::CloseHandle(probe);
    }
    const size_t was = FailIniReadsAfterForTests(enforced ? SIZE_MAX : 1280 * 1024);
    CIniFile ini(Path().c_str());
    FailIniReadsAfterForTests(was);
    EXPECT_TRUE(ini.IsUnread());
    EXPECT_FALSE(ini.WasMissing());
    EXPECT_TRUE(CIniFile::IsMissingValue(ini.GetSectionName(0)));
    ini.AddKey("CONFIGURATION", "Unit", "cm");
    EXPECT_EQ(ini.WriteAll(), 0);
    ini.ClearDirty();
    ::UnlockFileEx(other, 0, tail, 0, &at);
    ::CloseHandle(other);
    EXPECT_TRUE(ReadBytes(Path()) == before);
    EXPECT_EQ(FolderEntries(m_folder.Path()), std::vector<std::string>{"ustawienia.ini"});

    // the lock gone, the file reads whole, its last section too
    EXPECT_GT(ini.Reload(), 0);
    EXPECT_FALSE(ini.IsUnread());
    EXPECT_STREQ(ini.GetValue("Ostatnia", "Klucz"), "1");
}

// A file is missing only where the system says so below a folder that is
// there: a folder that cannot be reached leaves the copy unread, never taken
// for a new file to be written whole over whatever is there.
TEST_F(IniFileTest, AFileIsMissingOnlyBelowAFolderThatIsThere)
{
    CIniFile missing(Path("nowy.ini").c_str());
    EXPECT_TRUE(missing.WasMissing());
    EXPECT_FALSE(missing.IsUnread());
    CIniFile away("\\\\sfc-no-such-server\\share\\ustawienia.ini");
    EXPECT_FALSE(away.WasMissing());
    EXPECT_TRUE(away.IsUnread());
    away.AddKey("CONFIGURATION", "Unit", "cm");
    EXPECT_EQ(away.WriteAll(), 0);
    away.ClearDirty();
    // a file missing at the read that is back at the write is kept as it came
    missing.AddKey("CONFIGURATION", "Unit", "cm");
    ASSERT_TRUE(WriteBytes(Path("nowy.ini"), "[Inny]\r\nKlucz=1\r\n"));
    EXPECT_EQ(missing.WriteAll(), 0);
    EXPECT_EQ(missing.GetLastWriteResult(), FileReplaceResult::appeared);
    missing.ClearDirty();
    EXPECT_EQ(ReadBytes(Path("nowy.ini")), "[Inny]\r\nKlucz=1\r\n");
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

// A file another program holds shut for moments while it is read: every
// load either holds the whole file or is marked unread, and a write from a
// whole copy leaves the file with every section and key, the change made or
// not.
TEST_F(IniFileTest, AFileHeldForMomentsIsReadWholeOrMarkedUnread)
{
    std::string before;
    for (int s = 0; s < 6; ++s)
    {
        before += "[Sekcja" + std::to_string(s) + "]\r\n";
        for (int k = 0; k < 5; ++k)
            before += "k" + std::to_string(k) + "=" + kPolish + std::to_string(s * 10 + k) + "\r\n";
    }
    ASSERT_TRUE(WriteBytes(Path(), before));
    const auto whole = [](const CIniFile& ini) {
        for (int s = 0; s < 6; ++s)
        {
            const CString name(("Sekcja" + std::to_string(s)).c_str());
            if (ini.FindSection(name) != s || ini.GetKeyCount(name) != 5)
                return false;
        }
        return true;
    };
    int wholeReads = 0, unread = 0, partial = 0;
    std::string lastWritten = std::string(kPolish) + "0";
    {
        FlickeringHolder holder(Path());
        for (int round = 0; round < 100; ++round)
        {
            CIniFile ini(Path().c_str());
            if (ini.IsUnread())
            {
                ++unread;
                continue;
            }
            if (!whole(ini))
            {
                ++partial;
                ini.ClearDirty();
                continue;
            }
            ++wholeReads;
            ini.SetValue("Sekcja0", "k0", std::to_string(round).c_str());
            if (ini.WriteAll())
                lastWritten = std::to_string(round);
            ini.ClearDirty();
        }
    }
    std::printf("%d whole, %d unread, %d partial\n", wholeReads, unread, partial);
    EXPECT_EQ(partial, 0);
    CIniFile after(Path().c_str());
    EXPECT_TRUE(whole(after));
    EXPECT_EQ(after.GetValue("Sekcja0", "k0").str(), lastWritten);
}
