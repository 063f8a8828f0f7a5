/*
 * Converts between Windows-1250 bytes and UTF-16 units, and compares UTF-16 texts without regard
 * to case. Bytes below 0x80 map to the same unit. The upper half goes through one 128-entry table,
 * which is indexed when decoding and searched when encoding. CompareUpperCase folds each unit
 * through UpperCaseUnit before comparing.
 */
#include "Windows1250.h"

namespace
{
// Entry i is the UTF-16 unit of byte 0x80 + i.
const char16_t kHighHalf[128] = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};
} // namespace

char16_t Cp1250ToUtf16(unsigned char byte)
{
    return byte < 0x80 ? static_cast<char16_t>(byte) : kHighHalf[byte - 0x80];
}

bool Utf16ToCp1250(char16_t unit, char& byte)
{
    if (unit < 0x80) {
        byte = static_cast<char>(unit);
        return true;
    }
    // The search is linear and the first matching entry wins; a unit found nowhere leaves byte
    // untouched and answers false.
    for (int i = 0; i < 128; ++i) {
        if (kHighHalf[i] == unit) {
            byte = static_cast<char>(0x80 + i);
            return true;
        }
    }
    return false;
}

std::u16string Cp1250ToUtf16(const char* text, size_t length)
{
    // The string is sized up front because each byte yields exactly one unit.
    std::u16string wide(length, u'\0');
    for (size_t i = 0; i < length; ++i)
        wide[i] = Cp1250ToUtf16(static_cast<unsigned char>(text[i]));
    return wide;
}

bool IsAsciiText(const char* text, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return false;
    }
    return true;
}

char16_t UpperCaseUnit(char16_t unit)
{
    const unsigned c = unit;
    if (c >= 'a' && c <= 'z')
        return static_cast<char16_t>(c - 0x20);
    // Every other unit below 0xB5 has no capital form here and comes back unchanged.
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
    // For 0x0101 the even-based rule gives 0x0100. In an odd run, 0x013A gives 0x0139 and 0x0139
    // stays. The three excluded units match none of the later tests and come back unchanged.
    if (c >= 0x0100 && c <= 0x017E && c != 0x0130 && c != 0x0138 && c != 0x0149)
        return static_cast<char16_t>(oddRun ? ((c & 1) ? c : c - 1) : (c & ~1u));
    // 0x03C2 is the one unit of this run that maps to 0x03A3 instead of to 0x03A2.
    if (c >= 0x03B1 && c <= 0x03C9)
        return static_cast<char16_t>(c == 0x03C2 ? 0x03A3 : c - 0x20);
    if (c >= 0x0430 && c <= 0x044F)
        return static_cast<char16_t>(c - 0x20);
    // This run sits 0x50 above its capitals, not 0x20.
    if (c >= 0x0450 && c <= 0x045F)
        return static_cast<char16_t>(c - 0x50);
    return unit;
}

int CompareUpperCase(const std::u16string& a, const std::u16string& b)
{
    // Units are compared by value after folding, with no locale. When one text is a prefix of the
    // other, the shorter comes first, so "ab" against "AB" gives 0 and "a" against "AB" gives -1.
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        const char16_t x = UpperCaseUnit(a[i]);
        const char16_t y = UpperCaseUnit(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}
