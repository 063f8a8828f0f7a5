// The workbook facade: sheets, the grid of cells, the records built from the
// cells, and files saved and loaded through the compound file.
#include "RkNumbers.h"
#include "XlsWorkbook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <direct.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace YExcel;
using CellBlock = Worksheet::CellTable::RowBlock::CellBlock;

namespace
{
// Builds a file name from the running test's name, such as
// xlswb_SavingAgainReplacesTheFile_again.xls, so no two tests share a file. The path is relative,
// so files land in the working directory. It must be called inside a test, since
// `current_test_info()` is dereferenced without a check.
std::string TempPath(const char* name)
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string("xlswb_") + info->name() + "_" + name;
}

// Flattens the cell records of every row block, in block order, so tests can check record kinds by
// position across block boundaries.
std::vector<CellBlock> AllCells(Worksheet& sheet)
{
    std::vector<CellBlock> out;
    for (auto& block : sheet.m_cellTable.m_rowBlocks)
        out.insert(out.end(), block.m_cells.begin(), block.m_cells.end());
    return out;
}

std::u16string Name16(const char16_t* text)
{
    // Maps a null pointer to the text "<null>". A missing wide name or text then fails the
    // comparison with a readable value, instead of building a `u16string` from null.
    return text ? std::u16string(text) : std::u16string(u"<null>");
}
} // namespace

// ---- sheets ----

TEST(XlsWorkbookSheets, CreateNewNamesSheetsInOrder)
{
    CXlsWorkbook workbook;
    workbook.CreateNew(3);
    ASSERT_EQ(workbook.SheetCount(), 3);
    EXPECT_STREQ(workbook.GetSheetName(0), "Sheet1");
    EXPECT_STREQ(workbook.GetSheetName(1), "Sheet2");
    EXPECT_STREQ(workbook.GetSheetName(2), "Sheet3");
    // A sheet named in 8-bit characters keeps only its narrow form, so the wide accessor answers
    // null.
    EXPECT_EQ(workbook.GetSheetWideName(0), nullptr) << "an 8-bit name has no wide form";

    // Zero and one both give a single sheet, and each call replaces the sheets made before it:
    // three sheets become one.
    for (int n : {0, 1})
    {
        workbook.CreateNew(n);
        EXPECT_EQ(workbook.SheetCount(), 1) << n;
    }
}

TEST(XlsWorkbookSheets, AddNumberedSheetSkipsTakenNames)
{
    CXlsWorkbook workbook;
    workbook.CreateNew(2);
    // With Sheet1 and Sheet3 taken, the free name Sheet2 is not picked; the numbered sheet gets
    // Sheet4 and is appended at index 2.
    ASSERT_TRUE(workbook.RenameSheet(1, "Sheet3"));
    CXlsWorksheet* added = workbook.AddNumberedSheet();
    ASSERT_NE(added, nullptr);
    EXPECT_STREQ(added->GetName(), "Sheet4");
    EXPECT_EQ(added->SheetIndex(), 2);
}

TEST(XlsWorkbookSheets, AddFindRenameRemove)
{
    CXlsWorkbook workbook;
    workbook.CreateNew(1);
    // The name is compared against the existing sheet, which already holds Sheet1.
    EXPECT_EQ(workbook.AddSheet("Sheet1"), nullptr) << "duplicate name";
    // The second argument inserts at position 0, so the old first sheet is renumbered to index 1.
    CXlsWorksheet* front = workbook.AddSheet(u"Przedmiar", 0);
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(workbook.SheetAt(1)->SheetIndex(), 1) << "later sheets move up";
    EXPECT_STREQ(workbook.SheetAt(1)->GetName(), "Sheet1");
    EXPECT_EQ(workbook.FindSheet(u"Przedmiar"), workbook.SheetAt(0));
    // `FindSheet` matches only names held in the same width. The duplicate check in `AddSheet` is
    // broader: it catches a wide name equal to a narrow one, as the forbidden-names test shows.
    EXPECT_EQ(workbook.FindSheet("Przedmiar"), nullptr) << "names of another width never match";
    EXPECT_EQ(workbook.SheetAt(7), nullptr);

    // Renaming a sheet to the name it already has answers false.
    EXPECT_FALSE(workbook.RenameSheet("Sheet1", "Sheet1"));
    EXPECT_TRUE(workbook.RenameSheet("Sheet1", "Dane"));
    EXPECT_FALSE(workbook.RenameSheet("Brak", "Inne"));
    // Index 5 is past the two sheets, so the rename is refused rather than growing anything.
    EXPECT_FALSE(workbook.RenameSheet(5, "Inne"));
    EXPECT_TRUE(workbook.SheetAt(0)->Rename(u"Zestawienie"));
    EXPECT_EQ(Name16(workbook.SheetAt(0)->GetWideName()), u"Zestawienie");

    // Only indices 0 and 1 exist, so index 2 is refused. Removing by name then drops the
    // wide-named first sheet and renumbers Dane to index 0.
    EXPECT_FALSE(workbook.RemoveSheet(2));
    EXPECT_TRUE(workbook.RemoveSheet(u"Zestawienie"));
    ASSERT_EQ(workbook.SheetCount(), 1);
    EXPECT_STREQ(workbook.SheetAt(0)->GetName(), "Dane");
    EXPECT_EQ(workbook.SheetAt(0)->SheetIndex(), 0);
    EXPECT_FALSE(workbook.RemoveSheet("Zestawienie"));
}

TEST(XlsWorkbookSheets, SheetNamesAreCutToThirtyOneCharacters)
{
    CXlsWorkbook workbook;
    workbook.CreateNew(1);
    const std::string longName(40, 'a');
    // A 40-character name is accepted, not refused, and is stored as its first 31 characters.
    ASSERT_TRUE(workbook.RenameSheet(0, longName.c_str()));
    EXPECT_EQ(std::string(workbook.GetSheetName(0)), std::string(31, 'a'));
    // Names equal in their first 31 characters are the same name.
    EXPECT_EQ(workbook.AddSheet((std::string(31, 'a') + "b").c_str()), nullptr);
    // 300 wide characters are cut to 31, as narrow names are; the count is in UTF-16 units.
    const std::u16string longWide(300, u'ż');
    CXlsWorksheet* sheet = workbook.AddSheet(longWide.c_str());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(Name16(sheet->GetWideName()), std::u16string(31, u'ż'));
}

