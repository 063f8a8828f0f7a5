/*
 * Keeps a masked edit's positions as one CMaskData per display character. Input positions hold a
 * typed character or the prompt; fixed positions hold their separator or literal. SetMask builds
 * the vector. SetInputText refills every input position from a string of input characters, and the
 * delete and insert operations build such a string and go through it. The position helpers map
 * display positions to and from indexes counted over input positions only. Changing the prompt or
 * the separators rewrites characters already stored.
 */
#include "MaskPositions.h"

#include <algorithm>

void CMaskPositions::SetSeparators(char decimal, char thousands, char time, char date)
{
    m_decimal = decimal;
    m_thousands = thousands;
    m_time = time;
    m_date = date;
    for (CMaskData& position : m_positions)
    {
        // Kinds 0 to 3 are the separators; positions already built take the new character at once.
        if (position.m_kind <= MASK_DATE_SEPARATOR)
            position.m_char = SeparatorOf(position.m_kind);
    }
}

char CMaskPositions::SeparatorOf(int kind) const
{
    switch (kind)
    {
    case MASK_DECIMAL_SEPARATOR:
        return m_decimal;
    case MASK_THOUSANDS_SEPARATOR:
        return m_thousands;
    case MASK_TIME_SEPARATOR:
        return m_time;
    default:
        return m_date;
    }
}

void CMaskPositions::SetMask(const char* mask)
{
    m_positions.clear();
    for (const char* p = mask; p && *p; ++p)
    {
        CMaskData position;
        if (*p == '\\')
        {
            // A backslash at the end of the mask escapes nothing, and parsing stops there.
            if (!p[1])
                break;
            ++p;
            position.m_kind = MASK_ESCAPED;
            position.m_char = *p;
        }
        else
        {
            position.m_kind = CMaskData::KindOf(*p);
            // Input positions start empty, showing the prompt; separators show the current
            // separator character.
            if (position.IsInputPosition())
                position.m_char = m_prompt;
            else if (position.m_kind <= MASK_DATE_SEPARATOR)
                position.m_char = SeparatorOf(position.m_kind);
            else
                position.m_char = *p;
        }
        m_positions.push_back(position);
    }
}

std::string CMaskPositions::GetMask() const
{
    std::string mask;
    for (const CMaskData& position : m_positions)
    {
        if (position.m_kind == MASK_ESCAPED)
        {
            mask += '\\';
            mask += position.m_char;
        }
        else if (position.m_kind == MASK_LITERAL)
            mask += position.m_char;
        else
            mask += CMaskData::MaskCharOf(position.m_kind);
    }
    return mask;
}

std::string CMaskPositions::GetDisplayText() const
{
    std::string text;
    for (const CMaskData& position : m_positions)
        text += position.m_char;
    return text;
}

std::string CMaskPositions::GetInputText() const
{
    std::string text;
    for (const CMaskData& position : m_positions)
    {
        if (position.IsInputPosition())
            text += position.m_char;
    }
    return text;
}

int CMaskPositions::SetInputText(const char* text, int keptCount, bool raw)
{
    std::string input = GetInputText();
    // Only the first keptCount input characters survive; the count is clamped, so a negative count
    // keeps none.
    input.resize(static_cast<size_t>(std::clamp(keptCount, 0, static_cast<int>(input.size()))));
    for (const char* p = text; p && *p; ++p)
    {
        // Unless raw is set, prompt characters in the text are dropped; with raw set, they mark
        // empty positions.
        if (raw || *p != m_prompt)
            input += *p;
    }
    int result = 1;
    size_t next = 0;
    for (CMaskData& position : m_positions)
    {
        if (!position.IsInputPosition())
            continue;
        bool stored = false;
        // A character the position refuses is skipped, the result becomes 0 and the next character
        // is tried at the same position. With mask "##" and input "a1", the first position takes
        // '1' and the second stays empty.
        while (next < input.size() && !stored)
        {
            const char ch = input[next++];
            if (ch == m_prompt)
            {
                position.m_char = m_prompt;
                stored = true;
            }
            else if (position.Accepts(ch))
            {
                position.m_char = position.Convert(ch);
                stored = true;
            }
            else
                result = 0;
        }
        // Once the input runs out, every remaining input position shows the prompt.
        if (!stored)
            position.m_char = m_prompt;
    }
    return result;
}

// Each run of fixed positions that an input position follows is taken out
// of the text where the text repeats it, so a formatted and a bare text
// give the same input.
std::string CMaskPositions::StripLiterals(const std::string& text) const
{
    std::string result = text;
    int removed = 0;
    int position = 0;
    const int count = Count();
    while (position < count)
    {
        if (m_positions[static_cast<size_t>(position)].IsInputPosition())
        {
            ++position;
            continue;
        }
        const int start = position;
        std::string run;
        while (position < count && !m_positions[static_cast<size_t>(position)].IsInputPosition())
            run += m_positions[static_cast<size_t>(position++)].m_char;
        // A run of fixed positions with no input position after it is never stripped.
        if (position == count)
            break;
        // The run's place in the shortened text is its mask position minus the characters already
        // removed.
        const size_t at = static_cast<size_t>(start - removed);
        if (at >= result.size())
            break;
        // A run is removed only where the text repeats it exactly. With mask "##/##", "12/34"
        // loses its '/', while "1234" is left whole.
        if (result.compare(at, run.size(), run) == 0)
        {
            result.erase(at, run.size());
            removed += static_cast<int>(run.size());
        }
    }
    return result;
}

