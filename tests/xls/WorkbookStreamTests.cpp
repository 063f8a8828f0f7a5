// Sizes and offsets of the globals and the worksheet substreams, and the
// shared string table's CONTINUE splits, as the workbook builds them.
#include "XlsWorkbook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace YExcel;
using RowBlock = Worksheet::CellTable::RowBlock;

namespace
{
// Reads two bytes at `at` as a little-endian 16-bit value, low byte first. The caller must ensure
// `at + 1` is inside the buffer; `b[]` is not bounds-checked.
uint16_t U16(const std::vector<uint8_t>& b, size_t at)
{
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}
// Builds a little-endian 32-bit value from two U16 reads, the word at `at` being the low half. It
// needs four readable bytes from `at`.
uint32_t U32(const std::vector<uint8_t>& b, size_t at)
{
    return U16(b, at) | static_cast<uint32_t>(U16(b, at + 2)) << 16;
}

// One record header as found in a byte stream: where its 4-byte header starts, its type word and
// its data size word.
struct RawRecord
{
    size_t position;
    uint16_t type;
    uint16_t size;
};

// Splits a stream into records by walking 4-byte headers. It does not merge CONTINUE records into
// the record before them: each appears as its own entry. The walk stops once fewer than four bytes
// remain, so trailing bytes too short for a header are dropped without any report.
std::vector<RawRecord> Records(const std::vector<uint8_t>& stream)
{
    std::vector<RawRecord> out;
    for (size_t at = 0; at + 4 <= stream.size();)
    {
        out.push_back({at, U16(stream, at), U16(stream, at + 2)});
        // Each step moves past the header and the data size it declares. A size running past the
        // end simply ends the loop on the next check.
        at += 4u + U16(stream, at + 2);
    }
    return out;
}

// The EXPECT records a failed build but the (possibly partial) stream is still returned, so later
// checks in the calling test run against whatever was written.
std::vector<uint8_t> Build(CXlsWorkbook& workbook)
{
    std::vector<uint8_t> stream;
    EXPECT_TRUE(workbook.BuildWorkbookStream(stream));
    return stream;
}
} // namespace

// A one-sheet workbook with no text must produce globals of exactly 748 bytes, and the sheet's
// BOUNDSHEET position must equal that size, since the worksheet substream is placed right after
// the globals.
TEST(WorkbookGlobals, NewWorkbookWithoutTextIs748Bytes)
{
    CXlsWorkbook workbook;
    workbook.CreateNew(1);
    const std::vector<uint8_t> stream = Build(workbook);
    EXPECT_EQ(workbook.Globals().ComputeRecordSize(), 748);
    EXPECT_EQ(workbook.Globals().m_sheets[0].m_streamPosition, 748u);

    const std::vector<RawRecord> records = Records(stream);
    // BOF, WINDOW1, 4 FONT, 21 XF, 6 STYLE, BOUNDSHEET, SST, EOF.
    ASSERT_GE(records.size(), 37u);
    std::vector<uint16_t> types;
    // Only the first 36 records belong to the globals: 1 + 1 + 4 + 21 + 6 + 1 + 1 + 1 = 36. Index
    // 36 is the worksheet's BOF.
    for (size_t i = 0; i < 36; ++i)
        types.push_back(records[i].type);
    std::vector<uint16_t> expected = {0x0809, 0x003D};
    expected.insert(expected.end(), 4, 0x0031);
    expected.insert(expected.end(), 21, 0x00E0);
    expected.insert(expected.end(), 6, 0x0293);
    expected.insert(expected.end(), {0x0085, 0x00FC, 0x000A});
    EXPECT_EQ(types, expected);
    EXPECT_EQ(records[2].size, 26) << "FONT with \"Arial\" in UTF-16";
    EXPECT_EQ(records[33].size, 14) << "BOUNDSHEET \"Sheet1\"";
    EXPECT_EQ(records[34].size, 8) << "SST without strings";
    // Counting by index, the records are BOF at 0, WINDOW1 at 1, FONT at 2 through 5, XF at 6
    // through 26, STYLE at 27 through 32, BOUNDSHEET at 33, SST at 34 and EOF at 35.
    EXPECT_EQ(records[36].position, 748u) << "the sheet's BOF follows the globals";

    // The 20 data bytes of the first XF, taken after its 4-byte header, are compared byte for byte
    // with a fixed expected table.
    const std::vector<uint8_t> xf(stream.begin() + static_cast<long>(records[6].position) + 4,
                                  stream.begin() + static_cast<long>(records[6].position) + 24);
    EXPECT_EQ(xf, (std::vector<uint8_t>{0, 0, 0, 0, 0xF5, 0xFF, 0x20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0x20}));
    const size_t style = records[27].position + 4;
    EXPECT_EQ(
        std::vector<uint8_t>(stream.begin() + static_cast<long>(style), stream.begin() + static_cast<long>(style) + 4),
        (std::vector<uint8_t>{0x00, 0x80, 0x00, 0xFF}));
}

