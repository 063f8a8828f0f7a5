#include "UGEditMask.h"

#include <cstring>

#include "afxstr.h"

namespace
{
const char kMaskCharacters[] = "09#L?Aa&C";

bool IsDigit(unsigned char ch)
{
    return ch >= '0' && ch <= '9';
}

// A letter of Windows-1250: ASCII letters, and above 126 those with a case
// partner, plus the sharp s, which has none.
bool IsLetter(unsigned char ch)
{
    if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'))
        return true;
    if (ch < 128)
        return false;
    const char c = static_cast<char>(ch);
    return AfxToUpper1250(c) != AfxToLower1250(c) || ch == 0xDF;
}

// Printable: everything from the space up but Delete; above 126 the code
// page holds letters and signs, no control characters.
bool IsPrintable(unsigned char ch)
{
    return (ch >= 32 && ch != 127);
}
} // namespace

void CUGEditMask::Parse(const char* mask)
{
    m_kinds.clear();
    m_literals.clear();
    if (!mask)
        return;
    for (const char* p = mask; *p; ++p)
    {
        if (*p == '\\')
        {
            // A trailing backslash escapes nothing and is dropped.
            if (!p[1])
                break;
            ++p;
            m_kinds += kLiteral;
            m_literals += *p;
        }
        else if (std::strchr(kMaskCharacters, *p))
        {
            m_kinds += *p;
            m_literals += kLiteral;
        }
        else
        {
            m_kinds += kLiteral;
            m_literals += *p;
        }
    }
}

bool CUGEditMask::Fits(char kind, unsigned char ch)
{
    switch (kind)
    {
    case '0':
        return IsDigit(ch);
    case '9':
        return IsDigit(ch) || ch == ' ';
    case '#':
        return IsDigit(ch) || ch == ' ' || ch == '+' || ch == '-';
    case 'L':
        return IsLetter(ch);
    case '?':
        return IsLetter(ch) || ch == ' ';
    case 'A':
        return IsLetter(ch) || IsDigit(ch);
    case 'a':
        return IsLetter(ch) || IsDigit(ch) || ch == ' ';
    case '&':
    case 'C':
        return IsPrintable(ch);
    default:
        // A literal position takes any character typed over it.
        return true;
    }
}

std::string CUGEditMask::Apply(const std::string& text) const
{
    std::string result;
    size_t j = 0;
    for (size_t i = 0; i < m_kinds.size() && j < text.size(); ++i)
    {
        if (m_kinds[i] == kLiteral)
        {
            result += m_literals[i];
            continue;
        }
        // The same position takes the next text character until one fits.
        while (j < text.size())
        {
            const char ch = text[j++];
            if (Fits(m_kinds[i], static_cast<unsigned char>(ch)))
            {
                result += ch;
                break;
            }
        }
    }
    return result;
}
