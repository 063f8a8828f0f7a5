// Where the user's application data lives, as the plug-in asks the shell for
// it. Tests give a session a temporary folder of its own: the host answers the
// shell's folder calls of every module in the process with it, so that the
// prefix's registry, which other sessions share, is never touched.
#include <windows.h>

#include <tlhelp32.h>

#include <cstring>
#include <string>

#include "HostState.h"
#include "sdshost.h"

namespace
{
// Only the low byte of a CSIDL names the folder: flags such as CSIDL_FLAG_CREATE (0x8000) sit
// above it, so Ours masks with 0xff and 0x801a still counts as this folder.
const int kAppDataFolder = 0x001a; // CSIDL_APPDATA

// Filled only by sdshost_set_appdata_folder. While it is empty, every hook forwards to the shell's
// own function.
std::wstring g_folder; // empty: the shell's own answer

std::wstring FromUtf8(const char* text)
{
    // The -1 length makes the count include the terminator, so "ab" gives n = 3. A failed
    // conversion gives 0, and the one-character buffer still leaves &out[0] valid.
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring out(n > 0 ? static_cast<size_t>(n) : 1u, L'\0');
    if (n > 0)
        ::MultiByteToWideChar(CP_UTF8, 0, text, -1, &out[0], n);
    // Drops the terminator and anything after it. "ab" ends with size 2, and a failed conversion
    // ends empty.
    out.resize(wcslen(out.c_str()));
    return out;
}

using SpecialPathA = BOOL(WINAPI*)(HWND, LPSTR, int, BOOL);
using SpecialPathW = BOOL(WINAPI*)(HWND, LPWSTR, int, BOOL);
using FolderPathA = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, LPSTR);
using FolderPathW = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, LPWSTR);
// These are resolved once from shell32. Each one is both the function a hook forwards to and the
// address PatchModule looks for in import tables. A missing export stays null and is neither
// forwarded to nor patched.
SpecialPathA g_specialA = nullptr;
SpecialPathW g_specialW = nullptr;
FolderPathA g_folderA = nullptr;
FolderPathW g_folderW = nullptr;

bool Ours(int csidl)
{
    return !g_folder.empty() && (csidl & 0xff) == kAppDataFolder;
}

// The caller's buffer is taken to hold MAX_PATH wide characters, so a path of MAX_PATH characters
// or more is refused rather than copied. The copy includes the terminator.
bool CopyOut(LPWSTR out)
{
    if (!out || g_folder.size() >= MAX_PATH)
        return false;
    std::memcpy(out, g_folder.c_str(), (g_folder.size() + 1) * sizeof(wchar_t));
    return true;
}

// WideCharToMultiByte answers 0 on any failure, including a path that does not fit in MAX_PATH
// bytes.
bool CopyOut(LPSTR out)
{
    // what the shell's ANSI calls give: the path in the process's code page
    return out && ::WideCharToMultiByte(CP_ACP, 0, g_folder.c_str(), -1, out, MAX_PATH, nullptr, nullptr) > 0;
}

// For the app data folder the answer comes from g_folder and the create flag is ignored, so
// nothing is made on disk. Every other folder goes to the shell, or fails if its function could
// not be resolved.
BOOL WINAPI HookSpecialA(HWND owner, LPSTR path, int csidl, BOOL create)
{
    if (Ours(csidl))
        return CopyOut(path) ? TRUE : FALSE;
    return g_specialA ? g_specialA(owner, path, csidl, create) : FALSE;
}

BOOL WINAPI HookSpecialW(HWND owner, LPWSTR path, int csidl, BOOL create)
{
    if (Ours(csidl))
        return CopyOut(path) ? TRUE : FALSE;
    return g_specialW ? g_specialW(owner, path, csidl, create) : FALSE;
}

// For the app data folder, the token and flags are not used.
HRESULT WINAPI HookFolderA(HWND owner, int csidl, HANDLE token, DWORD flags, LPSTR path)
{
    if (Ours(csidl))
        return CopyOut(path) ? S_OK : E_FAIL;
    return g_folderA ? g_folderA(owner, csidl, token, flags, path) : E_FAIL;
}

HRESULT WINAPI HookFolderW(HWND owner, int csidl, HANDLE token, DWORD flags, LPWSTR path)
{
    if (Ours(csidl))
        return CopyOut(path) ? S_OK : E_FAIL;
    return g_folderW ? g_folderW(owner, csidl, token, flags, path) : E_FAIL;
}