// One text cell gives a 132-byte worksheet. BOF 20, INDEX 24, DIMENSIONS 18, ROW 20 and the cell
// 14 bytes put the DBCELL at 96. DBCELL 10 and EOF 4 then leave 22 bytes for WINDOW2.
TEST(WorksheetStream, OneTextCellSheetIs132Bytes)
{
    CXlsWorkbook workbook;
    workbook.CreateNew(1);
    workbook.SheetAt(0)->CellAt(0, 0)->SetWideText(u"x");
    const std::vector<uint8_t> stream = Build(workbook);
    // The sheet's start comes from its BOUNDSHEET entry after the build, so every offset below is
    // relative to where the writer placed the substream.
    const uint32_t p = workbook.Globals().m_sheets[0].m_streamPosition;
    EXPECT_EQ(workbook.SheetRecords()[0].ComputeRecordSize(), 132);
    EXPECT_EQ(stream.size(), p + 132u);

    std::vector<RawRecord> sheet;
    // Records at or past the sheet's start belong to the worksheet; the globals' records all lie
    // before it.
    for (const RawRecord& r : Records(stream))
    {
        if (r.position >= p)
            sheet.push_back(r);
    }
    std::vector<uint16_t> types;
    for (const RawRecord& r : sheet)
        types.push_back(r.type);
    EXPECT_EQ(types, (std::vector<uint16_t>{0x0809, 0x020B, 0x0200, 0x0208, 0x00FD, 0x00D7, 0x023E, 0x000A}));
    // INDEX data holds 16 bytes of fixed fields before its list of DBCELL positions, so the first
    // position is read at data offset 16.
    EXPECT_EQ(U32(stream, sheet[1].position + 4 + 16), p + 96) << "INDEX points at the DBCELL";
    EXPECT_EQ(sheet[5].position, p + 96);
    // The DBCELL's first field is the distance back to the block's first ROW: 96 minus the ROW's
    // offset of 62 is 34.
    EXPECT_EQ(U32(stream, sheet[5].position + 4), 34u) << "DBCELL back to the ROW";
    // The first row offset is counted from the end of the first ROW to that row's first cell. With
    // a single row the cell follows the ROW directly, so the offset is 0.
    EXPECT_EQ(U16(stream, sheet[5].position + 8), 0u);
    // The first word of WINDOW2 data is its options word; only the first sheet carries the
    // selected form.
    EXPECT_EQ(U16(stream, sheet[6].position + 4), 0x06B6) << "first sheet selected";
}

// Rows 0 to 31 fill one row block and row 32 spills into a second. Touching a cell with no value
// is enough to extend the grid.
TEST(WorksheetStream, ThirtyThreeRowsMakeTwoRowBlocks)
{
    CXlsWorkbook workbook;
    workbook.CreateNew(1);
    workbook.SheetAt(0)->CellAt(2, 0)->SetWideText(u"a");
    workbook.SheetAt(0)->CellAt(32, 0); // grows the grid to 33 rows, no value
    std::vector<uint8_t> stream = Build(workbook);
    Worksheet& sheet = workbook.SheetRecords()[0];
    // Two blocks mean two DBCELL records and two INDEX entries.
    EXPECT_EQ(sheet.m_cellTable.m_rowBlocks.size(), 2u);
    // INDEX data is 16 fixed bytes plus 4 per DBCELL position, so two blocks give 24. The
    // one-block sheet above has a 20-byte INDEX body.
    EXPECT_EQ(sheet.m_index.ComputeDataSize(), 24);
    // Rows 0 and 1 exist only because the grid grew to reach row 2. They hold no cells, so the
    // first used row reported is 2.
    EXPECT_EQ(sheet.m_index.m_firstUsedRow, 2u);
    // Each INDEX entry is where that block's DBCELL really is.
    for (uint32_t position : sheet.m_index.m_dbCellPositions)
        EXPECT_EQ(U16(stream, position), 0x00D7);
}

// Three rows of 2, 1 and 3 text cells, each cell record 14 bytes and each ROW 20, check how the
// DBCELL offsets are computed and that following them in the stream lands on real cells.
TEST(WorksheetStream, DbCellRowOffsetsReachEachRowsFirstCell)
{
    CXlsWorkbook workbook;
    workbook.CreateNew(1);
    CXlsWorksheet* sheet = workbook.SheetAt(0);
    const int cellsPerRow[] = {2, 1, 3};
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < cellsPerRow[r]; ++c)
            sheet->CellAt(r, c)->SetWideText(u"t");
    }
    const std::vector<uint8_t> stream = Build(workbook);
    const RowBlock::DBCell& dbCell = workbook.SheetRecords()[0].m_cellTable.m_rowBlocks[0].m_dbCell;
    // The block spans three ROWs (60 bytes) and six cells (84 bytes), and the DBCELL follows the
    // last cell, so it lies 144 bytes past the first ROW.
    EXPECT_EQ(dbCell.m_firstRowOffset, 144u);
    // The first offset skips the two remaining ROWs (40 bytes) to reach row 0's first cell. Each
    // later offset skips the previous row's cells: 2 × 14 = 28, then 1 × 14 = 14.
    EXPECT_EQ(dbCell.m_rowOffsets, (std::vector<uint16_t>{40, 28, 14}));

    // Followed in the stream: from the DBCELL back to the first ROW, then to each row's first cell.
    const uint32_t dbPosition = workbook.SheetRecords()[0].m_index.m_dbCellPositions[0];
    // Walks backwards from the DBCELL's recorded position, so a wrong INDEX entry or a wrong
    // first-row offset both fail here.
    size_t at = dbPosition - dbCell.m_firstRowOffset;
    EXPECT_EQ(U16(stream, at), 0x0208);
    // ROW records are 20 bytes, and row offsets are measured from the end of the first ROW, not
    // its start.
    at += 20; // the end of the first ROW
    for (int r = 0; r < 3; ++r)
    {
        at += dbCell.m_rowOffsets[static_cast<size_t>(r)];
        EXPECT_EQ(U16(stream, at), 0x00FD);
        // The cell's data begins with its row number, so the word after the cell's 4-byte header
        // identifies the row being reached.
        EXPECT_EQ(U16(stream, at + 4), r) << "first cell of row " << r;
    }
}

