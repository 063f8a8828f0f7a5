// The positions of a masked edit and the text they hold, without a window:
// the mask parsed into positions, the input text entered, inserted and
// deleted position by position, and a formatted text stripped of the
// literals it repeats. The masked edit control adapts it to its window.
#pragma once

#include <string>
#include <vector>

#include "MaskData.h"

class CMaskPositions
{
public:
    // The separators that the mask's . , : / stand for.
    void SetSeparators(char decimal, char thousands, char time, char date);

    // A backslash makes the next character a literal; a backslash that
    // ends the mask escapes nothing and the mask ends there.
    void SetMask(const char* mask);
    std::string GetMask() const;
    void RemoveMask() { m_positions.clear(); }
    bool HasMask() const { return !m_positions.empty(); }
    int Count() const { return static_cast<int>(m_positions.size()); }
    const CMaskData& At(int position) const { return m_positions[static_cast<size_t>(position)]; }

    std::string GetDisplayText() const;
    std::string GetInputText() const;
    // 1, or 0 when characters had to be skipped.
    int SetInputText(const char* text, int keptCount, bool raw);
    std::string StripLiterals(const std::string& text) const;

    // The number of input positions in [from, to).
    int DeleteInputRange(int from, int to);
    // The input position that took the character, or -1.
    int InsertInputChar(int position, char ch);
    int ReplaceInputChar(int position, char ch);

    int NextInputPosition(int position) const;
    int PreviousInputPosition(int position) const;
    int FirstEmptyInputPosition(int position) const;
    bool IsInputPosition(int position) const;
    int PositionToInputIndex(int position) const;
    int InputIndexToPosition(int index) const;

    // Refuses 0, line feed, carriage return and Delete.
    bool SetPromptChar(char prompt);
    char GetPromptChar() const { return m_prompt; }
    void ClearInput();
    bool IsEmpty() const;

private:
    char SeparatorOf(int kind) const;

    std::vector<CMaskData> m_positions;
    char m_prompt = ' ';
    char m_decimal = '.';
    char m_thousands = ',';
    char m_time = ':';
    char m_date = '/';
};