TEST(XlsWorkbookSheets, NamesTheFileFormatForbidsAreRefused)
{
    CXlsWorkbook workbook;
    workbook.CreateNew(1);
    const char* forbidden[] = {"a:b", "a\\b", "a/b", "a?b", "a*b", "a[b", "a]b", "'ab", "ab'", "'", ""};
    for (const char* name : forbidden)
    {
        EXPECT_EQ(workbook.AddSheet(name), nullptr) << name;
        // Widens each byte to a `char16_t`, which gives the same name since all these bytes are
        // ASCII.
        const std::u16string wide(name, name + std::char_traits<char>::length(name));
        EXPECT_EQ(workbook.AddSheet(wide.c_str()), nullptr) << name;
        EXPECT_FALSE(workbook.RenameSheet(0, name)) << name;
        EXPECT_FALSE(workbook.RenameSheet(0, wide.c_str())) << name;
    }
    // No refused rename may have touched the first sheet's name.
    EXPECT_STREQ(workbook.GetSheetName(0), "Sheet1");
    EXPECT_NE(workbook.AddSheet("Ann's (2)"), nullptr) << "an apostrophe inside is allowed";

    // One name to a spreadsheet program, whatever the case or the width it is held in.
    EXPECT_EQ(workbook.AddSheet("SHEET1"), nullptr);
    // The wide lower-case form of the narrow Sheet1 is also a duplicate, so the check ignores both
    // case and width.
    EXPECT_EQ(workbook.AddSheet(u"sheet1"), nullptr);
    ASSERT_NE(workbook.AddSheet(u"\u0141\u00f3d\u017a"), nullptr); // Łódź
    EXPECT_EQ(workbook.AddSheet("\xB3\xD3\x44\x9F"), nullptr);     // łÓDź in Windows-1250
    // Renaming sheet 1 to another case of the name held by sheet 2 is refused. Afterwards the
    // count is still Sheet1, "Ann's (2)" and Łódź.
    EXPECT_FALSE(workbook.RenameSheet(1, u"\u0142\u00d3d\u0179"));
    EXPECT_EQ(workbook.SheetCount(), 3);
    // AddNumberedSheet steps over a name taken in another case.
    ASSERT_TRUE(workbook.RenameSheet(1, "sheet4"));
    // With three sheets and "sheet4" taken, the next number is stepped over and Sheet5 is given.
    CXlsWorksheet* numbered = workbook.AddNumberedSheet();
    ASSERT_NE(numbered, nullptr);
    EXPECT_STREQ(numbered->GetName(), "Sheet5");
}

// ---- cells and grid ----

TEST(XlsWorksheetGrid, CellAtGrowsTheGridUpToTheSheetLimits)
{
    CXlsWorkbook workbook;
    workbook.CreateNew(1);
    CXlsWorksheet* sheet = workbook.SheetAt(0);
    // Row 65536 and column 256 are one past the last row and column, and a negative row is
    // refused. Every refusal leaves the grid unchanged, so `RowCount` stays 0.
    EXPECT_EQ(sheet->CellAt(65536, 0), nullptr);
    EXPECT_EQ(sheet->CellAt(0, 256), nullptr);
    EXPECT_EQ(sheet->CellAt(-1, 0), nullptr);
    EXPECT_EQ(sheet->RowCount(), 0);
    // Reaching cell (2,5) grows the grid to index plus one in each direction: 3 rows and 6
    // columns.
    ASSERT_NE(sheet->CellAt(2, 5), nullptr);
    EXPECT_EQ(sheet->RowCount(), 3);
    EXPECT_EQ(sheet->ColumnCount(), 6);
    ASSERT_NE(sheet->CellAt(65535, 255), nullptr);
    EXPECT_EQ(sheet->RowCount(), 65536);
    EXPECT_EQ(sheet->ColumnCount(), 256);
    // A cell inside the grid can be removed even though no value was ever set in it. An index
    // outside the sheet limits answers false.
    EXPECT_TRUE(sheet->RemoveCell(10, 10));
    EXPECT_FALSE(sheet->RemoveCell(65536, 0));
}

TEST(XlsCellValues, KindsAndConversions)
{
    CXlsCell cell;
    EXPECT_EQ(cell.ValueKind(), CXlsCell::kindEmpty);
    cell.SetInt(-7);
    EXPECT_EQ(cell.GetDouble(), -7.0);
    cell.SetDouble(-2.9);
    // -2.9 becomes -2, not -3: the conversion truncates rather than taking the floor.
    EXPECT_EQ(cell.GetInt(), -2) << "cut toward zero";
    cell.SetDouble(1e20);
    int value = 0;
    // The checked overload reports failure when the double is outside the `int` range, instead of
    // returning a wrapped value.
    EXPECT_FALSE(cell.GetInt(value)) << "no int holds it";
    cell.SetText("Wartość");
    EXPECT_EQ(cell.ValueKind(), CXlsCell::kindText);
    EXPECT_EQ(cell.GetInt(), 0);
    // A narrow text has no wide pointer, and the reverse holds for wide text below.
    EXPECT_EQ(cell.WideTextPointer(), nullptr);
    char small[3];
    // "Wartość" does not fit a 3-byte buffer with its terminator, so `GetText` answers false.
    EXPECT_FALSE(cell.GetText(small, sizeof small));
    cell.SetWideText(u"12.50");
    EXPECT_EQ(cell.ValueKind(), CXlsCell::kindWideText);
    EXPECT_EQ(cell.TextPointer(), nullptr);
    // `TextLength` counts UTF-16 units of the wide text: "12.50" is 5.
    EXPECT_EQ(cell.TextLength(), 5);
    cell.SetWideText(u"");
    EXPECT_EQ(cell.ValueKind(), CXlsCell::kindEmpty) << "an empty text empties the cell";
}

