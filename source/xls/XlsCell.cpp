/*
 * Implements a spreadsheet cell as a tagged union: a kind byte, an ownership flag, a 16-bit text
 * length and one value slot that holds an int, a double or a text pointer. A text is either the
 * cell's own heap copy, made by SetText, SetWideText or a copy of another cell, or a pointer into
 * a block of loaded texts, set through ShareLoadedText and rebased by MoveLoadedText when that
 * block moves. Each setter releases the old text first, and ReleaseText reads m_kind to pick the
 * delete form, so the kind has to change after the release. The getters convert between int and
 * double, while text getters answer only for their own width.
 */
#include "XlsCell.h"

#include "BiffTextLimits.h"

#include <cmath>
#include <cstring>
#include <ios>

CXlsCell::CXlsCell() : m_kind(kindEmpty), m_ownsText(false), m_textLength(0), m_doubleValue(0.0)
{
}

// Delegating to the default constructor first means that the ReleaseText inside the assignment
// sees an empty cell that owns nothing.
CXlsCell::CXlsCell(const CXlsCell& other) : CXlsCell()
{
    *this = other;
}

CXlsCell::CXlsCell(CXlsCell&& other) noexcept
    : m_kind(other.m_kind), m_ownsText(other.m_ownsText), m_textLength(other.m_textLength)
{
    // m_doubleValue is left out of the initializer list; copying the bytes fills the slot
    // whichever member the source holds.
    CopyValueBytes(other);
    // Ownership of the text block passes here, so the source is reset to an empty, non-owning cell
    // and its destructor frees nothing.
    other.m_kind = kindEmpty;
    other.m_ownsText = false;
    other.m_textLength = 0;
}

CXlsCell& CXlsCell::operator=(const CXlsCell& other)
{
    if (this == &other)
        return *this;
    // A text goes through SetText or SetWideText, so a copy always owns a fresh block, even when
    // the source points into a shared loaded block.
    if (other.m_kind == kindText)
        SetText(other.m_text);
    else if (other.m_kind == kindWideText)
        SetWideText(other.m_wideText);
    else
    {
        // Released while m_kind still names the old text, so the right delete[] is chosen.
        ReleaseText();
        m_kind = other.m_kind;
        CopyValueBytes(other);
    }
    return *this;
}

CXlsCell& CXlsCell::operator=(CXlsCell&& other) noexcept
{
    if (this == &other)
        return *this;
    // The cell's own text is freed before the pointer and the ownership flag are taken over from
    // the source.
    ReleaseText();
    m_kind = other.m_kind;
    m_ownsText = other.m_ownsText;
    m_textLength = other.m_textLength;
    CopyValueBytes(other);
    other.m_kind = kindEmpty;
    other.m_ownsText = false;
    other.m_textLength = 0;
    return *this;
}

CXlsCell::~CXlsCell()
{
    ReleaseText();
}

// The value's bytes as they are, whichever member holds them (a floating-point copy
// could quiet a signalling NaN's pattern).
void CXlsCell::CopyValueBytes(const CXlsCell& other)
{
    std::memcpy(&m_doubleValue, &other.m_doubleValue, sizeof m_doubleValue);
}

void CXlsCell::ReleaseText()
{
    // Texts that are not owned point into a loaded block and are never deleted here; m_kind is
    // left for the caller to set.
    if (m_ownsText)
    {
        if (m_kind == kindText)
            delete[] m_text;
        else
            delete[] m_wideText;
    }
    m_ownsText = false;
    m_textLength = 0;
}

void CXlsCell::TakeText(const void* text, size_t length, uint8_t kind, bool owned)
{
    ReleaseText();
    m_kind = kind;
    m_ownsText = owned;
    // The callers cut the length to kMaxTextLength (32767) first, so it fits the 16-bit field.
    m_textLength = static_cast<uint16_t>(length);
    if (kind == kindText)
        m_text = static_cast<const char*>(text);
    else
        m_wideText = static_cast<const char16_t*>(text);
}

void CXlsCell::SetInt(int value)
{
    ReleaseText();
    m_kind = kindInt;
    m_intValue = value;
}

void CXlsCell::SetDouble(double value)
{
    ReleaseText();
    m_kind = kindDouble;
    m_doubleValue = value;
}

void CXlsCell::SetDouble(uint64_t bits)
{
    double value;
    // Reinterprets the 64-bit pattern as an IEEE 754 double, so 0x3FF0000000000000 gives 1.0.
    std::memcpy(&value, &bits, sizeof value);
    SetDouble(value);
}

void CXlsCell::SetText(const char* text)
{
    if (!text || !*text)
    {
        Clear();
        return;
    }
    // Copied before the old text goes: the text may be the cell's own.
    const size_t length = CutNarrowLength(text, kMaxTextLength);
    // One extra unit for the terminator: GetText copies m_textLength + 1 units, and WriteToStream
    // streams up to the terminator.
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    TakeText(copy, length, kindText, true);
}

