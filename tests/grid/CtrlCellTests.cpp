// Reading and writing cells through the grid object, without a window.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "UGCtrl.h"

namespace
{
// Checks the grid object's cell reads and writes without a window. ReadCell builds a cell in
// layers: the column default, then the stored cell, then its format object, then its style cell.
// WriteCell checks the range and passes the cell to the column's data source. HookGrid logs which
// coordinates reach the read and write hooks, and UpperFormat overwrites text so a test can see
// that the format step ran. The three fill colours differ, so the colour a read returns shows
// which layer won, and every test builds its own grid.
const COLORREF kColumnFill = RGB(1, 2, 3);
const COLORREF kStoredFill = RGB(4, 5, 6);
const COLORREF kStyleFill = RGB(7, 8, 9);

// Records which cells reached the program's read and write hooks.
class HookGrid : public CUGCtrl
{
public:
    // Each hook call appends the coordinates the grid passed in, so a test can check both how many
    // reads happened and which column number the hook was given.
    void OnCellRead(int column, int row, CUGCell* cell) override { reads.emplace_back(column, row); }
    void OnCellWrite(int column, int row, CUGCell* cell) override { writes.emplace_back(column, row); }
    // Tests clear these vectors before counting, because setting up the grid can already trigger
    // hook calls.
    std::vector<std::pair<int, int>> reads;
    std::vector<std::pair<int, int>> writes;
};

// Replaces any text with the fixed string "formatted", so the text of a read shows whether
// ApplyFormat ran and in what order.
class UpperFormat : public CUGCellFormat
{
public:
    void ApplyFormat(CUGCell* cell) override { cell->SetString("formatted"); }
};

// Sizes the grid before any cell is used; the range tests below depend on these counts, since
// writes one row past the count are treated differently from writes further out.
void MakeGrid(CUGCtrl& grid, int columns, int rows)
{
    grid.SetColumnCount(columns, 0);
    grid.SetRowCount(rows, 0);
}
} // namespace

// Each layer of the read chain wins over the one before it.
TEST(GridReadChain, EachLayerWinsOverTheOneBefore)
{
    // One style cell is shared by every case, but only the cases with useStyle attach it to the
    // stored cell.
    CUGCell style;
    style.SetFillColor(kStyleFill);
    struct Case
    {
        const char* name;
        bool storeFill;
        bool useStyle;
        COLORREF expected;
    };
    // Each case turns the stored fill and the style cell on or off, and names the fill colour the
    // full read must return.
    const Case cases[] = {
        {"column default only", false, false, kColumnFill},
        {"stored cell without fill keeps the default", false, false, kColumnFill},
        {"stored fill wins over the default", true, false, kStoredFill},
        {"style cell wins over the stored fill", true, true, kStyleFill},
        {"style cell wins over the default", false, true, kStyleFill},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new grid for each case keeps the previous case's stored cell and column default from
        // leaking into the next read.
        CUGCtrl grid;
        MakeGrid(grid, 3, 3);
        CUGCell columnDefault;
        columnDefault.SetFillColor(kColumnFill);
        ASSERT_EQ(0, grid.SetColumnDefaultCell(1, &columnDefault));
        CUGCell stored;
        stored.SetPropertyMask(0); // a new cell carries default properties
        stored.SetString("x");
        if (c.storeFill)
            stored.SetFillColor(kStoredFill);
        if (c.useStyle)
            stored.SetStyleCell(&style);
        // Column 1 is the column whose default was set, so the default layer always sits under
        // this stored cell.
        ASSERT_EQ(0, grid.WriteCell(1, 2, &stored));
        CUGCell read;
        EXPECT_EQ(0, grid.ReadCell(1, 2, &read));
        // The fill property is present in every case, even when the stored cell has none, because
        // the column default supplies it.
        EXPECT_TRUE(read.TestProperty(CELLPROP_FILLCOLOR));
        EXPECT_EQ(c.expected, read.GetFillColor());
        // The text comes only from the stored cell; neither the default nor the style cell sets
        // text, so "x" survives every layering.
        EXPECT_STREQ("x", read.GetDisplayText());
    }
}

