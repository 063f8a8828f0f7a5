#include "Workbook.h"

#include "BiffByteOrder.h"

#include <algorithm>
#include <cstring>

namespace YExcel
{
Workbook::SharedStringTable::SharedStringTable() : Record(252, 8), m_totalCount(0), m_uniqueCount(0)
{
}

int Workbook::SharedStringTable::ComputeDataSize()
{
    m_dataSize = PlaceBoundaries(
        m_strings.size(), [this](size_t i) { return static_cast<uint32_t>(m_strings[i].ComputeSize()); },
        [this](size_t i) { return m_strings[i].IsWrittenWide(); }, m_partBoundaries);
    return static_cast<int>(m_dataSize);
}

int Workbook::SharedStringTable::ComputeRecordSize()
{
    return ComputedRecordSize();
}

int Workbook::SharedStringTable::WriteToBuffer(uint8_t* p)
{
    ComputeDataSize();
    const std::vector<uint32_t> boundaries = m_partBoundaries;
    m_data.assign(m_dataSize, 0);
    uint8_t* d = m_data.data();
    PutU32(d, m_totalCount);
    PutU32(d + 4, m_uniqueCount);
    WriteStrings(d, m_strings.size(), boundaries,
                 [this](size_t i, uint8_t* out) { return m_strings[i].WriteToBuffer(out); });
    m_partBoundaries = boundaries;
    return Record::WriteToBuffer(p);
}

int Workbook::SharedStringTable::ReadFromBuffer(const uint8_t* p, size_t available)
{
    const int consumed = ReadData(p, available, 8);
    if (consumed < 0)
        return -1;
    m_totalCount = GetU32(m_data.data());
    m_uniqueCount = GetU32(m_data.data() + 4);
    // Every string takes at least three bytes: a larger count is a lie.
    if (m_uniqueCount > (m_dataSize - 8) / 3)
        return -1;
    if (!ReadStrings())
        return -1;
    // The strings are in their blocks now; the record's bytes are not needed.
    std::vector<uint8_t>().swap(m_data);
    return consumed;
}

bool Workbook::SharedStringTable::ReadStrings()
{
    const uint8_t* d = m_data.data();
    const size_t end = m_dataSize;
    const std::vector<uint32_t>& boundaries = m_partBoundaries;
    // The first boundary at or after a position; the data's end when none is left.
    auto nextBoundary = [&](size_t position) -> size_t {
        auto it = std::lower_bound(boundaries.begin(), boundaries.end(), static_cast<uint32_t>(position));
        return it == boundaries.end() ? end : std::min<size_t>(*it, end);
    };

    // No string holds more characters than the data has bytes: the blocks never grow
    // while they are filled, and what is reserved and never written costs no memory.
    m_loaded.clear();
    m_narrowText.clear();
    m_wideText.clear();
    m_loaded.reserve(m_uniqueCount);
    m_narrowText.reserve(end);
    m_wideText.reserve(end);
    CBiffLongString header;
    size_t position = 8;
    for (uint32_t s = 0; s < m_uniqueCount; ++s)
    {
        size_t count = 0;
        const int headerSize = header.ReadHeader(d + position, end - position, count);
        if (headerSize < 0)
            return false;
        const uint8_t flags = d[position + 2];
        bool wide = (flags & 0x01) != 0;
        // A string is held in UTF-16 when its header says so, when a piece comes in
        // UTF-16, or when an 8-bit piece has a letter beyond ASCII (the 8-bit form is
        // Latin-1, our 8-bit texts are Windows-1250).
        bool stringWide = flags != 0xFF && wide;
        size_t start = stringWide ? m_wideText.size() : m_narrowText.size();
        auto widen = [&]() {
            for (size_t i = start; i < m_narrowText.size(); ++i)
                m_wideText.push_back(static_cast<unsigned char>(m_narrowText[i]));
            const size_t wideStart = m_wideText.size() - (m_narrowText.size() - start);
            m_narrowText.resize(start);
            start = wideStart;
            stringWide = true;
        };
        position += static_cast<size_t>(headerSize);
        while (count > 0)
        {
            size_t partEnd = nextBoundary(position);
            if (partEnd == position && position < end)
            {
                // A new part: the string goes on after its flag byte.
                wide = (d[position] & 0x01) != 0;
                ++position;
                partEnd = nextBoundary(position);
            }
            const size_t width = wide ? 2 : 1;
            const size_t take = std::min(count, (partEnd - position) / width);
            if (take == 0)
                return false;
            const uint8_t* chars = d + position;
            if (wide && !stringWide)
                widen();
            if (stringWide)
            {
                if (wide)
                {
                    for (size_t i = 0; i < take; ++i)
                        m_wideText.push_back(static_cast<char16_t>(GetU16(chars + 2 * i)));
                }
                else
                {
                    m_wideText.insert(m_wideText.end(), chars, chars + take);
                }
            }
            else
            {
                bool ascii = true;
                for (size_t i = 0; i < take; ++i)
                    ascii = ascii && chars[i] < 0x80;
                m_narrowText.insert(m_narrowText.end(), chars, chars + take);
                if (!ascii)
                    widen();
            }
            position += take * width;
            count -= take;
        }
        const size_t length = (stringWide ? m_wideText.size() : m_narrowText.size()) - start;
        if (stringWide)
            m_wideText.push_back(u'\0');
        else
            m_narrowText.push_back('\0');
        m_loaded.push_back({static_cast<uint32_t>(start), static_cast<uint32_t>(length), stringWide});
        // Rich-text runs and phonetic data run on across boundaries without flag bytes.
        const size_t trailing = header.TrailingBytes();
        if (trailing > end - position)
            return false;
        position += trailing;
    }
    return true;
}

const char* Workbook::SharedStringTable::LoadedNarrow(size_t i) const
{
    return m_loaded[i].wide ? nullptr : m_narrowText.data() + m_loaded[i].offset;
}

const char16_t* Workbook::SharedStringTable::LoadedWide(size_t i) const
{
    return m_loaded[i].wide ? m_wideText.data() + m_loaded[i].offset : nullptr;
}

void Workbook::SharedStringTable::ReleaseLoaded()
{
    std::vector<LoadedString>().swap(m_loaded);
    std::vector<char>().swap(m_narrowText);
    std::vector<char16_t>().swap(m_wideText);
}
void Workbook::SharedStringTable::TakeLoadedTexts(std::vector<char>& narrow, std::vector<char16_t>& wide)
{
    narrow.clear();
    wide.clear();
    narrow.swap(m_narrowText);
    wide.swap(m_wideText);
    ReleaseLoaded();
}
} // namespace YExcel
