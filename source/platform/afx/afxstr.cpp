/*
 * Implements the Windows-1250 text helpers and the members of CString. Case folding works byte by
 * byte. ASCII and the regular Latin ranges, which are 0x20 apart, use arithmetic, and the other
 * case pairs come from a small table. Wide conversion goes through a 128-entry table for the upper
 * half of the code page. The wide case functions reuse it by converting to a byte, folding that
 * byte and converting back. CString wraps a std::string and routes its comparisons, case changes
 * and formatting through these helpers, so its case handling never depends on the C runtime's
 * locale.
 */
#include "afxstr.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <type_traits>
#include <vector>

namespace
{
// Windows-1250 letters outside ASCII whose case pairs are not 0x20 apart.
struct CasePair
{
    unsigned char lower, upper;
};
const CasePair kCp1250Pairs[] = {
    {0x9A, 0x8A}, {0x9C, 0x8C}, {0x9D, 0x8D}, {0x9E, 0x8E}, {0x9F, 0x8F},
    {0xB3, 0xA3}, {0xB9, 0xA5}, {0xBA, 0xAA}, {0xBE, 0xBC}, {0xBF, 0xAF},
};

// A fixed set of the six C whitespace characters, so trimming does not depend on the locale as
// isspace would.
bool IsSpace(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f';
}

// Expects lo <= hi. Callers pass 0 and a length, or a remaining length that an earlier clamp keeps
// non-negative.
int Clamp(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}
} // namespace

char AfxToUpper1250(char ch)
{
    // Works on the unsigned value so that bytes from 0x80 up are tested as 128..255 rather than as
    // negative numbers.
    const unsigned char c = static_cast<unsigned char>(ch);
    // ASCII letters are 0x20 apart: 'a' (0x61) gives 'A' (0x41).
    if (c >= 'a' && c <= 'z')
        return static_cast<char>(c - 0x20);
    // 0xE0..0xFE are the lower-case Latin letters, 0xF7 is the division sign.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return static_cast<char>(c - 0x20);
    // Irregular pairs are found by scanning the table. A byte with no entry, digits and
    // punctuation included, comes back unchanged.
    for (const CasePair& p : kCp1250Pairs)
        if (p.lower == c)
            return static_cast<char>(p.upper);
    return ch;
}

char AfxToLower1250(char ch)
{
    const unsigned char c = static_cast<unsigned char>(ch);
    // Mirror of the upper-case function: 'A' (0x41) gives 0x61, and 0xC9 in the Latin range gives
    // 0xE9.
    if (c >= 'A' && c <= 'Z')
        return static_cast<char>(c + 0x20);
    // 0xDF is sharp s, which has no upper-case form in this code page.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return static_cast<char>(c + 0x20);
    // Here the table is searched on its upper column, so each pair maps back to the lower byte
    // that the upper-case function started from.
    for (const CasePair& p : kCp1250Pairs)
        if (p.upper == c)
            return static_cast<char>(p.lower);
    return ch;
}

