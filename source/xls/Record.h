// BIFF8 records of the "Workbook" stream: the common record, BOF and EOF.
// A record knows its own bytes: it reads, writes and sizes itself, and a
// record longer than one part is carried on in CONTINUE records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace YExcel
{
enum : uint16_t
{
    kMaxPartDataSize = 8224,  // data bytes of one part, CONTINUE parts alike
    kRecordHeaderSize = 4,
    kContinueType = 60,
    kBofType = 2057,
    kEofType = 10,
};

class Record
{
public:
    Record();
    Record(uint16_t recordType, uint32_t dataSize);
    virtual ~Record();
    Record(const Record&) = default;
    Record& operator=(const Record&) = default;

    // Reads the record at p, CONTINUE parts included; no byte at or past
    // p + available is touched. Answers the bytes consumed, or -1 when the
    // bytes are not a well-formed record of this kind.
    virtual int ReadFromBuffer(const uint8_t* p, size_t available);
    // Writes the record at p; the caller sized the buffer by ComputeRecordSize.
    virtual int WriteToBuffer(uint8_t* p);
    virtual int ComputeDataSize();
    virtual int ComputeRecordSize();

    uint16_t m_recordType;
    std::vector<uint8_t> m_data;
    uint32_t m_dataSize;
    int32_t m_recordSize;
    // Data positions where CONTINUE parts begin; empty: split every 8224 bytes.
    std::vector<uint32_t> m_partBoundaries;

    // Stream bytes of a record with this much data and these part boundaries.
    static int32_t RecordSizeFor(uint32_t dataSize, const std::vector<uint32_t>& boundaries);
    // The record type at p, or -1 when fewer than four bytes are left.
    static int PeekType(const uint8_t* p, size_t available);
    // Steps over a whole substream from its BOF to its EOF, nested substreams
    // (charts inside a sheet) included; answers the bytes or -1.
    static int SkipSubstream(const uint8_t* p, size_t available);

protected:
    // The base read, refusing data shorter than the fields a record decodes.
    int ReadData(const uint8_t* p, size_t available, uint32_t minimumDataSize);
    // A record of fixed size after a read: its own size again, one part.
    void KeepFixedSize(uint32_t dataSize);
    // Zero-filled data of the given size, ready for the fields to be encoded.
    uint8_t* PrepareData(uint32_t dataSize);
};

// Beginning of a substream: workbook globals (type 5) or worksheet (type 16).
class BOF : public Record
{
public:
    BOF();
    int ReadFromBuffer(const uint8_t* p, size_t available) override;
    int WriteToBuffer(uint8_t* p) override;

    uint16_t m_version;
    uint16_t m_substreamType;
    uint16_t m_buildIdentifier;
    uint16_t m_buildYear;
    uint32_t m_historyFlags;
    uint32_t m_lowestVersion;
};

// End of a substream.
class YEOF : public Record
{
public:
    YEOF();
};
} // namespace YExcel
