// BIFF8 records of the "Workbook" stream: the common record, BOF and EOF.
// A record knows its own bytes: it reads, writes and sizes itself, and a
// record longer than one part is carried on in CONTINUE records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace YExcel
{
enum : uint16_t
{
    kMaxPartDataSize = 8224, // data bytes of one part, CONTINUE parts alike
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
    // Walks the records of a substream from its BOF at p: readRecord(type, at,
    // left) reads the record at `at` and answers its bytes (0 or less for a
    // malformed one), until the EOF. Answers the bytes, the EOF included, or -1.
    static int ReadSubstream(const uint8_t* p, size_t available,
                             const std::function<int(int type, const uint8_t* at, size_t left)>& readRecord);
    // Reads a record that nobody keeps, CONTINUE parts included: its bytes or -1.
    static int SkipRecord(const uint8_t* p, size_t available);
    // Reads the record at p into a new element of records.
    template <class R>
    static int ReadAppended(std::vector<R>& records, const uint8_t* p, size_t available)
    {
        records.emplace_back();
        return records.back().ReadFromBuffer(p, available);
    }

protected:
    // The base read, refusing data shorter than the fields a record decodes.
    int ReadData(const uint8_t* p, size_t available, uint32_t minimumDataSize);
    // A record of fixed size after a read: its own size again, one part.
    void KeepFixedSize(uint32_t dataSize);
    // Zero-filled data of the given size, ready for the fields to be encoded.
    uint8_t* PrepareData(uint32_t dataSize);
    // A computed record's sizes: its ComputeDataSize, and the record size kept.
    int ComputedRecordSize();

    // Records that list their fields in a member template StoredFields(fields)
    // read, write and size themselves by that list (BiffFields.h); self is the
    // record itself.
    enum class Leftover
    {
        kIgnored,
        kRefused
    };
    template <class Self>
    static size_t FieldsSize(Self& self);
    // The data size of the list, kept: a computed record's ComputeDataSize.
    template <class Self>
    int SizeByFields(Self& self);
    // A fixed record's constructor: its sizes from the list.
    template <class Self>
    void SizeFixedRecord(Self& self);
    // Data shorter than the fields outside the list's run is refused, as are
    // bytes left after the last field with Leftover::kRefused.
    template <class Self>
    int ReadFields(Self& self, const uint8_t* p, size_t available, Leftover leftover = Leftover::kIgnored);
    // Data of at least shortest bytes is taken, the fields past its end as zeros.
    template <class Self>
    int ReadPaddedFields(Self& self, const uint8_t* p, size_t available, uint32_t shortest);
    template <class Self>
    int WriteFields(Self& self, uint8_t* p);

private:
    template <class Self>
    bool TakeFields(Self& self, size_t outsideRun, Leftover leftover);
};

// Beginning of a substream: workbook globals (type 5) or worksheet (type 16).
class BOF : public Record
{
public:
    BOF();
    int ReadFromBuffer(const uint8_t* p, size_t available) override;
    int WriteToBuffer(uint8_t* p) override;

    template <class Fields>
    void StoredFields(Fields& fields)
    {
        fields.Field(m_version);
        fields.Field(m_substreamType);
        fields.Field(m_buildIdentifier);
        fields.Field(m_buildYear);
        fields.Field(m_historyFlags);
        fields.Field(m_lowestVersion);
    }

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