namespace
{
// Wide characters of the bytes 0x80 to 0xFF. The five bytes the code page
// leaves undefined keep their own value, as the system's conversion does.
const char16_t kCp1250High[128] = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, 0x0088, 0x2030, 0x0160, 0x2039, 0x015A,
    0x0164, 0x017D, 0x0179, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, 0x00B0, 0x00B1, 0x02DB, 0x0142,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, 0x0154,
    0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD,
    0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA,
    0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4,
    0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

wchar_t WideOf1250(unsigned char c)
{
    // ASCII passes through. Bytes 0x80..0xFF index the table at c - 0x80, so byte 0x80 reads entry
    // 0.
    return c < 0x80 ? static_cast<wchar_t>(c) : kCp1250High[c - 0x80];
}

// The byte of a wide character; false when the code page has none.
bool ByteOf1250(wchar_t ch, unsigned char& out)
{
    // ASCII maps to itself without a search.
    if (ch < 0x80)
    {
        out = static_cast<unsigned char>(ch);
        return true;
    }
    // Reverse lookup by a linear scan of all 128 entries, where the index found gives the byte:
    // entry 5 gives 0x85. The undefined bytes keep their own value in the table, so their
    // characters round-trip too.
    for (int i = 0; i < 128; ++i)
        if (kCp1250High[i] == ch)
        {
            out = static_cast<unsigned char>(0x80 + i);
            return true;
        }
    return false;
}

template <class Char, class Fold>
int CompareFolded(const Char* a, const Char* b, Fold fold)
{
    using Unit = typename std::make_unsigned<Char>::type;
    // A null pointer is read as this one-element empty text.
    static const Char empty[1] = {0};
    a = a ? a : empty;
    b = b ? b : empty;
    for (;; ++a, ++b)
    {
        // Folded values are compared unsigned, so bytes from 0x80 up sort after ASCII instead of
        // before it.
        const Unit ca = static_cast<Unit>(fold(*a)), cb = static_cast<Unit>(fold(*b));
        if (ca != cb)
            return ca < cb ? -1 : 1;
        // Equal and zero means both texts ended together. When one text ends first, its NUL
        // differs from the other's character, so the shorter text sorts first: "Ab" against "a"
        // compares 'b' with 0 and returns 1.
        if (ca == 0)
            return 0;
    }
}
} // namespace

wchar_t AfxToUpperWide(wchar_t ch)
{
    unsigned char c;
    // A character outside the code page has no byte and is returned unchanged. Any other goes to a
    // byte, folds and comes back: L'a' becomes byte 0x61, then 0x41, then L'A'.
    return ByteOf1250(ch, c) ? WideOf1250(static_cast<unsigned char>(AfxToUpper1250(static_cast<char>(c)))) : ch;
}

wchar_t AfxToLowerWide(wchar_t ch)
{
    unsigned char c;
    return ByteOf1250(ch, c) ? WideOf1250(static_cast<unsigned char>(AfxToLower1250(static_cast<char>(c)))) : ch;
}

int AfxCompareNoCase1250(const char* a, const char* b)
{
    // Both sides fold to lower case, so "ABC" and "abc" compare equal.
    return CompareFolded(a, b, AfxToLower1250);
}

int AfxCompareNoCaseWide(const wchar_t* a, const wchar_t* b)
{
    return CompareFolded(a, b, AfxToLowerWide);
}

std::wstring AfxWideFrom1250(const char* text, int length)
{
    std::wstring out;
    if (!text)
        return out;
    // Stops at the first NUL even when length is larger: with length 3 and "ab", two characters
    // come out.
    for (int i = 0; (length < 0 || i < length) && text[i]; ++i)
        out += WideOf1250(static_cast<unsigned char>(text[i]));
    return out;
}

std::string Afx1250FromWide(const wchar_t* text, bool* lossy)
{
    std::string out;
    if (lossy)
        *lossy = false;
    // A null text gives an empty result, with *lossy left false.
    for (; text && *text; ++text)
    {
        unsigned char c;
        if (!ByteOf1250(*text, c))
        {
            // Each character that has no byte becomes one '?', so the output has exactly as many
            // bytes as the input has characters.
            c = '?';
            if (lossy)
                *lossy = true;
        }
        out += static_cast<char>(c);
    }
    return out;
}

char16_t AfxUtf16From1250(unsigned char byte)
{
    return byte < 0x80 ? static_cast<char16_t>(byte) : kCp1250High[byte - 0x80];
}

std::u16string AfxUtf16From1250(const char* text, size_t length)
{
    // The caller must supply length readable bytes. The string is sized first and then filled in
    // place, embedded NULs included.
    std::u16string wide(length, u'\0');
    for (size_t i = 0; i < length; ++i)
        wide[i] = AfxUtf16From1250(static_cast<unsigned char>(text[i]));
    return wide;
}

bool Afx1250FromUtf16(char16_t unit, char& byte)
{
    unsigned char c;
    // On failure, byte is left untouched.
    if (!ByteOf1250(static_cast<wchar_t>(unit), c))
        return false;
    byte = static_cast<char>(c);
    return true;
}

