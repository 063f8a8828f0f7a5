// Whole files swapped in beside their target: a failed write leaves the
// target as it was and no temporary file behind.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ReplacingFileWriter.h"
#include "TempFolder.h"

namespace
{
bool Write(const std::string& path, const std::string& bytes)
{
    return WriteFileReplacing(CString(path.c_str()), bytes.data(), bytes.size());
}

TEST(ReplacingFileWriter, NewAndExistingFilesGetTheWholeText)
{
    TempFolder folder;
    const struct
    {
        const char* name;
        const char* before; // null: no file yet
    } cases[] = {
        {"eksport.xml", nullptr},
        {"eksport.xml", "an older and much longer export that must not leave its tail"},
        {"\xbf\xf3\xb3w \x9c\x9f"
         "d\x9f\xb3o.xml",
         nullptr}, // Polish letters in Windows-1250
        {"bare", "x"},
    };
    for (const auto& c : cases)
    {
        const std::string path = folder.File(c.name);
        if (c.before)
        {
            ASSERT_TRUE(WriteBytes(path, c.before));
        }
        const std::string text = std::string("<a>\r\n") + c.name + std::string("\0tail", 5);
        EXPECT_TRUE(Write(path, text)) << c.name;
        EXPECT_EQ(ReadBytes(path), text) << c.name;
        const std::vector<std::string> entries = FolderEntries(folder.Path());
        EXPECT_EQ(entries.size(), 1u) << "a temporary file was left: " << entries.size();
        ::DeleteFileA(path.c_str());
    }
}

TEST(ReplacingFileWriter, EmptyContentMakesAnEmptyFile)
{
    TempFolder folder;
    const std::string path = folder.File("empty.xml");
    ASSERT_TRUE(WriteBytes(path, "old"));
    EXPECT_TRUE(WriteFileReplacing(CString(path.c_str()), "", 0));
    EXPECT_EQ(ReadBytes(path), "");
}

TEST(ReplacingFileWriter, FailuresAnswerFalseAndKeepTheTarget)
{
    TempFolder folder;
    // A folder bearing the file's name.
    const std::string asFolder = folder.File("taken.xml");
    ASSERT_TRUE(::CreateDirectoryA(asFolder.c_str(), nullptr));
    EXPECT_FALSE(Write(asFolder, "new"));
    EXPECT_TRUE(::GetFileAttributesA(asFolder.c_str()) & FILE_ATTRIBUTE_DIRECTORY);

    // A folder that is not there.
    EXPECT_FALSE(Write(folder.File("missing\\eksport.xml"), "new"));

    // An empty path.
    EXPECT_FALSE(Write("", "new"));

    // A file held open elsewhere without sharing.
    const std::string held = folder.File("held.xml");
    ASSERT_TRUE(WriteBytes(held, "old bytes"));
    HANDLE other = ::CreateFileA(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(Write(held, "new"));
    ::CloseHandle(other);
    EXPECT_EQ(ReadBytes(held), "old bytes");

    // A disk that fills up part-way through the write.
    const std::string full = folder.File("full.xml");
    ASSERT_TRUE(WriteBytes(full, "old bytes"));
    const size_t room = SetDiskRoomForTests(4);
    EXPECT_FALSE(Write(full, "new and longer bytes"));
    SetDiskRoomForTests(room);
    EXPECT_EQ(ReadBytes(full), "old bytes");

    // Nothing but the three entries made above remains.
    EXPECT_EQ(FolderEntries(folder.Path()).size(), 3u);
}
} // namespace

namespace
{
// The file's name, whatever stops the save: after each step of a replace the
// program is stopped as if killed (nothing cleaned up), and the name holds
// the old file or the new one whole, never nothing.
TEST(ReplacingFileWriter, AReplaceStoppedAfterAnyStepLeavesTheOldOrTheNewFileWhole)
{
    const struct
    {
        ReplaceStep step;
        const char* expected;
    } cases[] = {
        {ReplaceStep::temporaryMade, "old and longer bytes"},
        {ReplaceStep::written, "old and longer bytes"},
        {ReplaceStep::flushed, "old and longer bytes"},
        {ReplaceStep::moved, "new"},
    };
    for (const auto& c : cases)
    {
        TempFolder folder;
        const std::string path = folder.File("tarvelonium.ini");
        ASSERT_TRUE(WriteBytes(path, "old and longer bytes"));
        const ReplaceStep before = StopReplaceAfterForTests(c.step);
        const FileReplaceResult result = ReplaceFileWithBytes(CString(path.c_str()), "new", 3);
        StopReplaceAfterForTests(before);
        EXPECT_EQ(result, FileReplaceResult::failed) << static_cast<int>(c.step);
        EXPECT_EQ(ReadBytes(path), c.expected) << static_cast<int>(c.step);
    }
}

// Each save writes into a temporary file of its own: a save of another
// process (or one stopped half way) keeps its temporary file, and the saves
// neither share nor remove each other's.
TEST(ReplacingFileWriter, EachSaveHasATemporaryFileOfItsOwn)
{
    TempFolder folder;
    const std::string path = folder.File("eksport.xml");
    ASSERT_TRUE(WriteBytes(path, "old"));
    std::vector<std::string> temporaries;
    const auto remember = [&](const CString& temporary) {
        temporaries.push_back(temporary.GetString());
        return WriteBytes(temporary.GetString(), "first, stopped");
    };
    // the first stops once written, as a save still in flight would stand
    const ReplaceStep before = StopReplaceAfterForTests(ReplaceStep::written);
    EXPECT_EQ(ReplaceFileThrough(CString(path.c_str()), remember), FileReplaceResult::failed);
    StopReplaceAfterForTests(before);
    // the second runs whole beside it
    EXPECT_EQ(ReplaceFileThrough(CString(path.c_str()),
                                 [&](const CString& temporary) {
                                     temporaries.push_back(temporary.GetString());
                                     return WriteBytes(temporary.GetString(), "second");
                                 }),
              FileReplaceResult::replaced);
    ASSERT_EQ(temporaries.size(), 2u);
    EXPECT_NE(temporaries[0], temporaries[1]);
    for (const std::string& temporary : temporaries)
        EXPECT_EQ(temporary.compare(0, path.size() + 1, path + "."), 0) << temporary << ": not beside the target";
    EXPECT_EQ(ReadBytes(path), "second");
    EXPECT_EQ(ReadBytes(temporaries[0]), "first, stopped");
    EXPECT_EQ(FolderEntries(folder.Path()).size(), 2u);
}

// The temporary file is there and empty when the writer gets it; a writer
// that fails leaves the target as it was and nothing beside it.
TEST(ReplacingFileWriter, AWriterGetsAnEmptyFileBesideTheTargetAndItsFailureLeavesNothing)
{
    TempFolder folder;
    const std::string path = folder.File("\xbf\xf3\xb3w.xls"); // żółw in Windows-1250
    ASSERT_TRUE(WriteBytes(path, "old"));
    for (bool succeeds : {false, true})
    {
        std::string handed;
        const FileReplaceResult result = ReplaceFileThrough(CString(path.c_str()), [&](const CString& temporary) {
            handed = temporary.GetString();
            EXPECT_EQ(::GetFileAttributesA(handed.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u) << handed;
            EXPECT_EQ(ReadBytes(handed), "");
            WriteBytes(handed, "new");
            return succeeds;
        });
        EXPECT_EQ(result, succeeds ? FileReplaceResult::replaced : FileReplaceResult::failed);
        EXPECT_EQ(ReadBytes(path), succeeds ? "new" : "old");
        EXPECT_EQ(FolderEntries(folder.Path()).size(), 1u) << handed;
    }
}

// A file marked read-only is the user's word that it stays as it is: it is
// not replaced (renaming over it would be allowed), it keeps its mark, and
// nothing is written beside it.
TEST(ReplacingFileWriter, AReadOnlyFileIsNotReplacedAndNothingIsLeftBesideIt)
{
    TempFolder folder;
    const std::string path = folder.File("tarvelonium.ini");
    ASSERT_TRUE(WriteBytes(path, "[CONFIGURATION]\r\nUnit=cm\r\n"));
    ASSERT_TRUE(::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    bool called = false;
    EXPECT_EQ(ReplaceFileThrough(CString(path.c_str()), [&](const CString&) { return called = true; }),
              FileReplaceResult::readOnly);
    EXPECT_FALSE(called) << "nothing is written for a read-only file";
    EXPECT_EQ(ReplaceFileWithBytes(CString(path.c_str()), "new", 3), FileReplaceResult::readOnly);
    EXPECT_FALSE(WriteFileReplacing(CString(path.c_str()), "new", 3));
    EXPECT_TRUE(IsReadOnlyFile(CString(path.c_str())));
    EXPECT_EQ(ReadBytes(path), "[CONFIGURATION]\r\nUnit=cm\r\n");
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"tarvelonium.ini"});
    // a file without the mark, a folder and a missing file are not read-only
    const std::string plain = folder.File("plain.xml");
    ASSERT_TRUE(WriteBytes(plain, "x"));
    EXPECT_FALSE(IsReadOnlyFile(CString(plain.c_str())));
    EXPECT_FALSE(IsReadOnlyFile(CString(folder.Path().c_str())));
    EXPECT_FALSE(IsReadOnlyFile(CString(folder.File("missing.xml").c_str())));
}

// The copy an older version's replace put aside (the name with ".old~") when
// it was stopped between its two renames: taken back where the file is
// missing, left alone where the file is there.
TEST(ReplacingFileWriter, AnAsideCopyTakesTheNameBackOnlyWhereTheFileIsMissing)
{
    const struct
    {
        const char* what;
        const char* file; // null: missing
        const char* aside;
        bool takenBack;
        std::vector<std::string> after;
    } cases[] = {
        {"the file missing", nullptr, "old settings", true, {"tarvelonium.ini"}},
        {"the file there", "new settings", "old settings", false, {"tarvelonium.ini", "tarvelonium.ini.old~"}},
        {"no copy", nullptr, nullptr, false, {}},
    };
    for (const auto& c : cases)
    {
        TempFolder folder;
        const std::string path = folder.File("tarvelonium.ini");
        if (c.file)
        {
            ASSERT_TRUE(WriteBytes(path, c.file));
        }
        if (c.aside)
        {
            ASSERT_TRUE(WriteBytes(path + ".old~", c.aside));
        }
        EXPECT_EQ(TakeBackAsideCopy(CString(path.c_str())), c.takenBack) << c.what;
        std::vector<std::string> entries = FolderEntries(folder.Path());
        std::sort(entries.begin(), entries.end());
        EXPECT_EQ(entries, c.after) << c.what;
        if (c.file || c.aside)
        {
            EXPECT_EQ(ReadBytes(path), c.file ? c.file : c.aside) << c.what;
        }
    }
    EXPECT_FALSE(TakeBackAsideCopy(CString("C:\\no-such-folder-tarvelonium\\tarvelonium.ini")));
}
} // namespace

namespace
{
// A process of this program's own image, held suspended: a live process
// whose id a temporary file can bear. Ended, it is a process that no longer
// runs (its handle may still be held).
class ChildProcess
{
public:
    ChildProcess()
    {
        wchar_t image[MAX_PATH] = {};
        ::GetModuleFileNameW(nullptr, image, MAX_PATH);
        std::wstring line = std::wstring(L"\"") + image + L"\" --gtest_list_tests";
        STARTUPINFOW start = {};
        start.cb = sizeof start;
        PROCESS_INFORMATION info = {};
        if (::CreateProcessW(image, &line[0], nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr, &start,
                             &info))
        {
            ::CloseHandle(info.hThread);
            m_process = info.hProcess;
            m_id = info.dwProcessId;
        }
    }
    ~ChildProcess() { End(true); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    DWORD Id() const { return m_id; }
    // Ends the process; its handle goes too unless keepHandle.
    void End(bool closeHandle)
    {
        if (!m_process)
            return;
        ::TerminateProcess(m_process, 0);
        ::WaitForSingleObject(m_process, INFINITE);
        if (closeHandle)
        {
            ::CloseHandle(m_process);
            m_process = nullptr;
        }
    }

private:
    HANDLE m_process = nullptr;
    DWORD m_id = 0;
};

std::string TemporaryName(const std::string& target, DWORD pid, unsigned int n)
{
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".%lx-%x.saving~", static_cast<unsigned long>(pid), n);
    return target + suffix;
}
} // namespace

// The temporary files that saves of processes killed part-way left beside a
// file go at its next save; those of a process that still runs stay (a
// process id is reused: a live process's file may be its own save in
// flight), and so does everything that is not this file's temporary file.
TEST(ReplacingFileWriter, TheNextSaveRemovesTheTemporaryFilesOfProcessesThatNoLongerRun)
{
    ChildProcess ended, endedHandleHeld, live;
    ASSERT_NE(ended.Id(), 0u);
    ASSERT_NE(endedHandleHeld.Id(), 0u);
    ASSERT_NE(live.Id(), 0u);
    ended.End(true);
    endedHandleHeld.End(false);

    TempFolder folder;
    const std::string name = "eksport \xbf\xf3\xb3w.xml"; // żółw in Windows-1250
    const std::string path = folder.File(name);
    ASSERT_TRUE(WriteBytes(path, "old"));
    const struct
    {
        std::string leaf;
        bool folder;
        bool stays;
    } entries[] = {
        {TemporaryName(name, ended.Id(), 0), false, false},
        {TemporaryName(name, ended.Id(), 0x1f), false, false},
        {TemporaryName(name, endedHandleHeld.Id(), 3), false, false},
        {TemporaryName(name, live.Id(), 1), false, true},
        {TemporaryName(name, ::GetCurrentProcessId(), 0x7fff), false, true},
        // not temporary files of this file's saves
        {TemporaryName("inny.xml", ended.Id(), 0), false, true},
        {TemporaryName(name, ended.Id(), 2), true, true},
        {name + ".zz-1.saving~", false, true},
        {name + "." + std::to_string(ended.Id()) + ".saving~", false, true},
        {name + ".old~", false, true},
    };
    for (const auto& e : entries)
    {
        if (e.folder)
        {
            ASSERT_TRUE(::CreateDirectoryA(folder.File(e.leaf).c_str(), nullptr)) << e.leaf;
        }
        else
        {
            ASSERT_TRUE(WriteBytes(folder.File(e.leaf), "stopped save")) << e.leaf;
        }
    }
    EXPECT_TRUE(Write(path, "new"));
    EXPECT_EQ(ReadBytes(path), "new");
    std::vector<std::string> expected{name};
    for (const auto& e : entries)
        if (e.stays)
            expected.push_back(e.leaf);
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> left = FolderEntries(folder.Path());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, expected);
}

// The marks the user gave a file (hidden, system, not to be indexed) stay
// on the file that replaces it.
TEST(ReplacingFileWriter, TheNewFileKeepsTheMarksOfTheOldOne)
{
    TempFolder folder;
    const DWORD marks[] = {FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_SYSTEM, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM,
                           FILE_ATTRIBUTE_NOT_CONTENT_INDEXED};
    for (DWORD mark : marks)
    {
        const std::string path = folder.File("tarvelonium.ini");
        ASSERT_TRUE(WriteBytes(path, "old"));
        ASSERT_TRUE(::SetFileAttributesA(path.c_str(), mark));
        if ((::GetFileAttributesA(path.c_str()) & mark) != mark)
            continue; // a file system that keeps no such mark
        EXPECT_TRUE(Write(path, "new")) << mark;
        EXPECT_EQ(ReadBytes(path), "new") << mark;
        EXPECT_EQ(::GetFileAttributesA(path.c_str()) & (mark | FILE_ATTRIBUTE_READONLY), mark) << mark;
        EXPECT_EQ(FolderEntries(folder.Path()).size(), 1u) << mark;
        ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileA(path.c_str());
    }
}