// Records changed after they were built (a row added, its offset not): the positions
// placed afterwards still name where each DBCELL and each sheet really is.
TEST(WorksheetStream, PositionsHoldWhenRowsOutnumberTheirOffsets)
{
    // Sheet 0 gets values in every third row up to 69, which spans three row blocks. Sheet 1 gets
    // a character outside Latin-1, so its shared string is stored in UTF-16.
    CXlsWorkbook workbook;
    workbook.CreateNew(2);
    for (int r = 0; r < 70; r += 3)
        workbook.SheetAt(0)->CellAt(r, 0)->SetInt(r);
    workbook.SheetAt(1)->CellAt(0, 0)->SetWideText(u"\u017c");
    workbook.BuildRecordsFromCells();
    // Clearing the offsets after the records are built makes each DBCELL shorter than when it was
    // sized. UpdateStreamOffsets must then place the sheets and DBCELLs from the records as they
    // now stand.
    for (RowBlock& block : workbook.SheetRecords()[0].m_cellTable.m_rowBlocks)
        block.m_dbCell.m_rowOffsets.clear();
    // Positions are placed after the edit. The buffer below is sized from the same
    // ComputeRecordSize calls, so the write must fill it exactly.
    workbook.UpdateStreamOffsets();
    size_t total = static_cast<size_t>(workbook.Globals().ComputeRecordSize());
    for (Worksheet& sheet : workbook.SheetRecords())
        total += static_cast<size_t>(sheet.ComputeRecordSize());
    // WriteWorkbookStream writes into a raw pointer, so the buffer is sized beforehand to the sum
    // of all record sizes.
    std::vector<uint8_t> stream(total);
    // Stops the test if the byte count written differs from the computed total, since the
    // positional checks below index into this buffer.
    ASSERT_EQ(static_cast<size_t>(workbook.WriteWorkbookStream(stream.data())), total);
    for (size_t i = 0; i < 2; ++i)
    {
        const uint32_t start = workbook.Globals().m_sheets[i].m_streamPosition;
        ASSERT_LT(start + 1u, stream.size());
        EXPECT_EQ(U16(stream, start), 0x0809) << "sheet " << i << " begins with its BOF";
        for (uint32_t position : workbook.SheetRecords()[i].m_index.m_dbCellPositions)
        {
            ASSERT_LT(position + 1u, stream.size());
            EXPECT_EQ(U16(stream, position), 0x00D7) << "sheet " << i;
        }
    }
    // The edited stream is loaded back as a whole: the last value on sheet 0 and the UTF-16 string
    // on sheet 1 must survive despite the cleared row offsets.
    CXlsWorkbook loaded;
    ASSERT_TRUE(loaded.LoadFromStream(stream.data(), stream.size()));
    EXPECT_EQ(loaded.SheetAt(0)->CellAt(69, 0)->GetInt(), 69);
    ASSERT_NE(loaded.SheetAt(1)->CellAt(0, 0)->WideTextPointer(), nullptr);
    EXPECT_EQ(std::u16string(loaded.SheetAt(1)->CellAt(0, 0)->WideTextPointer()), u"\u017c");
}

// Three sheets with no cells; the build sets each sheet's WINDOW2 options.
TEST(WorksheetStream, OnlyTheFirstSheetIsSelected)
{
    CXlsWorkbook workbook;
    workbook.CreateNew(3);
    Build(workbook);
    EXPECT_EQ(workbook.SheetRecords()[0].m_window.m_options, 0x06B6);
    // 0x06B6 and 0x04B6 differ only in bit 0x0200, which is set on sheet 0 alone.
    EXPECT_EQ(workbook.SheetRecords()[1].m_window.m_options, 0x04B6);
    EXPECT_EQ(workbook.SheetRecords()[2].m_window.m_options, 0x04B6);
}

// The sheets hold 40, 80 and 120 rows, so their substreams differ in size and each later one
// starts further on.
TEST(WorksheetStream, EveryBoundSheetPointsAtItsSheetsBof)
{
    CXlsWorkbook workbook;
    workbook.CreateNew(3);
    for (int s = 0; s < 3; ++s)
    {
        for (int r = 0; r < 40 * (s + 1); ++r)
            workbook.SheetAt(s)->CellAt(r, s)->SetInt(r);
    }
    const std::vector<uint8_t> stream = Build(workbook);
    uint32_t previous = 0;
    for (const Workbook::BoundSheet& entry : workbook.Globals().m_sheets)
    {
        // Positions must rise strictly in sheet order; starting from 0 also rejects a sheet placed
        // at the stream's start.
        EXPECT_GT(entry.m_streamPosition, previous);
        EXPECT_EQ(U16(stream, entry.m_streamPosition), 0x0809);
        // BOF data starts with a version word then a type word, so the type sits at offset 6 from
        // the header.
        EXPECT_EQ(U16(stream, entry.m_streamPosition + 6), 16) << "a worksheet BOF";
        previous = entry.m_streamPosition;
    }
}