TEST(XlsCellValues, TextsLongerThanACellHoldsAreCut)
{
    CXlsCell cell;
    const std::u16string wide(40000, u'ą');
    cell.SetWideText(wide.c_str());
    // Both widths are cut to the same limit of 32767 characters, whatever their length beyond it.
    EXPECT_EQ(cell.TextLength(), 32767);
    const std::string narrow(70000, 'x');
    cell.SetText(narrow.c_str());
    EXPECT_EQ(cell.TextLength(), 32767);
    // A surrogate pair is never split by the cut.
    std::u16string pairs(32766, u'a');
    // 32766 units plus a 2-unit surrogate pair make 32768. A cut at 32767 would leave half the
    // pair, so the whole pair is dropped, leaving 32766.
    pairs += u"\U0001F600";
    cell.SetWideText(pairs.c_str());
    EXPECT_EQ(cell.TextLength(), 32766);
}

TEST(XlsWorksheetGrid, DelimitedText)
{
    CXlsWorkbook workbook;
    workbook.CreateNew(1);
    CXlsWorksheet* sheet = workbook.SheetAt(0);
    sheet->CellAt(0, 0)->SetInt(12);
    sheet->CellAt(0, 1)->SetText("a\"b");
    sheet->CellAt(0, 2)->SetDouble(0.1);
    sheet->CellAt(1, 1)->SetWideText(u"skipped");
    std::ostringstream out;
    // Row 0 gives 12, then the text quoted with its inner quote doubled, then 0.1. Row 1 keeps the
    // grid's three fields, but the wide text at (1,1) is written as an empty field, so only the
    // separators remain.
    sheet->WriteDelimitedText(out, ';', '"');
    EXPECT_EQ(out.str(), "12;\"a\"\"b\";0.1\n;;\n");
}

// ---- records built from the cells ----

TEST(XlsWorkbookRecords, NumbersBecomeRkMulRkOrNumber)
{
    CXlsWorkbook workbook;
    workbook.CreateNew(1);
    CXlsWorksheet* sheet = workbook.SheetAt(0);
    for (int c = 0; c < 4; ++c)
        sheet->CellAt(0, c)->SetInt(c * 10);
    sheet->CellAt(1, 0)->SetDouble(1.5);
    sheet->CellAt(1, 1)->SetDouble(2.25);
    sheet->CellAt(1, 2)->SetDouble(0.123);
    sheet->CellAt(2, 0)->SetInt(1000000000); // beyond the RK integers
    sheet->CellAt(2, 1)->SetInt(5);
    // Expected records, in order: row 0 a single run ending at column 3; row 1 a run for 1.5 and
    // 2.25, then a NUMBER for 0.123; row 2 a NUMBER for 1000000000, then a lone RK for 5. That
    // reading is confirmed by the `Get` calls on cells 0 and 3.
    workbook.BuildRecordsFromCells();
    const std::vector<CellBlock> cells = AllCells(workbook.SheetRecords()[0]);
    std::vector<int> kinds;
    for (const CellBlock& cell : cells)
        kinds.push_back(cell.Kind());
    EXPECT_EQ(kinds, (std::vector<int>{189, 189, 515, 515, 638}));
    EXPECT_EQ(cells[0].Get<CellBlock::MulRK>()->m_lastColumn, 3);
    EXPECT_EQ(cells[3].Get<CellBlock::Number>()->m_value, 1000000000.0);
}

TEST(XlsWorkbookRecords, SharedStringsAreCountedAndSharedByWidth)
{
    CXlsWorkbook workbook;
    workbook.CreateNew(1);
    CXlsWorksheet* sheet = workbook.SheetAt(0);
    for (int r = 0; r < 40; ++r)
        sheet->CellAt(r, 0)->SetWideText(u"Jednostka");
    sheet->CellAt(0, 1)->SetText("Jednostka");
    workbook.BuildRecordsFromCells();
    const Workbook::SharedStringTable& sst = workbook.Globals().m_sharedStrings;
    // 40 wide cells plus 1 narrow cell give a total of 41.
    EXPECT_EQ(sst.m_totalCount, 41u);
    EXPECT_EQ(sst.m_uniqueCount, 2u) << "the same text in both widths is two strings";
}

TEST(XlsWorkbookRecords, DimensionsFollowTheGridAndTheFirstCell)
{
    CXlsWorkbook workbook;
    workbook.CreateNew(2);
    CXlsWorksheet* sheet = workbook.SheetAt(0);
    sheet->CellAt(2, 0)->SetWideText(u"Lp.");
    // Columns reach 6 from the grid, with no value, so the column span follows the grid rather
    // than the cells.
    sheet->CellAt(0, 5);                   // grows the grid to 6 columns without a value
    sheet->CellAt(1, 3)->SetWideText(u""); // an empty text makes no record
    workbook.BuildRecordsFromCells();
    const Worksheet& records = workbook.SheetRecords()[0];
    // Only (2,0) holds a value, so the row span is 2 to 3. Row 0 and row 1 (whose empty text makes
    // no record) add no row and no ROW record, leaving one block holding one row.
    EXPECT_EQ(records.m_dimensions.m_firstUsedRow, 2u);
    EXPECT_EQ(records.m_dimensions.m_lastUsedRowPlusOne, 3u);
    EXPECT_EQ(records.m_dimensions.m_firstUsedColumn, 0);
    EXPECT_EQ(records.m_dimensions.m_lastUsedColumnPlusOne, 6);
    EXPECT_EQ(records.m_cellTable.m_rowBlocks.size(), 1u);
    EXPECT_EQ(records.m_index.m_firstUsedRow, 2u);
    EXPECT_EQ(records.m_cellTable.m_rowBlocks[0].m_rows.size(), 1u);

    // A sheet without cells keeps zero dimensions and writes no DBCELL positions in its INDEX.
    const Worksheet& empty = workbook.SheetRecords()[1];
    EXPECT_EQ(empty.m_dimensions.m_firstUsedRow, 0u);
    EXPECT_EQ(empty.m_dimensions.m_firstUsedColumn, 0);
    EXPECT_EQ(empty.m_index.m_dbCellPositions.size(), 0u);
}

