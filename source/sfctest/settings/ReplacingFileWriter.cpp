#include "ReplacingFileWriter.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <string>
#include <vector>

namespace
{
size_t g_diskRoom = SIZE_MAX;
ReplaceStep g_stopAfter = ReplaceStep::none;
FileStepHook g_stepHook;
// numbers the saves of this process, so that each has a temporary name of its own
std::atomic<unsigned int> g_saves{0};

bool StopsAfter(ReplaceStep step)
{
    return g_stopAfter == step;
}

const wchar_t kTemporaryEnd[] = L".saving~";

// 32 bits of FNV-1a over the bytes given.
unsigned long Hash32(const void* data, size_t size)
{
    unsigned long hash = 2166136261u;
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i)
        hash = ((hash ^ bytes[i]) * 16777619u) & 0xffffffffu;
    return hash;
}

// The computer's mark in a temporary file's name: a folder this computer
// shares holds the saves of other computers too, whose process ids say
// nothing here.
unsigned long ComputerMark(const std::wstring& computer)
{
    std::wstring upper = computer;
    for (wchar_t& c : upper)
        c = static_cast<wchar_t>(std::towupper(c));
    return Hash32(upper.data(), upper.size() * sizeof(wchar_t));
}

std::wstring ComputerName()
{
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    return ::GetComputerNameW(name, &size) ? std::wstring(name, size) : std::wstring();
}

// The mark of a process's start: with the id it names one process, where the
// id alone is reused (under Wine the first process of every new server has
// the same id). 0 when the start cannot be read.
unsigned long long ProcessStart(HANDLE process)
{
    FILETIME created, exited, kernel, user;
    if (!::GetProcessTimes(process, &created, &exited, &kernel, &user))
        return 0;
    return (static_cast<unsigned long long>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

unsigned long StartMark(unsigned long long start)
{
    return Hash32(&start, sizeof start);
}

// A temporary file's name after the target's: ".", the computer's mark, the
// process's id, its start's mark and the save's number, in lower-case
// hexadecimal, and ".saving~".
std::string TemporarySuffix(unsigned long computer, unsigned long processId, unsigned long start, unsigned int save)
{
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".%08lx-%lx-%08lx-%x.saving~", computer, processId, start, save);
    return suffix;
}

struct ThisProcess
{
    unsigned long computer;
    unsigned long id;
    unsigned long start;
};

const ThisProcess& Self()
{
    static const ThisProcess self = {ComputerMark(ComputerName()), static_cast<unsigned long>(::GetCurrentProcessId()),
                                     StartMark(ProcessStart(::GetCurrentProcess()))};
    return self;
}

// The temporary file of one save: the target's name, this computer, the
// process and the number of the save. Made new, so that no other save, of
// this process or of another one, writes into it.
bool MakeTemporary(const std::wstring& target, const CString& narrowTarget, std::wstring& temporary,
                   CString& narrowTemporary)
{
    const ThisProcess& self = Self();
    for (int attempt = 0; attempt < 64; ++attempt)
    {
        const std::string suffix = TemporarySuffix(self.computer, self.id, self.start, g_saves.fetch_add(1));
        temporary = target;
        for (char c : suffix)
            temporary += static_cast<wchar_t>(c);
        HANDLE file =
            ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE)
        {
            ::CloseHandle(file);
            narrowTemporary = narrowTarget + suffix.c_str();
            return true;
        }
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            return false;
    }
    return false;
}

// What the file system keeps of the file, on the disk before the move: a
// write-through move alone does not carry the data written before it.
bool Flush(const std::wstring& path)
{
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const bool flushed = ::FlushFileBuffers(file) != FALSE;
    return ::CloseHandle(file) && flushed;
}

// The marks of a file that its replacement takes over; read-only is refused
// before, and the rest (compressed, encrypted ...) go with the file system.
const DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

bool SameText(const std::wstring& a, const std::wstring& b)
{
    return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

std::wstring FullPath(const std::wstring& path)
{
    const DWORD needed = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0)
        return path;
    std::vector<wchar_t> full(needed + 1);
    const DWORD got = ::GetFullPathNameW(path.c_str(), needed + 1, full.data(), nullptr);
    return got > 0 && got <= needed ? std::wstring(full.data(), got) : path;
}

