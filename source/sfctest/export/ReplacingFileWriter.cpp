/*
 * Writes a buffer to a file through CBlockFile::WriteReplacing. The callback writes every byte to
 * the path that WriteReplacing hands it and flushes the data before closing.
 */
#include "ReplacingFileWriter.h"

#include <windows.h>

#include "BlockFile.h"

namespace
{
// The whole buffer, on the disk before the file is closed.
bool WriteWholeFile(const char* path, const void* data, size_t size)
{
    // CREATE_ALWAYS truncates an existing file. Share mode 0 keeps other opens out while it is
    // written.
    HANDLE file = ::CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool ok = true;
    const char* bytes = static_cast<const char*>(data);
    size_t left = size;
    while (ok && left > 0)
    {
        // WriteFile takes a DWORD count, so larger buffers go out in pieces of at most 0x40000000
        // bytes.
        const DWORD chunk = left > 0x40000000u ? 0x40000000u : static_cast<DWORD>(left);
        DWORD written = 0;
        // A short write counts as failure, and the loop then stops.
        ok = ::WriteFile(file, bytes, chunk, &written, nullptr) && written == chunk;
        bytes += chunk;
        left -= chunk;
    }
    ok = ok && ::FlushFileBuffers(file);
    // The handle is closed even after a failed write. A failed close also makes the answer false.
    return ::CloseHandle(file) && ok;
}
} // namespace

bool WriteFileReplacing(const CString& path, const void* data, size_t size)
{
    return CBlockFile::WriteReplacing(path.GetString(),
                                      [&](const char* beside) { return WriteWholeFile(beside, data, size); });
}
