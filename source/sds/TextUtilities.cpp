/*
 * Templates parameterised on the character type do the work behind each 8-bit and wide pair of
 * functions: splitting, joining, trimming, unit comparison, case mapping, resource loading and
 * directory cutting. Conversion to and from Windows-1250, no-case comparison, case tables and
 * 8-bit formatting are passed to the afxstr.h functions. The process helpers find the executable
 * through its module file name and grow their buffers until the Windows call stops cutting its
 * answer. Registry text values are read in two calls, one for the size and one for the data.
 */
#include "TextUtilities.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <type_traits>

namespace
{
template <class Char>
void Split(const std::basic_string<Char>& text, Char separator, std::vector<std::basic_string<Char>>& out)
{
    out.clear();
    std::basic_string<Char> piece;
    for (Char ch : text)
    {
        if (ch == separator)
        {
            out.push_back(piece);
            piece.clear();
        }
        else
        {
            piece += ch;
        }
    }
    // Only a non-empty last piece is kept, so "a,b," gives {"a","b"}, ",a" gives {"","a"} and an
    // empty text gives no pieces.
    if (!piece.empty())
        out.push_back(piece);
}

template <class Char>
void Join(const std::vector<std::basic_string<Char>>& items, Char separator, std::basic_string<Char>& out)
{
    out.clear();
    for (size_t i = 0; i < items.size(); ++i)
    {
        // The separator goes only between items: {"a","b"} with ',' gives "a,b", and no items give
        // an empty text.
        if (i)
            out += separator;
        out += items[i];
    }
}

template <class Char>
std::basic_string<Char> Trim(const std::basic_string<Char>& text, const std::locale& locale)
{
    const std::ctype<Char>& ct = std::use_facet<std::ctype<Char>>(locale);
    size_t first = 0, last = text.size();
    // Space is whatever the locale's ctype facet classes as such; an all-space text comes back
    // empty.
    while (first < last && ct.is(std::ctype_base::space, text[first]))
        ++first;
    while (last > first && ct.is(std::ctype_base::space, text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

template <class Char>
int CompareUnits(const Char* a, const Char* b)
{
    using Unit = typename std::make_unsigned<Char>::type;
    for (;; ++a, ++b)
    {
        // Units are compared as unsigned values, so a char of 0xE9 sorts after 'z' (0x7A) instead
        // of before it as a signed char would; a shorter text sorts first because its terminator
        // is smaller than any unit.
        const Unit ua = static_cast<Unit>(*a), ub = static_cast<Unit>(*b);
        if (ua != ub)
            return ua < ub ? -1 : 1;
        if (!ua)
            return 0;
    }
}

template <class Char, class Map>
std::basic_string<Char> MapEach(std::basic_string<Char> text, Map map)
{
    for (Char& ch : text)
        ch = map(ch);
    return text;
}

template <class Char, class Load>
bool LoadResource(HINSTANCE module, UINT id, std::basic_string<Char>& out, Load load)
{
    // The loader tells no length: a result that fills the buffer may be cut.
    int size = 256;
    std::vector<Char> buffer(static_cast<size_t>(size), Char(0));
    int result = load(module, id, buffer.data(), size);
    // A result of size - 1 means the text filled the buffer up to its terminator and may be cut:
    // with size 256, a result of 255 retries at 512, while 254 is taken as whole.
    while (result > 0 && size - result <= 1)
    {
        size += 256;
        buffer.assign(static_cast<size_t>(size), Char(0));
        result = load(module, id, buffer.data(), size);
    }
    // A zero or negative result leaves out empty.
    out.assign(buffer.data(), static_cast<size_t>(result > 0 ? result : 0));
    return result != 0;
}

template <class Char>
bool DirectoryOf(const std::basic_string<Char>& path, std::basic_string<Char>& out)
{
    size_t cut = path.find_last_of(static_cast<Char>('\\'));
    const size_t slash = path.find_last_of(static_cast<Char>('/'));
    // The later of the last backslash and the last slash wins: "C:\a/b.exe" is cut after the slash
    // to "C:\a/".
    if (slash != std::basic_string<Char>::npos && (cut == std::basic_string<Char>::npos || slash > cut))
        cut = slash;
    if (cut == std::basic_string<Char>::npos)
    {
        // a bare file name, or a drive alone
        const size_t colon = path.find(static_cast<Char>(':'));
        // Only the drive with its colon is kept: "C:b.exe" gives "C:", which the step below turns
        // into "C:\", and a bare "b.exe" gives "\".
        out = colon == std::basic_string<Char>::npos ? std::basic_string<Char>() : path.substr(0, colon + 1);
    }
    else
    {
        out = path.substr(0, cut + 1);
    }
    // Every answer ends in a backslash, and one already there is not doubled.
    if (out.empty() || out.back() != static_cast<Char>('\\'))
        out += static_cast<Char>('\\');
    return true;
}

// The file name of the process's executable, whatever its command line says
// (it need not begin with a quoted path, or with the path at all).
bool ExecutableFileName(std::wstring& out)
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;)
    {
        const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0)
            return false;
        // GetModuleFileNameW answers the full buffer size when it had to cut the name, so only a
        // shorter answer is whole; otherwise the buffer doubles, starting from MAX_PATH.
        if (n < buffer.size())
        {
            out.assign(buffer.data(), n);
            return true;
        }
        if (buffer.size() >= 32768) // the longest path Windows has
            return false;
        buffer.resize(buffer.size() * 2);
    }
}
} // namespace

