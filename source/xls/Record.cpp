/*
 * Reads and writes BIFF8 records, each a header holding a 16-bit type and a 16-bit data size,
 * followed by that many data bytes. ReadFromBuffer folds the CONTINUE records that directly follow
 * a record into one data vector and keeps the offsets where each part began. WriteToBuffer splits
 * the data again at those offsets, or, when there are none, every kMaxPartDataSize bytes.
 * SkipSubstream and ReadSubstream walk a BOF to EOF substream one record at a time, and BOF reads
 * and writes its fields through field helpers.
 */
#include "Record.h"

#include "BiffByteOrder.h"
#include "BiffFields.h"

#include <algorithm>
#include <climits>

namespace YExcel
{
Record::Record() : m_recordType(0), m_dataSize(0), m_recordSize(kRecordHeaderSize)
{
}

Record::Record(uint16_t recordType, uint32_t dataSize)
    : m_recordType(recordType), m_dataSize(dataSize), m_recordSize(RecordSizeFor(dataSize, {}))
{
}

Record::~Record() = default;

// Counts one header per part. With boundaries, n boundaries give n+1 parts. Without them, the
// count is the data size divided by kMaxPartDataSize and rounded up: data of exactly twice the
// limit gives 2 parts, one byte more gives 3, and zero bytes still take one header.
int32_t Record::RecordSizeFor(uint32_t dataSize, const std::vector<uint32_t>& boundaries)
{
    uint32_t parts = 1;
    if (!boundaries.empty())
        parts += static_cast<uint32_t>(boundaries.size());
    else if (dataSize > kMaxPartDataSize)
        parts = (dataSize + kMaxPartDataSize - 1) / kMaxPartDataSize;
    return static_cast<int32_t>(dataSize + kRecordHeaderSize * parts);
}

// Only looks at the type and consumes nothing.
int Record::PeekType(const uint8_t* p, size_t available)
{
    return available < kRecordHeaderSize ? -1 : GetU16(p);
}

// Nested BOFs raise the depth, so BOF, BOF, EOF, EOF gives depths 1, 2, 1, 0 and stops after the
// fourth record. The result counts every byte up to and including the closing EOF. If the first
// record is not a BOF, the loop ends after that one record.
int Record::SkipSubstream(const uint8_t* p, size_t available)
{
    size_t position = 0;
    int depth = 0;
    do
    {
        const int type = PeekType(p + position, available - position);
        if (type < 0)
            return -1;
        if (type == kBofType)
            ++depth;
        else if (type == kEofType)
            --depth;
        const int consumed = SkipRecord(p + position, available - position);
        if (consumed <= 0)
            return -1;
        position += static_cast<size_t>(consumed);
    } while (depth > 0);
    return static_cast<int>(position);
}

// The callback gets every record before the EOF, including a leading BOF, and must return the
// bytes it consumed. A result of zero or less aborts the walk with -1.
int Record::ReadSubstream(const uint8_t* p, size_t available,
                          const std::function<int(int type, const uint8_t* at, size_t left)>& readRecord)
{
    size_t position = 0;
    for (;;)
    {
        const int type = PeekType(p + position, available - position);
        if (type < 0)
            return -1; // the substream ends without its EOF
        if (type == kEofType)
            break;
        const int consumed = readRecord(type, p + position, available - position);
        if (consumed <= 0)
            return -1;
        position += static_cast<size_t>(consumed);
    }
    // The EOF is measured as it stands, so that the next substream is found even
    // when a writer gave it data.
    const int eofSize = SkipRecord(p + position, available - position);
    return eofSize < 0 ? -1 : static_cast<int>(position + static_cast<size_t>(eofSize));
}

// A throwaway Record measures the record together with its CONTINUEs.
int Record::SkipRecord(const uint8_t* p, size_t available)
{
    Record skipped;
    return skipped.ReadFromBuffer(p, available);
}

int Record::ReadFromBuffer(const uint8_t* p, size_t available)
{
    if (available < kRecordHeaderSize)
        return -1;
    // The clamp keeps the consumed count within the int that is returned.
    if (available > INT_MAX)
        available = INT_MAX;
    const uint16_t type = GetU16(p);
    const size_t firstSize = GetU16(p + 2);
    size_t consumed = kRecordHeaderSize + firstSize;
    if (consumed > available)
        return -1;
    m_recordType = type;
    m_data.assign(p + kRecordHeaderSize, p + consumed);
    m_partBoundaries.clear();
    // A CONTINUE right after the record belongs to it.
    while (available - consumed >= kRecordHeaderSize && GetU16(p + consumed) == kContinueType)
    {
        const size_t partSize = GetU16(p + consumed + 2);
        if (partSize > available - consumed - kRecordHeaderSize)
            return -1;
        m_partBoundaries.push_back(static_cast<uint32_t>(m_data.size()));
        const uint8_t* part = p + consumed + kRecordHeaderSize;
        m_data.insert(m_data.end(), part, part + partSize);
        consumed += kRecordHeaderSize + partSize;
    }
    m_dataSize = static_cast<uint32_t>(m_data.size());
    m_recordSize = static_cast<int32_t>(consumed);
    return static_cast<int>(consumed);
}

// The caller must supply room for RecordSizeFor of the current size and boundaries. Data shorter
// than m_dataSize is first padded with zeros.
int Record::WriteToBuffer(uint8_t* p)
{
    if (m_data.size() < m_dataSize)
        m_data.resize(m_dataSize);
    std::vector<uint32_t> starts;
    if (!m_partBoundaries.empty())
    {
        for (uint32_t b : m_partBoundaries)
        {
            if (b <= m_dataSize)
                starts.push_back(b);
        }
    }
    else
    {
        // For data of twice the limit this gives starts {limit}, which is two parts, as
        // RecordSizeFor counts.
        for (uint32_t b = kMaxPartDataSize; b < m_dataSize; b += kMaxPartDataSize)
            starts.push_back(b);
    }
    uint8_t* out = p;
    uint32_t begin = 0;
    for (size_t part = 0; part <= starts.size(); ++part)
    {
        const uint32_t end = part < starts.size() ? starts[part] : m_dataSize;
        PutU16(out, part == 0 ? m_recordType : static_cast<uint16_t>(kContinueType));
        PutU16(out + 2, static_cast<uint16_t>(end - begin));
        if (end > begin)
            std::copy(m_data.begin() + begin, m_data.begin() + end, out + kRecordHeaderSize);
        out += kRecordHeaderSize + (end - begin);
        begin = end;
    }
    return static_cast<int>(out - p);
}

int Record::ComputeDataSize()
{
    return static_cast<int>(m_dataSize);
}

int Record::ComputeRecordSize()
{
    return m_recordSize;
}

int Record::ReadData(const uint8_t* p, size_t available, uint32_t minimumDataSize)
{
    // The qualified call runs the base reader even when a subclass overrides ReadFromBuffer. The
    // read fails if it yields fewer data bytes than the minimum.
    const int consumed = Record::ReadFromBuffer(p, available);
    if (consumed < 0 || m_dataSize < minimumDataSize)
        return -1;
    return consumed;
}

void Record::KeepFixedSize(uint32_t dataSize)
{
    // Without boundaries, the size and any later write fall back to the default split.
    m_partBoundaries.clear();
    m_dataSize = dataSize;
    m_data.resize(dataSize);
    m_recordSize = RecordSizeFor(dataSize, m_partBoundaries);
}

int Record::ComputedRecordSize()
{
    ComputeDataSize();
    m_recordSize = RecordSizeFor(m_dataSize, m_partBoundaries);
    return m_recordSize;
}

// The returned pointer is zero-filled and stays valid only until m_data is next resized or
// reassigned.
uint8_t* Record::PrepareData(uint32_t dataSize)
{
    m_data.assign(dataSize, 0);
    m_dataSize = dataSize;
    // Boundaries read from a file no longer fit data that was built anew.
    m_partBoundaries.clear();
    m_recordSize = RecordSizeFor(dataSize, m_partBoundaries);
    return m_data.data();
}

BOF::BOF()
    : Record(kBofType, 0), m_version(0x0600), m_substreamType(0), m_buildIdentifier(0x19A0), m_buildYear(0x07CD),
      m_historyFlags(0xC0C9), m_lowestVersion(0x0306)
{
    SizeFixedRecord(*this);
}

int BOF::ReadFromBuffer(const uint8_t* p, size_t available)
{
    // Older writers' BOF may be shorter; the version and type are what matters.
    return ReadPaddedFields(*this, p, available, 4);
}

int BOF::WriteToBuffer(uint8_t* p)
{
    return WriteFields(*this, p);
}

YEOF::YEOF() : Record(kEofType, 0)
{
}
} // namespace YExcel