TEST(XlsWorkbookRecords, IntegerRkInHundredthsLoadsAsItsFraction)
{
    CXlsWorkbook workbook;
    workbook.CreateNew(1);
    workbook.SheetAt(0)->CellAt(0, 0)->SetInt(7);
    workbook.SheetAt(0)->CellAt(0, 2)->SetInt(8);
    // Cells at columns 0 and 2 are not adjacent, so each is written as its own RK record rather
    // than as a run.
    std::vector<unsigned char> stream;
    ASSERT_TRUE(workbook.BuildWorkbookStream(stream));
    // Other writers keep 5.25 as the integer 525 with the divide-by-100 bit.
    std::vector<size_t> rks;
    // Walks the stream record by record: a 2-byte little-endian type, a 2-byte size, then that
    // many bytes. The next record starts at the current one plus 4 plus the size.
    for (size_t at = 0; at + 4 <= stream.size(); at += 4u + (stream[at + 2] | stream[at + 3] << 8))
    {
        if ((stream[at] | stream[at + 1] << 8) == 0x027E)
            rks.push_back(at);
    }
    ASSERT_EQ(rks.size(), 2u);
    // The low bit marks a value divided by 100: 525 reads as 5.25 and -300 as -3.
    const uint32_t values[] = {IntToRk(525) | 1u, IntToRk(-300) | 1u};
    for (size_t i = 0; i < 2; ++i)
    {
        // The RK value sits 10 bytes into the record, after the 4-byte header and the 2-byte row,
        // column and XF index, and is written little-endian.
        for (int b = 0; b < 4; ++b)
            stream[rks[i] + 10 + static_cast<size_t>(b)] = static_cast<unsigned char>(values[i] >> (8 * b));
    }
    CXlsWorkbook loaded;
    ASSERT_TRUE(loaded.LoadFromStream(stream.data(), stream.size()));
    CXlsCell* fraction = loaded.SheetAt(0)->CellAt(0, 0);
    EXPECT_EQ(fraction->ValueKind(), CXlsCell::kindDouble);
    EXPECT_EQ(fraction->GetDouble(), 5.25);
    CXlsCell* whole = loaded.SheetAt(0)->CellAt(0, 2);
    // -300/100 is whole, so the loader gives back an int cell, not a double.
    EXPECT_EQ(whole->ValueKind(), CXlsCell::kindInt);
    EXPECT_EQ(whole->GetInt(), -3);
}

TEST(XlsWorkbookRecords, DividedRkLoadsExactly)
{
    CXlsWorkbook workbook;
    workbook.CreateNew(1);
    const double values[] = {95.96, 0.07, -12.34, 1234567.89};
    for (int c = 0; c < 4; ++c)
        workbook.SheetAt(0)->CellAt(0, c)->SetDouble(values[c]);
    // The same value is written once inside a run of four and once alone in row 1, so both paths
    // must give back the exact double.
    workbook.SheetAt(0)->CellAt(1, 0)->SetDouble(95.96);
    std::vector<unsigned char> stream;
    ASSERT_TRUE(workbook.BuildWorkbookStream(stream));
    CXlsWorkbook loaded;
    ASSERT_TRUE(loaded.LoadFromStream(stream.data(), stream.size()));
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(loaded.SheetAt(0)->CellAt(0, c)->GetDouble(), values[c]) << values[c];
    EXPECT_EQ(loaded.SheetAt(0)->CellAt(1, 0)->GetDouble(), 95.96);
    EXPECT_EQ(RkToDouble(DoubleToRk(95.96)), 95.96);
}

namespace
{
// The stream without the records of the given types (offsets are not mended: the loader
// does not rely on them).
std::vector<unsigned char> WithoutRecords(const std::vector<unsigned char>& stream, std::vector<int> types)
{
    // Copies every record whose type is not listed and skips the rest whole, using the same header
    // walk as above. Fewer than 4 trailing bytes are dropped.
    std::vector<unsigned char> out;
    for (size_t at = 0; at + 4 <= stream.size();)
    {
        const int type = stream[at] | stream[at + 1] << 8;
        const size_t size = 4u + (stream[at + 2] | stream[at + 3] << 8);
        if (std::find(types.begin(), types.end(), type) == types.end())
            out.insert(out.end(), stream.begin() + static_cast<long>(at),
                       stream.begin() + static_cast<long>(at + size));
        at += size;
    }
    return out;
}
} // namespace

TEST(XlsWorkbookRecords, CellsWithoutRowRecordsLoad)
{
    CXlsWorkbook workbook;
    workbook.CreateNew(2);
    for (int r = 0; r < 100; ++r)
    {
        workbook.SheetAt(0)->CellAt(r, 0)->SetInt(r);
        workbook.SheetAt(0)->CellAt(r, 3)->SetWideText(u"wiersz ż");
    }
    workbook.SheetAt(1)->CellAt(5, 1)->SetDouble(2.5);
    std::vector<unsigned char> stream;
    // 100 rows of values make the sheet span several row blocks, so dropped ROW and DBCELL records
    // are missing across more than one block.
    ASSERT_TRUE(workbook.BuildWorkbookStream(stream));
    // Without ROW records, and without ROW and DBCELL records, as some writers make them
    // (the INDEX goes too: its positions would no longer hold).
    const std::vector<std::vector<int>> dropped = {{0x0208, 0x020B}, {0x0208, 0x00D7, 0x020B}};
    for (const std::vector<int>& types : dropped)
    {
        const std::vector<unsigned char> bare = WithoutRecords(stream, types);
        // Checks that the listed records were really present and removed.
        ASSERT_LT(bare.size(), stream.size());
        CXlsWorkbook loaded;
        // The size of the type list is printed to tell which of the two dropped sets failed.
        ASSERT_TRUE(loaded.LoadFromStream(bare.data(), bare.size())) << types.size();
        ASSERT_EQ(loaded.SheetCount(), 2);
        for (int r = 0; r < 100; ++r)
        {
            ASSERT_EQ(loaded.SheetAt(0)->CellAt(r, 0)->GetInt(), r) << types.size() << " row " << r;
            ASSERT_EQ(Name16(loaded.SheetAt(0)->CellAt(r, 3)->WideTextPointer()), u"wiersz ż") << r;
        }
        // The second sheet must still be found after the first sheet's records shrank, even though
        // the stream offsets were not mended.
        EXPECT_EQ(loaded.SheetAt(1)->CellAt(5, 1)->GetDouble(), 2.5);
    }
}