char16_t AfxToUpperUtf16(char16_t unit)
{
    const unsigned c = unit;
    if (c >= 'a' && c <= 'z')
        return static_cast<char16_t>(c - 0x20);
    // Ranges are tested in ascending order, so each early return rules out all lower units. No
    // unit between 'z' and 0xB5 has a mapping here.
    if (c < 0xB5)
        return unit;
    if (c == 0xB5)
        return 0x039C;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return static_cast<char16_t>(c - 0x20);
    if (c == 0xFF)
        return 0x0178;
    if (c == 0x0131)
        return u'I';
    if (c == 0x017F)
        return u'S';
    // Latin Extended-A: pairs of capital and small letters, the capital first except in
    // the two runs that begin on an odd unit.
    const bool oddRun = (c >= 0x0139 && c <= 0x0148) || (c >= 0x0179 && c <= 0x017E);
    // 0x0130, 0x0138 and 0x0149 are excluded and come back unchanged. For example, 0x0101 gives
    // 0x0100 by clearing the low bit. In an odd run, 0x013A gives 0x0139, and the odd 0x0139 stays
    // as it is.
    if (c >= 0x0100 && c <= 0x017E && c != 0x0130 && c != 0x0138 && c != 0x0149)
        return static_cast<char16_t>(oddRun ? ((c & 1) ? c : c - 1) : (c & ~1u));
    // Small letters here sit 0x20 above their capitals, except 0x03C2, which is sent to 0x03A3
    // rather than 0x03A2.
    if (c >= 0x03B1 && c <= 0x03C9)
        return static_cast<char16_t>(c == 0x03C2 ? 0x03A3 : c - 0x20);
    if (c >= 0x0430 && c <= 0x044F)
        return static_cast<char16_t>(c - 0x20);
    // 0x0450..0x045F move 0x50 down, to 0x0400..0x040F.
    if (c >= 0x0450 && c <= 0x045F)
        return static_cast<char16_t>(c - 0x50);
    return unit;
}

