// Cell records and RK numbers.
#include "RkNumbers.h"
#include "Worksheet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

using namespace YExcel;
using CellBlock = Worksheet::CellTable::RowBlock::CellBlock;

namespace
{
// Splits an RK value into its 4 little-endian bytes.
std::vector<uint8_t> RkBytes(uint32_t rk)
{
    return {static_cast<uint8_t>(rk), static_cast<uint8_t>(rk >> 8), static_cast<uint8_t>(rk >> 16),
            static_cast<uint8_t>(rk >> 24)};
}

// The buffer is exactly the computed record size, and the write must fill it completely.
template <class R>
std::vector<uint8_t> Write(R& record)
{
    std::vector<uint8_t> out(static_cast<size_t>(record.ComputeRecordSize()));
    EXPECT_EQ(record.WriteToBuffer(out.data()), static_cast<int>(out.size()));
    return out;
}

// Writes the header with the data length as a 16-bit little-endian size, so data must stay under
// 65536 bytes.
void AppendRecord(std::vector<uint8_t>& out, uint16_t type, const std::vector<uint8_t>& data)
{
    out.push_back(static_cast<uint8_t>(type));
    out.push_back(static_cast<uint8_t>(type >> 8));
    out.push_back(static_cast<uint8_t>(data.size()));
    out.push_back(static_cast<uint8_t>(data.size() >> 8));
    out.insert(out.end(), data.begin(), data.end());
}
} // namespace

// An integer RK is the value shifted left by 2 with bit 1 set: 5*4 + 2 = 22. 603 is 150*4 + 3,
// with both low bits set; 150 divided by 100 is 1.5, which RkToInt returns as 1.
TEST(RkNumbers, Integers)
{
    EXPECT_EQ(IntToRk(5), 22u);
    EXPECT_EQ(RkToInt(22), 5);
    EXPECT_EQ(RkToInt(603), 1) << "150 with the divide-by-100 bit";
    // The 30 bits above the two flags hold -2^29 to 2^29 - 1, so one past either end does not fit.
    for (int32_t n : {0, 1, -1, 12345, -536870912, 536870911})
    {
        ASSERT_TRUE(IntFitsRk(n));
        EXPECT_TRUE(RkIsInteger(IntToRk(n)));
        EXPECT_EQ(RkToInt(IntToRk(n)), n) << n;
    }
    EXPECT_FALSE(IntFitsRk(536870912));
    EXPECT_FALSE(IntFitsRk(-536870913));
}

// A double RK keeps the top 30 bits of the IEEE double with bit 1 clear; 1.5 goes in as 150.0,
// whose high word is 0x4062C000, with bit 0 set for the division by 100.
TEST(RkNumbers, DoublesFromTheirBytes)
{
    struct Case
    {
        double value;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {1.5, {0x01, 0xC0, 0x62, 0x40}}, // 150.0 divided by 100
        {2.0, {0x00, 0x00, 0x00, 0x40}},
        {0.25, {0x01, 0x00, 0x39, 0x40}}, // 25.0 divided by 100
    };
    for (const Case& c : cases)
    {
        const uint32_t rk = DoubleToRk(c.value);
        EXPECT_EQ(RkBytes(rk), c.bytes) << c.value;
        EXPECT_FALSE(RkIsInteger(rk));
        EXPECT_TRUE(RkIsDouble(rk));
        EXPECT_EQ(RkToDouble(rk), c.value);
    }
}

TEST(RkNumbers, OnlyValuesTheRkFormGivesBackExactly)
{
    EXPECT_TRUE(CanStoreAsRk(1.5));
    EXPECT_TRUE(CanStoreAsRk(2.25));
    EXPECT_TRUE(CanStoreAsRk(-7.0));
    EXPECT_FALSE(CanStoreAsRk(1.125)) << "a third decimal";
    EXPECT_FALSE(CanStoreAsRk(0.123));
    EXPECT_FALSE(CanStoreAsRk(30000.01)) << "needs more bits than the RK keeps";
    EXPECT_FALSE(CanStoreAsRk(1e300)) << "no 32-bit integer form";
    EXPECT_FALSE(CanStoreAsRk(-1e12));
    // For each value CanStoreAsRk accepts, encoding and decoding must give back the same double
    // exactly.
    for (double x : {1.5, 2.25, 0.5, 100.0, 12.75, -3.5})
    {
        ASSERT_TRUE(CanStoreAsRk(x)) << x;
        EXPECT_EQ(RkToDouble(DoubleToRk(x)), x) << x;
    }
}

