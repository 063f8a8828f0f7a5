#include "SettingsFileLock.h"

#include <windows.h>

#include <cstdint>
#include <vector>

#include "ReplacingFileWriter.h"

namespace
{
// Two minutes: a save holds the lock for milliseconds; a wait this long
// means the holder hangs, and the save is told as not made.
unsigned long g_patience = 2 * 60 * 1000;

// A name in the session's namespace holds no backslash beyond its prefix and
// at most MAX_PATH characters; a longer path is named by its hash and its end.
const size_t kLongestPath = 200;

std::wstring FullWidePath(const std::string& path)
{
    std::wstring wide;
    if (!WideFileName(path.c_str(), wide))
        return std::wstring();
    const DWORD needed = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (needed == 0)
        return wide;
    std::vector<wchar_t> full(needed + 1);
    const DWORD got = ::GetFullPathNameW(wide.c_str(), needed + 1, full.data(), nullptr);
    return got > 0 && got <= needed ? std::wstring(full.data(), got) : wide;
}
} // namespace

std::wstring CSettingsFileLock::NameOf(const std::string& path)
{
    std::wstring folded = FullWidePath(path);
    // file names compare without regard to case, as the file system's upper-case table does
    if (!folded.empty())
        ::LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, folded.c_str(), static_cast<int>(folded.size()), &folded[0],
                       static_cast<int>(folded.size()));
    for (wchar_t& c : folded)
        if (c == L'\\')
            c = L'/';
    if (folded.size() > kLongestPath)
    {
        std::uint64_t hash = 14695981039346656037ull; // FNV-1a
        for (wchar_t c : folded)
        {
            hash ^= static_cast<std::uint64_t>(c);
            hash *= 1099511628211ull;
        }
        std::wstring digits(16, L'0');
        for (size_t i = 0; i < 16; ++i)
            digits[15 - i] = L"0123456789abcdef"[(hash >> (4 * i)) & 0xF];
        folded = digits + L"..." + folded.substr(folded.size() - (kLongestPath - 20));
    }
    return L"Local\\Tarvelonium.settings:" + folded;
}

CSettingsFileLock::CSettingsFileLock(const std::string& path)
{
    HANDLE mutex = ::CreateMutexW(nullptr, FALSE, NameOf(path).c_str());
    if (!mutex)
        return;
    m_mutex = mutex;
    const DWORD waited = ::WaitForSingleObject(mutex, g_patience);
    // abandoned: its holder ended mid-save; the file is still the old or the
    // new one whole, and the lock is ours now
    m_held = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
}

CSettingsFileLock::~CSettingsFileLock()
{
    if (!m_mutex)
        return;
    if (m_held)
        ::ReleaseMutex(static_cast<HANDLE>(m_mutex));
    ::CloseHandle(static_cast<HANDLE>(m_mutex));
}

unsigned long CSettingsFileLock::SetPatienceForTests(unsigned long milliseconds)
{
    const unsigned long before = g_patience;
    g_patience = milliseconds;
    return before;
}