// A name as the ANSI file calls take it, when the code page holds every
// character of it.
bool NarrowFileName(const std::wstring& wide, CString& narrow)
{
    BOOL lost = FALSE;
    const int length =
        ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), -1, nullptr, 0, nullptr, &lost);
    if (length <= 1 || lost)
        return false;
    std::vector<char> buffer(static_cast<size_t>(length));
    if (::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), -1, buffer.data(), length, nullptr, &lost) !=
            length ||
        lost)
        return false;
    narrow = CString(buffer.data());
    return true;
}

// The file a name stands for, after every link on its way: a symbolic link
// (on Windows a reparse point; Wine shows a Unix link as the file it names)
// gives the path of the file it names, in its plain form.
bool FinalPath(const std::wstring& name, std::wstring& final)
{
    // no access asked: a file another program holds shut still answers
    HANDLE file = ::CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const DWORD flags = FILE_NAME_NORMALIZED | VOLUME_NAME_DOS;
    const DWORD needed = ::GetFinalPathNameByHandleW(file, nullptr, 0, flags);
    std::vector<wchar_t> buffer(needed + 1);
    const DWORD got = needed ? ::GetFinalPathNameByHandleW(file, buffer.data(), needed + 1, flags) : 0;
    ::CloseHandle(file);
    if (got == 0 || got > needed)
        return false;
    final.assign(buffer.data(), got);
    if (final.compare(0, 8, L"\\\\?\\UNC\\") == 0)
        final = L"\\\\" + final.substr(8);
    else if (final.compare(0, 4, L"\\\\?\\") == 0)
        final = final.substr(4);
    return true;
}

// Points target at the file to replace: the name itself, or the file a link
// under the name stands for (its attributes then in attributes). False where
// the name is a link whose file cannot be named: a link is never replaced.
bool NameTheLinkedFile(std::wstring& target, DWORD& attributes, CString& narrowTarget)
{
    const bool link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    std::wstring final;
    if (!FinalPath(target, final))
        return !link;
    if (SameText(final, FullPath(target)))
        return true;
    // a link, or a folder on the way that is one: the named file is the one
    // to replace, under a name the writers can take
    const DWORD finalAttributes = ::GetFileAttributesW(final.c_str());
    CString narrow;
    if (finalAttributes == INVALID_FILE_ATTRIBUTES || (finalAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
        !NarrowFileName(final, narrow))
        return !link;
    target = final;
    narrowTarget = narrow;
    attributes = finalAttributes;
    return true;
}

// Whether the process that made a temporary file may still write it: this
// process, or one of that id running since that start. One this process may
// not look at is taken to.
bool MayStillWrite(unsigned long id, unsigned long start)
{
    const ThisProcess& self = Self();
    if (id == self.id)
        return start == self.start;
    HANDLE process = ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(id));
    if (!process)
        return ::GetLastError() != ERROR_INVALID_PARAMETER;
    const bool runs = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    const unsigned long long started = runs ? ProcessStart(process) : 0;
    ::CloseHandle(process);
    return runs && (started == 0 || StartMark(started) == start);
}

unsigned long HexField(const std::wstring& text, size_t first, size_t last, bool& ok)
{
    unsigned long value = 0;
    if (last <= first || last - first > 8)
        ok = false;
    for (size_t i = first; ok && i < last; ++i)
    {
        const wchar_t c = text[i];
        if (c >= L'0' && c <= L'9')
            value = value * 16 + static_cast<unsigned long>(c - L'0');
        else if (c >= L'a' && c <= L'f')
            value = value * 16 + static_cast<unsigned long>(c - L'a' + 10);
        else
            ok = false;
    }
    return value;
}

