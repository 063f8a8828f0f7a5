// The record framework: header, CONTINUE parts, the size rule, BOF and EOF,
// and reading bounded by the bytes that are there.
#include "Record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace YExcel;

namespace
{
// Builds a record header as two little-endian 16-bit words: the type, then the data size.
std::vector<uint8_t> Header(uint16_t type, uint16_t size)
{
    return {static_cast<uint8_t>(type), static_cast<uint8_t>(type >> 8), static_cast<uint8_t>(size),
            static_cast<uint8_t>(size >> 8)};
}

// Appends a whole record whose data is `size` copies of `fill`; a size of 0 gives a bare 4-byte
// header such as an EOF.
void Append(std::vector<uint8_t>& out, uint16_t type, uint16_t size, uint8_t fill)
{
    const std::vector<uint8_t> header = Header(type, size);
    out.insert(out.end(), header.begin(), header.end());
    out.insert(out.end(), size, fill);
}

// The buffer is 16 bytes longer than the computed size and prefilled with 0xEE, so the check on
// the byte just past the written length catches a write that runs over; the result is then cut to
// the written length.
std::vector<uint8_t> Write(Record& record)
{
    std::vector<uint8_t> out(static_cast<size_t>(record.ComputeRecordSize()) + 16, 0xEE);
    const int written = record.WriteToBuffer(out.data());
    EXPECT_EQ(written, record.ComputeRecordSize());
    EXPECT_EQ(out[static_cast<size_t>(written)], 0xEE) << "wrote past its own size";
    out.resize(static_cast<size_t>(written));
    return out;
}
} // namespace

// With no data the record is only its header: type 0x1234 little-endian, then a zero size.
TEST(BiffRecord, EmptyRecordIsItsHeader)
{
    Record record(0x1234, 0);
    EXPECT_EQ(Write(record), (std::vector<uint8_t>{0x34, 0x12, 0x00, 0x00}));
}

// One split expectation: the data length, the total bytes with every header, and each part's data
// size in order.
struct SplitCase
{
    uint32_t dataSize;
    int recordSize;
    std::vector<uint16_t> partSizes;
};

class BiffRecordSplit : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(BiffRecordSplit, LongDataGoesOnInContinueParts)
{
    const SplitCase& c = GetParam();
    Record record(0x00FC, c.dataSize);
    record.m_data.resize(c.dataSize);
    // Byte i holds i*7 modulo 256, so a part boundary off by one shows up in the per-byte checks
    // below.
    for (uint32_t i = 0; i < c.dataSize; ++i)
        record.m_data[i] = static_cast<uint8_t>(i * 7);
    EXPECT_EQ(record.ComputeRecordSize(), c.recordSize);
    const std::vector<uint8_t> bytes = Write(record);
    ASSERT_EQ(static_cast<int>(bytes.size()), c.recordSize);

    size_t at = 0;
    uint32_t dataAt = 0;
    // Walks the written parts header by header: the first carries the record's own type, each
    // later one type 0x003C, and each part's data continues the i*7 pattern where the previous
    // part stopped.
    for (size_t part = 0; part < c.partSizes.size(); ++part)
    {
        const uint16_t type = static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
        const uint16_t size = static_cast<uint16_t>(bytes[at + 2] | bytes[at + 3] << 8);
        EXPECT_EQ(type, part == 0 ? 0x00FC : 0x003C) << "part " << part;
        EXPECT_EQ(size, c.partSizes[part]) << "part " << part;
        for (uint16_t i = 0; i < size; ++i)
            ASSERT_EQ(bytes[at + 4 + i], static_cast<uint8_t>((dataAt + i) * 7));
        at += 4u + size;
        dataAt += size;
    }
    EXPECT_EQ(at, bytes.size());

    // Reading the bytes back must consume all of them and join the parts into the original data.
    Record back;
    EXPECT_EQ(back.ReadFromBuffer(bytes.data(), bytes.size()), c.recordSize);
    EXPECT_EQ(back.m_data, record.m_data);
}

// A part holds at most 8224 data bytes. 8225 bytes need a second part of 1, giving 8225 + 2*4 =
// 8233; 20000 bytes split as 8224 + 8224 + 3552 under three headers, 20012 in all.
INSTANTIATE_TEST_SUITE_P(Sizes, BiffRecordSplit,
                         ::testing::Values(SplitCase{8224, 8228, {8224}}, SplitCase{8225, 8233, {8224, 1}},
                                           SplitCase{16448, 16456, {8224, 8224}},
                                           SplitCase{20000, 20012, {8224, 8224, 3552}}));

