/*
 * Holds the text of a BIFF8 long string, either as 8-bit text set by the program (Windows-1250) or
 * as UTF-16. Writing stores one byte per character unless a character lies beyond 0xFF; then it
 * stores two. Reading takes a header (count, option flags, optional run count and phonetic size),
 * then character pieces. A piece may arrive split over continuation data through AppendCharacters,
 * each with its own option byte. The run and phonetic bytes are skipped, not kept.
 */
#include "BiffLongString.h"

#include "BiffByteOrder.h"
#include "BiffTextLimits.h"
#include "Windows1250.h"

#include <cstring>

// An m_flags of 0xFF marks a string no piece has yet been read into; the first piece's width then
// sets it.
CBiffLongString::CBiffLongString()
    : m_flags(0xFF), m_runCount(0), m_phoneticSize(0), m_narrowBeyondAscii(false), m_beyondLatin1(false)
{
}

namespace
{
bool BeyondLatin1(const char16_t* text, size_t length)
{
    for (size_t i = 0; i < length; ++i)
    {
        if (text[i] > 0xFF)
            return true;
    }
    return false;
}

bool NarrowBeyondLatin1(const char* text, size_t length)
{
    for (size_t i = 0; i < length; ++i)
    {
        if (Cp1250ToUtf16(static_cast<unsigned char>(text[i])) > 0xFF)
            return true;
    }
    return false;
}
} // namespace

void CBiffLongString::SetNarrowText(const char* text)
{
    SetNarrowText(text, text ? CutNarrowLength(text, kMaxCharacters) : 0);
}

void CBiffLongString::SetNarrowText(const char* text, size_t length)
{
    if (length > kMaxCharacters)
        length = kMaxCharacters;
    m_flags = 0;
    m_runCount = 0;
    m_phoneticSize = 0;
    m_wide.clear();
    m_narrow.assign(text, text + length);
    // These two flags pick the write form: non-ASCII bytes go through Windows-1250 one by one, and
    // any that map beyond 0xFF force two bytes per character.
    m_narrowBeyondAscii = !IsAsciiText(m_narrow.data(), m_narrow.size());
    m_beyondLatin1 = m_narrowBeyondAscii && NarrowBeyondLatin1(m_narrow.data(), m_narrow.size());
}

void CBiffLongString::SetWideText(const char16_t* text)
{
    SetWideText(text, text ? CutWideLength(text, kMaxCharacters) : 0);
}

void CBiffLongString::SetWideText(const char16_t* text, size_t length)
{
    if (length > kMaxCharacters)
        length = CutWideLength(text, kMaxCharacters);
    m_flags = 1;
    m_runCount = 0;
    m_phoneticSize = 0;
    m_narrow.clear();
    m_narrowBeyondAscii = false;
    m_wide.assign(text, text + length);
    m_beyondLatin1 = BeyondLatin1(m_wide.data(), m_wide.size());
}

int CBiffLongString::CharacterCount() const
{
    return static_cast<int>(IsWide() ? m_wide.size() : m_narrow.size());
}

bool CBiffLongString::IsWrittenWide() const
{
    return m_beyondLatin1;
}

int CBiffLongString::CharacterBytes() const
{
    return CharacterCount() * (IsWrittenWide() ? 2 : 1);
}

int CBiffLongString::ComputeSize() const
{
    return 3 + CharacterBytes();
}

int CBiffLongString::WriteToBuffer(uint8_t* p)
{
    // The run and phonetic bits a read kept are dropped here, as no run or phonetic bytes are
    // written.
    m_flags = IsWide() ? 1 : 0;
    const size_t count = static_cast<size_t>(CharacterCount());
    YExcel::PutU16(p, static_cast<uint16_t>(count));
    if (!IsWrittenWide())
    {
        // No character lies beyond 0xFF, so each fits one byte. Five ASCII characters take 3 + 5 =
        // 8 bytes, matching ComputeSize.
        p[2] = 0;
        if (IsWide())
        {
            for (size_t i = 0; i < count; ++i)
                p[3 + i] = static_cast<uint8_t>(m_wide[i]);
        }
        else if (m_narrowBeyondAscii)
        {
            for (size_t i = 0; i < count; ++i)
                p[3 + i] = static_cast<uint8_t>(Cp1250ToUtf16(static_cast<unsigned char>(m_narrow[i])));
        }
        else if (count)
        {
            std::memcpy(p + 3, m_narrow.data(), count);
        }
        return static_cast<int>(3 + count);
    }
    p[2] = 1;
    if (IsWide())
    {
        YExcel::PutUnits(p + 3, m_wide.data(), count);
    }
    else
    {
        for (size_t i = 0; i < count; ++i)
            YExcel::PutU16(p + 3 + 2 * i, Cp1250ToUtf16(static_cast<unsigned char>(m_narrow[i])));
    }
    // Five characters, one beyond 0xFF, take 3 + 10 = 13 bytes.
    return static_cast<int>(3 + 2 * count);
}