// The computer, process and start of a name that MakeTemporary gave for the
// target's leaf, as it gave it (the letter case too), or the name the
// workbook writer gives its own temporary beside it (".saving~" once more).
bool TemporaryOwner(const std::wstring& name, const std::wstring& leaf, ThisProcess& owner)
{
    const size_t endLength = sizeof kTemporaryEnd / sizeof kTemporaryEnd[0] - 1;
    std::wstring rest = name;
    if (rest.size() > 2 * endLength && rest.compare(rest.size() - endLength, endLength, kTemporaryEnd) == 0 &&
        rest.compare(rest.size() - 2 * endLength, endLength, kTemporaryEnd) == 0)
        rest.erase(rest.size() - endLength);
    if (rest.size() <= leaf.size() + 1 || rest.compare(0, leaf.size(), leaf) != 0 || rest[leaf.size()] != L'.')
        return false;
    const std::wstring fields = rest.substr(leaf.size());
    // ".computer-id-start-save.saving~"
    const size_t d1 = fields.find(L'-'), d2 = fields.find(L'-', d1 + 1), d3 = fields.find(L'-', d2 + 1);
    const size_t dot = fields.find(L'.', 1);
    if (d1 == std::wstring::npos || d2 == std::wstring::npos || d3 == std::wstring::npos || dot == std::wstring::npos)
        return false;
    bool ok = true;
    owner.computer = HexField(fields, 1, d1, ok);
    owner.id = HexField(fields, d1 + 1, d2, ok);
    owner.start = HexField(fields, d2 + 1, d3, ok);
    const unsigned long save = HexField(fields, d3 + 1, dot, ok);
    if (!ok)
        return false;
    // the name exactly as it is formed: a user's file named much like one is not
    const std::string formed = TemporarySuffix(owner.computer, owner.id, owner.start, static_cast<unsigned int>(save));
    return fields.size() == formed.size() && std::equal(formed.begin(), formed.end(), fields.begin(), [](char a, wchar_t b) {
               return static_cast<wchar_t>(static_cast<unsigned char>(a)) == b;
           });
}

// What the system tells of a file opened for no access (with FLAGS besides
// the backup semantics that open a folder too); false when it does not open.
bool FileInformation(const std::wstring& path, DWORD flags, BY_HANDLE_FILE_INFORMATION& info)
{
    HANDLE file = ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, flags | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const bool read = ::GetFileInformationByHandle(file, &info) != FALSE;
    ::CloseHandle(file);
    return read;
}

// A plain file under exactly that name in exactly that folder: not a folder,
// not a link (Wine shows a Unix link as the file it names, whose path is
// then elsewhere), not a file that has other names.
bool IsPlainFileNamed(const std::wstring& path)
{
    BY_HANDLE_FILE_INFORMATION info;
    const bool plain = FileInformation(path, FILE_FLAG_OPEN_REPARSE_POINT, info) &&
                       !(info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) &&
                       info.nNumberOfLinks == 1;
    std::wstring final;
    return plain && FinalPath(path, final) && SameText(final, FullPath(path));
}