CSdsWideText NarrowToWide(const char* text)
{
    return NarrowToWideN(text, -1);
}

CSdsWideText NarrowToWideN(const char* text, int length)
{
    return CSdsWideText(AfxWideFrom1250(text, length));
}

CSdsWideText CStringToWide(CString text)
{
    return NarrowToWide(text);
}

std::string ConvertWideToNarrow(const std::wstring& text)
{
    return Afx1250FromWide(text.c_str());
}

std::string& WideToNarrow(std::string& out, const std::wstring& text)
{
    out = ConvertWideToNarrow(text);
    return out;
}

bool FormatStringV(std::string& out, const char* format, va_list args)
{
    return AfxFormatV(out, format, args);
}

bool FormatString(std::string& out, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const bool done = FormatStringV(out, format, args);
    va_end(args);
    return done;
}

bool FormatWideStringV(std::wstring& out, const wchar_t* format, va_list args)
{
    // measured first and formatted once, as the 8-bit form
    out.clear();
    if (!format)
        return false;
    va_list measure;
    // Each pass gets its own va_copy because one vprintf-style call uses up a va_list; args itself
    // stays unconsumed for the caller.
    va_copy(measure, args);
    const int needed = _vscwprintf(format, measure);
    va_end(measure);
    if (needed < 0)
        return false;
    std::vector<wchar_t> buffer(static_cast<size_t>(needed) + 1, L'\0');
    va_list fill;
    va_copy(fill, args);
    const int written = _vsnwprintf(buffer.data(), buffer.size(), format, fill);
    va_end(fill);
    // A count that differs from the measured one counts as failure, and out stays empty.
    if (written != needed)
        return false;
    out.assign(buffer.data(), static_cast<size_t>(needed));
    return true;
}

bool FormatWideString(std::wstring& out, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    const bool done = FormatWideStringV(out, format, args);
    va_end(args);
    return done;
}

bool LoadResourceString(HINSTANCE module, UINT id, std::string& out)
{
    return LoadResource(module, id, out, [](HINSTANCE m, UINT i, char* b, int n) { return LoadStringA(m, i, b, n); });
}

bool LoadResourceWideString(HINSTANCE module, UINT id, std::wstring& out)
{
    return LoadResource(module, id, out,
                        [](HINSTANCE m, UINT i, wchar_t* b, int n) { return LoadStringW(m, i, b, n); });
}

void SplitText(const std::string& text, char separator, std::vector<std::string>& out)
{
    Split(text, separator, out);
}

void SplitWideText(const std::wstring& text, wchar_t separator, std::vector<std::wstring>& out)
{
    Split(text, separator, out);
}

void JoinText(const std::vector<std::string>& items, char separator, std::string& out)
{
    Join(items, separator, out);
}

void JoinWideText(const std::vector<std::wstring>& items, wchar_t separator, std::wstring& out)
{
    Join(items, separator, out);
}

std::string TrimString(const std::string& text, const std::locale& locale)
{
    return Trim(text, locale);
}

std::wstring TrimWideString(const std::wstring& text, const std::locale& locale)
{
    return Trim(text, locale);
}

std::string ToUpperText(const std::string& text)
{
    return MapEach(text, AfxToUpper1250);
}

std::wstring ToUpperWideText(const std::wstring& text)
{
    return MapEach(text, AfxToUpperWide);
}

std::string ToLowerText(const std::string& text)
{
    return MapEach(text, AfxToLower1250);
}

std::wstring ToLowerWideText(const std::wstring& text)
{
    return MapEach(text, AfxToLowerWide);
}