TEST(BiffRecord, ReadJoinsContinuePartsAndWritesThemBack)
{
    std::vector<uint8_t> stream;
    Append(stream, 0x00E0, 100, 1);
    Append(stream, 0x003C, 50, 2);
    Append(stream, 0x003C, 10, 3);
    Append(stream, 0x000A, 0, 0); // the record after it is not part of it

    Record record;
    // 100 + 50 + 10 data bytes under three headers give 160 + 12 = 172, and the trailing record is
    // not consumed.
    ASSERT_EQ(record.ReadFromBuffer(stream.data(), stream.size()), 172);
    EXPECT_EQ(record.m_recordType, 0x00E0);
    EXPECT_EQ(record.m_dataSize, 160u);
    EXPECT_EQ(record.m_recordSize, 172);
    // The boundaries are offsets into the joined data where each CONTINUE part began, so the write
    // reproduces the same 100/50/10 split rather than one cut by the 8224 rule.
    EXPECT_EQ(record.m_partBoundaries, (std::vector<uint32_t>{100, 150}));
    EXPECT_EQ(record.ComputeRecordSize(), 172);

    const std::vector<uint8_t> back = Write(record);
    EXPECT_EQ(back, std::vector<uint8_t>(stream.begin(), stream.begin() + 172));
}

TEST(BiffRecord, ReadRefusesBytesThatAreNotThere)
{
    std::vector<uint8_t> stream;
    Append(stream, 0x00E0, 20, 1);
    Append(stream, 0x003C, 30, 2);
    Record record;
    // Every cut of the two parts must be refused, never read past.
    for (size_t cut = 0; cut < stream.size(); ++cut)
    {
        std::vector<uint8_t> part(stream.begin(), stream.begin() + cut);
        const int result = record.ReadFromBuffer(part.data(), part.size());
        // The first part is whole at 24 bytes (4 + 20); fewer than 4 bytes after it cannot be a
        // CONTINUE header, so the record ends there with 24. From 28 on the CONTINUE header
        // promises 30 bytes that are not all there, and below 24 the first part itself is cut, so
        // both give -1.
        if (cut == 24 + 0)
        {
            EXPECT_EQ(result, 24) << "a whole first part with nothing after it";
        }
        else if (cut >= 24 && cut < 28)
        {
            EXPECT_EQ(result, 24) << "too few bytes to be a CONTINUE header at " << cut;
        }
        else
        {
            EXPECT_EQ(result, -1) << "cut at " << cut;
        }
    }
}

TEST(BiffRecord, GlobalsBofWritesItsSixteenBytes)
{
    BOF bof;
    bof.m_substreamType = 5;
    // BOF data is 16 bytes, so the record is 20; the fields that the test never sets are written
    // with their own values and must read back as the words checked below.
    const std::vector<uint8_t> bytes = Write(bof);
    const std::vector<uint8_t> expected = {0x09, 0x08, 0x10, 0x00, 0x00, 0x06, 0x05, 0x00, 0xA0, 0x19,
                                           0xCD, 0x07, 0xC9, 0xC0, 0x00, 0x00, 0x06, 0x03, 0x00, 0x00};
    EXPECT_EQ(bytes, expected);

    BOF back;
    ASSERT_EQ(back.ReadFromBuffer(bytes.data(), bytes.size()), 20);
    EXPECT_EQ(back.m_substreamType, 5);
    EXPECT_EQ(back.m_historyFlags, 0xC0C9u);
    EXPECT_EQ(back.m_lowestVersion, 0x0306u);
}

TEST(BiffRecord, EofIsFourBytes)
{
    YEOF eof;
    EXPECT_EQ(eof.ComputeRecordSize(), 4);
    EXPECT_EQ(Write(eof), (std::vector<uint8_t>{0x0A, 0x00, 0x00, 0x00}));
}

// The inner BOF/EOF pair must not end the skip: the result is the offset just past the outer EOF,
// and the BOF after it is not counted. Without the final 4-byte EOF the outer substream is never
// closed, giving -1.
TEST(BiffRecord, SkipSubstreamStepsOverNestedSubstreams)
{
    std::vector<uint8_t> stream;
    Append(stream, kBofType, 16, 0);
    Append(stream, 0x0200, 14, 0);
    Append(stream, kBofType, 16, 0); // an embedded chart
    Append(stream, 0x1000, 4, 0);
    Append(stream, kEofType, 0, 0);
    Append(stream, 0x023E, 18, 0);
    Append(stream, kEofType, 0, 0);
    const size_t whole = stream.size();
    Append(stream, kBofType, 16, 0);
    EXPECT_EQ(Record::SkipSubstream(stream.data(), stream.size()), static_cast<int>(whole));
    EXPECT_EQ(Record::SkipSubstream(stream.data(), whole - 4), -1) << "no closing EOF";
}
