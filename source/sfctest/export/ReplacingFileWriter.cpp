#include "ReplacingFileWriter.h"

#include <windows.h>

namespace
{
CString FolderOf(const CString& path)
{
    int slash = path.ReverseFind('\\');
    const int forward = path.ReverseFind('/');
    if (forward > slash)
        slash = forward;
    if (slash < 0)
        return CString(".");
    if (slash == 0 || (slash == 2 && path.GetLength() > 1 && path.GetAt(1) == ':'))
        return path.Left(slash + 1);
    return path.Left(slash);
}
} // namespace

bool WriteFileReplacing(const CString& path, const void* data, size_t size)
{
    if (path.IsEmpty())
        return false;
    // A folder bearing the file's name is never replaced.
    const DWORD attributes = ::GetFileAttributesA(path.GetString());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;

    char temporary[MAX_PATH + 16] = {};
    if (!::GetTempFileNameA(FolderOf(path).GetString(), "qmk", 0, temporary))
        return false;

    HANDLE file = ::CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
    {
        ::DeleteFileA(temporary);
        return false;
    }
    bool ok = true;
    const char* bytes = static_cast<const char*>(data);
    size_t left = size;
    while (ok && left > 0)
    {
        const DWORD chunk = left > 0x40000000u ? 0x40000000u : static_cast<DWORD>(left);
        DWORD written = 0;
        ok = ::WriteFile(file, bytes, chunk, &written, nullptr) && written == chunk;
        bytes += chunk;
        left -= chunk;
    }
    ok = ok && ::FlushFileBuffers(file);
    ok = ::CloseHandle(file) && ok;
    ok = ok && ::MoveFileExA(temporary, path.GetString(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok)
        ::DeleteFileA(temporary);
    return ok;
}
