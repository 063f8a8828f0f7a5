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

// The name a save of target made in the process of that id started at that
// time, on this computer unless another is named.
std::string TemporaryName(const std::string& target, DWORD pid, unsigned long long start, unsigned int n,
                          const std::wstring& computer = ComputerNameForTests())
{
    const size_t slash = target.find_last_of('\\');
    const std::string leaf = slash == std::string::npos ? target : target.substr(slash + 1);
    const std::string name = TemporaryFileNameForTests(leaf, pid, start, computer, n);
    return slash == std::string::npos ? name : target.substr(0, slash + 1) + name;
}

std::string Upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}
} // namespace

// The temporary files that saves of this file on this computer left when
// their process was killed part-way go at its next save: those of a process
// that no longer runs, or whose id a later process has (under Wine the
// first process of every new server has the same id, this one's too). What
// may still be written stays (a running process's save in flight, a save of
// another computer in a folder this one shares), and so does everything
// that is not a temporary file as this program's writers name it, as a
// plain file: a user's file named much like one, other letter case, a
// folder, a file with another name too.
TEST(ReplacingFileWriter, TheNextSaveRemovesTheTemporaryFilesOfProcessesThatNoLongerRun)
{
    ChildProcess ended, endedHandleHeld, live;
    ASSERT_NE(ended.Id(), 0u);
    ASSERT_NE(endedHandleHeld.Id(), 0u);
    ASSERT_NE(live.Id(), 0u);
    const unsigned long long liveStart = ProcessStartForTests(live.Id());
    const unsigned long long ownStart = ProcessStartForTests(::GetCurrentProcessId());
    ASSERT_NE(liveStart, 0u);
    ASSERT_NE(ownStart, 0u);
    const unsigned long long endedStart = ProcessStartForTests(ended.Id());
    const unsigned long long heldStart = ProcessStartForTests(endedHandleHeld.Id());
    ended.End(true);
    endedHandleHeld.End(false);

    TempFolder folder;
    const std::string name = "eksport \xbf\xf3\xb3w.xml"; // żółw in Windows-1250
    const std::string path = folder.File(name);
    ASSERT_TRUE(WriteBytes(path, "old"));
    const std::string lost = TemporaryName(name, ended.Id(), endedStart, 0);
    enum Kind
    {
        file,
        folderEntry,
        hardLink
    };
    const struct
    {
        std::string leaf;
        Kind kind;
        bool stays;
    } entries[] = {
        {lost, file, false},
        {TemporaryName(name, ended.Id(), endedStart, 0x1f), file, false},
        {TemporaryName(name, endedHandleHeld.Id(), heldStart, 3), file, false},
        // the workbook writer's own temporary beside a killed export's
        {TemporaryName(name, ended.Id(), endedStart, 4) + ".saving~", file, false},
        // an earlier process of this one's id, and of the live one's
        {TemporaryName(name, ::GetCurrentProcessId(), ownStart + 10000000, 5), file, false},
        {TemporaryName(name, live.Id(), liveStart + 10000000, 6), file, false},
        // saves that may be in flight
        {TemporaryName(name, live.Id(), liveStart, 1), file, true},
        {TemporaryName(name, ::GetCurrentProcessId(), ownStart, 0x7fff), file, true},
        {TemporaryName(name, ended.Id(), endedStart, 7, L"INNY-KOMPUTER"), file, true},
        {TemporaryName(name, ended.Id(), endedStart, 7, L"INNY-KOMPUTER") + ".saving~", file, true},
        // not temporary files of this file's saves, or not as files
        {TemporaryName("inny.xml", ended.Id(), endedStart, 0), file, true},
        {TemporaryName(name, ended.Id(), endedStart, 2), folderEntry, true},
        {TemporaryName(name, ended.Id(), endedStart, 8), hardLink, true},
        {Upper(TemporaryName(name, ended.Id(), endedStart, 9)), file, true},
        // (a file system that does not tell letter case apart holds both: other numbers)
        {Upper(name) + TemporaryName(name, ended.Id(), endedStart, 10).substr(name.size()), file, true},
        {TemporaryName(name, ended.Id(), endedStart, 0) + ".saving~.saving~", file, true},
        {name + ".beef-1.saving~", file, true},
        {name + ".zz-1.saving~", file, true},
        {name + "." + std::to_string(ended.Id()) + ".saving~", file, true},
        {name + ".old~", file, true},
    };
    TempFolder elsewhere;
    std::vector<std::string> linkedNames;
    for (const auto& e : entries)
    {
        const std::string entry = folder.File(e.leaf);
        if (e.kind == folderEntry)
        {
            ASSERT_TRUE(::CreateDirectoryA(entry.c_str(), nullptr)) << e.leaf;
        }
        else if (e.kind == hardLink)
        {
            // a file of the user's in another folder, that has this name too
            const std::string own = elsewhere.File("notatki.txt");
            ASSERT_TRUE(WriteBytes(own, "the user's notes"));
            ASSERT_TRUE(::CreateHardLinkA(entry.c_str(), own.c_str(), nullptr)) << e.leaf;
            linkedNames.push_back(own);
        }
        else
        {
            ASSERT_TRUE(WriteBytes(entry, "stopped save")) << e.leaf;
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
    for (const std::string& own : linkedNames)
        EXPECT_EQ(ReadBytes(own), "the user's notes");
    EXPECT_FALSE(::GetFileAttributesA(folder.File(lost).c_str()) != INVALID_FILE_ATTRIBUTES);
}

// A file that has other names (hard links) is not replaced: a rename would
// part this name from the others, which would keep the old bytes. Nothing
// is written, every name keeps the same bytes, and the caller hears why.
TEST(ReplacingFileWriter, AFileWithOtherNamesIsNotPartedFromThem)
{
    TempFolder folder, other;
    const std::string path = folder.File("tarvelonium.ini");
    const std::string second = other.File("kopia.ini");
    ASSERT_TRUE(WriteBytes(path, "[CONFIGURATION]\r\nUnit=cm\r\n"));
    ASSERT_TRUE(::CreateHardLinkA(second.c_str(), path.c_str(), nullptr));
    EXPECT_TRUE(HasOtherNames(CString(path.c_str())));
    EXPECT_TRUE(HasOtherNames(CString(second.c_str())));
    bool called = false;
    EXPECT_EQ(ReplaceFileThrough(CString(path.c_str()), [&](const CString&) { return called = true; }),
              FileReplaceResult::linked);
    EXPECT_FALSE(called);
    EXPECT_EQ(ReplaceFileWithBytes(CString(second.c_str()), "new", 3), FileReplaceResult::linked);
    EXPECT_EQ(ReadBytes(path), "[CONFIGURATION]\r\nUnit=cm\r\n");
    EXPECT_EQ(ReadBytes(second), "[CONFIGURATION]\r\nUnit=cm\r\n");
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"tarvelonium.ini"});
    EXPECT_EQ(FolderEntries(other.Path()), std::vector<std::string>{"kopia.ini"});
    // one name left: replaced as any file
    ASSERT_TRUE(::DeleteFileA(second.c_str()));
    EXPECT_FALSE(HasOtherNames(CString(path.c_str())));
    EXPECT_EQ(ReplaceFileWithBytes(CString(path.c_str()), "new", 3), FileReplaceResult::replaced);
    EXPECT_EQ(ReadBytes(path), "new");
    EXPECT_FALSE(HasOtherNames(CString(folder.File("missing.ini").c_str())));
}

