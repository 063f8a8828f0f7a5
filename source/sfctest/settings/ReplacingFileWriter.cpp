#include "ReplacingFileWriter.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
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
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
    {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY)
            return FileReplaceResult::failed;
        // Renaming over a read-only file is allowed on some file systems; the
        // mark is the user's word that the file stays as it is.
        if (attributes & FILE_ATTRIBUTE_READONLY)
            return FileReplaceResult::readOnly;
    }
    std::wstring temporary;
    CString narrowTemporary;
    if (!MakeTemporary(target, path, temporary, narrowTemporary))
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