int AfxCompareUpperUtf16(const std::u16string& a, const std::u16string& b)
{
    // Only the common prefix is compared unit by unit. If that part is equal, the shorter text
    // sorts first, so "ab" against "ABC" returns -1.
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i)
    {
        const char16_t x = AfxToUpperUtf16(a[i]);
        const char16_t y = AfxToUpperUtf16(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

namespace
{
#if defined(_WIN32)
// Whether the format holds a wide text or character ("%ls", "%S", "%lc"...).
bool HasWideConversion(const char* format)
{
    // After each '%', the loop skips flags, width, precision and size letters, noting an 'l' or
    // 'w', then tests the conversion letter. "%-10ls" passes '-', '1', '0' and 'l', then reaches
    // 's' with wide set and returns true.
    for (const char* p = format; *p; ++p)
    {
        if (*p != '%')
            continue;
        bool wide = false;
        // For "%%", the loop stops on the second '%', which is no wide letter, and the loop's
        // increment then steps past it.
        ++p;
        while (*p && std::strchr("-+ #0123456789.*hlLqjztIw", *p))
        {
            wide = wide || *p == 'l' || *p == 'w';
            ++p;
        }
        // A format that ends inside a specification has no conversion letter left to test.
        if (!*p)
            break;
        if (((*p == 's' || *p == 'c') && wide) || *p == 'S' || *p == 'C')
            return true;
    }
    return false;
}

// The compiler's C99 formatter drops a wide text that the C runtime cannot
// convert (any letter above U+00FF) without a word; the system's runtime
// refuses it, so it is asked first.
bool WideTextsConvert(const char* format, va_list args)
{
    return !HasWideConversion(format) || _vscprintf(format, args) >= 0;
}
#else
bool WideTextsConvert(const char*, va_list)
{
    // Without the system runtime's check, every format is passed on.
    return true;
}
#endif
} // namespace

bool AfxFormatV(std::string& out, const char* format, va_list args)
{
    // out is cleared first, so every failure leaves it empty.
    out.clear();
    if (!format)
        return false;
    // Every pass works on a copy of the list: a consumed list must not be reused.
    va_list check;
    va_copy(check, args);
    const bool converts = WideTextsConvert(format, check);
    va_end(check);
    if (!converts)
        return false;
    va_list measure;
    va_copy(measure, args);
    // A null buffer of size zero makes vsnprintf return the length it would write, not counting
    // the terminator.
    const int needed = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (needed < 0)
        return false;
    // One extra byte holds the terminator that vsnprintf writes: "%d" with 42 measures 2 and gets
    // a buffer of 3.
    std::vector<char> buffer(static_cast<size_t>(needed) + 1);
    va_list fill;
    va_copy(fill, args);
    const int written = std::vsnprintf(buffer.data(), buffer.size(), format, fill);
    va_end(fill);
    // A second pass that writes a different count is taken as a failure, not as a shorter text.
    if (written != needed)
        return false;
    out.assign(buffer.data(), static_cast<size_t>(needed));
    return true;
}

CString::CString(const char* psz) : m_str(psz ? psz : "")
{
}

CString::CString(const char* pch, int nLength)
{
    // A null pointer or a non-positive length leaves the string empty. Otherwise exactly nLength
    // bytes are taken, NULs included.
    if (pch && nLength > 0)
        m_str.assign(pch, static_cast<size_t>(nLength));
}

CString::CString(char ch, int nRepeat)
{
    // A zero or negative repeat count gives an empty string.
    if (nRepeat > 0)
        m_str.assign(static_cast<size_t>(nRepeat), ch);
}

CString& CString::operator=(const char* psz)
{
    // psz may point into this string itself
    std::string copy(psz ? psz : "");
    // The finished copy is swapped in, so the old buffer is released only after psz has been read.
    m_str.swap(copy);
    return *this;
}

CString& CString::operator=(char ch)
{
    m_str.assign(1, ch);
    return *this;
}

char CString::GetAt(int nIndex) const
{
    // An index out of range reads as NUL instead of failing, and operator[] behaves the same way.
    if (nIndex < 0 || nIndex >= GetLength())
        return '\0';
    return m_str[static_cast<size_t>(nIndex)];
}

void CString::SetAt(int nIndex, char ch)
{
    // Writes outside the text are ignored.
    if (nIndex >= 0 && nIndex < GetLength())
        m_str[static_cast<size_t>(nIndex)] = ch;
}

CString& CString::operator+=(const char* psz)
{
    // A null pointer appends nothing. psz is copied into a temporary first, so it may point into
    // this string.
    if (psz)
        m_str.append(std::string(psz));
    return *this;
}

void CString::Append(const char* pch, int nLength)
{
    if (pch && nLength > 0)
        m_str.append(pch, static_cast<size_t>(nLength));
}

int CString::Compare(const char* psz) const
{
    const int r = std::strcmp(m_str.c_str(), psz ? psz : "");
    // The result of strcmp is narrowed to -1, 0 or 1, and a null argument compares as the empty
    // text.
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CString::CompareNoCase(const char* psz) const
{
    return AfxCompareNoCase1250(m_str.c_str(), psz);
}

CString CString::Mid(int nFirst) const
{
    // Passing GetLength() as the count takes everything from nFirst on, because Mid clamps the
    // count.
    return Mid(nFirst, GetLength());
}

CString CString::Mid(int nFirst, int nCount) const
{
    // Both arguments are clamped rather than rejected. On a five-character text, Mid(3, 10)
    // returns the last two characters and Mid(-2, 3) returns the first three.
    nFirst = Clamp(nFirst, 0, GetLength());
    nCount = Clamp(nCount, 0, GetLength() - nFirst);
    return CString(m_str.substr(static_cast<size_t>(nFirst), static_cast<size_t>(nCount)));
}

CString CString::Left(int nCount) const
{
    return Mid(0, nCount);
}

CString CString::Right(int nCount) const
{
    // Right(10) on "abc" clamps to 3 and returns the whole text.
    nCount = Clamp(nCount, 0, GetLength());
    return Mid(GetLength() - nCount, nCount);
}

CString CString::SpanIncluding(const char* pszCharSet) const
{
    // When every character is in the set, npos makes substr take the whole text. A null or empty
    // set gives an empty result.
    const size_t n = m_str.find_first_not_of(pszCharSet ? pszCharSet : "");
    return CString(m_str.substr(0, n));
}

CString CString::SpanExcluding(const char* pszCharSet) const
{
    // When no character from the set is present, the whole text is returned.
    const size_t n = m_str.find_first_of(pszCharSet ? pszCharSet : "");
    return CString(m_str.substr(0, n));
}

CString& CString::MakeUpper()
{
    for (char& ch : m_str)
        ch = AfxToUpper1250(ch);
    return *this;
}

CString& CString::MakeLower()
{
    for (char& ch : m_str)
        ch = AfxToLower1250(ch);
    return *this;
}

CString& CString::MakeReverse()
{
    std::reverse(m_str.begin(), m_str.end());
    return *this;
}

int CString::Replace(char chOld, char chNew)
{
    int count = 0;
    for (char& ch : m_str)
        if (ch == chOld)
        {
            ch = chNew;
            ++count;
        }
    return count;
}

int CString::Replace(const char* pszOld, const char* pszNew)
{
    const std::string from(pszOld ? pszOld : "");
    const std::string to(pszNew ? pszNew : "");
    // An empty pattern would match at every position, so nothing is replaced and 0 is returned.
    if (from.empty())
        return 0;
    int count = 0;
    std::string result;
    size_t pos = 0;
    for (;;)
    {
        // Matches are found left to right without overlap, so replacing "aa" in "aaa" makes one
        // replacement.
        const size_t hit = m_str.find(from, pos);
        if (hit == std::string::npos)
            break;
        result.append(m_str, pos, hit - pos);
        result += to;
        pos = hit + from.size();
        ++count;
    }
    // The string is rebuilt, with the tail after the last match appended, only when something
    // matched. Otherwise it is untouched.
    if (count)
    {
        result.append(m_str, pos, std::string::npos);
        m_str.swap(result);
    }
    return count;
}

int CString::Remove(char ch)
{
    const size_t before = m_str.size();
    m_str.erase(std::remove(m_str.begin(), m_str.end(), ch), m_str.end());
    // The difference in size is the number of characters removed.
    return static_cast<int>(before - m_str.size());
}

int CString::Insert(int nIndex, char ch)
{
    // An index past either end inserts at that end. The return value is the new length.
    nIndex = Clamp(nIndex, 0, GetLength());
    m_str.insert(static_cast<size_t>(nIndex), 1, ch);
    return GetLength();
}

int CString::Insert(int nIndex, const char* psz)
{
    nIndex = Clamp(nIndex, 0, GetLength());
    m_str.insert(static_cast<size_t>(nIndex), std::string(psz ? psz : ""));
    return GetLength();
}

int CString::Delete(int nIndex, int nCount)
{
    nIndex = Clamp(nIndex, 0, GetLength());
    nCount = Clamp(nCount, 0, GetLength() - nIndex);
    m_str.erase(static_cast<size_t>(nIndex), static_cast<size_t>(nCount));
    return GetLength();
}

CString& CString::TrimLeft()
{
    size_t i = 0;
    while (i < m_str.size() && IsSpace(m_str[i]))
        ++i;
    m_str.erase(0, i);
    return *this;
}

CString& CString::TrimLeft(char chTarget)
{
    const char set[2] = {chTarget, '\0'};
    return TrimLeft(set);
}

CString& CString::TrimLeft(const char* pszTargets)
{
    // When every character is a target, find_first_not_of gives npos, and min turns it into the
    // whole length, which empties the string.
    m_str.erase(0, std::min(m_str.size(), m_str.find_first_not_of(pszTargets ? pszTargets : "")));
    return *this;
}

CString& CString::TrimRight()
{
    size_t n = m_str.size();
    while (n > 0 && IsSpace(m_str[n - 1]))
        --n;
    m_str.resize(n);
    return *this;
}

CString& CString::TrimRight(char chTarget)
{
    const char set[2] = {chTarget, '\0'};
    return TrimRight(set);
}

CString& CString::TrimRight(const char* pszTargets)
{
    const size_t last = m_str.find_last_not_of(pszTargets ? pszTargets : "");
    // npos means every character is a target, so the text becomes empty.
    m_str.resize(last == std::string::npos ? 0 : last + 1);
    return *this;
}

int CString::Find(char ch, int nStart) const
{
    // nStart equal to the length is allowed and simply finds nothing.
    if (nStart < 0 || nStart > GetLength())
        return -1;
    const size_t pos = m_str.find(ch, static_cast<size_t>(nStart));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::Find(const char* psz, int nStart) const
{
    if (!psz || nStart < 0 || nStart > GetLength())
        return -1;
    const size_t pos = m_str.find(psz, static_cast<size_t>(nStart));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(char ch) const
{
    const size_t pos = m_str.rfind(ch);
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::FindOneOf(const char* pszCharSet) const
{
    const size_t pos = m_str.find_first_of(pszCharSet ? pszCharSet : "");
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

CString CString::Tokenize(const char* pszTokens, int& iStart) const
{
    const std::string tokens(pszTokens ? pszTokens : "");
    // When iStart is past the end, or is -1 from an earlier call, the scan is over: an empty token
    // comes back and iStart is set to -1.
    if (iStart < 0 || iStart >= GetLength())
    {
        iStart = -1;
        return CString();
    }
    // Leading delimiters are skipped, so an empty token is never returned between two delimiters.
    const size_t begin = m_str.find_first_not_of(tokens, static_cast<size_t>(iStart));
    if (begin == std::string::npos)
    {
        iStart = -1;
        return CString();
    }
    size_t end = m_str.find_first_of(tokens, begin);
    if (end == std::string::npos)
        end = m_str.size();
    // The next call resumes one past the delimiter. With "a,,b" and ",", the calls return "a"
    // (iStart 2), then "b" (iStart 5), then an empty token with iStart -1.
    iStart = static_cast<int>(end) + 1;
    return CString(m_str.substr(begin, end - begin));
}

void CString::Format(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
}

void CString::FormatV(const char* pszFormat, va_list args)
{
    // The string is emptied first, so a failed format leaves it empty.
    Empty();
    AppendFormatV(pszFormat, args);
}

void CString::AppendFormat(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    AppendFormatV(pszFormat, args);
    va_end(args);
}

void CString::AppendFormatV(const char* pszFormat, va_list args)
{
    std::string text;
    // On failure, the existing text stays as it was.
    if (AfxFormatV(text, pszFormat, args))
        m_str += text;
}

char* CString::GetBuffer(int nMinBufLength)
{
    // GetBuffer only grows the string: a smaller request keeps the current text and size.
    if (nMinBufLength > GetLength())
        m_str.resize(static_cast<size_t>(nMinBufLength));
    return &m_str[0];
}

char* CString::GetBufferSetLength(int nNewLength)
{
    // A negative length is treated as zero.
    m_str.resize(static_cast<size_t>(std::max(nNewLength, 0)));
    return &m_str[0];
}

void CString::ReleaseBuffer(int nNewLength)
{
    // A negative length cuts the text at the first NUL written into the buffer. A length larger
    // than the text is ignored.
    if (nNewLength < 0)
        m_str.resize(std::strlen(m_str.c_str()));
    else if (static_cast<size_t>(nNewLength) <= m_str.size())
        m_str.resize(static_cast<size_t>(nNewLength));
}

CString operator+(const CString& a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(const CString& a, const char* b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(const char* a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(const CString& a, char b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(char a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}
