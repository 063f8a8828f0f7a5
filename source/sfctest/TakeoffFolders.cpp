// The worker's folder service, shared by the settings and the export defaults.
#include <windows.h>

#include "TakeoffCommands.h"

bool CTakeoffCommands::CreateFolderIfMissing(const std::string& path)
{
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return true;
    return ::CreateDirectoryA(path.c_str(), nullptr) != FALSE;
}
