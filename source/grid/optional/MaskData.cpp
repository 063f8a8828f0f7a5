/*
 * Maps each mask character to its kind by its index in one character table, and tests and
 * case-converts typed characters for each input kind. Letters outside ASCII count when their
 * Windows-1250 upper and lower forms differ, or when the byte is 0xDF.
 */
#include "MaskData.h"

#include "afxstr.h"

namespace
{
// The table's order matches the MaskKind values 0 to 9, so an index is a kind; for example '#'
// sits at index 4, which is MASK_DIGIT.
const char kMaskChars[] = ".,:/#A?><&";

bool IsDigit(unsigned char ch)
{
    return ch >= '0' && ch <= '9';
}

bool IsLetter(unsigned char ch)
{
    if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'))
        return true;
    if (ch < 128)
        return false;
    const char c = static_cast<char>(ch);
    return AfxToUpper1250(c) != AfxToLower1250(c) || ch == 0xDF;
}
} // namespace

int CMaskData::KindOf(char maskChar)
{
    for (int kind = 0; kMaskChars[kind]; ++kind)
    {
        if (kMaskChars[kind] == maskChar)
            return kind;
    }
    // Any character not in the table, including the backslash, is a literal.
    return MASK_LITERAL;
}

char CMaskData::MaskCharOf(int kind)
{
    return kind >= 0 && kind <= MASK_PRINTABLE ? kMaskChars[kind] : 0;
}

bool CMaskData::Accepts(char ch) const
{
    const unsigned char c = static_cast<unsigned char>(ch);
    switch (m_kind)
    {
    case MASK_DIGIT:
        return IsDigit(c);
    case MASK_ALPHANUMERIC:
        return IsDigit(c) || IsLetter(c);
    case MASK_LETTER:
    case MASK_UPPER:
    case MASK_LOWER:
        return IsLetter(c);
    case MASK_PRINTABLE:
        // Printable means ASCII space through tilde; bytes above 126 are refused.
        return c >= 32 && c <= 126;
    default:
        return false;
    }
}

char CMaskData::Convert(char ch) const
{
    if (m_kind == MASK_UPPER)
        return AfxToUpper1250(ch);
    if (m_kind == MASK_LOWER)
        return AfxToLower1250(ch);
    return ch;
}
