/*
 * Holds one 8-bit-count BIFF8 string either as an 8-bit text or as UTF-16, as m_flag chooses, and
 * moves it to and from its byte form: a count byte, a flag byte, then the characters. Reading
 * keeps a pure-ASCII 8-bit text narrow and widens every other text. Writing uses UTF-16 whenever
 * the text is not plain ASCII, converting an 8-bit text from Windows-1250.
 */
#include "BiffShortString.h"

#include <algorithm>

#include "BiffByteOrder.h"
#include "BiffTextLimits.h"
#include "Windows1250.h"

CBiffShortString::CBiffShortString() : m_flag(0)
{
}

void CBiffShortString::SetNarrowText(const char* text)
{
    Release();
    m_flag = 0;
    if (text)
        m_narrow.assign(text, CutNarrowLength(text, kMaxCharacters));
}

void CBiffShortString::SetWideText(const char16_t* text)
{
    Release();
    m_flag = 1;
    if (text)
        m_wide.assign(text, CutWideLength(text, kMaxCharacters));
}

void CBiffShortString::Release()
{
    m_wide.clear();
    m_narrow.clear();
}

const char* CBiffShortString::NarrowText() const
{
    return m_flag == 0 ? m_narrow.c_str() : nullptr;
}

const char16_t* CBiffShortString::WideText() const
{
    return m_flag != 0 ? m_wide.c_str() : nullptr;
}

int CBiffShortString::CharacterCount() const
{
    return static_cast<int>(m_flag == 0 ? m_narrow.size() : m_wide.size());
}

bool CBiffShortString::WritesWide() const
{
    // A narrow text of ASCII only is the one case written one byte a character; the same text
    // holding one byte above 0x7F is written as UTF-16.
    return m_flag != 0 || !IsAsciiText(m_narrow.data(), m_narrow.size());
}

int CBiffShortString::ComputeSize() const
{
    return 2 + CharacterCount() * (WritesWide() ? 2 : 1);
}

int CBiffShortString::ReadFromBuffer(const uint8_t* p, size_t available)
{
    if (available < 2)
        return -1;
    const size_t count = p[0];
    const uint8_t flag = p[1];
    const size_t width = flag == 0 ? 1 : 2;
    // Compared against available - 2 only after the check that available is at least 2, so the
    // subtraction cannot wrap; a count of 10 with flag 1 needs 20 bytes after the header.
    if (count * width > available - 2)
        return -1;
    Release();
    // A flag-0 byte is Latin-1, while 8-bit texts here are Windows-1250, so only pure ASCII can
    // stay narrow without changing meaning; any byte above 0x7F widens the string.
    if (flag == 0 && IsAsciiText(reinterpret_cast<const char*>(p + 2), count))
    {
        m_flag = 0;
        m_narrow.assign(reinterpret_cast<const char*>(p + 2), count);
    }
    else
    {
        m_flag = 1;
        m_wide.resize(count);
        if (flag == 0)
        {
            for (size_t i = 0; i < count; ++i)
                m_wide[i] = p[2 + i]; // Latin-1
        }
        else
        {
            YExcel::GetUnits(p + 2, &m_wide[0], count);
        }
    }
    return static_cast<int>(2 + count * width);
}

// p must have room for ComputeSize() bytes; the count byte holds at most 255, which both the
// setters' cut and a one-byte count read back keep.
int CBiffShortString::WriteToBuffer(uint8_t* p) const
{
    const size_t count = static_cast<size_t>(CharacterCount());
    p[0] = static_cast<uint8_t>(count);
    if (!WritesWide())
    {
        p[1] = 0;
        std::copy(m_narrow.begin(), m_narrow.end(), p + 2);
        return static_cast<int>(2 + count);
    }
    p[1] = 1;
    // count, taken from the narrow length, is also the number of UTF-16 units written here.
    const std::u16string wide = m_flag != 0 ? m_wide : Cp1250ToUtf16(m_narrow.data(), m_narrow.size());
    YExcel::PutUnits(p + 2, wide.data(), count);
    return static_cast<int>(2 + 2 * count);
}
