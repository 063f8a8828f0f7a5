// One position of a masked edit: what it shows and what it takes. Input
// positions (digit, letter, ...) take one character of their class and show
// the prompt while empty; separators and literals are fixed. Windowless.
#pragma once

enum MaskKind
{
    MASK_DECIMAL_SEPARATOR = 0,
    MASK_THOUSANDS_SEPARATOR = 1,
    MASK_TIME_SEPARATOR = 2,
    MASK_DATE_SEPARATOR = 3,
    MASK_DIGIT = 4,
    MASK_ALPHANUMERIC = 5,
    MASK_LETTER = 6,
    MASK_UPPER = 7,
    MASK_LOWER = 8,
    MASK_PRINTABLE = 9,
    MASK_ESCAPED = 10,
    MASK_LITERAL = 11
};

class CMaskData
{
public:
    int m_kind = MASK_LITERAL;
    char m_char = 0;

    bool IsInputPosition() const { return m_kind >= MASK_DIGIT && m_kind <= MASK_PRINTABLE; }
    // Letters are those of Windows-1250, Polish ones included.
    bool Accepts(char ch) const;
    // Upper- or lower-cased for the case-converting kinds.
    char Convert(char ch) const;
    void CopyFrom(const CMaskData& other)
    {
        m_kind = other.m_kind;
        m_char = other.m_char;
    }
    // The kind of a mask character (not the backslash).
    static int KindOf(char maskChar);
    // The mask character of a kind, 0 for the escaped and literal kinds.
    static char MaskCharOf(int kind);
};
