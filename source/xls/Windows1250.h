// The program's 8-bit texts are Windows-1250. BIFF8's own 8-bit string form is
// not a code page but Latin-1 (UTF-16 with the high bytes dropped), so 8-bit
// texts with letters beyond ASCII must travel as UTF-16 in a workbook.
// The code page and the case folding live in the value-type layer; these are
// the workbook code's names for them.
#pragma once

#include "afxstr.h"

#include <cstddef>
#include <string>

inline char16_t Cp1250ToUtf16(unsigned char byte)
{
    return AfxUtf16From1250(byte);
}

// False when the code page lacks the unit.
inline bool Utf16ToCp1250(char16_t unit, char& byte)
{
    return Afx1250FromUtf16(unit, byte);
}

inline std::u16string Cp1250ToUtf16(const char* text, size_t length)
{
    return AfxUtf16From1250(text, length);
}

// True when every byte is below 0x80, where Windows-1250 and Latin-1 agree.
inline bool IsAsciiText(const char* text, size_t length)
{
    for (size_t i = 0; i < length; ++i)
    {
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return false;
    }
    return true;
}

// Below zero when a comes first.
inline int CompareUpperCase(const std::u16string& a, const std::u16string& b)
{
    return AfxCompareUpperUtf16(a, b);
}
