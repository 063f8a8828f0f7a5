// The program grid base on a real dialog under Wine: rows fitted to the
// client height, columns filling its width, the rows the user cannot resize,
// Delete, and the two row tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AfxTestDriver.h"
#include "GridCtrl.h"
#include "GridHost.h"

using gridtest::GridHost;

namespace
{
CWinApp theTestApp;

// A grid as a subclass sets one up: columns, rows, one heading each way.
class PlainGrid : public GridCtrl
{
public:
    void OnGridCreated() override
    {
        SetColumnCount(3, 0);
        SetRowCount(rowsAtCreation, 0);
        m_headingRows = 1;
        m_headingColumns = 1;
    }
    int HeadingRows() const { return m_headingRows; }
    void OnPrepareSectionDC(CDC*, CDC*, int section) override
    {
        if (section == GRIDAREA_CELLS)
            ++cellPaints;
    }
    static int rowsAtCreation;
    int cellPaints = 0;
};
int PlainGrid::rowsAtCreation = 10;

struct Host : GridHost<PlainGrid>
{
    // The grid sized to a client area of exactly width x height.
    Host(int rows, int width, int height) : GridHost<PlainGrid>((PlainGrid::rowsAtCreation = rows, 6))
    {
        grid.MoveWindow(0, 0, width, height, TRUE);
        afxtest::Pump();
    }
};

int WidthSum(PlainGrid& grid)
{
    int sum = grid.GetSideHeadingWidth();
    for (int c = 0; c < grid.GetColumnCount(); ++c)
        sum += grid.ColumnWidth(c);
    return sum;
}

std::vector<int> Heights(PlainGrid& grid)
{
    std::vector<int> heights{grid.GetTopHeadingHeight()};
    for (int r = 0; r < grid.GetRowCount(); ++r)
        heights.push_back(grid.RowHeight(r));
    return heights;
}

std::vector<int> Widths(PlainGrid& grid)
{
    std::vector<int> widths{grid.GetSideHeadingWidth()};
    for (int c = 0; c < grid.GetColumnCount(); ++c)
        widths.push_back(grid.ColumnWidth(c));
    return widths;
}
} // namespace

TEST(GridRowHeights, FitSixRowsIntoTwoHundredPixelsThenSettle)
{
    Host host(10, 400, 200);
    ASSERT_TRUE(host.attached);
    ASSERT_EQ(200, host.Client().bottom);
    ASSERT_EQ(20, host.grid.GetTopHeadingHeight());

    host.grid.SetRowHeights(6, 4);
    EXPECT_EQ(std::vector<int>(11, 30), Heights(host.grid));
    EXPECT_EQ(30, host.grid.m_GI->m_defRowHeight);

    // The heading now counts 30: (200 - 30) / 6.
    host.grid.SetRowHeights(6, 4);
    EXPECT_EQ(std::vector<int>(11, 28), Heights(host.grid));
    EXPECT_EQ(28, host.grid.m_GI->m_defRowHeight);
    host.Save("gridctrl-six-rows-fitted");
}

TEST(GridRowHeights, ColumnsFillTheWidthLessTheScrollBarWhenRowsOverflow)
{
    struct Case
    {
        int rows;
        int visible;
        bool overflow;
    };
    const Case cases[] = {
        {2, 6, false},  // 30 + 2 x 30 fits into 200
        {6, 6, true},   // 7 x 30 = 210 > 200
        {10, 6, true},  // 11 x 30 > 200
        {0, 6, false},  // the heading alone
        {40, 20, true}, // many thin rows
    };
    for (const Case& c : cases)
    {
        Host host(c.rows, 377, 200);
        host.grid.SetRowHeights(c.visible, 4);
        const int rowsHeight = [&] {
            int sum = 0;
            for (int h : Heights(host.grid))
                sum += h;
            return sum;
        }();
        const bool overflow = rowsHeight > 200;
        EXPECT_EQ(c.overflow, overflow) << c.rows;
        const int expected = 377 - (overflow ? host.grid.GetVScrollBarWidth() : 0);
        EXPECT_EQ(expected, WidthSum(host.grid)) << c.rows << " rows, " << c.visible << " visible";
        // Every column but the last was scaled by the same factor.
        const std::vector<int> widths = Widths(host.grid);
        EXPECT_EQ(widths[1], widths[2]) << c.rows;
        EXPECT_GE(widths[3], widths[2]) << c.rows;
        EXPECT_LT(widths[3] - widths[2], 4) << c.rows;
    }
    ASSERT_GT(GetSystemMetrics(SM_CXVSCROLL), 0);
}