// ---- the shared string table's CONTINUE boundaries ----

namespace
{
// Makes an SST whose unique and total counts both equal the number of strings, as if each string
// were used once.
Workbook::SharedStringTable Table(const std::vector<CBiffLongString>& strings)
{
    Workbook::SharedStringTable sst;
    sst.m_strings = strings;
    sst.m_uniqueCount = static_cast<uint32_t>(strings.size());
    sst.m_totalCount = sst.m_uniqueCount;
    return sst;
}

// An 8-bit string of `length` copies of `fill`, stored with one byte per character.
CBiffLongString Narrow(size_t length, char fill = 'n')
{
    CBiffLongString s;
    const std::string text(length, fill);
    s.SetNarrowText(text.data(), text.size());
    return s;
}

// A UTF-16 string of `length` copies of `fill`; the default fill is outside Latin-1, so the string
// cannot be stored narrow.
CBiffLongString Wide(size_t length, char16_t fill = u'\u0105')
{
    CBiffLongString s;
    const std::u16string text(length, fill);
    s.SetWideText(text.data(), text.size());
    return s;
}

// The buffer is sized from ComputeRecordSize, and the write must report exactly that many bytes,
// CONTINUE headers included.
std::vector<uint8_t> WriteTable(Workbook::SharedStringTable& sst)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(sst.ComputeRecordSize()));
    EXPECT_EQ(sst.WriteToBuffer(bytes.data()), static_cast<int>(bytes.size()));
    return bytes;
}

// The whole buffer must be consumed, and every string must come back with the same width and the
// same characters.
void ExpectReadBack(const std::vector<uint8_t>& bytes, const std::vector<CBiffLongString>& strings)
{
    Workbook::SharedStringTable back;
    ASSERT_EQ(back.ReadFromBuffer(bytes.data(), bytes.size()), static_cast<int>(bytes.size()));
    ASSERT_EQ(back.LoadedCount(), strings.size());
    for (size_t i = 0; i < strings.size(); ++i)
    {
        // The characters of each width as read, none for the other width.
        const size_t length = back.LoadedLength(i);
        const std::vector<char16_t> wide = back.LoadedWide(i)
                                               ? std::vector<char16_t>(back.LoadedWide(i), back.LoadedWide(i) + length)
                                               : std::vector<char16_t>();
        const std::vector<char> narrow = back.LoadedNarrow(i)
                                             ? std::vector<char>(back.LoadedNarrow(i), back.LoadedNarrow(i) + length)
                                             : std::vector<char>();
        EXPECT_EQ(back.LoadedIsWide(i), strings[i].IsWide()) << i;
        EXPECT_EQ(wide, strings[i].WideCharacters()) << i;
        EXPECT_EQ(narrow, strings[i].NarrowCharacters()) << i;
        // Loaded buffers end with a zero character one past the length, in whichever width was
        // read.
        EXPECT_EQ(back.LoadedIsWide(i) ? back.LoadedWide(i)[length] : back.LoadedNarrow(i)[length], 0) << i;
    }
}
} // namespace

// Two strings totalling 8214 bytes stay within the 8224-byte limit of one record body, so no
// CONTINUE is needed.
TEST(SharedStringTable, StringsThatFitMakeOneRecord)
{
    const std::vector<CBiffLongString> strings = {Narrow(8000), Narrow(200)};
    Workbook::SharedStringTable sst = Table(strings);
    // Each 8-bit string costs a 2-byte count and a flag byte before its characters: 8000 + 3 and
    // 200 + 3, plus 8 bytes of counts.
    EXPECT_EQ(sst.ComputeDataSize(), 8 + 8003 + 203);
    EXPECT_EQ(sst.m_partBoundaries.size(), 0u);
    EXPECT_EQ(sst.ComputeRecordSize(), 8214 + 4);
    ExpectReadBack(WriteTable(sst), strings);
}

// Boundaries are data offsets where a CONTINUE begins. 8224 is both the part limit and the end of
// the first string, so the second string begins the next part whole.
TEST(SharedStringTable, StringEndingAtThePartLimitStaysWhole)
{
    // 8 + 8216 fills the first part exactly; the next string opens a CONTINUE without a flag byte.
    const std::vector<CBiffLongString> strings = {Narrow(8213), Narrow(5)};
    Workbook::SharedStringTable sst = Table(strings);
    // The second string costs 2 + 1 + 5 = 8 bytes with no extra flag byte, since it is not split.
    EXPECT_EQ(sst.ComputeDataSize(), 8224 + 8);
    EXPECT_EQ(sst.m_partBoundaries, (std::vector<uint32_t>{8224}));
    const std::vector<uint8_t> bytes = WriteTable(sst);
    // The SST header (4) plus 8224 data bytes put the CONTINUE header at offset 8228, with its
    // size word two bytes later.
    EXPECT_EQ(U16(bytes, 8228), 0x003C);
    EXPECT_EQ(U16(bytes, 8230), 8);
    EXPECT_EQ(U16(bytes, 8232), 5) << "the CONTINUE starts with the string's count, no flag byte";
    ExpectReadBack(bytes, strings);
}