int CompareText(const char* a, const char* b, bool caseSensitive)
{
    // Null pointers compare as empty texts, so null equals "" and sorts before any other text.
    a = a ? a : "";
    b = b ? b : "";
    return caseSensitive ? CompareUnits(a, b) : AfxCompareNoCase1250(a, b);
}

int CompareWideText(const wchar_t* a, const wchar_t* b, bool caseSensitive)
{
    a = a ? a : L"";
    b = b ? b : L"";
    return caseSensitive ? CompareUnits(a, b) : AfxCompareNoCaseWide(a, b);
}

template <class Char>
static bool CopyBounded(Char* destination, size_t size, const Char* source)
{
    if (!destination || size == 0)
        return false;
    size_t n = 0;
    // A null source counts as empty and copies only the terminator.
    while (source && source[n])
        ++n;
    // The terminator needs a place too: with size 4, "abc" fits, but "abcd" fails and leaves the
    // destination holding an empty text.
    if (n >= size)
    {
        destination[0] = Char(0);
        return false;
    }
    for (size_t i = 0; i < n; ++i)
        destination[i] = source[i];
    destination[n] = Char(0);
    return true;
}

bool CopyText(char* destination, size_t size, const char* source)
{
    return CopyBounded(destination, size, source);
}

bool CopyWideText(wchar_t* destination, size_t size, const wchar_t* source)
{
    return CopyBounded(destination, size, source);
}

void CopyWideText(wchar_t* destination, const wchar_t* source)
{
    wcscpy_s(destination, std::wcslen(source) + 1, source);
}

int FindInLineList(CString prefix, int, const char* list)
{
    const std::wstring wantedPrefix = NarrowToWide(prefix).str();
    std::vector<std::wstring> lines;
    // Lines are split at '\n' only, so a '\r' stays at the end of its line; the prefix match is
    // case-sensitive, and an empty prefix matches the first line.
    SplitWideText(NarrowToWide(list).str(), L'\n', lines);
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].compare(0, wantedPrefix.size(), wantedPrefix) == 0)
            return static_cast<int>(i);
    // Answers -1 when no line begins with the prefix, which includes an empty list.
    return -1;
}

size_t TextLength(const char* text)
{
    return std::strlen(text);
}

size_t WideTextLength(const wchar_t* text)
{
    return std::wcslen(text);
}

double TextToReal(const char* text)
{
    // atof answers 0.0 for text with no leading number, the same as for "0".
    return std::atof(text);
}

double WideTextToReal(const wchar_t* text)
{
    return _wtof(text);
}

bool GetExecutablePath(std::string& out)
{
    std::wstring path;
    if (!ExecutableFileName(path))
        return false;
    out = ConvertWideToNarrow(path);
    return true;
}

bool GetExecutablePathW(std::wstring& out)
{
    return ExecutableFileName(out);
}

bool GetExecutableDirectory(std::string& out)
{
    std::string path;
    return GetExecutablePath(path) && DirectoryOf(path, out);
}

bool GetExecutableDirectoryW(std::wstring& out)
{
    std::wstring path;
    return GetExecutablePathW(path) && DirectoryOf(path, out);
}

bool IsShiftKeyDown()
{
    // The high bit of GetKeyState marks the key as down in the thread's input state, as of the
    // last message the thread read.
    return (GetKeyState(VK_SHIFT) & 0x8000) != 0;
}

bool QueryRegistryString(HKEY key, const char* valueName, std::string& out)
{
    DWORD type = 0, size = 0;
    // The first call passes no buffer and only learns the type and the size in bytes.
    if (RegQueryValueExA(key, valueName, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return false;
    if (type != REG_SZ && type != REG_EXPAND_SZ && type != REG_MULTI_SZ)
        return false;
    // One extra zero keeps the text terminated even when the stored value lacks its own NUL.
    // Because the text is taken up to the first NUL, a REG_MULTI_SZ gives only its first string,
    // and a REG_EXPAND_SZ comes back unexpanded.
    std::vector<char> buffer(size + 1, '\0');
    // If the value grew between the two calls, this call fails and false is answered.
    if (RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size) !=
        ERROR_SUCCESS)
        return false;
    out = buffer.data();
    return true;
}

bool QueryRegistryWideString(HKEY key, const wchar_t* valueName, std::wstring& out)
{
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key, valueName, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return false;
    if (type != REG_SZ && type != REG_EXPAND_SZ && type != REG_MULTI_SZ)
        return false;
    // size is in bytes, so it is divided by the character size before the extra terminator place
    // is added.
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
    if (RegQueryValueExW(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size) !=
        ERROR_SUCCESS)
        return false;
    out = buffer.data();
    return true;
}
