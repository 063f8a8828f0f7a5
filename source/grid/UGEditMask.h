// The edit mask of a masked cell, windowless: which positions take input of
// which kind, which hold literal characters, and a text forced into shape.
// The masked editor asks it; it builds natively too.
#pragma once

#include <string>

class CUGEditMask
{
public:
    // Marks a literal position in the kinds and an input position in the literals.
    static const char kLiteral = 8;

    // An empty or null mask makes no positions. A backslash makes the next
    // character a literal and takes no position itself.
    void Parse(const char* mask);
    bool IsActive() const { return !m_kinds.empty(); }
    // The number of positions of the edited text.
    int PositionCount() const { return static_cast<int>(m_kinds.size()); }
    bool IsLiteral(int position) const { return m_kinds[static_cast<size_t>(position)] == kLiteral; }
    char LiteralAt(int position) const { return m_literals[static_cast<size_t>(position)]; }
    char KindAt(int position) const { return m_kinds[static_cast<size_t>(position)]; }
    const std::string& Kinds() const { return m_kinds; }
    const std::string& Literals() const { return m_literals; }

    // Whether the character may stand at an input position of this kind.
    // Letters above 126 are the Windows-1250 ones (ą, Ł, ...); digits are
    // only 0 to 9, so no accented letter passes a digit position.
    static bool Fits(char kind, unsigned char ch);
    // The text forced through the positions: literals put in, unfitting
    // characters dropped. Stops when either the text or the positions end.
    std::string Apply(const std::string& text) const;

private:
    std::string m_kinds;
    std::string m_literals;
};