// Twelve bytes is the least room in which a string is split rather than moved; the two cases
// differ by one character in the first string.
TEST(SharedStringTable, ElevenBytesLeftStartANewPartTwelveAreSplit)
{
    // 8 + 8205 leaves 11 bytes.
    {
        // 8202 characters take 8205 bytes, so with the 8 count bytes 11 bytes remain in the part.
        const std::vector<CBiffLongString> strings = {Narrow(8202), Narrow(20)};
        Workbook::SharedStringTable sst = Table(strings);
        sst.ComputeDataSize();
        // With 11 bytes left, the 23-byte string moves whole into the CONTINUE, so the boundary
        // falls at 8213 and that tail is left unused.
        EXPECT_EQ(sst.m_partBoundaries, (std::vector<uint32_t>{8213}));
        EXPECT_EQ(sst.m_dataSize, 8213u + 23u);
        ExpectReadBack(WriteTable(sst), strings);
    }
    // 8 + 8204 leaves 12: three header bytes and nine characters, then a flag byte.
    {
        const std::vector<CBiffLongString> strings = {Narrow(8201), Narrow(20, 'q')};
        Workbook::SharedStringTable sst = Table(strings);
        sst.ComputeDataSize();
        EXPECT_EQ(sst.m_partBoundaries, (std::vector<uint32_t>{8224}));
        // Split strings cost one extra byte, since the CONTINUE repeats the flag: 8212 + 23 + 1.
        EXPECT_EQ(sst.m_dataSize, 8212u + 23u + 1u);
        const std::vector<uint8_t> bytes = WriteTable(sst);
        // Offset 8227 is the last byte of the first record (4 + 8224 − 1), which holds the ninth
        // 'q'.
        EXPECT_EQ(bytes[8227], 'q') << "nine characters before the boundary";
        EXPECT_EQ(U16(bytes, 8228), 0x003C);
        EXPECT_EQ(bytes[8232], 0) << "flag byte of an 8-bit string";
        EXPECT_EQ(bytes[8233], 'q');
        ExpectReadBack(bytes, strings);
    }
}

// UTF-16 characters are never cut in half, so with 12 bytes free the boundary falls where whole
// characters end.
TEST(SharedStringTable, Utf16SplitEndsOnAWholeCharacter)
{
    // 8 + 8204 leaves 12 bytes, an even room: the boundary comes one byte early.
    const std::vector<CBiffLongString> strings = {Narrow(8201), Wide(20)};
    Workbook::SharedStringTable sst = Table(strings);
    sst.ComputeDataSize();
    // 3 header bytes leave 9 bytes, which hold only 4 two-byte characters; the part ends at 8212 +
    // 3 + 8 = 8223.
    EXPECT_EQ(sst.m_partBoundaries, (std::vector<uint32_t>{8223}));
    const std::vector<uint8_t> bytes = WriteTable(sst);
    EXPECT_EQ(U16(bytes, 8227), 0x003C);
    EXPECT_EQ(bytes[8231], 1) << "flag byte of a UTF-16 string";
    ExpectReadBack(bytes, strings);
}

// 10000 UTF-16 characters need three parts. Every part holds an even number of character bytes, so
// no part reaches the full 8224.
TEST(SharedStringTable, TenThousandCharacterUtf16String)
{
    const std::vector<CBiffLongString> strings = {Wide(10000)};
    Workbook::SharedStringTable sst = Table(strings);
    // 8 count bytes + 3 string header bytes + 20000 character bytes + 1 flag byte for each of the
    // two CONTINUEs = 20013.
    EXPECT_EQ(sst.ComputeDataSize(), 20013);
    EXPECT_EQ(sst.m_partBoundaries, (std::vector<uint32_t>{8223, 16446}));
    // Three record headers of 4 bytes each over 20013 data bytes give 20025.
    EXPECT_EQ(sst.ComputeRecordSize(), 20025);
    const std::vector<uint8_t> bytes = WriteTable(sst);
    // Pieces of 4106, 4111 and 1783 characters, each after the first led by 01.
    EXPECT_EQ(U16(bytes, 2), 8223);
    EXPECT_EQ((8223 - 11) / 2, 4106);
    const size_t second = 4 + 8223;
    EXPECT_EQ(U16(bytes, second), 0x003C);
    // Each CONTINUE holds 1 flag byte plus the largest even byte count that fits: 8223 − 1 = 8222,
    // which is 4111 characters.
    EXPECT_EQ(U16(bytes, second + 2), 1 + 2 * 4111);
    EXPECT_EQ(bytes[second + 4], 1);
    const size_t third = second + 4 + 1 + 2 * 4111;
    EXPECT_EQ(U16(bytes, third), 0x003C);
    EXPECT_EQ(U16(bytes, third + 2), 1 + 2 * 1783);
    EXPECT_EQ(bytes[third + 4], 1);
    ExpectReadBack(bytes, strings);
}

