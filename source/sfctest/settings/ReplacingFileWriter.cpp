#include "ReplacingFileWriter.h"

#include <windows.h>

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
// numbers the saves of this process, so that each has a temporary name of its own
std::atomic<unsigned int> g_saves{0};

bool StopsAfter(ReplaceStep step)
{
    return g_stopAfter == step;
}

// The temporary file of one save: the target's name, the process and the
// number of the save. Made new, so that no other save, of this process or of
// another one, writes into it.
bool MakeTemporary(const std::wstring& target, const CString& narrowTarget, std::wstring& temporary,
                   CString& narrowTemporary)
{
    for (int attempt = 0; attempt < 64; ++attempt)
    {
        char suffix[48];
        std::snprintf(suffix, sizeof suffix, ".%lx-%x.saving~", static_cast<unsigned long>(::GetCurrentProcessId()),
                      g_saves.fetch_add(1));
        temporary = target;
        for (const char* p = suffix; *p; ++p)
            temporary += static_cast<wchar_t>(*p);
        HANDLE file =
            ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE)
        {
            ::CloseHandle(file);
            narrowTemporary = narrowTarget + suffix;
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

const wchar_t kTemporaryEnd[] = L".saving~";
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

// Whether a process of that id runs: one that ended (though a handle to it
// may still be held) does not; one this process may not look at is taken to.
bool ProcessRuns(DWORD id)
{
    HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, id);
    if (!process)
        return ::GetLastError() != ERROR_INVALID_PARAMETER;
    const bool runs = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    ::CloseHandle(process);
    return runs;
}

// The process id in a temporary file's name as MakeTemporary forms it (the
// target's name, ".", the id and "-", the save's number, ".saving~"), for a
// name of that form.
bool TemporaryOwner(const std::wstring& name, const std::wstring& leaf, DWORD& id)
{
    const size_t endLength = sizeof kTemporaryEnd / sizeof kTemporaryEnd[0] - 1;
    // the target's name as a save named it, in any letter case
    if (name.size() <= leaf.size() + 1 + endLength || !SameText(name.substr(0, leaf.size()), leaf) ||
        name[leaf.size()] != L'.' || !SameText(name.substr(name.size() - endLength), kTemporaryEnd))
        return false;
    const std::wstring middle = name.substr(leaf.size() + 1, name.size() - leaf.size() - 1 - endLength);
    const size_t dash = middle.find(L'-');
    if (dash == 0 || dash == std::wstring::npos || dash > 8 || dash + 1 == middle.size())
        return false;
    for (size_t i = 0; i < middle.size(); ++i)
        if (i != dash && !std::iswxdigit(middle[i]))
            return false;
    id = static_cast<DWORD>(std::wcstoul(middle.substr(0, dash).c_str(), nullptr, 16));
    return true;
}

// Removes the temporary files that saves of this file left when their
// process was killed part-way: those whose process no longer runs. A process
// id is reused, so a running process's file may be its save in flight and
// stays; a folder on a network share may hold saves of other machines, whose
// ids say nothing here, and is left alone.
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
    do
    {
        DWORD owner = 0;
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && TemporaryOwner(found.cFileName, leaf, owner) &&
            owner != ::GetCurrentProcessId() && !ProcessRuns(owner))
            ::DeleteFileW((folder + found.cFileName).c_str());
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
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

FileReplaceResult Replace(const CString& path,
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
        // A rename over a link would put a plain file in the link's place and
        // leave the file it names as it was: the file it names is replaced.
        if (!NameTheLinkedFile(target, attributes, narrowTarget))
            return FileReplaceResult::failed;
        // Renaming over a read-only file is allowed on some file systems; the
        // mark is the user's word that the file stays as it is.
        if (attributes & FILE_ATTRIBUTE_READONLY)
            return FileReplaceResult::readOnly;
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
    done = done && ::MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!done)
    {
        ::DeleteFileW(temporary.c_str());
        return FileReplaceResult::failed;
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

FileReplaceResult ReplaceFileThrough(const CString& path, const std::function<bool(const CString& temporary)>& write)
{
    return Replace(path, [&](const std::wstring&, const CString& narrow) { return write(narrow); });
}

FileReplaceResult ReplaceFileWithBytes(const CString& path, const void* data, size_t size)
{
    return Replace(path, [&](const std::wstring& wide, const CString&) { return WriteWholeFile(wide, data, size); });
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