TEST(GridRowHeights, OtherModesOnlySetTheDefaultHeight)
{
    for (int mode : {0, 6, 9, -1})
    {
        Host host(5, 300, 200);
        const std::vector<int> heights = Heights(host.grid);
        const std::vector<int> widths = Widths(host.grid);
        host.grid.SetRowHeights(17, mode);
        EXPECT_EQ(heights, Heights(host.grid)) << mode;
        EXPECT_EQ(widths, Widths(host.grid)) << mode;
        EXPECT_EQ(17, host.grid.m_GI->m_defRowHeight) << mode;
    }
}

TEST(GridRowHeights, ModeThreeSetsTheHeadingAndEveryRow)
{
    Host host(3, 300, 200);
    host.grid.SetRowHeight(0, 10);
    host.grid.SetRowHeight(1, 40);
    host.grid.SetRowHeight(2, 25);
    host.grid.SetTopHeadingHeight(20);

    // Mode 3 sets the heading and every row.
    host.grid.SetRowHeights(22, 3);
    EXPECT_EQ((std::vector<int>{22, 22, 22, 22}), Heights(host.grid));
    EXPECT_EQ(300, WidthSum(host.grid));
    EXPECT_EQ(22, host.grid.m_GI->m_defRowHeight);
}

TEST(GridRowHeights, NothingToFitChangesNothing)
{
    // No rows to fit all of, or no visible rows: the heights stay.
    Host host(0, 300, 200);
    const std::vector<int> heights = Heights(host.grid);
    const int defaultHeight = host.grid.m_GI->m_defRowHeight;
    host.grid.SetRowHeights(0, 5);
    host.grid.SetRowHeights(0, 4);
    host.grid.SetRowHeights(-3, 4);
    EXPECT_EQ(heights, Heights(host.grid));
    EXPECT_EQ(defaultHeight, host.grid.m_GI->m_defRowHeight);
}

TEST(GridFitToClient, RefusalsAnswerZeroAndChangeNothing)
{
    struct Case
    {
        const char* what;
        int first, last, mode;
    };
    const Case cases[] = {
        {"mode 3", -3, -3, 3},     {"mode -1", -3, -3, -1},          {"a column past the last", 0, 4, 0},
        {"either order", 4, 0, 0}, {"a row past the last", 0, 6, 1},
    };
    for (const Case& c : cases)
    {
        Host host(5, 300, 200);
        const std::vector<int> widths = Widths(host.grid);
        const std::vector<int> heights = Heights(host.grid);
        EXPECT_EQ(0, host.grid.FitToClient(c.first, c.last, c.mode)) << c.what;
        EXPECT_EQ(widths, Widths(host.grid)) << c.what;
        EXPECT_EQ(heights, Heights(host.grid)) << c.what;
    }

    // Columns of no width at all: nothing to scale.
    Host host(5, 300, 200);
    for (int c = -1; c < 3; ++c)
        host.grid.SetColumnWidth(c, 0);
    EXPECT_EQ(0, host.grid.FitToClient(-3, -3, 0));
    EXPECT_EQ(std::vector<int>(4, 0), Widths(host.grid));
}

