// The grid object's sizes, counts and options, without a window.
#include <gtest/gtest.h>

#include "UGCtrl.h"

namespace
{
// Top heading rows are addressed by negative numbers, -1 being the row next to the cells and
// -m_numberTopHdgRows the outermost, so the vector lists them from the cells outwards. Each query
// must return 0, and the -1 start shows up if a query leaves the height unset.
std::vector<int> TopHeadingHeights(CUGCtrl& grid)
{
    std::vector<int> heights;
    for (int row = -1; row >= -grid.m_GI->m_numberTopHdgRows; --row)
    {
        int h = -1;
        EXPECT_EQ(0, grid.QueryRowHeight(row, &h));
        heights.push_back(h);
    }
    return heights;
}

// The same walk for side heading columns: -1 is next to the cells, and each width comes from
// QueryColumnWidth, which must answer 0.
std::vector<int> SideHeadingWidths(CUGCtrl& grid)
{
    std::vector<int> widths;
    for (int column = -1; column >= -grid.m_GI->m_numberSideHdgCols; --column)
    {
        int w = -1;
        EXPECT_EQ(0, grid.QueryColumnWidth(column, &w));
        widths.push_back(w);
    }
    return widths;
}
} // namespace

// The heading default cell's border mask and text alignment are checked as the raw values the grid
// starts with.
TEST(GridSizes, NewGridIsEmptyWithOneSheetAndNoCurrentCell)
{
    CUGCtrl grid;
    EXPECT_EQ(0, grid.m_creationFailed);
    EXPECT_EQ(1, grid.GetSheetCount());
    EXPECT_EQ(0, grid.GetColumnCount());
    EXPECT_EQ(0, grid.GetRowCount());
    EXPECT_EQ(-1, grid.GetCurrentColumn());
    EXPECT_EQ(-1, grid.GetCurrentRow());
    EXPECT_EQ(20, grid.GetTopHeadingHeight());
    EXPECT_EQ(40, grid.GetSideHeadingWidth());
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), grid.GetVScrollBarWidth());
    EXPECT_EQ(GetSystemMetrics(SM_CYHSCROLL), grid.GetHScrollBarHeight());
    CUGCell heading;
    grid.GetHeadingDefaultCell(&heading);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), heading.GetFillColor());
    EXPECT_EQ(0x2000, heading.GetBorderMask());
    EXPECT_EQ(0x24, heading.GetTextAlignment());
}

// The limit is 32000 columns. 32001 and -1 are refused with 1 and leave the count at 32000.
TEST(GridSizes, CountLimitsAndTheFirstCurrentCell)
{
    CUGCtrl grid;
    EXPECT_EQ(0, grid.SetColumnCount(32000, 0));
    EXPECT_EQ(32000, grid.GetColumnCount());
    EXPECT_EQ(1, grid.SetColumnCount(32001, 0));
    EXPECT_EQ(1, grid.SetColumnCount(-1, 0));
    EXPECT_EQ(32000, grid.GetColumnCount());
    EXPECT_EQ(1, grid.SetRowCount(-1, 0));
    EXPECT_EQ(0, grid.SetRowCount(10, 0));
    // The first rows and columns make a current cell.
    EXPECT_EQ(0, grid.GetCurrentColumn());
    EXPECT_EQ(0, grid.GetCurrentRow());
}

// A default width of 0 is accepted, so columns made while it holds start hidden. Widths set on
// existing columns survive growth, and only columns 2 and 3, made after the default became 33,
// take it.
TEST(GridSizes, NewColumnsTakeTheDefaultWidthAndTheirOwnSourceColumn)
{
    CUGCtrl grid;
    EXPECT_EQ(1, grid.SetDefaultColumnWidth(-5));
    EXPECT_EQ(0, grid.SetDefaultColumnWidth(0));
    grid.SetColumnCount(1, 0);
    EXPECT_EQ(0, grid.ColumnWidth(0)) << "a column made with width 0 is hidden";
    EXPECT_EQ(0, grid.SetColumnWidth(0, 75));
    grid.SetColumnCount(2, 0);
    EXPECT_EQ(0, grid.ColumnWidth(1));
    EXPECT_EQ(0, grid.SetColumnWidth(1, 75));
    EXPECT_EQ(0, grid.SetDefaultColumnWidth(33));
    grid.SetColumnCount(4, 0);
    EXPECT_EQ(75, grid.ColumnWidth(1));
    EXPECT_EQ(33, grid.ColumnWidth(2));
    EXPECT_EQ(33, grid.ColumnWidth(3));
    EXPECT_EQ(0, grid.ColumnWidth(4));
    // ColumnWidth reads 0 both past the last column and for -1, and GetDataSourceColumn(9) gives 9
    // even though the grid has only four columns.
    EXPECT_EQ(0, grid.ColumnWidth(-1));
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(c, grid.GetDataSourceColumn(c));
    EXPECT_EQ(9, grid.GetDataSourceColumn(9));
}