TEST(XlsWorkbookRecords, FormulaResultsLoadAsValues)
{
    CXlsWorkbook workbook;
    workbook.CreateNew(1);
    for (int c = 0; c < 6; ++c)
        workbook.SheetAt(0)->CellAt(0, c)->SetInt(1); // placeholders the formulas replace
    // Building from six placeholder ints gives the sheet a row block and a ROW for columns 0 to 5.
    // Its cell records are then replaced by hand-made formulas.
    workbook.BuildRecordsFromCells();
    auto& cells = workbook.SheetRecords()[0].m_cellTable.m_rowBlocks[0].m_cells;
    cells.clear();
    auto addFormula = [&](int column, std::vector<uint8_t> result, std::vector<uint8_t> text) {
        // Each formula gets the 8-byte cached result and a STRING record given as a 2-byte
        // character count, an option byte (0 for one byte a character, 1 for UTF-16), then the
        // characters.
        CellBlock::Formula& formula = cells.emplace_back().Make<CellBlock::Formula>();
        formula.m_column = static_cast<uint16_t>(column);
        // An 8-byte result that ends in 0xFFFF is a tagged result: its first byte picks string,
        // boolean or error, and its third byte holds the value. Any other 8 bytes are read as a
        // double.
        std::copy(result.begin(), result.end(), formula.m_result);
        formula.m_formula = {0x03, 0x00, 0x1E, 0x01, 0x00}; // a size and the constant 1
        formula.m_string.m_bytes = text;
    };
    const double number = 95.96;
    std::vector<uint8_t> bits(8);
    std::memcpy(bits.data(), &number, 8);
    addFormula(0, bits, {});
    addFormula(1, {1, 0, 1, 0, 0, 0, 0xFF, 0xFF}, {});                                 // TRUE
    addFormula(2, {1, 0, 0, 0, 0, 0, 0xFF, 0xFF}, {});                                 // FALSE
    addFormula(3, {0, 0, 0, 0, 0, 0, 0xFF, 0xFF}, {5, 0, 0, 'a', 'b', 'c', 'd', 'e'}); // odd length
    addFormula(4, {0, 0, 0, 0, 0, 0, 0xFF, 0xFF}, {2, 0, 1, 0x42, 0x01, 'x', 0});      // "łx"
    addFormula(5, {2, 0, 7, 0, 0, 0, 0xFF, 0xFF}, {});                                 // #DIV/0!
    // Offsets must be recomputed after the cells were swapped and before sizes are taken.
    // Otherwise the index and bound-sheet positions would point into the old layout.
    workbook.UpdateStreamOffsets();
    // The stream is the globals followed by each sheet, so its size is the sum of their record
    // sizes. The write must report exactly that many bytes.
    size_t total = static_cast<size_t>(workbook.Globals().ComputeRecordSize());
    for (Worksheet& sheet : workbook.SheetRecords())
        total += static_cast<size_t>(sheet.ComputeRecordSize());
    std::vector<unsigned char> stream(total);
    ASSERT_EQ(static_cast<size_t>(workbook.WriteWorkbookStream(stream.data())), total);

    CXlsWorkbook loaded;
    ASSERT_TRUE(loaded.LoadFromStream(stream.data(), stream.size()));
    CXlsWorksheet* sheet = loaded.SheetAt(0);
    EXPECT_EQ(sheet->CellAt(0, 0)->GetDouble(), 95.96);
    // Boolean results load as int cells: TRUE as 1, and FALSE as an int 0, not an empty cell.
    EXPECT_EQ(sheet->CellAt(0, 1)->GetInt(), 1);
    EXPECT_EQ(sheet->CellAt(0, 2)->ValueKind(), CXlsCell::kindInt);
    EXPECT_EQ(sheet->CellAt(0, 2)->GetInt(), 0);
    ASSERT_NE(sheet->CellAt(0, 3)->TextPointer(), nullptr);
    EXPECT_STREQ(sheet->CellAt(0, 3)->TextPointer(), "abcde") << "the STRING record's odd last byte is kept";
    EXPECT_EQ(Name16(sheet->CellAt(0, 4)->WideTextPointer()), u"łx");
    // An error result gives no value, so the cell loads empty.
    EXPECT_EQ(sheet->CellAt(0, 5)->ValueKind(), CXlsCell::kindEmpty);
}

// ---- files ----