TEST(GridReadChain, RowsPastTheCountReadDefaultsOnlyWithoutTheHook)
{
    HookGrid grid;
    MakeGrid(grid, 2, 2);
    grid.reads.clear(); // the first current cell was read for its cell type
    CUGCell columnDefault;
    columnDefault.SetFillColor(kColumnFill);
    grid.SetColumnDefaultCell(0, &columnDefault);
    CUGCell stored;
    stored.SetString("past");
    // One row past the end may be written; it is not read until counted.
    ASSERT_EQ(0, grid.WriteCell(0, 2, &stored));
    CUGCell read;
    // The caller's cell starts with text, to prove that the read replaces it rather than leaving
    // old properties in place.
    read.SetString("stale");
    EXPECT_EQ(0, grid.ReadCell(0, 2, &read));
    // Row 2 is past the count of 2, so the read answers 0 but gives only the column default: no
    // stored text and no hook call.
    EXPECT_FALSE(read.TestProperty(CELLPROP_TEXT));
    EXPECT_EQ(kColumnFill, read.GetFillColor());
    EXPECT_TRUE(grid.reads.empty());

    // Once row 2 is counted, the earlier write shows up and the read hook runs exactly once.
    grid.SetRowCount(3, 0);
    EXPECT_EQ(0, grid.ReadCell(0, 2, &read));
    EXPECT_STREQ("past", read.GetDisplayText());
    ASSERT_EQ(1u, grid.reads.size());
}

TEST(GridReadChain, HookSeesTheDataSourceColumn)
{
    HookGrid grid;
    MakeGrid(grid, 3, 1);
    grid.reads.clear(); // the first current cell was read for its cell type
    // Grid column 2 is mapped to data-source column 7.
    grid.SetDataSourceColumn(2, 7);
    CUGCell read;
    grid.ReadCell(2, 0, &read);
    // Column -1 is a side heading; it reaches the hook unchanged, while mapped column 2 arrives as
    // 7.
    grid.ReadCell(-1, 0, &read);
    const std::vector<std::pair<int, int>> expected{{7, 0}, {-1, 0}};
    EXPECT_EQ(expected, grid.reads);
}

TEST(GridReadChain, HeadingThemeParts)
{
    CUGCtrl grid;
    MakeGrid(grid, 2, 2);
    // Two heading rows and two side columns make rows -2 and -1 and columns -2 and -1 readable.
    grid.SetTopHeadingRowCount(2);
    grid.SetSideHeadingColumnCount(2);
    struct Case
    {
        int column, row, part;
    };
    // A part of 0 in the table stands for "expect the heading default's part". For example,
    // (-2,-2) expects 32 because the outer row's part beats the outer column's 64.
    const Case cases[] = {
        {0, -2, 32},  // outermost heading row
        {-2, -2, 32}, // corner: the row wins
        {0, -1, 0},   // inner heading row: the heading default's part
        {-2, 0, 64},  // outermost side column
        {-1, 0, 0},   {-2, -1, 64},
    };
    CUGCell headingDefault;
    grid.GetHeadingDefaultCell(&headingDefault);
    // Ensures the default's part is neither 32 nor 64, so the rows that expect the default cannot
    // pass by coincidence.
    ASSERT_NE(32, headingDefault.GetThemePart());
    ASSERT_NE(64, headingDefault.GetThemePart());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.column << "," << c.row);
        CUGCell read;
        grid.ReadCell(c.column, c.row, &read);
        EXPECT_EQ(c.part ? c.part : headingDefault.GetThemePart(), read.GetThemePart());
    }
}

TEST(GridReadChain, FormatObjectRunsBeforeTheStyleCell)
{
    CUGCtrl grid;
    MakeGrid(grid, 1, 1);
    UpperFormat format;
    CUGCell stored;
    stored.SetString("raw");
    // The stored cell keeps only a pointer to the format object, and the grid later calls
    // ApplyFormat on it during ReadCell.
    stored.SetFormatObject(&format);
    grid.WriteCell(0, 0, &stored);
    CUGCell read;
    grid.ReadCell(0, 0, &read);
    // The format object replaced the stored "raw" text during the read.
    EXPECT_STREQ("formatted", read.GetDisplayText());

    CUGCell style;
    style.SetString("styled");
    // The same stored cell, now also carrying a style cell, is written again over the first write.
    stored.SetStyleCell(&style);
    grid.WriteCell(0, 0, &stored);
    grid.ReadCell(0, 0, &read);
    // The style cell's text beats the formatted text, so the style layer is applied after the
    // format object.
    EXPECT_STREQ("styled", read.GetDisplayText());
}