TEST(CellRecords, LabelSstBytes)
{
    CellBlock::LabelSST label;
    label.m_row = 3;
    label.m_column = 1;
    label.m_stringIndex = 7;
    // Header 0xFD, 10 data bytes, then row 3, column 1 and XF index 0 as 2 bytes each, and string
    // index 7 as 4 bytes.
    EXPECT_EQ(Write(label), (std::vector<uint8_t>{0xFD, 0x00, 0x0A, 0x00, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x07,
                                                  0x00, 0x00, 0x00}));
}

TEST(CellRecords, MulRkCarriesItsLastColumnAtTheEnd)
{
    CellBlock::MulRK mul;
    mul.m_row = 0;
    mul.m_firstColumn = 2;
    mul.m_lastColumn = 4;
    for (int i = 0; i < 3; ++i)
        mul.m_values.push_back({0, IntToRk(i)});
    // Row and first column take 4 bytes, each value 6 (a 2-byte XF index and a 4-byte RK) and the
    // last column 2: 4 + 18 + 2 = 24, so after the 4-byte header the last column sits at bytes 26
    // and 27.
    EXPECT_EQ(mul.ComputeDataSize(), 24);
    const std::vector<uint8_t> bytes = Write(mul);
    ASSERT_EQ(bytes.size(), 28u);
    EXPECT_EQ(bytes[26], 0x04);
    EXPECT_EQ(bytes[27], 0x00);

    CellBlock cell;
    // The generic CellBlock recognises the MULRK by its type, and Column reports the first column.
    ASSERT_EQ(cell.ReadFromBuffer(bytes.data(), bytes.size()), 28);
    ASSERT_NE(cell.Get<CellBlock::MulRK>(), nullptr);
    EXPECT_EQ(cell.Get<CellBlock::MulRK>()->m_values.size(), 3u);
    EXPECT_EQ(cell.Column(), 2);
}

TEST(CellRecords, MulRecordsWhoseColumnsDisagreeWithTheirSizeAreRefused)
{
    // MULRK claiming columns 0 to 9 but holding one value.
    std::vector<uint8_t> bytes;
    // One 6-byte value does not match the ten columns from 0 to 9, so the record is refused with
    // -1.
    AppendRecord(bytes, 189, {0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 9, 0});
    CellBlock cell;
    EXPECT_EQ(cell.ReadFromBuffer(bytes.data(), bytes.size()), -1);
    bytes.clear();
    AppendRecord(bytes, 190, {0, 0, 5, 0, 0, 0, 4, 0}); // MULBLANK, last column before first
    EXPECT_EQ(cell.ReadFromBuffer(bytes.data(), bytes.size()), -1);
}