TEST(XlsWorkbookFiles, SavedWorkbookLoadsBackCellForCell)
{
    const std::string path = TempPath("round.xls");
    {
        CXlsWorkbook workbook;
        workbook.CreateNew(2);
        CXlsWorksheet* sheet = workbook.SheetAt(0);
        sheet->CellAt(0, 0)->SetWideText(u"Zażółć gęślą jaźń");
        sheet->CellAt(0, 1)->SetText("Nazwa");
        // Holds two non-ASCII Windows-1250 bytes, which the save turns into UTF-16 text.
        sheet->CellAt(0, 2)->SetText("Warto\x9C\xE6"); // Windows-1250 "Wartość"
        sheet->CellAt(1, 0)->SetInt(-42);
        sheet->CellAt(1, 1)->SetDouble(2.25);
        sheet->CellAt(1, 2)->SetDouble(0.123);
        sheet->CellAt(1, 3)->SetInt(1000000000);
        // 2998 texts make a sheet of 3000 rows with many row blocks and many shared strings.
        for (int r = 2; r < 3000; ++r)
            sheet->CellAt(r, 1)->SetWideText(
                (u"Wiersz " + std::u16string(1, static_cast<char16_t>(u'A' + r % 26))).c_str());
        // 20000 characters of ł take 40000 bytes as UTF-16, far more than one record can hold, so
        // the text must span continued records and load whole.
        workbook.SheetAt(1)->CellAt(4, 7)->SetWideText(std::u16string(20000, u'ł').c_str());
        ASSERT_TRUE(workbook.SaveToFile(path.c_str()));
    }
    {
        CXlsWorkbook loaded;
        ASSERT_TRUE(loaded.LoadFromFile(path.c_str()));
        ASSERT_EQ(loaded.SheetCount(), 2);
        EXPECT_STREQ(loaded.GetSheetName(1), "Sheet2");
        CXlsWorksheet* sheet = loaded.SheetAt(0);
        EXPECT_EQ(sheet->RowCount(), 3000);
        // The widest row written is row 1, with columns 0 to 3, so 4 columns come back.
        EXPECT_EQ(sheet->ColumnCount(), 4);
        EXPECT_EQ(std::u16string(sheet->CellAt(0, 0)->WideTextPointer()), u"Zażółć gęślą jaźń");
        EXPECT_STREQ(sheet->CellAt(0, 1)->TextPointer(), "Nazwa");
        ASSERT_NE(sheet->CellAt(0, 2)->WideTextPointer(), nullptr) << "Polish 8-bit text was stored as UTF-16";
        EXPECT_EQ(std::u16string(sheet->CellAt(0, 2)->WideTextPointer()), u"Wartość");
        EXPECT_EQ(sheet->CellAt(1, 0)->ValueKind(), CXlsCell::kindInt);
        EXPECT_EQ(sheet->CellAt(1, 0)->GetInt(), -42);
        EXPECT_EQ(sheet->CellAt(1, 1)->GetDouble(), 2.25);
        EXPECT_EQ(sheet->CellAt(1, 2)->GetDouble(), 0.123);
        EXPECT_EQ(sheet->CellAt(1, 3)->GetDouble(), 1000000000.0);
        // Written one byte a character, plain letters come back as 8-bit text.
        EXPECT_EQ(std::string(sheet->CellAt(2999, 1)->TextPointer()), "Wiersz " + std::string(1, 'A' + 2999 % 26));
        // Cells never set in a grown row load empty.
        EXPECT_EQ(sheet->CellAt(2, 0)->ValueKind(), CXlsCell::kindEmpty);
        CXlsWorksheet* second = loaded.SheetAt(1);
        EXPECT_EQ(std::u16string(second->CellAt(4, 7)->WideTextPointer()), std::u16string(20000, u'ł'));
    }
    std::remove(path.c_str());
}

TEST(XlsWorkbookFiles, SavingAgainReplacesTheFile)
{
    const std::string path = TempPath("again.xls");
    {
        CXlsWorkbook workbook;
        workbook.CreateNew(1);
        for (int r = 0; r < 500; ++r)
            workbook.SheetAt(0)->CellAt(r, 0)->SetWideText(u"długi tekst w wielu wierszach");
        ASSERT_TRUE(workbook.SaveToFile(path.c_str()));
        // The second workbook is much smaller than the first. Leftover bytes from the first save
        // would show up as extra rows.
        workbook.CreateNew(1);
        workbook.SheetAt(0)->CellAt(0, 0)->SetText("krotki");
        ASSERT_TRUE(workbook.SaveToFile(path.c_str()));
        {
            // The constructor taking a path loads the file. The inner block closes it before the
            // file is removed.
            CXlsWorkbook loaded(path.c_str());
            ASSERT_EQ(loaded.SheetCount(), 1);
            EXPECT_EQ(loaded.SheetAt(0)->RowCount(), 1);
            EXPECT_STREQ(loaded.SheetAt(0)->CellAt(0, 0)->TextPointer(), "krotki");
        }
    }
    std::remove(path.c_str());
}

TEST(XlsWorkbookFiles, SaveThatCannotWriteAnswersFalse)
{
    CXlsWorkbook workbook;
    workbook.CreateNew(1);
    workbook.SheetAt(0)->CellAt(0, 0)->SetWideText(u"x");
    EXPECT_FALSE(workbook.SaveToFile("no_such_folder_xlswb/out.xls"));
    // A failed save leaves no container open for a later save to reuse.
    EXPECT_FALSE(workbook.SaveToOpenFile()) << "no file is open after a failed save";
    EXPECT_FALSE(workbook.SaveToFile(nullptr));
#ifndef _WIN32
    // Every write to /dev/full fails: the save must not be reported done.
    EXPECT_FALSE(workbook.SaveToFile("/dev/full"));
#endif
    CXlsWorkbook empty;
    // Never `CreateNew`: a workbook with no sheets is refused. The remove clears any file a save
    // might have left.
    EXPECT_FALSE(empty.SaveToFile(TempPath("empty.xls").c_str())) << "a workbook without sheets";
    std::remove(TempPath("empty.xls").c_str());
}

namespace
{
std::vector<char> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as bytes. A missing file gives an empty vector.
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool MakeFolder(const std::string& path)
{
#ifdef _WIN32
    // True only when the folder was created, so the test stops if the name was already taken.
    return _mkdir(path.c_str()) == 0;
#else
    return mkdir(path.c_str(), 0755) == 0;
#endif
}
} // namespace