TEST(GridWrites, RangeOfWrites)
{
    HookGrid grid;
    MakeGrid(grid, 2, 2);
    grid.reads.clear(); // the first current cell was read for its cell type
    grid.SetTopHeadingRowCount(1);
    grid.SetSideHeadingColumnCount(1);
    CUGCell cell;
    cell.SetString("w");
    struct Case
    {
        int column, row, answer;
    };
    // An answer of 0 means written and 1 means refused. Row 2 equals the row count of 2 and is
    // accepted, row 3 is not; with one heading row and one side column, (-1,-1) is accepted but -2
    // in either direction is refused.
    const Case cases[] = {
        {2, 0, 1}, // the column count
        {0, 2, 0}, // the row count: the source grows the row
        {0, 3, 1}, // beyond it
        {-1, -1, 0}, {-2, 0, 1}, {0, -2, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.column << "," << c.row);
        grid.writes.clear();
        EXPECT_EQ(c.answer, grid.WriteCell(c.column, c.row, &cell));
        // The write hook runs only for accepted writes, once each.
        EXPECT_EQ(c.answer == 0 ? 1u : 0u, grid.writes.size());
    }
    // The refused column write stored nothing anywhere.
    EXPECT_EQ(1, grid.ReadStoredCell(2, 0, &cell));
    // The memory source, reached directly, holds nothing at (2,0) either.
    EXPECT_EQ(1, grid.m_GI->m_CUGMem->ReadCell(2, 0, &cell));
}

TEST(GridWrites, HookSeesTheGridColumnAndSourceTheDataSourceColumn)
{
    HookGrid grid;
    MakeGrid(grid, 2, 1);
    grid.SetDataSourceColumn(1, 5);
    CUGCell cell;
    cell.SetString("five");
    ASSERT_EQ(0, grid.WriteCell(1, 0, &cell));
    ASSERT_EQ(1u, grid.writes.size());
    // The hook gets the grid column 1, not the data-source column 5.
    EXPECT_EQ(1, grid.writes[0].first);
    CUGCell read;
    // The memory source stored the cell under data-source column 5.
    EXPECT_EQ(0, grid.m_GI->m_CUGMem->ReadCell(5, 0, &read));
    EXPECT_STREQ("five", read.GetDisplayText());
}

TEST(GridWrites, DeleteRangeAndCopy)
{
    CUGCtrl grid;
    MakeGrid(grid, 3, 3);
    CUGCell cell;
    cell.SetString("r");
    // The answer counts refused cells: columns 1 to 3 in rows 1 to 2 give two cells in column 3,
    // which is outside.
    EXPECT_EQ(2, grid.WriteCellRange(1, 1, 3, 2, &cell)); // column 3 is outside, in two rows
    // Columns 0 to 1 in rows 3 to 4: row 3, one past the end, is accepted, and row 4 is refused in
    // both columns, giving 2.
    EXPECT_EQ(2, grid.WriteCellRange(0, 3, 1, 4, &cell)); // row 4 is two past the end
    CString text;
    EXPECT_EQ(0, grid.CopyCellText(2, 1, &text));
    EXPECT_STREQ("r", (const char*)text);
    // The first pair is the destination and the second the source: the "r" stored at (1,1) is
    // copied to (0,0).
    EXPECT_EQ(0, grid.CopyStoredCell(0, 0, 1, 1));
    EXPECT_STREQ("r", grid.GetCellText(0, 0));
    // The source (0,2) was never written, so the copy answers 1.
    EXPECT_EQ(1, grid.CopyStoredCell(0, 0, 0, 2)); // nothing stored there
    EXPECT_EQ(0, grid.DeleteCellValue(0, 0));
    // After the delete, GetCellText gives null while CopyCellText below gives an empty string for
    // the same cell.
    EXPECT_EQ(nullptr, grid.GetCellText(0, 0));
    // Column 3 is outside a 3-column grid, so the delete answers 1.
    EXPECT_EQ(1, grid.DeleteCellValue(3, 0));
    EXPECT_EQ(0, grid.CopyCellText(0, 0, &text));
    EXPECT_STREQ("", (const char*)text);
}