TEST(GridSizes, ShrinkingTheRowsMovesTheCurrentRow)
{
    CUGCtrl grid;
    grid.SetColumnCount(3, 0);
    grid.SetRowCount(10, 0);
    grid.GotoCell(1, 8);
    // Shrinking from 10 rows to 5 pulls current row 8 back to the last row, 4. An empty count
    // leaves no current row or column.
    grid.SetRowCount(5, 0);
    EXPECT_EQ(4, grid.GetCurrentRow());
    grid.SetRowCount(0, 0);
    EXPECT_EQ(-1, grid.GetCurrentRow());
    grid.SetColumnCount(0, 0);
    EXPECT_EQ(-1, grid.GetCurrentColumn());
}

// Heights start per row: row 3 holds 31 while row 4 keeps the default 20.
TEST(GridSizes, ManyRowsSwitchToOneUniformHeight)
{
    CUGCtrl grid;
    grid.SetRowCount(100, 0);
    EXPECT_EQ(0, grid.SetRowHeight(3, 31));
    EXPECT_EQ(31, grid.RowHeight(3));
    EXPECT_EQ(20, grid.RowHeight(4));
    // At 64001 rows the grid turns uniform. Row 3's own 31 is lost, and any SetRowHeight then sets
    // the one shared height, so row 0 reads 27 after row 64000 was set.
    grid.SetRowCount(64001, 0);
    EXPECT_EQ(1, grid.m_GI->m_uniformRowHeightFlag);
    EXPECT_EQ(20, grid.RowHeight(3));
    EXPECT_EQ(0, grid.SetRowHeight(64000, 27));
    EXPECT_EQ(27, grid.RowHeight(0));
    EXPECT_EQ(27, grid.RowHeight(64000));
    EXPECT_EQ(0, grid.RowHeight(64001));
    // Leaving uniform mode keeps 27 for each row, and row 5 can then change alone without touching
    // row 6.
    grid.SetUniformRowHeight(0);
    EXPECT_EQ(27, grid.RowHeight(5));
    EXPECT_EQ(0, grid.SetRowHeight(5, 9));
    EXPECT_EQ(27, grid.RowHeight(6));
}

