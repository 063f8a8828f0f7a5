#include "ReplacingFileWriter.h"

#include <windows.h>

#include <cstdint>

#include "BlockFile.h"

namespace
{
size_t g_diskRoom = SIZE_MAX;

// The whole buffer, on the disk before the file is closed.
bool WriteWholeFile(const char* path, const void* data, size_t size)
{
    HANDLE file = ::CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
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
    ok = ok && ::FlushFileBuffers(file);
    return ::CloseHandle(file) && ok;
}
} // namespace

bool WriteFileReplacing(const CString& path, const void* data, size_t size)
{
    return CBlockFile::WriteReplacing(path.GetString(),
                                      [&](const char* beside) { return WriteWholeFile(beside, data, size); });
}

size_t SetDiskRoomForTests(size_t room)
{
    const size_t before = g_diskRoom;
    g_diskRoom = room;
    return before;
}