TEST(GridText, NumberCellsReadFormatted)
{
    CUGCtrl grid;
    MakeGrid(grid, 1, 1);
    EXPECT_EQ(0, grid.SetCellNumber(0, 0, 2.5));
    // The text is compared with a cell holding the same number, so the test does not depend on the
    // exact number format.
    CUGCell number;
    number.SetNumberValue(2.5);
    CString text;
    grid.CopyCellText(0, 0, &text);
    EXPECT_STREQ(number.GetDisplayText(), (const char*)text);
    EXPECT_STREQ(number.GetDisplayText(), grid.GetCellText(0, 0));
}

TEST(GridSetters, KeepOnlyStoredProperties)
{
    CUGCtrl grid;
    MakeGrid(grid, 2, 2);
    CUGCell columnDefault;
    columnDefault.SetFillColor(kColumnFill);
    grid.SetColumnDefaultCell(0, &columnDefault);
    ASSERT_EQ(0, grid.SetCellForeColor(0, 0, RGB(9, 9, 9)));
    ASSERT_EQ(0, grid.SetCellText(0, 0, "t"));
    CUGCell stored;
    ASSERT_EQ(0, grid.ReadStoredCell(0, 0, &stored));
    // The data-type bit is masked off, so the check holds whether or not the setters mark it; the
    // setters stored only text and fore colour, not the column's fill.
    EXPECT_EQ(CELLPROP_TEXT | CELLPROP_FORECOLOR, stored.GetPropertyMask() & ~CELLPROP_DATATYPE);
    EXPECT_FALSE(stored.TestProperty(CELLPROP_FILLCOLOR));
    EXPECT_EQ(RGB(9, 9, 9), stored.GetForeColor());
    // The full read still shows the column's fill.
    CUGCell read;
    grid.ReadCell(0, 0, &read);
    // The column's fill is still merged in by the full ReadCell, just not stored.
    EXPECT_EQ(kColumnFill, read.GetFillColor());
}

// A setter answers 0 whatever its write did: outside the grid nothing is
// stored, and a source that stores nothing is not asked what it thinks.
TEST(GridSetters, AnswerZeroWhateverTheWriteDid)
{
    // An empty subclass keeps the base data source's behaviour, which answers -1 to WriteCell, as
    // checked below.
    class RefusingSource : public CUGDataSource
    {
    };
    RefusingSource source;
    CUGCtrl grid;
    MakeGrid(grid, 2, 2);
    // Column 2 is past the count, row 3 is two past the end, column -2 is left of the headings,
    // and (-1,-1) is the corner; every setter still answers 0.
    EXPECT_EQ(0, grid.SetCellText(2, 0, "no"));
    EXPECT_EQ(0, grid.SetCellAlignment(0, 3, 2));
    EXPECT_EQ(0, grid.SetCellFillColor(-2, 0, 0));
    EXPECT_EQ(0, grid.SetCellTypeAt(1, 1, 4));
    EXPECT_EQ(0, grid.SetCellBorderMask(-1, -1, 3));
    CUGCell stored;
    EXPECT_EQ(1, grid.m_GI->m_CUGMem->ReadCell(0, 3, &stored)) << "nothing written below the rows";
    EXPECT_EQ(1, grid.m_GI->m_CUGMem->ReadCell(-2, 0, &stored)) << "nothing written left of the headings";
    // Only the in-range setter at (1,1) actually stored something, its cell type index 4.
    EXPECT_EQ(0, grid.ReadStoredCell(1, 1, &stored));
    EXPECT_EQ(4, stored.GetCellTypeIndex());

    const int index = grid.AddDataSource(&source);
    ASSERT_GT(index, 0);
    // Column 0 now reads and writes through the refusing source instead of the memory source.
    ASSERT_EQ(0, grid.SetColumnDataSource(0, index));
    EXPECT_EQ(-1, source.WriteCell(0, 0, &stored));
    // The setter answers 0 even though the source answered -1 to the write.
    EXPECT_EQ(0, grid.SetCellText(0, 0, "kept nowhere"));
    // Nothing reads back, because the refusing source keeps nothing.
    EXPECT_EQ(nullptr, grid.GetCellText(0, 0));
}