// Removes the temporary files that saves of this file on this computer left
// when their process was killed part-way: those of no process that runs
// since their start. Only names as this program's writers form them, only
// plain files; a folder on a network share is left alone.
void RemoveAbandonedTemporaries(const std::wstring& target)
{
    const size_t slash = target.find_last_of(L"\\/");
    if (slash == std::wstring::npos)
        return;
    const std::wstring folder = target.substr(0, slash + 1);
    const std::wstring leaf = target.substr(slash + 1);
    std::vector<wchar_t> volume(target.size() + 2);
    if (folder.compare(0, 2, L"\\\\") == 0 ||
        !::GetVolumePathNameW(target.c_str(), volume.data(), static_cast<DWORD>(volume.size())) ||
        ::GetDriveTypeW(volume.data()) == DRIVE_REMOTE)
        return;
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileW((target + L".*" + kTemporaryEnd).c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    const unsigned long computer = Self().computer;
    do
    {
        ThisProcess owner = {0, 0, 0};
        const std::wstring path = folder + found.cFileName;
        if (!(found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) &&
            TemporaryOwner(found.cFileName, leaf, owner) && owner.computer == computer &&
            !MayStillWrite(owner.id, owner.start) && IsPlainFileNamed(path))
            ::DeleteFileW(path.c_str());
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
}

// The number of names the file has; 1 when it cannot be told.
DWORD NameCount(const std::wstring& path)
{
    BY_HANDLE_FILE_INFORMATION info;
    return FileInformation(path, 0, info) ? info.nNumberOfLinks : 1;
}

bool WriteWholeFile(const std::wstring& path, const void* data, size_t size)
{
    HANDLE file =
        ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool ok = true;
    const char* bytes = static_cast<const char*>(data);
    size_t left = size;
    size_t room = g_diskRoom;
    while (ok && left > 0)
    {
        const DWORD chunk = left > 0x40000000u ? 0x40000000u : static_cast<DWORD>(left);
        const DWORD fits = room < chunk ? static_cast<DWORD>(room) : chunk;
        DWORD written = 0;
        ok = ::WriteFile(file, bytes, fits, &written, nullptr) && written == chunk;
        if (fits < chunk)
            ::SetLastError(ERROR_DISK_FULL);
        room -= fits;
        bytes += chunk;
        left -= chunk;
    }
    return ::CloseHandle(file) && ok;
}

FileReplaceResult Replace(const CString& path, ReplaceMode mode,
                          const std::function<bool(const std::wstring& wide, const CString& narrow)>& write)
{
    std::wstring target;
    if (!WideFileName(path, target))
        return FileReplaceResult::failed;
    DWORD attributes = ::GetFileAttributesW(target.c_str());
    CString narrowTarget = path;
    if (attributes != INVALID_FILE_ATTRIBUTES)
    {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY)
            return FileReplaceResult::failed;
        if (mode == ReplaceMode::makeNew)
            return FileReplaceResult::appeared;
        // A rename over a link would put a plain file in the link's place and
        // leave the file it names as it was: the file it names is replaced.
        if (!NameTheLinkedFile(target, attributes, narrowTarget))
            return FileReplaceResult::failed;
        // Renaming over a read-only file is allowed on some file systems; the
        // mark is the user's word that the file stays as it is.
        if (attributes & FILE_ATTRIBUTE_READONLY)
            return FileReplaceResult::readOnly;
        // a rename would part this name from the others, which would keep
        // the old bytes
        if (NameCount(target) > 1)
            return FileReplaceResult::linked;
    }
    RemoveAbandonedTemporaries(target);
    std::wstring temporary;
    CString narrowTemporary;
    if (!MakeTemporary(target, narrowTarget, temporary, narrowTemporary))
        return FileReplaceResult::failed;
    if (StopsAfter(ReplaceStep::temporaryMade))
        return FileReplaceResult::failed;
    bool done = write(temporary, narrowTemporary);
    if (done && StopsAfter(ReplaceStep::written))
        return FileReplaceResult::failed;
    done = done && Flush(temporary);
    if (done && StopsAfter(ReplaceStep::flushed))
        return FileReplaceResult::failed;
    if (done)
        FileStepForTests(FileStep::replacing, target);
    // a file to be made new takes no name that is there meanwhile
    const DWORD moveFlags =
        mode == ReplaceMode::makeNew ? MOVEFILE_WRITE_THROUGH : MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    done = done && ::MoveFileExW(temporary.c_str(), target.c_str(), moveFlags);
    if (!done)
    {
        const DWORD error = ::GetLastError();
        ::DeleteFileW(temporary.c_str());
        return mode == ReplaceMode::makeNew && (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
                   ? FileReplaceResult::appeared
                   : FileReplaceResult::failed;
    }
    // the new file is made plain: the marks the user gave the old one stay
    const DWORD kept = attributes == INVALID_FILE_ATTRIBUTES ? 0 : attributes & kKeptAttributes;
    if (kept)
    {
        const DWORD now = ::GetFileAttributesW(target.c_str());
        if (now != INVALID_FILE_ATTRIBUTES)
            ::SetFileAttributesW(target.c_str(), (now & ~FILE_ATTRIBUTE_NORMAL) | kept);
    }
    if (StopsAfter(ReplaceStep::moved))
        return FileReplaceResult::failed;
    return FileReplaceResult::replaced;
}
} // namespace

FileReplaceResult ReplaceFileThrough(const CString& path, const std::function<bool(const CString& temporary)>& write,
                                     ReplaceMode mode)
{
    return Replace(path, mode, [&](const std::wstring&, const CString& narrow) { return write(narrow); });
}

FileReplaceResult ReplaceFileWithBytes(const CString& path, const void* data, size_t size, ReplaceMode mode)
{
    return Replace(path, mode,
                   [&](const std::wstring& wide, const CString&) { return WriteWholeFile(wide, data, size); });
}

bool WriteFileReplacing(const CString& path, const void* data, size_t size)
{
    return ReplaceFileWithBytes(path, data, size) == FileReplaceResult::replaced;
}

bool WideFileName(const char* path, std::wstring& wide)
{
    wide.clear();
    if (!path || !*path)
        return false;
    const int length = ::MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
    if (length <= 1)
        return false;
    std::vector<wchar_t> buffer(static_cast<size_t>(length));
    if (::MultiByteToWideChar(CP_ACP, 0, path, -1, buffer.data(), length) != length)
        return false;
    wide.assign(buffer.data(), static_cast<size_t>(length - 1));
    return true;
}

bool IsReadOnlyFile(const CString& path)
{
    std::wstring wide;
    if (!WideFileName(path, wide))
        return false;
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           (attributes & FILE_ATTRIBUTE_READONLY);
}

bool HasOtherNames(const CString& path)
{
    std::wstring wide;
    if (!WideFileName(path, wide))
        return false;
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) && NameCount(wide) > 1;
}