// Lengths come from modular formulas, so strings of both widths land at many different places
// relative to the part boundaries. Several 8-bit lengths exceed one part.
TEST(SharedStringTable, ManyLongStringsOfBothWidthsRoundTrip)
{
    std::vector<CBiffLongString> strings;
    for (int i = 0; i < 60; ++i)
        strings.push_back(i % 3 == 0
                              ? Wide(static_cast<size_t>(97 * i % 9000 + 1), static_cast<char16_t>(u'\u0100' + i))
                              : Narrow(static_cast<size_t>(131 * i % 12000), static_cast<char>('a' + i % 26)));
    Workbook::SharedStringTable sst = Table(strings);
    const std::vector<uint8_t> bytes = WriteTable(sst);
    // No part exceeds its limit.
    for (size_t at = 0; at < bytes.size();)
    {
        // Walks every SST and CONTINUE header in the written bytes and checks that its declared
        // size is within 8224.
        ASSERT_LE(U16(bytes, at + 2), 8224);
        at += 4u + U16(bytes, at + 2);
    }
    ExpectReadBack(bytes, strings);
}

// Strings as other programs write them: a string that goes on in UTF-16 after a
// CONTINUE, a Latin-1 letter in the 8-bit form, an empty UTF-16 string and one with
// rich-text runs between two plain ones.
TEST(SharedStringTable, StringsWhoseFormChangesLoadInTheRightWidth)
{
    // The string "ab" is declared with four characters, so the first record ends partway through
    // it and the read must continue in the next part.
    const std::vector<uint8_t> first = {5, 0, 0, 0,   5,  0, 0, 0,                      // total and unique counts
                                        4, 0, 0, 'a', 'b'};                             // "ab" of four characters
    // The CONTINUE's first byte is a new flag of 1, so the rest of the first string is read as
    // UTF-16.
    const std::vector<uint8_t> second = {1, 0x05, 0x01, 'c',  0,                        // "\u0105c" in UTF-16
                                         1, 0,    0,    0xE9,                           // Latin-1 e acute
                                         0, 0,    1,                                    // empty, flagged UTF-16
                                         2, 0,    8,    1,    0,  'x', 'y', 0, 0, 0, 0, // one run
                                         2, 0,    0,    'o',  'k'};
    // The byte counts fit in one byte here, so each record's size word is written with a zero high
    // byte.
    std::vector<uint8_t> bytes = {0xFC, 0, static_cast<uint8_t>(first.size()), 0};
    bytes.insert(bytes.end(), first.begin(), first.end());
    bytes.insert(bytes.end(), {0x3C, 0, static_cast<uint8_t>(second.size()), 0});
    bytes.insert(bytes.end(), second.begin(), second.end());

    Workbook::SharedStringTable back;
    ASSERT_EQ(back.ReadFromBuffer(bytes.data(), bytes.size()), static_cast<int>(bytes.size()));
    ASSERT_EQ(back.LoadedCount(), 5u);
    // The first string mixes both forms, the second holds a byte above 0x7F, and the third is
    // empty but flagged UTF-16. All three are expected to load wide.
    const std::vector<std::u16string> wide = {u"ab\u0105c", u"\u00e9", u""};
    for (size_t i = 0; i < wide.size(); ++i)
    {
        ASSERT_TRUE(back.LoadedIsWide(i)) << i;
        EXPECT_EQ(std::u16string(back.LoadedWide(i)), wide[i]) << i;
        EXPECT_EQ(back.LoadedLength(i), wide[i].size()) << i;
        EXPECT_EQ(back.LoadedNarrow(i), nullptr) << i;
    }
    const std::vector<std::string> narrow = {"xy", "ok"};
    for (size_t i = 0; i < narrow.size(); ++i)
    {
        ASSERT_FALSE(back.LoadedIsWide(3 + i)) << i;
        EXPECT_EQ(std::string(back.LoadedNarrow(3 + i)), narrow[i]) << i;
        EXPECT_EQ(back.LoadedWide(3 + i), nullptr) << i;
    }
}

// A unique count larger than the strings actually present must make the read return -1 rather than
// read past the data.
TEST(SharedStringTable, CountsThatClaimMoreThanTheDataAreRefused)
{
    const std::vector<CBiffLongString> strings = {Narrow(3), Narrow(3)};
    Workbook::SharedStringTable sst = Table(strings);
    std::vector<uint8_t> bytes = WriteTable(sst);
    // The unique count is the second 32-bit word of SST data, at offset 8 after the 4-byte header;
    // byte 8 is its low byte.
    bytes[8] = 3; // unique count 3, two strings present
    Workbook::SharedStringTable back;
    EXPECT_EQ(back.ReadFromBuffer(bytes.data(), bytes.size()), -1);
    bytes[8] = 0xFF;
    // Setting the low and high bytes gives a count near four billion in a record only a few bytes
    // long, which must also be refused.
    bytes[11] = 0xFF; // four billion strings in a few bytes
    EXPECT_EQ(back.ReadFromBuffer(bytes.data(), bytes.size()), -1);
}