TEST(XlsWorkbookFiles, RefusedSaveLeavesTheFileAtThePathAsItWas)
{
    const std::string path = TempPath("kept.xls");
    {
        // Closed again at the end of the block: Windows replaces no file held open.
        CXlsWorkbook workbook;
        workbook.CreateNew(1);
        for (int r = 0; r < 3000; ++r)
            workbook.SheetAt(0)->CellAt(r, 0)->SetWideText(u"pozycja przedmiaru ż");
        // 3000 rows give a file of over 20000 bytes to compare against, byte for byte, after each
        // refused save.
        ASSERT_TRUE(workbook.SaveToFile(path.c_str()));
        EXPECT_EQ(workbook.LastSaveError(), CXlsWorkbook::saveDone);
    }
    const std::vector<char> before = FileBytes(path);
    ASSERT_GT(before.size(), 20000u);

    // A workbook without sheets is refused before anything is written.
    CXlsWorkbook empty;
    EXPECT_FALSE(empty.SaveToFile(path.c_str()));
    EXPECT_EQ(empty.LastSaveError(), CXlsWorkbook::saveNoSheets);
    // The refusal happens before any file is opened, so the old bytes stand.
    EXPECT_EQ(FileBytes(path), before);

    // The new file cannot be written beside the old one (a folder holds its name).
    const std::string beside = path + ".saving~";
    ASSERT_TRUE(MakeFolder(beside));
    CXlsWorkbook other;
    other.CreateNew(1);
    other.SheetAt(0)->CellAt(0, 0)->SetText("inny");
    EXPECT_FALSE(other.SaveToFile(path.c_str()));
    EXPECT_EQ(other.LastSaveError(), CXlsWorkbook::saveCannotWrite);
    // The target keeps its old bytes when the file beside it cannot be written.
    EXPECT_EQ(FileBytes(path), before);
    // Both calls try to remove the folder so that no later save finds its name taken.
    std::remove(beside.c_str());
#ifdef _WIN32
    _rmdir(beside.c_str());
#else
    rmdir(beside.c_str());
#endif

    // A save into a folder that does not exist says why.
    EXPECT_FALSE(other.SaveToFile("no_such_folder_xlswb/out.xls"));
    EXPECT_EQ(other.LastSaveError(), CXlsWorkbook::saveCannotWrite);

    // Once it can, the save replaces the file, with nothing left beside it.
    ASSERT_TRUE(other.SaveToFile(path.c_str()));
    EXPECT_EQ(other.LastSaveError(), CXlsWorkbook::saveDone);
    // A successful save leaves no file under the name beside the target.
    EXPECT_FALSE(std::ifstream(beside).is_open());
    {
        CXlsWorkbook loaded(path.c_str());
        ASSERT_EQ(loaded.SheetCount(), 1);
        EXPECT_STREQ(loaded.SheetAt(0)->CellAt(0, 0)->TextPointer(), "inny");
    }
    // After a successful save the container stays open on the file, so saving again without a path
    // works.
    EXPECT_TRUE(other.SaveToOpenFile()) << "the container stays open on the saved file";
    std::remove(path.c_str());
}

// The save writes its stream straight from the cells; it must be the stream of the records.
TEST(XlsWorkbookFiles, SavedStreamIsTheStreamOfTheRecords)
{
    CXlsWorkbook workbook;
    workbook.CreateNew(4);
    CXlsWorksheet* sheet = workbook.SheetAt(0);
    // Every 50th row jumps ahead by 40, leaving empty stretches that give row blocks without rows.
    // Each row mixes wide and narrow texts, ints, doubles and ints too large for RK.
    for (int r = 0; r < 700; r += (r % 50 == 49) ? 40 : 1)
    { // some empty blocks between
        sheet->CellAt(r, 0)->SetWideText(
            (u"wiersz \u017c " + std::u16string(1, static_cast<char16_t>(u'a' + r % 26))).c_str());
        sheet->CellAt(r, 2)->SetText(r % 3 ? "Warto\x9C\xE6" : "caf\xE9");
        sheet->CellAt(r, 3)->SetInt(r);
        sheet->CellAt(r, 4)->SetInt(r * 7);
        sheet->CellAt(r, 5)->SetDouble(r + 0.25);
        sheet->CellAt(r, 6)->SetDouble(r / 3.0);
        sheet->CellAt(r, 7)->SetInt(r % 5 ? 1000000000 : 12);
        if (r % 7 == 0)
            sheet->CellAt(r, 9)->SetWideText(
                std::u16string(static_cast<size_t>(300 + r * 11 % 9000), r % 2 ? u'\u0105' : u'x').c_str());
    }
    workbook.SheetAt(1)->CellAt(3, 200)->SetDouble(95.96);
    workbook.SheetAt(1)->CellAt(3, 201)->SetDouble(1.5);
    workbook.SheetAt(1)->CellAt(64, 1)->SetWideText(u"x");
    // Sheet 3 is grown without any value, and sheet 2 gets a wide name.
    workbook.SheetAt(3)->CellAt(10, 10); // grown, no value
    ASSERT_TRUE(workbook.RenameSheet(2, u"Arkusz \u0142\u0105k"));

    const std::string path = TempPath("same.xls");
    ASSERT_TRUE(workbook.SaveToFile(path.c_str()));
    std::vector<unsigned char> saved;
    {
        CCompoundDocument document;
        ASSERT_TRUE(document.Open(path.c_str(), CBlockFile::modeRead));
        // Reads back only the Workbook stream from the compound file, for comparison with the
        // in-memory build.
        ASSERT_EQ(document.ReadStream("Workbook", saved), CCompoundDocument::CD_DONE);
    }
    std::vector<unsigned char> records;
    ASSERT_TRUE(workbook.BuildWorkbookStream(records));
    ASSERT_EQ(saved.size(), records.size());
    // A per-byte assert reports the first offset where the two streams differ.
    for (size_t i = 0; i < saved.size(); ++i)
        ASSERT_EQ(saved[i], records[i]) << "first difference at byte " << i;
    std::remove(path.c_str());
}

namespace
{
uint64_t Fnv64(const std::vector<unsigned char>& bytes)
{
    // The 64-bit FNV-1a hash: XOR each byte into the hash, then multiply by the FNV prime.
    uint64_t hash = 0xCBF29CE484222325ull;
    for (unsigned char b : bytes)
        hash = (hash ^ b) * 0x100000001B3ull;
    return hash;
}

// The take-off-shaped sheet of bench/workbook_bench.cpp: rows x 6 texts with Polish letters.
void FillTakeoffRows(CXlsWorkbook& workbook, int rows)
{
    CXlsWorksheet* sheet = workbook.SheetAt(0);
    // Widens ASCII text one character at a time into UTF-16.
    auto text = [](const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); };
    for (int r = 0; r < rows; ++r)
    {
        const std::string n = std::to_string(r);
        sheet->CellAt(r, 0)->SetWideText(text(n).c_str());
        sheet->CellAt(r, 1)->SetWideText((u"\u015aciana zewn\u0119trzna \u017c\u00f3\u0142ta nr " + text(n)).c_str());
        sheet->CellAt(r, 2)->SetWideText(
            (u"Pow. \u0142\u0105czna, pi\u0119tro " + text(std::to_string(r % 4))).c_str());
        sheet->CellAt(r, 3)->SetWideText(text("2.5*" + n + "+0.75").c_str());
        sheet->CellAt(r, 4)->SetWideText(text(std::to_string(r * 2) + ".50").c_str());
        sheet->CellAt(r, 5)->SetWideText(u"m\u00b2");
    }
}