TEST(GridFitToClient, RangesOfColumnsAndRows)
{
    Host host(3, 300, 200);
    // Columns 0 and 1 only: they take the width, the others keep theirs.
    host.grid.SetColumnWidth(2, 50);
    const int side = host.grid.GetSideHeadingWidth();
    EXPECT_EQ(1, host.grid.FitToClient(1, 0, 0));
    EXPECT_EQ(300, host.grid.ColumnWidth(0) + host.grid.ColumnWidth(1));
    EXPECT_EQ(50, host.grid.ColumnWidth(2));
    EXPECT_EQ(side, host.grid.GetSideHeadingWidth());

    // Rows: the data rows fill the client height, the last one the rest.
    host.grid.SetRowHeight(0, 10);
    host.grid.SetRowHeight(1, 20);
    host.grid.SetRowHeight(2, 30);
    EXPECT_EQ(1, host.grid.FitToClient(-3, -3, 1));
    EXPECT_EQ(33, host.grid.RowHeight(0));
    EXPECT_EQ(66, host.grid.RowHeight(1));
    EXPECT_EQ(200 - 33 - 66, host.grid.RowHeight(2));
}

TEST(GridRowHeights, SingleRowHeightsWithinTheHeadingsAndRows)
{
    Host host(4, 300, 200);
    struct Case
    {
        int row;
        bool accepted;
    };
    // With one heading row the last row that can be set is row count - 1.
    const Case cases[] = {{-1, true}, {0, true}, {3, true}, {4, false}, {-2, false}, {-100, false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.accepted, host.grid.SetRowHeightInternal(c.row, 33)) << c.row;
    EXPECT_EQ(33, host.grid.GetTopHeadingHeight());
    EXPECT_EQ(33, host.grid.RowHeight(3));
    // A height above the heading limit is refused.
    EXPECT_FALSE(host.grid.SetRowHeightInternal(-1, 5000));
}

// Drags the border below row 1 down by 15 pixels in the side heading.
template <class Grid>
void DragSecondRowBorder(Grid& grid)
{
    HWND side = grid.m_CUGSideHdg->m_hWnd;
    const int border = grid.RowHeight(0) + grid.RowHeight(1) - 1;
    auto at = [](int x, int y) { return static_cast<LPARAM>(MAKELONG(x, y)); };
    SendMessageA(side, WM_MOUSEMOVE, 0, at(5, border));
    SendMessageA(side, WM_LBUTTONDOWN, MK_LBUTTON, at(5, border));
    SendMessageA(side, WM_MOUSEMOVE, MK_LBUTTON, at(5, border + 8));
    SendMessageA(side, WM_MOUSEMOVE, MK_LBUTTON, at(5, border + 15));
    SendMessageA(side, WM_LBUTTONUP, 0, at(5, border + 15));
    afxtest::Pump();
}

// The same grid with the grid control's default answer, to show the drag bites.
class ResizableGrid : public PlainGrid
{
public:
    int OnCanResizeRow(int) override { return 1; }
};

TEST(GridRows, TheUserNeverResizesARow)
{
    Host host(6, 300, 200);
    host.grid.SetRowHeights(6, 4);
    for (int row : {-1, 0, 3, 5, 99})
        EXPECT_EQ(0, host.grid.OnCanResizeRow(row)) << row;

    const std::vector<int> before = Heights(host.grid);
    DragSecondRowBorder(host.grid);
    EXPECT_EQ(before, Heights(host.grid));

    GridHost<ResizableGrid> resizable(6);
    resizable.grid.SetRowHeights(6, 4);
    const int height = resizable.grid.RowHeight(1);
    DragSecondRowBorder(resizable.grid);
    EXPECT_EQ(height + 15, resizable.grid.RowHeight(1));
}

TEST(GridKeys, DeleteRemovesTheCurrentCellAndRepaintsOnlyWhenItDid)
{
    Host host(3, 300, 200);
    PlainGrid& grid = host.grid;
    grid.SetCellText(1, 1, "abc");
    grid.GotoCell(1, 1);
    afxtest::Pump();
    int painted = grid.cellPaints;

    UINT key = VK_DELETE;
    grid.OnCellAreaKeyDown(&key, 0);
    const char* deleted = grid.GetCellText(1, 1);
    EXPECT_TRUE(deleted == nullptr || *deleted == '\0');
    afxtest::Pump();
    EXPECT_GT(grid.cellPaints, painted) << "the cells were repainted";

    // A row the source never stored: it refuses and nothing repaints.
    grid.GotoCell(1, 2);
    afxtest::Pump();
    painted = grid.cellPaints;
    grid.OnCellAreaKeyDown(&key, 0);
    afxtest::Pump();
    EXPECT_EQ(painted, grid.cellPaints);

    // Other keys are left alone.
    grid.GotoCell(1, 1);
    grid.SetCellText(1, 1, "abc");
    afxtest::Pump();
    painted = grid.cellPaints;
    for (UINT other : {UINT(VK_BACK), UINT(VK_TAB), UINT('A')})
    {
        key = other;
        grid.OnCellAreaKeyDown(&key, 0);
        EXPECT_EQ(other, key);
    }
    EXPECT_STREQ("abc", grid.GetCellText(1, 1));
    afxtest::Pump();
    EXPECT_EQ(painted, grid.cellPaints);
}

TEST(GridRows, EmptyRowTests)
{
    Host host(3, 300, 200);
    host.grid.SetCellText(0, 1, "");
    host.grid.SetCellText(2, 1, "");
    host.grid.SetCellText(1, 2, "x");

    // Empty texts count as empty: the answer is the column count.
    EXPECT_EQ(3, host.grid.IsRowEmpty(0));
    EXPECT_EQ(3, host.grid.IsRowEmpty(1));
    EXPECT_EQ(0, host.grid.IsRowEmpty(2));

    struct Case
    {
        int row, column;
        const char* text;
        bool empty;
    };
    const Case cases[] = {
        {2, 1, "", true},                       // the only text cleared
        {2, 1, "y", false},                     // replaced
        {2, 0, "", false},                      // another column cleared: "x" stays
        {1, 0, "", true},   {1, 2, " ", false}, // a blank is a text
        {0, 5, "", true},                       // a column the grid lacks judges the others only
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.empty, host.grid.IsRowEmptyAfterEdit(c.row, c.column, c.text))
            << c.row << "/" << c.column << " '" << c.text << "'";
    EXPECT_STREQ("x", host.grid.GetCellText(1, 2));

    // A grid without columns: its rows do not count as empty, yet an edit
    // leaves nothing in them.
    host.grid.SetColumnCount(0, 0);
    EXPECT_EQ(0, host.grid.IsRowEmpty(0));
    EXPECT_TRUE(host.grid.IsRowEmptyAfterEdit(0, 0, "z"));
}

TEST(GridDefaults, NotificationsAnswerAsABaseGrid)
{
    Host host(2, 300, 200);
    CWnd* editor = nullptr;
    UINT ch = 'a';
    int column = 1, row = 1;
    EXPECT_EQ(1, host.grid.OnEditBegin(0, 0, reinterpret_cast<CWnd**>(&editor)));
    EXPECT_EQ(1, host.grid.OnEditCharCheck(0, 0, editor, &ch));
    EXPECT_EQ('a', ch);
    EXPECT_EQ(1, host.grid.OnEditEnd(0, 0, editor, "t", 0));
    EXPECT_EQ(1, host.grid.OnEditMoveOn(0, 0, &column, &row));
    EXPECT_EQ(1, host.grid.OnPopupMenuOpening(0, 0, 1));
    EXPECT_EQ(0, host.grid.GetVisibleRows() - 6);
    host.grid.SetVisibleRows(9);
    EXPECT_EQ(9, host.grid.GetVisibleRows());
}