// Strings at rows divisible by 4 have 3000 characters, so later strings move into CONTINUE parts;
// the others have 30.
TEST(SharedStringTable, ExtSstBucketsPointAtTheirFirstStrings)
{
    CXlsWorkbook workbook;
    workbook.CreateNew(1);
    // 25 strings, the long ones pushing later strings into CONTINUE parts.
    for (int r = 0; r < 25; ++r)
        workbook.SheetAt(0)->CellAt(r, 0)->SetWideText((std::u16string(r % 4 ? 30 : 3000, u'a' + r)).c_str());
    const std::vector<uint8_t> stream = Build(workbook);
    workbook.BuildExtSst();
    const Workbook::ExtSST& ext = workbook.Globals().m_extSst;
    // 25 strings at 10 per bucket need 3 buckets, starting at strings 0, 10 and 20.
    ASSERT_EQ(ext.m_streamPositions.size(), 3u);
    // Bucket 0 starts at a 3000-character string (index 0), bucket 1 at a 30-character one (index
    // 10), and bucket 2 at a 3000-character one (index 20).
    EXPECT_EQ(ext.m_stringsPerBucket, 10);
    for (size_t b = 0; b < 3; ++b)
    {
        const uint32_t at = ext.m_streamPositions[b];
        const int first = static_cast<int>(b) * 10;
        const uint16_t length = first % 4 ? 30 : 3000;
        EXPECT_EQ(U16(stream, at), length) << "bucket " << b;
        EXPECT_EQ(stream[at + 2], 0) << "plain letters are written one byte each";
        EXPECT_EQ(stream[at + 3], 'a' + first) << "bucket " << b;
        // The in-record offset leads back to an SST or CONTINUE header.
        const uint16_t header = U16(stream, at - ext.m_offsets[b]);
        EXPECT_TRUE(header == 0x00FC || header == 0x003C) << "bucket " << b;
    }
}

// A reader that took the CONTINUE as a new record would meet bytes shaped like a ROW header and
// read a second row.
TEST(WorksheetStream, UnknownRecordIsSkippedWithItsContinueParts)
{
    CXlsWorkbook workbook;
    workbook.CreateNew(1);
    workbook.SheetAt(0)->CellAt(0, 0)->SetWideText(u"x");
    std::vector<uint8_t> stream = Build(workbook);
    std::vector<uint8_t> sheet(stream.begin() + workbook.Globals().m_sheets[0].m_streamPosition, stream.end());
    // After BOF, INDEX and DIMENSIONS: a record nobody knows, carried on in a CONTINUE
    // whose data looks like a ROW record.
    const std::vector<uint8_t> unknown = {0x99, 0x00, 0x02, 0x00, 0xAA, 0xBB, 0x3C,
                                          0x00, 0x04, 0x00, 0x08, 0x02, 0x10, 0x00};
    // The unknown record goes in after BOF (20), INDEX (24) and DIMENSIONS (18) of the written
    // sheet.
    sheet.insert(sheet.begin() + 20 + 24 + 18, unknown.begin(), unknown.end());
    Worksheet read;
    // Reading the sheet on its own must consume every byte, the inserted ones included.
    ASSERT_EQ(read.ReadFromBuffer(sheet.data(), sheet.size()), static_cast<int>(sheet.size()));
    ASSERT_EQ(read.m_cellTable.m_rowBlocks.size(), 1u);
    EXPECT_EQ(read.m_cellTable.m_rowBlocks[0].m_rows.size(), 1u);
    EXPECT_EQ(read.m_cellTable.m_rowBlocks[0].m_cells.size(), 1u);
    EXPECT_EQ(read.m_dimensions.m_lastUsedRowPlusOne, 1u);
}

namespace
{
// The record's bytes with the last data byte gone (a record of one part).
std::vector<uint8_t> CutLastByte(std::vector<uint8_t> bytes)
{
    bytes.pop_back();
    // Rewrites the header's little-endian size word to match the shortened data; only the first
    // header is updated, so it suits only one-part records.
    const uint16_t size = static_cast<uint16_t>(bytes.size() - 4);
    bytes[2] = static_cast<uint8_t>(size);
    bytes[3] = static_cast<uint8_t>(size >> 8);
    return bytes;
}

// Writes any record through the base interface into a buffer sized by its own ComputeRecordSize,
// checking the byte count written.
std::vector<uint8_t> RecordBytes(Record& record)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(record.ComputeRecordSize()));
    EXPECT_EQ(record.WriteToBuffer(bytes.data()), static_cast<int>(bytes.size()));
    return bytes;
}
} // namespace

