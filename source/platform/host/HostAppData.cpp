// Where the shell says the user's application data lives. Tests point it at a
// temporary folder of their own, so that no run touches the real settings.
#include <windows.h>

#include <string>

#include "HostState.h"
#include "sdshost.h"

namespace
{
const wchar_t kShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
const wchar_t kDefaultAppData[] = L"%USERPROFILE%\\AppData\\Roaming";

std::wstring FromUtf8(const char* text)
{
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring out(n > 0 ? static_cast<size_t>(n) : 1u, L'\0');
    if (n > 0)
        ::MultiByteToWideChar(CP_UTF8, 0, text, -1, &out[0], n);
    out.resize(wcslen(out.c_str()));
    return out;
}
} // namespace

SDS_API int sdshost_set_appdata_folder(const char* folder)
try {
    HKEY key = nullptr;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, kShellFolders, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return SDS_ERROR;
    LONG result;
    if (folder) {
        const std::wstring path = FromUtf8(folder);
        result = ::RegSetValueExW(key, L"AppData", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                                  static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t)));
    } else {
        result = ::RegSetValueExW(key, L"AppData", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(kDefaultAppData),
                                  static_cast<DWORD>(sizeof kDefaultAppData));
    }
    ::RegCloseKey(key);
    return result == ERROR_SUCCESS ? SDS_OK : SDS_ERROR;
}
HOST_CATCH(SDS_ERROR)