// A file made new (it was found missing) never takes the name of one that
// is there, or that came back while it was written: that one is kept as it
// is and the caller hears "appeared"; nothing is left beside it.
TEST(ReplacingFileWriter, AFileMadeNewNeverCutsOneThatCameBack)
{
    const struct
    {
        const char* what;
        bool before;      // a file under the name when the write starts
        bool comesBack;   // one comes while the temporary is written
        FileReplaceResult result;
        const char* after; // null: missing
    } cases[] = {
        {"missing throughout", false, false, FileReplaceResult::replaced, "new"},
        {"there", true, false, FileReplaceResult::appeared, "the user's file"},
        {"back while written", false, true, FileReplaceResult::appeared, "the user's file"},
    };
    for (const auto& c : cases)
    {
        TempFolder folder;
        const std::string path = folder.File("tarvelonium.ini");
        if (c.before)
        {
            ASSERT_TRUE(WriteBytes(path, "the user's file"));
        }
        FileStepHook before = SetFileStepHookForTests([&](FileStep step, const std::wstring&) {
            if (step == FileStep::replacing && c.comesBack)
                WriteBytes(path, "the user's file");
        });
        EXPECT_EQ(ReplaceFileWithBytes(CString(path.c_str()), "new", 3, ReplaceMode::makeNew), c.result) << c.what;
        SetFileStepHookForTests(before);
        EXPECT_EQ(ReadBytes(path), c.after) << c.what;
        EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"tarvelonium.ini"}) << c.what;
    }
}

// A name is missing only where the system says so below a folder that is
// there; a folder that cannot be reached (a server away, a file on the
// way) says nothing of the file.
TEST(ReplacingFileWriter, ANameIsMissingOnlyBelowAFolderThatIsThere)
{
    TempFolder folder;
    ASSERT_TRUE(WriteBytes(folder.File("plik.ini"), "x"));
    const struct
    {
        std::string path;
        FileState state;
    } cases[] = {
        {folder.File("plik.ini"), FileState::present},
        {folder.Path(), FileState::present},
        {folder.File("brak.ini"), FileState::missing},
        {folder.File("brak\\ani\\tu.ini"), FileState::missing},
        {folder.File("plik.ini\\tu.ini"), FileState::unknown},
        {"\\\\sfc-no-such-server\\share\\tarvelonium.ini", FileState::unknown},
        {"\\\\sfc-no-such-server\\share\\a\\b\\tarvelonium.ini", FileState::unknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<int>(ProbeFile(CString(c.path.c_str()))), static_cast<int>(c.state)) << c.path;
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