// Points the module's imports of the shell's folder calls at the hooks above.
void PatchModule(HMODULE module, HMODULE shell)
{
    auto base = reinterpret_cast<BYTE*>(module);
    auto dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    // Shell32's own import table is never changed.
    if (module == shell || dos->e_magic != IMAGE_DOS_SIGNATURE)
        return;
    auto nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    if (nt->Signature != IMAGE_NT_SIGNATURE)
        return;
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!dir.VirtualAddress || !dir.Size)
        return;
    struct Target
    {
        void* original;
        void* hook;
    };
    const Target targets[] = {
        {reinterpret_cast<void*>(g_specialA), reinterpret_cast<void*>(&HookSpecialA)},
        {reinterpret_cast<void*>(g_specialW), reinterpret_cast<void*>(&HookSpecialW)},
        {reinterpret_cast<void*>(g_folderA), reinterpret_cast<void*>(&HookFolderA)},
        {reinterpret_cast<void*>(g_folderW), reinterpret_cast<void*>(&HookFolderW)},
    };
    // The descriptor array ends at an entry whose Name is zero.
    for (auto imp = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); imp->Name; ++imp)
    {
        if (_stricmp(reinterpret_cast<const char*>(base + imp->Name), "shell32.dll") != 0)
            continue;
        // FirstThunk is the import address table, which holds resolved addresses once the module
        // is loaded. An entry that already points at a hook matches no original, so running this
        // again over the same module changes nothing.
        for (auto thunk = reinterpret_cast<IMAGE_THUNK_DATA*>(base + imp->FirstThunk); thunk->u1.Function; ++thunk)
        {
            for (const Target& t : targets)
            {
                if (!t.original || reinterpret_cast<void*>(thunk->u1.Function) != t.original)
                    continue;
                DWORD old = 0;
                // Import tables often sit in read-only pages. The entry is made writable for the
                // one write, and its old protection is put back afterwards. If the protection
                // cannot be changed, the entry keeps the shell's function.
                if (::VirtualProtect(&thunk->u1.Function, sizeof thunk->u1.Function, PAGE_READWRITE, &old))
                {
                    thunk->u1.Function = reinterpret_cast<decltype(thunk->u1.Function)>(t.hook);
                    ::VirtualProtect(&thunk->u1.Function, sizeof thunk->u1.Function, old, &old);
                }
            }
        }
    }
}
} // namespace

namespace host
{
void PatchAppDataImports()
{
    // GetModuleHandleW does not load the DLL. Only modules present at the time of this call are
    // patched, so a module loaded later keeps the shell's functions until this runs again.
    HMODULE shell = ::GetModuleHandleW(L"shell32.dll");
    if (!shell)
        return; // nothing loaded asks the shell
    if (!g_specialA)
    {
        g_specialA =
            reinterpret_cast<SpecialPathA>(reinterpret_cast<void*>(::GetProcAddress(shell, "SHGetSpecialFolderPathA")));
        g_specialW =
            reinterpret_cast<SpecialPathW>(reinterpret_cast<void*>(::GetProcAddress(shell, "SHGetSpecialFolderPathW")));
        g_folderA = reinterpret_cast<FolderPathA>(reinterpret_cast<void*>(::GetProcAddress(shell, "SHGetFolderPathA")));
        g_folderW = reinterpret_cast<FolderPathW>(reinterpret_cast<void*>(::GetProcAddress(shell, "SHGetFolderPathW")));
    }
    // The snapshot covers every module of this process, the executable included.
    HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, ::GetCurrentProcessId());
    if (snapshot == INVALID_HANDLE_VALUE)
        return;
    MODULEENTRY32W entry;
    // Module32FirstW needs dwSize set before it is called.
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Module32FirstW(snapshot, &entry); more; more = ::Module32NextW(snapshot, &entry))
        PatchModule(entry.hModule, shell);
    ::CloseHandle(snapshot);
}
} // namespace host

SDS_API int sdshost_set_appdata_folder(const char* folder)
try
{
    // A null folder clears the override, but the imports are still patched, and the hooks then
    // forward every call.
    g_folder = folder ? FromUtf8(folder) : std::wstring();
    // An empty or unconvertible text, or a path too long for CopyOut's wide limit, is refused and
    // leaves no override set.
    if (folder && (g_folder.empty() || g_folder.size() >= MAX_PATH))
    {
        g_folder.clear();
        return SDS_ERROR;
    }
    host::PatchAppDataImports();
    return SDS_OK;
}
HOST_CATCH(SDS_ERROR)