TEST(GridStoredReads, OutOfRangeClearsTheCell)
{
    CUGCtrl grid;
    MakeGrid(grid, 1, 1);
    CUGCell cell;
    cell.SetString("old");
    cell.SetFillColor(kStoredFill);
    // Column 1 is outside a 1-column grid: the read answers 1 and also clears the caller's cell,
    // dropping its old text and fill.
    EXPECT_EQ(1, grid.ReadStoredCell(1, 0, &cell));
    EXPECT_EQ(0u, cell.GetPropertyMask());
    EXPECT_EQ(nullptr, cell.GetDisplayText());
}

TEST(GridJoins, OffsetsAndRanges)
{
    CUGCtrl grid;
    MakeGrid(grid, 4, 4);
    // Joins columns 1 to 2 in row 1.
    ASSERT_EQ(0, grid.JoinCells(1, 1, 2, 1));
    struct Case
    {
        int column, row, origin, columnOffset, rowOffset;
    };
    // The origin cell is marked with 1 and a column offset to the block's last column, +1; the
    // other cell has 0 and an offset back to the origin, -1.
    const Case two[] = {{1, 1, 1, 1, 0}, {2, 1, 0, -1, 0}};
    for (const Case& c : two)
    {
        CUGCell cell;
        grid.ReadStoredCell(c.column, c.row, &cell);
        // Start values of -5 show that GetJoinInfo writes all three outputs.
        int origin = -5, columnOffset = -5, rowOffset = -5;
        cell.GetJoinInfo(&origin, &columnOffset, &rowOffset);
        EXPECT_EQ(c.origin, origin);
        EXPECT_EQ(c.columnOffset, columnOffset);
        EXPECT_EQ(c.rowOffset, rowOffset);
    }

    // A second block covers columns 0 to 2 in rows 2 to 3.
    ASSERT_EQ(0, grid.JoinCells(0, 2, 2, 3));
    int column = 2, row = 3, lastColumn = -1, lastRow = -1;
    // Called with any cell of the block, here (2,3), it rewrites the in-out column and row to the
    // origin (0,2) and fills in the last cell (2,3).
    EXPECT_EQ(0, grid.GetJoinRange(&column, &row, &lastColumn, &lastRow));
    EXPECT_EQ(0, column);
    EXPECT_EQ(2, row);
    EXPECT_EQ(2, lastColumn);
    EXPECT_EQ(3, lastRow);

    column = 3;
    row = 3;
    // (3,3) lies in no join, so the answer is 2 and the outputs are not checked.
    EXPECT_EQ(2, grid.GetJoinRange(&column, &row, &lastColumn, &lastRow));
    column = 1;
    row = 3;
    EXPECT_EQ(0, grid.GetJoinOrigin(&column, &row));
    EXPECT_EQ(0, column);
    EXPECT_EQ(2, row);

    grid.EnableJoins(0);
    // With joins disabled, the range query answers 1 even for a joined cell.
    EXPECT_EQ(1, grid.GetJoinRange(&column, &row, &lastColumn, &lastRow));
    grid.EnableJoins(1);

    // Unjoining from a non-origin cell, (1,3), clears the whole block it belongs to and leaves the
    // other join in row 1 untouched.
    EXPECT_EQ(0, grid.UnjoinCells(1, 3));
    CUGCell cell;
    for (int r = 2; r <= 3; ++r)
        for (int c = 0; c <= 2; ++c)
        {
            grid.ReadStoredCell(c, r, &cell);
            EXPECT_FALSE(cell.TestProperty(CELLPROP_JOIN));
        }
    grid.ReadStoredCell(1, 1, &cell);
    EXPECT_TRUE(cell.TestProperty(CELLPROP_JOIN));
}