TEST(CellRecords, EveryKindReadsBackWhatItWrote)
{
    // Each kind is written, read back by a fresh CellBlock and written again; the second write
    // must match the first byte for byte.
    std::vector<CellBlock> cells(7);
    cells[0].Make<CellBlock::Blank>().m_xfIndex = 15;
    CellBlock::BoolErr& flag = cells[1].Make<CellBlock::BoolErr>();
    flag.m_value = 1;
    flag.m_row = 9;
    cells[2].Make<CellBlock::LabelSST>().m_stringIndex = 123456;
    cells[3].Make<CellBlock::MulBlank>().m_xfIndexes = {1, 2};
    // Two XF indexes cover columns 0 and 1, so the last column is 1.
    cells[3].Get<CellBlock::MulBlank>()->m_lastColumn = 1;
    cells[4].Make<CellBlock::Number>().m_value = 0.123;
    cells[5].Make<CellBlock::RK>().m_rk = DoubleToRk(2.25);
    CellBlock::Formula& formula = cells[6].Make<CellBlock::Formula>();
    formula.m_column = 4;
    formula.m_formula = {0x1E, 0x05, 0x00};
    for (CellBlock& cell : cells)
    {
        std::vector<uint8_t> bytes(static_cast<size_t>(cell.ComputeRecordSize()));
        ASSERT_EQ(cell.WriteToBuffer(bytes.data()), static_cast<int>(bytes.size()));
        CellBlock back;
        ASSERT_EQ(back.ReadFromBuffer(bytes.data(), bytes.size()), static_cast<int>(bytes.size())) << cell.Kind();
        EXPECT_EQ(back.Kind(), cell.Kind());
        EXPECT_EQ(back.Row(), cell.Row());
        EXPECT_EQ(back.Column(), cell.Column());
        std::vector<uint8_t> again(bytes.size());
        back.WriteToBuffer(again.data());
        EXPECT_EQ(again, bytes) << cell.Kind();
    }
    // 0.123 is kept as a Number cell; Get for any other kind returns null.
    EXPECT_EQ(cells[4].Get<CellBlock::Number>()->m_value, 0.123);
    EXPECT_EQ(cells[4].Get<CellBlock::RK>(), nullptr);
}

TEST(CellRecords, FormulaTakesItsSharedFormulaAndStringAlong)
{
    std::vector<uint8_t> stream;
    std::vector<uint8_t> formulaData(18, 0);
    formulaData[0] = 5; // row
    formulaData.insert(formulaData.end(), {0x01, 0x00, 0x00, 0x00, 0x02});
    AppendRecord(stream, 6, formulaData);
    AppendRecord(stream, 188, {5, 0, 9, 0, 1, 1, 0, 0, 0xAA, 0xBB});
    AppendRecord(stream, 519, {1, 0, 0, 'x'});
    const size_t joint = stream.size();
    AppendRecord(stream, 253, std::vector<uint8_t>(10, 0));

    CellBlock cell;
    ASSERT_EQ(cell.ReadFromBuffer(stream.data(), stream.size()), static_cast<int>(joint));
    CellBlock::Formula* formula = cell.Get<CellBlock::Formula>();
    ASSERT_NE(formula, nullptr);
    EXPECT_EQ(formula->m_attachedKind, 188);
    EXPECT_EQ(formula->m_shrFmla.m_formula, (std::vector<uint8_t>{0xAA, 0xBB}));
    EXPECT_EQ(cell.ComputeRecordSize(), static_cast<int>(joint));
    std::vector<uint8_t> back(joint);
    EXPECT_EQ(cell.WriteToBuffer(back.data()), static_cast<int>(joint));
    EXPECT_EQ(back, std::vector<uint8_t>(stream.begin(), stream.begin() + static_cast<long>(joint)));
}

// A record that is no cell type consumes nothing and returns 0 with Kind -1, which a caller can
// tell apart from a malformed cell's -1.
TEST(CellRecords, OtherTypesAreNotCells)
{
    std::vector<uint8_t> stream;
    AppendRecord(stream, 0x0208, std::vector<uint8_t>(16, 0));
    CellBlock cell;
    EXPECT_EQ(cell.ReadFromBuffer(stream.data(), stream.size()), 0);
    EXPECT_EQ(cell.Kind(), -1);
}

// Four data bytes are too few for each of these cell types, including LabelSST (253) and formula
// (6), so each is refused with -1 rather than read.
TEST(CellRecords, ShortCellRecordsAreRefused)
{
    for (uint16_t type : {513, 517, 253, 515, 638, 6})
    {
        std::vector<uint8_t> stream;
        AppendRecord(stream, type, {0, 0, 0, 0});
        CellBlock cell;
        EXPECT_EQ(cell.ReadFromBuffer(stream.data(), stream.size()), -1) << type;
    }
}
