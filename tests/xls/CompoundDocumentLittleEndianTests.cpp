/*
 * Tests the LittleEndian.h helpers, which store and load integers, doubles, arrays and byte runs
 * at a byte offset, lowest byte first. Pointer overloads write in place. Vector overloads grow the
 * vector with zeros on write and read zero for bytes past the end. An optional byte count narrows
 * the field.
 */
#include "LittleEndian.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

typedef std::vector<unsigned char> Bytes;

TEST(LittleEndian, IntegersAreWrittenLowByteFirstAndReadBack)
{
    // The 0xAA filler shows that bytes outside each field are untouched.
    Bytes b(20, 0xAA);
    WriteLittleEndian<std::uint16_t>(b.data(), 0x1234, 0);
    WriteLittleEndian<std::int32_t>(b.data(), -2, 2);
    WriteLittleEndian<std::uint64_t>(b.data(), 0x0102030405060708ull, 6);
    WriteLittleEndian<std::uint8_t>(b.data(), 0x7F, 14);
    const Bytes expected = {0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0x08, 0x07, 0x06, 0x05,
                            0x04, 0x03, 0x02, 0x01, 0x7F, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
    EXPECT_EQ(expected, b);
    EXPECT_EQ(0x1234, ReadLittleEndian<std::uint16_t>(b.data(), 0));
    EXPECT_EQ(-2, ReadLittleEndian<std::int32_t>(b.data(), 2));
    EXPECT_EQ(0xFFFFFFFEu, ReadLittleEndian<std::uint32_t>(b.data(), 2));
    EXPECT_EQ(0x0102030405060708ull, ReadLittleEndian<std::uint64_t>(b, 6));
    // Reads the two 0xFF bytes at offsets 3 and 4 as int16, giving -1.
    EXPECT_EQ(-1, ReadLittleEndian<std::int16_t>(b, 3));
}

TEST(LittleEndian, ByteCountNarrowsTheField)
{
    Bytes b(4, 0);
    WriteLittleEndian<std::uint32_t>(b.data(), 0x00ABCDEF, 0, 3);
    EXPECT_EQ((Bytes{0xEF, 0xCD, 0xAB, 0x00}), b);
    EXPECT_EQ(0xCDEFu, ReadLittleEndian<std::uint32_t>(b.data(), 0, 2));
    // A count of 0 reads all four bytes.
    EXPECT_EQ(0xABCDEFu, ReadLittleEndian<std::uint32_t>(b, 0, 0));
}

TEST(LittleEndian, DoubleTravelsAsItsBitPattern)
{
    Bytes b;
    WriteLittleEndian<double>(b, 1.5, 0);
    EXPECT_EQ((Bytes{0, 0, 0, 0, 0, 0, 0xF8, 0x3F}), b);
    EXPECT_EQ(1.5, ReadLittleEndian<double>(b, 0));
}

TEST(LittleEndian, VectorsGrowOnWriteAndReadZeroPastTheirEnd)
{
    Bytes b(2, 0x11);
    WriteLittleEndian<std::uint32_t>(b, 0x01020304u, 4);
    EXPECT_EQ((Bytes{0x11, 0x11, 0, 0, 4, 3, 2, 1}), b);
    // Only two bytes remain at offset 6, so the missing high bytes read as zero.
    EXPECT_EQ(0x0102u, ReadLittleEndian<std::uint32_t>(b, 6));
    EXPECT_EQ(0u, ReadLittleEndian<std::uint32_t>(b, 100));
    // An offset near the size_t maximum still reads 0.
    EXPECT_EQ(0u, ReadLittleEndian<std::uint32_t>(b, static_cast<std::size_t>(-2)));
    const char16_t text[] = u"\u0141\u00f3d\u017a";
    // Four UTF-16 units become eight bytes at offset 8, each unit low byte first.
    WriteLittleEndianArray(b, text, 8, 4);
    EXPECT_EQ((Bytes{0x41, 0x01, 0xF3, 0x00, 'd', 0x00, 0x7A, 0x01}), Bytes(b.begin() + 8, b.end()));
    char16_t back[4] = {};
    ReadLittleEndianArray(b, 8, back, 4);
    EXPECT_EQ(std::u16string(text), std::u16string(back, back + 4));
    const unsigned char run[] = {9, 8, 7};
    // Writing three bytes at offset 20 grows the vector to 23 bytes.
    WriteLittleEndianBytes(b, run, 20, 3);
    ASSERT_EQ(23u, b.size());
    unsigned char out[4] = {1, 1, 1, 1};
    ReadLittleEndianBytes(b, 21, out, 4);
    EXPECT_EQ((Bytes{8, 7, 0, 0}), Bytes(out, out + 4));
}