// Every form a cell run takes: MULRK runs of ints and of doubles broken by a value of
// another form, lone RKs, NUMBERs, texts of both widths, gaps and empty blocks, sheets.
void FillMixedCells(CXlsWorkbook& workbook, int rows)
{
    // Appends a second, wide-named sheet at index 1. The cells below go on sheet 0.
    workbook.AddSheet(u"Liczby \u0142");
    CXlsWorksheet* sheet = workbook.SheetAt(0);
    // When r%64 is 40 the row jumps by 50, leaving gaps and empty blocks between runs.
    for (int r = 3; r < rows; r += (r % 64 == 40) ? 50 : 1)
    {
        sheet->CellAt(r, 1)->SetInt(r);
        // Every 9th row puts an int too large for RK in column 2, which breaks the int run. In the
        // same way, every 5th row puts r/7.0 in column 5, breaking the double run.
        sheet->CellAt(r, 2)->SetInt(r % 9 ? r * 3 : 600000000);
        sheet->CellAt(r, 3)->SetInt(-r);
        sheet->CellAt(r, 4)->SetDouble(r / 4.0);
        sheet->CellAt(r, 5)->SetDouble(r % 5 ? r + 0.01 : r / 7.0);
        sheet->CellAt(r, 6)->SetDouble(1e300 / (r + 1));
        if (r % 3)
            sheet->CellAt(r, 7)->SetText(r % 2 ? "Warto\x9C\xE6" : "m2");
        // Every 11th row sets an empty wide text, which makes no record. Column 10 is filled every
        // 13th row, after the always-empty column 9.
        sheet->CellAt(r, 8)->SetWideText(r % 11 ? u"\u017c\u00f3\u0142w" : u"");
        if (r % 13 == 0)
            sheet->CellAt(r, 10)->SetInt(r);
    }
    // Column 255 is the last column of a sheet.
    workbook.SheetAt(1)->CellAt(0, 255)->SetDouble(95.96);
    workbook.SheetAt(1)->CellAt(1, 0)->SetInt(7);
}
} // namespace

// The bytes these sheets were saved as, before the cell runs were planned in one place:
// the files must stay the same byte for byte, and the save's stream that of the records.
TEST(XlsWorkbookFiles, SavedFilesOfKnownSheetsKeepTheirBytes)
{
    struct Case
    {
        const char* name;
        void (*fill)(CXlsWorkbook&, int);
        int rows;
        size_t size;
        uint64_t hash;
    };
    // The expected file size and FNV-1a hash pin each saved file's exact bytes.
    const Case cases[] = {
        // The benchmark's sheets of 60,000 and 65,536 rows are held to their bytes by
        // bench/workbook_bench.py (too slow for every run under the sanitizers).
        {"takeoff_1k", FillTakeoffRows, 1000, 203776, 0x920A1C2C4508CDDCull},
        {"mixed_3000", FillMixedCells, 3000, 89600, 0x30560997C663E795ull},
    };
    for (const Case& c : cases)
    {
        CXlsWorkbook workbook;
        workbook.CreateNew(1);
        c.fill(workbook, c.rows);
        const std::string path = TempPath(c.name);
        ASSERT_TRUE(workbook.SaveToFile(path.c_str())) << c.name;
        std::vector<unsigned char> file;
        {
            std::ifstream in(path, std::ios::binary);
            file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        std::vector<unsigned char> saved;
        {
            CCompoundDocument document;
            ASSERT_TRUE(document.Open(path.c_str(), CBlockFile::modeRead));
            ASSERT_EQ(document.ReadStream("Workbook", saved), CCompoundDocument::CD_DONE);
        }
        // The file is removed before the checks, so a failed expectation leaves no file behind.
        std::remove(path.c_str());
        EXPECT_EQ(file.size(), c.size) << c.name;
        EXPECT_EQ(Fnv64(file), c.hash) << c.name;

        std::vector<unsigned char> records;
        ASSERT_TRUE(workbook.BuildWorkbookStream(records)) << c.name;
        ASSERT_EQ(saved.size(), records.size()) << c.name;
        // Besides its pinned bytes, the saved stream must equal the stream built from the records.
        EXPECT_TRUE(saved == records) << c.name;
    }
}

TEST(XlsWorkbookFiles, LoadRefusesFilesThatAreNotWorkbooks)
{
    CXlsWorkbook workbook;
    EXPECT_FALSE(workbook.LoadFromFile("no_such_file_xlswb.xls"));
    // A missing file and a null path are both refused.
    EXPECT_FALSE(workbook.LoadFromFile(nullptr));

    const std::string text = TempPath("text.xls");
    {
        std::ofstream out(text, std::ios::binary);
        out << std::string(2048, 'x');
    }
    EXPECT_FALSE(workbook.LoadFromFile(text.c_str()));
    // A failed load leaves the workbook with no sheets.
    EXPECT_EQ(workbook.SheetCount(), 0);
    std::remove(text.c_str());

    const std::string other = TempPath("other.xls");
    {
        CCompoundDocument document;
        ASSERT_TRUE(document.Create(other.c_str()));
        // A valid compound file whose only stream has another name must still be refused, since
        // the loader looks for "Workbook".
        ASSERT_EQ(document.MakeStream("Book"), CCompoundDocument::CD_DONE);
        const std::vector<unsigned char> bytes(100, 7);
        ASSERT_EQ(document.WriteStream("Book", bytes), CCompoundDocument::CD_DONE);
    }
    EXPECT_FALSE(workbook.LoadFromFile(other.c_str())) << "no stream \"Workbook\"";
    EXPECT_EQ(workbook.SheetCount(), 0);
    std::remove(other.c_str());
}

#if WCHAR_MAX == 0xFFFF
// Only built where `wchar_t` is 16 bits, so the `wchar_t` text passes straight through as UTF-16.
TEST(XlsCellValues, PlatformWideStringsAreUtf16)
{
    CXlsCell cell;
    cell.SetWideText(L"Warto\u015B\u0107");
    ASSERT_EQ(cell.ValueKind(), CXlsCell::kindWideText);
    EXPECT_EQ(std::u16string(cell.WideTextPointer()), u"Wartość");
}
#endif