// Each record reads back, field for field, the bytes it wrote; data a byte short of
// what its fields need is refused, and where the record takes shorter data (older
// writers) or a shorter run of entries, it still writes what it read.
TEST(BiffRecords, EachReadsBackWhatItWroteAndACutOfItsDataIsRefusedOrTakenWhole)
{
    using Formula = RowBlock::CellBlock::Formula;
    Workbook::Window1 window;
    window.m_activeSheet = 2;
    window.m_tabBarRatio = 777;
    Workbook::Font font;
    font.m_weight = 700;
    font.m_underline = 1;
    font.m_name.SetWideText(u"\u0141\u00f3d\u017a");
    Workbook::XF format;
    format.m_indent = 3;
    format.m_borderColours = 0x12345678;
    Workbook::Style builtIn;
    builtIn.m_builtInIdentifier = 3;
    Workbook::Style named;
    named.m_styleWord = 0x0012;
    named.m_name.SetNarrowText("Przedmiar");
    Workbook::BoundSheet sheet;
    sheet.m_streamPosition = 0x01020304;
    sheet.m_name.SetNarrowText("Arkusz");
    Workbook::ExtSST ext;
    ext.m_stringsPerBucket = 8;
    ext.m_streamPositions = {100, 200};
    ext.m_offsets = {12}; // the second bucket's offset and both reserved words are written as zeros
    Worksheet::Index index;
    index.m_lastUsedRowPlusOne = 40;
    index.m_dbCellPositions = {500, 900};
    Worksheet::Dimensions dimensions;
    dimensions.m_lastUsedColumnPlusOne = 7;
    Worksheet::Window2 window2;
    window2.m_normalZoom = 100;
    window2.m_reserved2 = 0xAABBCCDD;
    RowBlock::Row row;
    row.m_rowIndex = 65535;
    row.m_flags = 0x100;
    RowBlock::DBCell dbCell;
    dbCell.m_firstRowOffset = 300;
    dbCell.m_rowOffsets = {20, 40, 60};
    Formula::Array array;
    array.m_lastColumn = 4;
    array.m_formula = {1, 2, 3};
    Formula::ShrFmla1 shared;
    shared.m_value = 2;
    shared.m_formula = {7};
    Formula::Table table;
    table.m_inputs[3] = 9;
    Formula::String result;
    result.m_bytes = {1, 0, 0, 'x'};

    // kRefused means a read one byte short must return -1. kTaken means the shorter data is read
    // in full and the record is rewritten from what it holds.
    enum Cut
    {
        kRefused,
        kTaken
    };
    const struct
    {
        const char* name;
        Record* record;
        // Each read gets a freshly made record, so no field set by an earlier read can hide a
        // field that the bytes failed to supply.
        std::function<std::unique_ptr<Record>()> fresh;
        Cut cut;
    } cases[] = {
        {"WINDOW1", &window, [] { return std::make_unique<Workbook::Window1>(); }, kRefused},
        {"FONT", &font, [] { return std::make_unique<Workbook::Font>(); }, kRefused},
        {"XF", &format, [] { return std::make_unique<Workbook::XF>(); }, kRefused},
        {"built-in STYLE", &builtIn, [] { return std::make_unique<Workbook::Style>(); }, kRefused},
        {"named STYLE", &named, [] { return std::make_unique<Workbook::Style>(); }, kRefused},
        {"BOUNDSHEET", &sheet, [] { return std::make_unique<Workbook::BoundSheet>(); }, kRefused},
        {"EXTSST", &ext, [] { return std::make_unique<Workbook::ExtSST>(); }, kTaken},
        {"INDEX", &index, [] { return std::make_unique<Worksheet::Index>(); }, kRefused},
        {"DIMENSIONS", &dimensions, [] { return std::make_unique<Worksheet::Dimensions>(); }, kRefused},
        {"WINDOW2", &window2, [] { return std::make_unique<Worksheet::Window2>(); }, kTaken},
        {"ROW", &row, [] { return std::make_unique<RowBlock::Row>(); }, kRefused},
        {"DBCELL", &dbCell, [] { return std::make_unique<RowBlock::DBCell>(); }, kTaken},
        {"ARRAY", &array, [] { return std::make_unique<Formula::Array>(); }, kTaken},
        {"SHRFMLA", &shared, [] { return std::make_unique<Formula::ShrFmla1>(); }, kTaken},
        {"TABLE", &table, [] { return std::make_unique<Formula::Table>(); }, kRefused},
        {"STRING", &result, [] { return std::make_unique<Formula::String>(); }, kTaken},
    };
    // Each case writes its record, reads the bytes into a fresh record and writes again; the two
    // byte runs must match exactly.
    for (const auto& c : cases)
    {
        const std::vector<uint8_t> bytes = RecordBytes(*c.record);
        std::unique_ptr<Record> back = c.fresh();
        ASSERT_EQ(back->ReadFromBuffer(bytes.data(), bytes.size()), static_cast<int>(bytes.size())) << c.name;
        EXPECT_EQ(RecordBytes(*back), bytes) << c.name;

        // The cut drops the last data byte and shrinks the header's size to match, giving a record
        // one byte short.
        const std::vector<uint8_t> cut = CutLastByte(bytes);
        std::unique_ptr<Record> shorter = c.fresh();
        const int answer = shorter->ReadFromBuffer(cut.data(), cut.size());
        if (c.cut == kRefused)
        {
            EXPECT_EQ(answer, -1) << c.name;
            continue;
        }
        ASSERT_EQ(answer, static_cast<int>(cut.size())) << c.name;
        // What was read is written again: the whole entries that were there, and the
        // fields an older writer left out as zeros.
        const std::vector<uint8_t> again = RecordBytes(*shorter);
        // Only the data both writes share is compared, skipping the headers, whose size words may
        // differ when the record fills in fields or drops a partial entry.
        const size_t kept = std::min(again.size(), cut.size());
        EXPECT_EQ(std::vector<uint8_t>(again.begin() + 4, again.begin() + static_cast<long>(kept)),
                  std::vector<uint8_t>(cut.begin() + 4, cut.begin() + static_cast<long>(kept)))
            << c.name;
    }
    // EXTSST data is a 2-byte strings-per-bucket word, then 8 bytes per bucket (4 position, 2
    // offset, 2 reserved). Offset 4 + 2 + 8 + 4 is the second bucket's offset word, which has no
    // value set.
    EXPECT_EQ(U16(RecordBytes(ext), 4 + 2 + 8 + 4), 0) << "a bucket without its offset";
}
