/*
 * Turns path texts into the backslash form, takes them apart or joins them, and wraps the Win32
 * calls for existence, copy, move, folder creation and a CRC-32 of a file's bytes. GetFileName,
 * GetExtension and GetDirectory each start from NormalizePath, and GetFileTitle and
 * GetPathWithoutExtension build on them. Nothing keeps state; failure shows only in the return
 * value.
 */
#include "FileUtilities.h"

#include <windows.h>
#include <shlwapi.h>

#include <boost/crc.hpp>

#include <fstream>
#include <vector>

// A folder that already exists answers true at once; a plain file of that name makes
// CreateDirectoryA fail, so the answer is false.
bool CreateFolderIfMissing(const std::string& path)
{
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return true;
    return ::CreateDirectoryA(path.c_str(), nullptr) != FALSE;
}

// Forward slashes become backslashes, then at most one trailing and one leading backslash go:
// "/a/b/" gives "a\b".
std::string NormalizePath(const std::string& path)
{
    std::string out(path);
    for (char& c : out)
        if (c == '/')
            c = '\\';
    if (!out.empty())
    {
        if (out.back() == '\\')
            out.pop_back();
        if (!out.empty() && out.front() == '\\')
            out.erase(0, 1);
    }
    return out;
}

// Either part empty answers the other unchanged. "C:/a/" and "\b\" give "C:\a\b"; a second part of
// only separators leaves "C:\a\".
std::string JoinPath(const std::string& first, const std::string& second)
{
    if (first.empty())
        return second;
    if (second.empty())
        return first;
    // Only the separators at the seam go: the first part keeps its leading
    // ones, so "\\server\share" and "\folder" stay what they name.
    std::string head(first);
    for (char& c : head)
        if (c == '/')
            c = '\\';
    while (!head.empty() && head.back() == '\\')
        head.pop_back();
    std::string tail(second);
    for (char& c : tail)
        if (c == '/')
            c = '\\';
    const size_t start = tail.find_first_not_of('\\');
    tail.erase(0, start == std::string::npos ? tail.size() : start);
    if (!tail.empty() && tail.back() == '\\')
        tail.pop_back();
    return head + "\\" + tail;
}

std::string GetFileName(const std::string& path)
{
    const std::string normal = NormalizePath(path);
    const size_t slash = normal.rfind('\\');
    return slash == std::string::npos ? normal : normal.substr(slash + 1);
}

// The dot is looked for only in the file name, so "C:\v1.2\readme" gives "readme".
std::string GetFileTitle(const std::string& path)
{
    const std::string name = GetFileName(path);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string GetExtension(const std::string& path)
{
    const std::string normal = NormalizePath(path);
    const size_t dot = normal.rfind('.');
    // No extension when there is no dot, the dot is last, or a backslash follows it: "C:\a.b\c"
    // gives "", "x.txt" gives "txt".
    if (dot == std::string::npos || dot + 1 == normal.size() || normal.find('\\', dot) != std::string::npos)
        return std::string();
    return normal.substr(dot + 1);
}

// A bare file name has no folder; "C:\a\b.txt" gives "C:\a", while "C:\a\b" is kept whole.
std::string GetDirectory(const std::string& path)
{
    const std::string normal = NormalizePath(path);
    const size_t slash = normal.rfind('\\');
    if (slash == std::string::npos)
        return std::string();
    // a path without any dot counts as a folder
    if (normal.find('.') == std::string::npos || slash + 1 == normal.size())
        return normal;
    return normal.substr(0, slash);
}

std::string GetPathWithoutExtension(const std::string& path)
{
    const std::string directory = GetDirectory(path);
    if (directory.empty())
        return GetFileTitle(path);
    return directory + "\\" + GetFileTitle(path);
}

int FileExists(const std::string& path)
{
    return ::PathFileExistsA(path.c_str());
}

bool CopyFileTo(const std::string& existingPath, const std::string& newPath, int mode)
{
    // Every mode other than 1 overwrites an existing target.
    return ::CopyFileA(existingPath.c_str(), newPath.c_str(), mode == 1 ? TRUE : FALSE) != FALSE;
}

bool MoveFileTo(const std::string& existingPath, const std::string& newPath)
{
    return ::MoveFileExA(existingPath.c_str(), newPath.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH) != FALSE;
}

bool ComputeFileCrc32(const std::string& path, uint32_t& checksum)
{
    // Binary: a checksum of the bytes on disk, not of a text reading of them
    // (which would drop carriage returns and stop at Ctrl-Z).
    std::ifstream file(path.c_str(), std::ios::in | std::ios::binary);
    if (!file.is_open())
        return false;
    std::vector<char> block(65536);
    boost::crc_32_type crc;
    // The last short read sets the fail state, but gcount still tells its bytes, so the tail is
    // counted; an empty file gives the CRC-32 of no bytes and answers true.
    while (file)
    {
        file.read(block.data(), static_cast<std::streamsize>(block.size()));
        const std::streamsize got = file.gcount();
        if (got > 0)
            crc.process_bytes(block.data(), static_cast<size_t>(got));
    }
    checksum = crc.checksum();
    return true;
}