TEST(GridJoins, RefusedBlocks)
{
    CUGCtrl grid;
    MakeGrid(grid, 3, 3);
    // Reversed column order, reversed row order, column 3 or row 3 past a 3-by-3 grid, and heading
    // column -2 are all refused with 1.
    EXPECT_EQ(1, grid.JoinCells(2, 0, 1, 0));
    EXPECT_EQ(1, grid.JoinCells(0, 2, 0, 1));
    EXPECT_EQ(1, grid.JoinCells(0, 0, 3, 0));
    EXPECT_EQ(1, grid.JoinCells(0, 0, 0, 3));
    EXPECT_EQ(1, grid.JoinCells(-2, 0, 0, 0));
    CUGCell cell;
    // No refused join wrote anything, so (0,0) has no stored cell.
    EXPECT_EQ(1, grid.ReadStoredCell(0, 0, &cell)); // nothing was written
}

// Texts read one after another: nothing of one cell shows through in the next
// (a number's decimals, a text, a format), and a read asked for from inside
// another read's hook gets its own cell.
TEST(GridText, ReadsOneAfterAnotherShowOnlyTheirOwnCell)
{
    // Its read hook starts a second read of (0,0) while the read of (1,0) is still running; inner
    // keeps that nested read from starting again.
    class NestedGrid : public CUGCtrl
    {
    public:
        void OnCellRead(int column, int row, CUGCell*) override
        {
            if (column == 1 && row == 0 && !inner)
            {
                inner = true;
                CopyCellText(0, 0, &nested);
                inner = false;
            }
        }
        bool inner = false;
        CString nested;
    } grid;
    MakeGrid(grid, 3, 3);
    UpperFormat format;
    CUGCell columnDefault;
    columnDefault.SetString("default");
    // Column 2's default supplies text to every cell in that column that stores none.
    grid.SetColumnDefaultCell(2, &columnDefault);
    CUGCell number;
    number.SetNumberValue(2.5);
    // Three decimals turn 2.5 into text containing "500", which a later cell's text must not
    // inherit.
    number.SetDecimalCount(3);
    ASSERT_EQ(0, grid.WriteCell(0, 0, &number));
    ASSERT_EQ(0, grid.SetCellText(1, 0, "tekst"));
    CUGCell formatted;
    formatted.SetString("raw");
    formatted.SetFormatObject(&format);
    ASSERT_EQ(0, grid.WriteCell(0, 1, &formatted));
    ASSERT_EQ(0, grid.SetCellNumber(1, 1, 7));

    // A null expected text means "compare with what ReadCell displays", which covers numbers whose
    // format is not fixed; "" cases are empty cells read right after filled ones.
    struct Case
    {
        int column, row;
        const char* expected;
    } cases[] = {
        {0, 0, nullptr},   {1, 0, "tekst"}, {0, 2, ""},      {0, 1, "formatted"}, {1, 1, nullptr},
        {2, 0, "default"}, {1, 2, ""},      {0, 0, nullptr}, {2, 2, "default"},
    };
    CString text;
    for (const Case& c : cases)
    {
        // A fresh cell for each reference read, so the expected text cannot carry anything over
        // from the previous case.
        CUGCell fresh;
        grid.ReadCell(c.column, c.row, &fresh);
        const char* expected = c.expected ? c.expected : fresh.GetDisplayText();
        ASSERT_NE(nullptr, expected);
        EXPECT_EQ(0, grid.CopyCellText(c.column, c.row, &text));
        EXPECT_STREQ(expected, (const char*)text) << c.column << "," << c.row;
    }
    CUGCell first;
    grid.ReadCell(0, 0, &first);
    // The number cell kept its three decimals after all the other reads.
    EXPECT_NE(nullptr, std::strstr(first.GetDisplayText(), "500"));
    // The text read from inside the hook equals a direct read of (0,0), so the nested read did not
    // mix with the outer read of (1,0).
    EXPECT_STREQ(first.GetDisplayText(), (const char*)grid.nested);
}
