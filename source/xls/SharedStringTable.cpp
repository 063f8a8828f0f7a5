#include "Workbook.h"

#include "BiffByteOrder.h"

#include <algorithm>
#include <cstring>

namespace YExcel
{
Workbook::SharedStringTable::SharedStringTable() : Record(252, 8), m_totalCount(0), m_uniqueCount(0) {}

int Workbook::SharedStringTable::ComputeDataSize()
{
    m_dataSize = PlaceBoundaries(
        m_strings.size(), [this](size_t i) { return static_cast<uint32_t>(m_strings[i].ComputeSize()); },
        [this](size_t i) { return m_strings[i].IsWrittenWide(); }, m_partBoundaries);
    return static_cast<int>(m_dataSize);
}

int Workbook::SharedStringTable::ComputeRecordSize()
{
    ComputeDataSize();
    m_recordSize = RecordSizeFor(m_dataSize, m_partBoundaries);
    return m_recordSize;
}

int Workbook::SharedStringTable::WriteToBuffer(uint8_t* p)
{
    ComputeDataSize();
    const std::vector<uint32_t> boundaries = m_partBoundaries;
    m_data.assign(m_dataSize, 0);
    uint8_t* d = m_data.data();
    PutU32(d, m_totalCount);
    PutU32(d + 4, m_uniqueCount);
    WriteStrings(d, m_strings.size(), boundaries, [this](size_t i, uint8_t* out) { return m_strings[i].WriteToBuffer(out); });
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

    m_strings.assign(m_uniqueCount, CBiffLongString());
    size_t position = 8;
    for (CBiffLongString& text : m_strings) {
        size_t count = 0;
        const int header = text.ReadHeader(d + position, end - position, count);
        if (header < 0)
            return false;
        bool wide = (d[position + 2] & 0x01) != 0;
        position += static_cast<size_t>(header);
        while (count > 0) {
            size_t partEnd = nextBoundary(position);
            if (partEnd == position && position < end) {
                // A new part: the string goes on after its flag byte.
                wide = (d[position] & 0x01) != 0;
                ++position;
                partEnd = nextBoundary(position);
            }
            const size_t width = wide ? 2 : 1;
            const size_t take = std::min(count, (partEnd - position) / width);
            if (take == 0)
                return false;
            const int n = text.AppendPiece(wide, d + position, partEnd - position, take);
            if (n < 0)
                return false;
            position += static_cast<size_t>(n);
            count -= take;
        }
        // Rich-text runs and phonetic data run on across boundaries without flag bytes.
        const size_t trailing = text.TrailingBytes();
        if (trailing > end - position)
            return false;
        position += trailing;
    }
    return true;
}
} // namespace YExcel