TEST(GridSizes, RefusedSizesChangeNothing)
{
    CUGCtrl grid;
    grid.SetColumnCount(3, 0);
    grid.SetRowCount(3, 0);
    struct Case
    {
        const char* what;
        int result;
        int expected;
    };
    // Each call runs while the array is built, in order, before anything is checked. Bad indexes
    // and most out-of-range values give 1, but a bad height on a valid heading row gives 2.
    const Case cases[] = {
        {"negative width", grid.SetColumnWidth(1, -4), 1},
        {"column beyond", grid.SetColumnWidth(3, 10), 1},
        {"heading column beyond", grid.SetColumnWidth(-2, 10), 1},
        {"negative height", grid.SetRowHeight(1, -1), 1},
        {"row beyond", grid.SetRowHeight(3, 10), 1},
        {"default height 0", grid.SetDefaultRowHeight(0), 1},
        {"default height 1025", grid.SetDefaultRowHeight(1025), 1},
        {"heading row 0", grid.SetTopHeadingRowHeight(0, 10), 1},
        {"heading row beyond", grid.SetTopHeadingRowHeight(-2, 10), 1},
        {"heading height 1025", grid.SetTopHeadingRowHeight(-1, 1025), 2},
        {"heading height negative", grid.SetTopHeadingRowHeight(-1, -1), 2},
        {"side width 1025", grid.SetSideHeadingColumnWidth(-1, 1025), 2},
        {"top total negative", grid.SetTopHeadingHeight(-1), 1},
        {"side total 1025", grid.SetSideHeadingWidth(1025), 1},
        {"bar width 1025", grid.SetVScrollBarWidth(1025), 1},
        {"bar height negative", grid.SetHScrollBarHeight(-1), 1},
        {"heading rows 0", grid.SetTopHeadingRowCount(0), 1},
        {"heading columns 65", grid.SetSideHeadingColumnCount(65), 1},
        {"cell mode 4", grid.SetCurrentCellMode(4), 1},
        {"frame 17", grid.Set3DFrameWidth(17), 1},
        {"ballistic 4", grid.SetBallisticMode(4), 1},
        {"delay 32001", grid.SetBallisticDelay(32001), 1},
        {"divisor 1001", grid.SetKeyBallisticDivisor(1001), 1},
        {"key delay negative", grid.SetKeyBallisticDelay(-1), 1},
        {"margin negative", grid.SetTextMargin(-1), 1},
        {"cursor null", grid.SetArrowCursor(nullptr), 1},
        {"locked columns 4 of 3", grid.SetLockedColumns(4), 1},
        {"locked rows negative", grid.SetLockedRows(-1), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, c.result) << c.what;
    // None of the refused calls changed anything: column 1 keeps the default 75, row 1 keeps 20,
    // the heading totals stay at 20 and 40, and the margin stays 4 until SetCellMargin(6).
    EXPECT_EQ(75, grid.ColumnWidth(1));
    EXPECT_EQ(20, grid.RowHeight(1));
    EXPECT_EQ(20, grid.GetTopHeadingHeight());
    EXPECT_EQ(40, grid.GetSideHeadingWidth());
    EXPECT_EQ(4, grid.m_GI->m_margin);
    EXPECT_EQ(0, grid.SetCellMargin(6));
    EXPECT_EQ(6, grid.m_GI->m_margin);
}

TEST(GridSizes, OneHeadingRowOrColumnCarriesTheTotal)
{
    CUGCtrl grid;
    // With a single heading row or column, setting its size sets the total. A second heading row
    // set to 10 later leaves the total at 33.
    EXPECT_EQ(0, grid.SetTopHeadingRowHeight(-1, 33));
    EXPECT_EQ(33, grid.GetTopHeadingHeight());
    EXPECT_EQ(0, grid.SetColumnWidth(-1, 51));
    EXPECT_EQ(51, grid.GetSideHeadingWidth());
    grid.SetTopHeadingRowCount(2);
    EXPECT_EQ(0, grid.SetTopHeadingRowHeight(-2, 10));
    EXPECT_EQ(33, grid.GetTopHeadingHeight());
}

TEST(GridSizes, HeadingTotalsScaleTheirRowsAndColumns)
{
    struct Case
    {
        std::vector<int> before;
        int total;
        std::vector<int> after;
    };
    // Rows and columns listed from the one next to the cells outwards.
    const Case cases[] = {
        {{20, 20}, 50, {25, 25}},    {{20, 20}, 45, {23, 23}}, // 22.5 rounds up
        {{10, 30}, 20, {5, 15}},     {{20}, 7, {7}},
        {{0, 0}, 30, {0, 30}}, // nothing to scale by: the outermost takes it
        {{0, 0, 0}, 12, {0, 0, 12}}, {{0}, 9, {9}},
        {{20, 20}, 0, {0, 0}},
    };
    for (const Case& c : cases)
    {
        const int count = static_cast<int>(c.before.size());
        CUGCtrl grid;
        grid.SetDefaultRowHeight(20);
        grid.SetTopHeadingRowCount(count);
        grid.SetSideHeadingColumnCount(count);
        for (int i = 0; i < count; ++i)
        {
            // Heading i is addressed as -1 - i, so before[0] goes to the heading next to the
            // cells.
            grid.SetTopHeadingRowHeight(-1 - i, c.before[static_cast<size_t>(i)]);
            grid.SetSideHeadingColumnWidth(-1 - i, c.before[static_cast<size_t>(i)]);
        }
        EXPECT_EQ(0, grid.SetTopHeadingHeight(c.total));
        EXPECT_EQ(0, grid.SetSideHeadingWidth(c.total));
        EXPECT_EQ(c.after, TopHeadingHeights(grid)) << "total " << c.total;
        EXPECT_EQ(c.after, SideHeadingWidths(grid)) << "total " << c.total;
        EXPECT_EQ(c.total, grid.GetTopHeadingHeight());
        EXPECT_EQ(c.total, grid.GetSideHeadingWidth());
    }
}

// The widths start at 25 and 15, and 0 zeroes both. From then on there is nothing to scale by, so
// the outermost column (-2) takes each new total whole, as in the {0, 0} case.
TEST(GridSizes, HeadingDraggedToZeroThenOutAgain)
{
    // The corner dragged past 0 and back: each step rescales the last.
    CUGCtrl grid;
    grid.SetSideHeadingColumnCount(2);
    grid.SetSideHeadingColumnWidth(-1, 25);
    grid.SetSideHeadingColumnWidth(-2, 15);
    grid.SetSideHeadingWidth(0);
    EXPECT_EQ((std::vector<int>{0, 0}), SideHeadingWidths(grid));
    grid.SetSideHeadingWidth(8);
    EXPECT_EQ((std::vector<int>{0, 8}), SideHeadingWidths(grid));
    grid.SetSideHeadingWidth(16);
    EXPECT_EQ((std::vector<int>{0, 16}), SideHeadingWidths(grid));
}

// A locked count may equal the row or column count but not pass it. The locked size is the sum of
// the locked rows' or columns' sizes: 5 * 20 = 100 and 5 * 75 = 375. The first visible row or
// column is the one just after them.
TEST(GridSizes, LockedCountsReachTheCountAndShrinkWithIt)
{
    CUGCtrl grid;
    grid.SetColumnCount(5, 0);
    grid.SetRowCount(5, 0);
    EXPECT_EQ(1, grid.SetLockedRows(6));
    EXPECT_EQ(1, grid.SetLockedColumns(6));
    EXPECT_EQ(0, grid.SetLockedRows(5));
    EXPECT_EQ(0, grid.SetLockedColumns(5));
    EXPECT_EQ(100, grid.m_GI->m_lockRowHeight);
    EXPECT_EQ(375, grid.m_GI->m_lockColWidth);
    EXPECT_EQ(5, grid.GetFirstVisibleRow());
    EXPECT_EQ(5, grid.GetFirstVisibleColumn());
    EXPECT_EQ(0, grid.SetLockedRows(3));
    EXPECT_EQ(0, grid.SetLockedColumns(4));
    EXPECT_EQ(60, grid.m_GI->m_lockRowHeight);
    EXPECT_EQ(300, grid.m_GI->m_lockColWidth);
    EXPECT_EQ(3, grid.GetFirstVisibleRow());
    // Cutting to 2 rows leaves 1 locked row of height 20, and an empty grid drops every lock.
    grid.SetRowCount(2, 0);
    EXPECT_EQ(1, grid.m_GI->m_numLockRows);
    EXPECT_EQ(20, grid.m_GI->m_lockRowHeight);
    grid.SetRowCount(0, 0);
    EXPECT_EQ(0, grid.m_GI->m_numLockRows);
    EXPECT_EQ(0, grid.m_GI->m_lockRowHeight);
    grid.SetColumnCount(0, 0);
    EXPECT_EQ(0, grid.m_GI->m_numLockCols);
    EXPECT_EQ(0, grid.m_GI->m_lockColWidth);
    // With no columns, only a locked count of 0 is accepted.
    EXPECT_EQ(1, grid.SetLockedColumns(1));
    EXPECT_EQ(0, grid.SetLockedColumns(0));
}

// StretchColumnsToWidth refuses a start below 0, a start after the end, and an end past the last
// column.
TEST(GridSizes, StretchingNeedsWidthsToScale)
{
    CUGCtrl grid;
    grid.SetColumnCount(3, 0);
    EXPECT_EQ(1, grid.StretchColumnsToWidth(-1, 2));
    EXPECT_EQ(1, grid.StretchColumnsToWidth(2, 1));
    EXPECT_EQ(1, grid.StretchColumnsToWidth(0, 3));
    grid.SetColumnWidth(0, 0);
    grid.SetColumnWidth(1, 0);
    // Columns 0 and 1 both have width 0, so there is nothing to scale by. The call is refused and
    // leaves every width as it was.
    EXPECT_EQ(1, grid.StretchColumnsToWidth(0, 1));
    EXPECT_EQ(0, grid.ColumnWidth(0));
    EXPECT_EQ(75, grid.ColumnWidth(2));
}

TEST(GridSizes, OptionsAreStoredAsFlags)
{
    CUGCtrl grid;
    // Nonzero switches such as 7, 5 and 9 are stored as 1, while SetUserSizingMode keeps its 2 as
    // given. Cell mode 3 is accepted, where 4 was refused.
    grid.EnableJoins(0);
    grid.EnableOverflow(7);
    grid.EnableColumnSwapping(5);
    grid.EnableGridLines(0);
    grid.SetCancelEditOnFocusLoss(9);
    grid.SetUserSizingMode(2);
    EXPECT_EQ(0, grid.m_GI->m_enableJoins);
    EXPECT_EQ(1, grid.m_GI->m_enableCellOverLap);
    EXPECT_EQ(1, grid.m_GI->m_enableColSwapping);
    EXPECT_EQ(0, grid.m_GI->m_enableExcelBorders);
    EXPECT_EQ(1, grid.GetCancelEditOnFocusLoss());
    EXPECT_EQ(2, grid.m_GI->m_userSizingMode);
    EXPECT_EQ(0, grid.SetCurrentCellMode(3));
    EXPECT_EQ(3, grid.m_GI->m_currentCellMode);
}