namespace
{
std::wstring FolderOf(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos || slash + 1 == path.size())
        return std::wstring();
    // the root of a drive keeps its separator
    return path.substr(0, slash == 2 && path[1] == L':' ? 3 : slash);
}

// The length of the path's root: "C:\", or "\\server\share" of a network path.
size_t RootLength(const std::wstring& path)
{
    if (path.compare(0, 2, L"\\\\") == 0)
    {
        const size_t server = path.find_first_of(L"\\/", 2);
        const size_t share = server == std::wstring::npos ? server : path.find_first_of(L"\\/", server + 1);
        return share == std::wstring::npos ? path.size() : share;
    }
    return path.size() >= 3 && path[1] == L':' ? 3 : 0;
}
} // namespace

bool IsMissingError(const std::wstring& path, unsigned long error)
{
    // Not there (a folder on the way not there either) below a folder that
    // is: the system's word. Any other answer says nothing of the file.
    std::wstring name = path;
    const size_t root = RootLength(path);
    for (int depth = 0; depth < 128; ++depth)
    {
        // a drive or a share that is not there is no folder that is
        const std::wstring folder = FolderOf(name);
        if (folder.empty() || folder == name || folder.size() < root)
            return false;
        const DWORD attributes = ::GetFileAttributesW(folder.c_str());
        const DWORD folderError = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND)
            return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
        if (error != ERROR_PATH_NOT_FOUND || attributes != INVALID_FILE_ATTRIBUTES)
            return false;
        name = folder;
        error = folderError;
    }
    return false;
}

FileState ProbeFile(const CString& path)
{
    std::wstring wide;
    if (!WideFileName(path, wide))
        return FileState::unknown;
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    const DWORD error = ::GetLastError();
    const FileState state = attributes != INVALID_FILE_ATTRIBUTES ? FileState::present
                            : IsMissingError(wide, error)         ? FileState::missing
                                                                  : FileState::unknown;
    FileStepForTests(FileStep::probed, wide);
    return state;
}

bool TakeBackAsideCopy(const CString& path)
{
    std::wstring target;
    if (!WideFileName(path, target) || ::GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES ||
        ::GetLastError() != ERROR_FILE_NOT_FOUND)
        return false;
    const std::wstring aside = target + L".old~";
    const DWORD attributes = ::GetFileAttributesW(aside.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    // no replacing: a file made under the name meanwhile is newer than the copy
    return ::MoveFileExW(aside.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) != FALSE;
}

size_t SetDiskRoomForTests(size_t room)
{
    const size_t before = g_diskRoom;
    g_diskRoom = room;
    return before;
}

ReplaceStep StopReplaceAfterForTests(ReplaceStep step)
{
    const ReplaceStep before = g_stopAfter;
    g_stopAfter = step;
    return before;
}

FileStepHook SetFileStepHookForTests(FileStepHook hook)
{
    FileStepHook before = std::move(g_stepHook);
    g_stepHook = std::move(hook);
    return before;
}

void FileStepForTests(FileStep step, const std::wstring& path)
{
    if (g_stepHook)
        g_stepHook(step, path);
}

std::string TemporaryFileNameForTests(const std::string& target, unsigned long processId, unsigned long long start,
                                      const std::wstring& computer, unsigned int save)
{
    return target + TemporarySuffix(ComputerMark(computer), processId, StartMark(start), save);
}

unsigned long long ProcessStartForTests(unsigned long processId)
{
    HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(processId));
    if (!process)
        return 0;
    const unsigned long long start = ProcessStart(process);
    ::CloseHandle(process);
    return start;
}

std::wstring ComputerNameForTests()
{
    return ComputerName();
}
