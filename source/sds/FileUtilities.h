// Path texts in the Windows form (drive letter, backslash separators) and
// thin wrappers of the file system. Nothing here throws.
#pragma once

#include <cstdint>
#include <string>

std::string NormalizePath(const std::string& path);
std::string JoinPath(const std::string& first, const std::string& second);
std::string GetFileName(const std::string& path);
std::string GetFileTitle(const std::string& path);
std::string GetExtension(const std::string& path);
std::string GetDirectory(const std::string& path);
std::string GetPathWithoutExtension(const std::string& path);

// Non-zero when the path names an existing file or folder.
int FileExists(const std::string& path);
// Mode 1 refuses to overwrite an existing target.
bool CopyFileTo(const std::string& existingPath, const std::string& newPath, int mode);
bool MoveFileTo(const std::string& existingPath, const std::string& newPath);
// True when the path names a folder, existing or made now (its parent must exist).
bool CreateFolderIfMissing(const std::string& path);
// CRC-32 of the file's bytes; the checksum is untouched when the file cannot be read.
bool ComputeFileCrc32(const std::string& path, uint32_t& checksum);