void CXlsCell::SetWideText(const char16_t* text)
{
    if (!text || !*text)
    {
        Clear();
        return;
    }
    const size_t length = CutWideLength(text, kMaxTextLength);
    char16_t* copy = new char16_t[length + 1];
    std::memcpy(copy, text, length * sizeof(char16_t));
    copy[length] = u'\0';
    TakeText(copy, length, kindWideText, true);
}

bool CXlsCell::ShareLoadedText(const char* text)
{
    const size_t length = CutNarrowLength(text, kMaxTextLength);
    // A nonzero text[length] means the text ran past the cut, and a cut text can't be shared
    // without a copy; the caller then has to store a copy.
    if (length == 0 || text[length] != '\0')
        return false;
    TakeText(text, length, kindText, false);
    return true;
}

bool CXlsCell::ShareLoadedText(const char16_t* text)
{
    const size_t length = CutWideLength(text, kMaxTextLength);
    if (length == 0 || text[length] != u'\0')
        return false;
    TakeText(text, length, kindWideText, false);
    return true;
}

void CXlsCell::MoveLoadedText(const char* oldBlock, const char* newBlock, const char16_t* oldWideBlock,
                              const char16_t* newWideBlock)
{
    if (m_ownsText)
        return;
    // The offset within the block is kept, so a text at oldBlock + 40 moves to newBlock + 40.
    if (m_kind == kindText)
        m_text = newBlock + (m_text - oldBlock);
    else if (m_kind == kindWideText)
        m_wideText = newWideBlock + (m_wideText - oldWideBlock);
}

void CXlsCell::Clear()
{
    ReleaseText();
    m_kind = kindEmpty;
}

bool CXlsCell::GetInt(int& value) const
{
    if (m_kind == kindInt)
    {
        value = m_intValue;
        return true;
    }
    // Beyond the int range a double has no int form to give.
    if (m_kind == kindDouble && m_doubleValue > -2147483649.0 && m_doubleValue < 2147483648.0)
    {
        // The bounds let truncation toward zero stay in range, so -2147483648.9 gives INT_MIN and
        // 2147483647.9 gives INT_MAX; NaN fails both comparisons and yields false.
        value = static_cast<int>(m_doubleValue);
        return true;
    }
    return false;
}

int CXlsCell::GetInt() const
{
    int value = 0;
    // A cell with no int form also gives 0, the same as a stored 0.
    return GetInt(value) ? value : 0;
}

bool CXlsCell::GetDouble(double& value) const
{
    if (m_kind == kindDouble)
    {
        value = m_doubleValue;
        return true;
    }
    if (m_kind == kindInt)
    {
        // Every int converts to a double exactly.
        value = m_intValue;
        return true;
    }
    return false;
}

double CXlsCell::GetDouble() const
{
    double value = 0.0;
    return GetDouble(value) ? value : 0.0;
}

bool CXlsCell::GetText(char* destination, size_t capacity) const
{
    // The capacity must count the terminator, so a 5-character text needs 6.
    if (m_kind != kindText || !destination || capacity < m_textLength + 1u)
        return false;
    std::memcpy(destination, m_text, m_textLength + 1u);
    return true;
}

bool CXlsCell::GetText(std::string& text) const
{
    if (m_kind != kindText)
        return false;
    // The stored length is used, so the text isn't scanned for its terminator.
    text.assign(m_text, m_textLength);
    return true;
}

bool CXlsCell::GetWideText(char16_t* destination, size_t capacity) const
{
    if (m_kind != kindWideText || !destination || capacity < m_textLength + 1u)
        return false;
    std::memcpy(destination, m_wideText, (m_textLength + 1u) * sizeof(char16_t));
    return true;
}

bool CXlsCell::GetWideText(std::u16string& text) const
{
    if (m_kind != kindWideText)
        return false;
    text.assign(m_wideText, m_textLength);
    return true;
}

const char* CXlsCell::TextPointer() const
{
    return m_kind == kindText ? m_text : nullptr;
}

const char16_t* CXlsCell::WideTextPointer() const
{
    return m_kind == kindWideText ? m_wideText : nullptr;
}

int CXlsCell::TextLength() const
{
    return m_kind == kindText || m_kind == kindWideText ? m_textLength : 0;
}

void CXlsCell::WriteToStream(std::ostream& stream) const
{
    switch (m_kind)
    {
    case kindInt:
        stream << m_intValue;
        break;
    case kindDouble: {
        // The old precision is put back afterwards, so later output on the stream is unaffected.
        const std::streamsize old = stream.precision(15);
        stream << m_doubleValue;
        stream.precision(old);
        break;
    }
    case kindText:
        stream << m_text;
        break;
    // Empty cells and UTF-16 texts write nothing.
    default:
        break;
    }
}