int CMaskPositions::DeleteInputRange(int from, int to)
{
    std::string rest;
    int inside = 0;
    for (int position = 0; position < Count(); ++position)
    {
        const CMaskData& data = m_positions[static_cast<size_t>(position)];
        if (!data.IsInputPosition())
            continue;
        // Input positions inside [from, to) are dropped and the rest are collected in order. The
        // raw refill then shifts later characters left and leaves prompts at the end, so inputs
        // "1234" minus the second give "134" plus one prompt.
        if (position >= from && position < to)
            ++inside;
        else
            rest += data.m_char;
    }
    SetInputText(rest.c_str(), 0, true);
    return inside;
}

int CMaskPositions::InsertInputChar(int position, char ch)
{
    // The character goes to the first input position at or after position; with none left, nothing
    // changes.
    const int target = NextInputPosition(position);
    if (target >= Count())
        return -1;
    const std::string old = GetInputText();
    const size_t index = static_cast<size_t>(PositionToInputIndex(target));
    std::string input = old;
    input.insert(index, 1, ch);
    // The first empty position behind makes room; only a full mask loses
    // its last character.
    const size_t hole = input.find(m_prompt, index + 1);
    if (hole != std::string::npos)
        input.erase(hole, 1);
    input.resize(old.size());
    // If a shifted character lands on a position that refuses it, the old input is restored whole.
    if (!SetInputText(input.c_str(), 0, true))
    {
        SetInputText(old.c_str(), 0, true);
        return -1;
    }
    return target;
}

int CMaskPositions::ReplaceInputChar(int position, char ch)
{
    if (position < 0 || position >= Count())
        return -1;
    CMaskData& data = m_positions[static_cast<size_t>(position)];
    // A fixed position takes no character but still answers its own position.
    if (!data.IsInputPosition())
        return position;
    if (ch == m_prompt)
        data.m_char = m_prompt;
    else if (data.Accepts(ch))
        data.m_char = data.Convert(ch);
    else
        return -1;
    return position;
}

int CMaskPositions::NextInputPosition(int position) const
{
    for (int p = std::max(position, 0); p < Count(); ++p)
    {
        if (m_positions[static_cast<size_t>(p)].IsInputPosition())
            return p;
    }
    return Count();
}

int CMaskPositions::PreviousInputPosition(int position) const
{
    if (position >= 0 && position < Count() && m_positions[static_cast<size_t>(position)].IsInputPosition())
        return position;
    // Searching backwards, the answer is the position just behind the nearest input position. With
    // mask "##/##", position 2 (the '/') gives 2.
    for (int p = std::min(position, Count()) - 1; p >= 0; --p)
    {
        if (m_positions[static_cast<size_t>(p)].IsInputPosition())
            return p + 1;
    }
    // With no input position before it, the answer is the next input position.
    return NextInputPosition(position);
}

int CMaskPositions::FirstEmptyInputPosition(int position) const
{
    for (int p = std::max(position, 0); p < Count(); ++p)
    {
        const CMaskData& data = m_positions[static_cast<size_t>(p)];
        if (data.IsInputPosition() && data.m_char == m_prompt)
            return p;
    }
    return Count();
}

bool CMaskPositions::IsInputPosition(int position) const
{
    // Without a mask, every position counts as input.
    if (!HasMask())
        return true;
    if (position < 0 || position >= Count())
        return false;
    return m_positions[static_cast<size_t>(position)].IsInputPosition();
}

int CMaskPositions::PositionToInputIndex(int position) const
{
    if (position < 0 || position >= Count() || !m_positions[static_cast<size_t>(position)].IsInputPosition())
        return -1;
    int index = 0;
    // The index counts input positions before this one, so with "##/##" position 3 gives index 2.
    for (int p = 0; p < position; ++p)
        index += m_positions[static_cast<size_t>(p)].IsInputPosition() ? 1 : 0;
    return index;
}

int CMaskPositions::InputIndexToPosition(int index) const
{
    if (index < 0)
        return -1;
    for (int p = 0; p < Count(); ++p)
    {
        // The post-decrement counts down once per input position, and the match is where it passes
        // 0.
        if (m_positions[static_cast<size_t>(p)].IsInputPosition() && index-- == 0)
            return p;
    }
    return -1;
}

bool CMaskPositions::SetPromptChar(char prompt)
{
    if (prompt == 0 || prompt == '\n' || prompt == '\r' || prompt == 127)
        return false;
    for (CMaskData& data : m_positions)
    {
        // Only positions showing the old prompt change; typed characters stay as they are.
        if (data.IsInputPosition() && data.m_char == m_prompt)
            data.m_char = prompt;
    }
    m_prompt = prompt;
    return true;
}

void CMaskPositions::ClearInput()
{
    for (CMaskData& data : m_positions)
    {
        if (data.IsInputPosition())
            data.m_char = m_prompt;
    }
}

// With no positions, or with every input position empty, the text counts as empty.
bool CMaskPositions::IsEmpty() const
{
    for (const CMaskData& data : m_positions)
    {
        if (data.IsInputPosition() && data.m_char != m_prompt)
            return false;
    }
    return true;
}