int CBiffLongString::ReadHeader(const uint8_t* p, size_t available, size_t& characterCount)
{
    if (available < 3)
        return -1;
    characterCount = YExcel::GetU16(p);
    const uint8_t flags = p[2];
    size_t used = 3;
    m_runCount = 0;
    m_phoneticSize = 0;
    // Each optional field is checked against what is left; used never exceeds available, so the
    // subtraction cannot wrap.
    if (flags & 0x08)
    {
        if (available - used < 2)
            return -1;
        m_runCount = static_cast<int16_t>(YExcel::GetU16(p + used));
        used += 2;
    }
    if (flags & 0x04)
    {
        if (available - used < 4)
            return -1;
        m_phoneticSize = static_cast<int32_t>(YExcel::GetU32(p + used));
        // A negative phonetic size is refused, so TrailingBytes stays a true count.
        if (m_phoneticSize < 0)
            return -1;
        used += 4;
    }
    // The text is cleared only once the header is whole; a short header leaves the old characters.
    m_wide.clear();
    m_narrow.clear();
    m_narrowBeyondAscii = false;
    m_beyondLatin1 = false;
    m_flags = flags;
    return static_cast<int>(used);
}

size_t CBiffLongString::TrailingBytes() const
{
    // The run count is kept as stored; the bytes it covers are counted unsigned.
    return 4 * static_cast<size_t>(static_cast<uint16_t>(m_runCount)) + static_cast<size_t>(m_phoneticSize);
}

int CBiffLongString::ReadFromBuffer(const uint8_t* p, size_t available)
{
    size_t count = 0;
    const int header = ReadHeader(p, available, count);
    if (header < 0)
        return -1;
    size_t used = static_cast<size_t>(header);
    // Bit 0 of the header's flags gives the first piece's width.
    const int characters = AppendPiece((p[2] & 0x01) != 0, p + used, available - used, count);
    if (characters < 0)
        return -1;
    used += static_cast<size_t>(characters);
    if (TrailingBytes() > available - used)
        return -1;
    // E.g. 3 runs and a phonetic size of 10 add 22 skipped bytes to what is consumed.
    return static_cast<int>(used + TrailingBytes());
}

void CBiffLongString::WidenNarrow()
{
    // What a file holds in the 8-bit form is Latin-1: each byte is its own code point.
    m_wide.resize(m_narrow.size());
    for (size_t i = 0; i < m_narrow.size(); ++i)
        m_wide[i] = static_cast<unsigned char>(m_narrow[i]);
    m_narrow.clear();
    m_narrowBeyondAscii = false;
    // Other flag bits stay; an unset 0xFF counts as 0.
    m_flags = static_cast<uint8_t>((m_flags == 0xFF ? 0 : m_flags) | 0x01);
}

int CBiffLongString::AppendCharacters(const uint8_t* q, size_t available, size_t count)
{
    // With no characters left, not even the option byte is taken.
    if (count == 0)
        return 0;
    if (available < 1)
        return -1;
    const int characters = AppendPiece((q[0] & 0x01) != 0, q + 1, available - 1, count);
    return characters < 0 ? -1 : 1 + characters;
}

int CBiffLongString::AppendPiece(bool pieceWide, const uint8_t* chars, size_t available, size_t count)
{
    const size_t width = pieceWide ? 2 : 1;
    // Dividing rather than multiplying keeps count * width from overflowing.
    if (count > available / width)
        return -1;
    if (m_flags == 0xFF)
        m_flags = pieceWide ? 1 : 0;
    // Narrow text already held is widened first, so the new units follow it in order.
    if (pieceWide && !IsWide())
        WidenNarrow();
    if (IsWide())
    {
        const size_t old = m_wide.size();
        m_wide.resize(old + count);
        if (pieceWide)
        {
            YExcel::GetUnits(chars, m_wide.data() + old, count);
            m_beyondLatin1 = m_beyondLatin1 || BeyondLatin1(m_wide.data() + old, count);
        }
        else
        {
            for (size_t i = 0; i < count; ++i)
                m_wide[old + i] = chars[i];
        }
    }
    else
    {
        m_narrow.insert(m_narrow.end(), chars, chars + count);
        // Read bytes are Latin-1, not Windows-1250; widening keeps the write from converting them
        // a second time.
        if (!IsAsciiText(reinterpret_cast<const char*>(chars), count))
            WidenNarrow();
    }
    // Answers the character bytes taken, e.g. 4 wide characters give 8.
    return static_cast<int>(count * width);
}
