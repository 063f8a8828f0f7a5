// The cell area painting a 10 x 30 grid on a dialog under Wine: which cells
// its cell type is asked to draw, with which rectangles and flags, and the
// pixels that land in the window, for full paints, update rectangles,
// repaints of single cells and ranges, and scrolls.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "AfxTestDriver.h"
#include "UGCtrl.h"

namespace
{
// MFC code looks for one application object in the process; this global supplies it for the grid's
// windows.
CWinApp theTestApp;

// The dialog template and the control in it that Painted attaches the grid to.
const UINT IDD_GRID_PAINT = 2010;
const UINT IDC_GRID = 2001;

// The dialog's own class: a dialog that stays above other tests' windows
// must not be one that they look for.
void RegisterHostClass()
{
    // Turns true only when RegisterClassA succeeds. A failed registration is tried again on the
    // next call, and a successful one is never repeated.
    static bool registered = false;
    if (registered)
        return;
    WNDCLASSA wc = {};
    // DefDlgProcA needs the DLGWINDOWEXTRA bytes reserved below, so windows of this class can
    // serve as dialogs made from a template.
    wc.lpfnWndProc = DefDlgProcA;
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // A system colour index plus one stands in for a brush handle, as Win32 allows for class
    // backgrounds.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = "SfcGridPaintHost";
    registered = RegisterClassA(&wc) != 0;
}

using afxtest::Pump;

// Each cell gets a colour of its own, told apart by its flags too.
COLORREF ColourOf(int column, int row, int selected, int current)
{
    // For column 2, row 3, neither selected nor current, this gives RGB(34, 35, 60). Current wins
    // over selected and gives blue 250; selected 1 gives 121. Red rises by 7 per column and green
    // by 5 per row, so in a 10 x 30 grid no two cells share a colour and every component stays
    // below 256.
    return RGB(20 + column * 7, 20 + row * 5, current ? 250 : selected ? 120 + selected : 60);
}

// One call to OnDrawCell as the grid made it, kept in call order.
struct DrawCall
{
    // The flags exactly as passed, so tests can check which cells the grid treated as selected or
    // current.
    int column, row, selected, current;
    // Copied from the pointer passed in, so it survives the call.
    RECT rect;
};

// Fills each cell with its colour and records what it was asked to draw.
class RecordingType : public CUGCellType
{
public:
    // Logs the call first and then fills the whole rectangle. Because of the fill, a pixel check
    // can tell each cell's area apart.
    void OnDrawCell(CDC* dc, RECT* rect, int column, int row, CUGCell*, int selected, int current) override
    {
        calls.push_back({column, row, selected, current, *rect});
        dc->FillSolidRect(rect, ColourOf(column, row, selected, current));
        // Lets a test run grid calls from inside a paint; it runs after the cell is already
        // filled.
        if (onDraw)
            onDraw(column, row);
    }
    // Collapses repeated draws of one cell. Tests compare its size with calls.size() to catch a
    // cell drawn twice.
    std::set<std::pair<int, int>> Cells() const
    {
        std::set<std::pair<int, int>> cells;
        for (const DrawCall& c : calls)
            cells.insert({c.column, c.row});
        return cells;
    }
    // Counts every recorded draw of that cell, repeats included.
    int CountOf(int column, int row) const
    {
        return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                              [&](const DrawCall& c) { return c.column == column && c.row == row; }));
    }
    // Every draw since the last Painted::Forget, in order.
    std::vector<DrawCall> calls;
    // Empty by default, and then OnDrawCell skips it.
    std::function<void(int, int)> onDraw;
};

// A grid whose cells all use the recording type when one is given. It has 40-pixel columns and a
// cell-area back colour that no cell of the 10 x 30 grid produces.
class PaintGrid : public CUGCtrl
{
public:
    // A null type leaves the cells with the grid's own default cell type.
    PaintGrid(RecordingType* type, int columns, int rows) : m_type(type), m_columns(columns), m_rows(rows) {}
    void OnGridCreated() override
    {
        // New columns take the grid's default cell, so it comes first.
        if (m_type)
        {
            CUGCell cell;
            GetGridDefaultCell(&cell);
            cell.SetCellTypeIndex(RegisterCellType(m_type));
            SetGridDefaultCell(&cell);
        }
        SetDefaultColumnWidth(40);
        SetColumnCount(m_columns, 0);
        SetRowCount(m_rows, 0);
    }
    COLORREF OnDefaultBackColor(int section) override
    {
        // Magenta RGB(255, 0, 255) reads 0xFF00FF whichever way the red and blue bytes are packed,
        // which is the value the free-area test counts. Other sections keep the base colour.
        return section == GRIDAREA_CELLS ? RGB(255, 0, 255) : CUGCtrl::OnDefaultBackColor(section);
    }
    // Adds rows when asked, up to a limit.
    void OnReachedLastRow(int rowCount, int rowsWanted, int rowsAdded) override
    {
        // Logs every request with the count it saw, so a test can tell how often the grid asked
        // and at which row count.
        reached.push_back(rowCount);
        // With growTo left at 0, no rows are ever added and the request goes unanswered. Otherwise
        // rowsWanted rows are added while the count is below growTo.
        if (rowCount < growTo)
            SetRowCount(rowCount + rowsWanted, 0);
    }
    std::vector<int> reached;
    int growTo = 0;
    // Logs the rectangle of each focus frame and then draws it as the base class does. Tests see
    // both where frames went and the real pixels.
    int DrawCurrentCellFocus(CDC* dc, RECT* rect) override
    {
        frames.push_back(*rect);
        return CUGCtrl::DrawCurrentCellFocus(dc, rect);
    }
    // Frames drawn since the last Forget.
    std::vector<RECT> frames;

private:
    RecordingType* m_type;
    int m_columns, m_rows;
};

// A grid on the test dialog, painted once; the focus rests on OK.
class Painted
{
public:
    // Without the recording type the cells keep the normal type.
    explicit Painted(int columns = 10, int rows = 30, bool recording = true)
        : grid(recording ? &type : nullptr, columns, rows)
    {
        RegisterHostClass();
        // Modeless and without an owner; the dialog lives until the destructor destroys it.
        dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_GRID_PAINT), nullptr,
                                    afxtest::PlainDialogProc, 0);
        // The test expects AttachToDialogItem to answer 1 here.
        EXPECT_EQ(1, grid.AttachToDialogItem(CWnd::FromHandle(dialog), IDC_GRID));
        // Windows of tests running beside this one would cover the grid and
        // turn every scroll into a full repaint.
        SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        // With focus left on OK the cell window is unfocused, so no focus frame is drawn until a
        // test gives the cells focus.
        SetFocus(GetDlgItem(dialog, IDOK));
        // Makes 0,0 current, which is why most repaint tests also expect cell 0,0 to be drawn.
        grid.GotoCell(0, 0);
        // Handles the messages from creation and the move before the first paint.
        Pump();
        // Paints once, synchronously, so every test starts from a fully drawn area and records
        // only what comes next.
        FullPaint();
    }
    // Destroying the dialog destroys its child windows with it, the grid's among them.
    ~Painted() { DestroyWindow(dialog); }
    // The inner window that holds the cells, as opposed to the grid's own window m_hWnd.
    HWND Cells() const { return grid.m_CUGGrid->m_hWnd; }
    CUGGridInfo* Sheet() const { return grid.m_GI; }
    // A real paint message for the whole cell area.
    void FullPaint()
    {
        // FALSE skips erasing, so every pixel afterwards comes from the grid's own paint.
        // UpdateWindow sends WM_PAINT directly, so the draws are recorded before this returns.
        InvalidateRect(Cells(), nullptr, FALSE);
        UpdateWindow(Cells());
    }
    // Call before the action under test, so the records hold only what that action caused.
    void Forget()
    {
        type.calls.clear();
        grid.frames.clear();
    }
    // Reads the screen pixels of the cell window's client area through a window DC, so it shows
    // what actually landed.
    afxtest::Picture Picture() const
    {
        RECT client;
        GetClientRect(Cells(), &client);
        HDC dc = GetDC(Cells());
        afxtest::Picture picture = afxtest::CaptureDC(dc, client);
        ReleaseDC(Cells(), dc);
        return picture;
    }
    // Answers whatever rectangle GetCellRectangle gives, including an empty one for a cell out of
    // view; the return value is ignored.
    RECT CellRect(int column, int row)
    {
        RECT rect = {};
        grid.GetCellRectangle(column, row, &rect);
        return rect;
    }
    // Takes the integer midpoint. For a cell at 40..80 by 20..40 it reads pixel 60,30.
    uint32_t PixelAtCentre(const afxtest::Picture& picture, const RECT& r) const
    {
        return picture.At((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // The cells a full paint shows, in the order the area shows them.
    std::set<std::pair<int, int>> Visible()
    {
        // A cell counts when its rectangle is non-empty and begins inside the area. Scrolled-out
        // cells, hidden columns and cells past the edges are left out; cells cut by the right or
        // bottom edge stay in.
        std::set<std::pair<int, int>> cells;
        CUGGridInfo* gi = Sheet();
        // Walks the whole sheet, so it also sees rows added on demand.
        for (int row = 0; row < gi->m_numberRows; ++row)
            for (int col = 0; col < gi->m_numberCols; ++col)
            {
                RECT r = CellRect(col, row);
                if (r.right > r.left && r.bottom > r.top && r.left < gi->m_gridWidth && r.top < gi->m_gridHeight)
                    cells.insert({col, row});
            }
        return cells;
    }

    HWND dialog = nullptr;
    // Declared before grid, so it is constructed before the grid takes its address and destroyed
    // after the grid.
    RecordingType type;
    PaintGrid grid;
};

// Formats a rectangle as (left,top,right,bottom) for failure messages.
std::string Text(const RECT& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

bool Same(const RECT& a, const RECT& b)
{
    // EqualRect answers a BOOL; comparing it with FALSE gives a plain bool for the assertions.
    return EqualRect(&a, &b) != FALSE;
}
} // namespace

// ---------------------------------------------------------------- layout --

struct ViewCase
{
    // Also serves as the gtest parameter name, so it must stay letters, digits and underscores.
    const char* name;
    // leftColumn and topRow become the first scrolled column and row. The column after leftColumn
    // is the one the test hides.
    int lockedColumns, lockedRows, leftColumn, topRow;
};

class CellPlacement : public ::testing::TestWithParam<ViewCase>
{
};

TEST_P(CellPlacement, EveryVisibleCellIsDrawnOnceWhereTheGeometrySays)
{
    const ViewCase& v = GetParam();
    Painted p;
    p.grid.SetLockedColumns(v.lockedColumns);
    p.grid.SetLockedRows(v.lockedRows);
    // Written straight into the grid info rather than through a scroll call, so nothing is drawn
    // until FullPaint.
    p.Sheet()->m_leftCol = v.leftColumn;
    p.Sheet()->m_topRow = v.topRow;
    // In "scrolled" this hides column 4, just after the first scrolled column 3.
    p.grid.SetColumnWidth(v.leftColumn + 1, 0); // a hidden column is skipped
    p.Forget();
    p.FullPaint();
    const afxtest::Picture picture = p.Picture();
    picture.Save(std::string("grid_paint_view_") + v.name);

    const std::set<std::pair<int, int>> visible = p.Visible();
    ASSERT_FALSE(visible.empty());
    // The drawn cells must equal the cells the geometry reports as visible, no more and no fewer.
    EXPECT_EQ(visible, p.type.Cells());
    // Cells() collapses repeats, so a size match here shows that each visible cell was drawn
    // exactly once.
    EXPECT_EQ(visible.size(), p.type.calls.size()) << "a cell drawn twice";
    for (const DrawCall& c : p.type.calls)
    {
        EXPECT_TRUE(Same(p.CellRect(c.column, c.row), c.rect)) << c.column << "," << c.row << " " << Text(c.rect);
        // Compares false with 0, so the drawn column must have a non-zero width.
        EXPECT_EQ(0, p.grid.ColumnWidth(c.column) == 0) << "hidden column drawn";
        // In "locked_scrolled" columns 2 to 4 and rows 1 to 11 lie between the locked part and the
        // first scrolled one, so none of them may be drawn.
        EXPECT_TRUE(c.column < v.lockedColumns || c.column >= v.leftColumn) << c.column;
        EXPECT_TRUE(c.row < v.lockedRows || c.row >= v.topRow) << c.row;
        // Away from the locked-part lines each cell shows its own colour in
        // the part of it that the area shows.
        RECT shown;
        // Cells cut by the right or bottom edge have rectangles that reach past the area, so the
        // check uses only the part inside it.
        const RECT area = {0, 0, p.Sheet()->m_gridWidth, p.Sheet()->m_gridHeight};
        IntersectRect(&shown, &c.rect, &area);
        // The fill covers the whole cell, so the centre of its shown part carries the colour for
        // its flags, clear of any black line on its edge.
        EXPECT_EQ(afxtest::Rgb(ColourOf(c.column, c.row, c.selected, c.current)), p.PixelAtCentre(picture, shown))
            << c.column << "," << c.row;
        int column = -1, row = -1;
        // Hit testing that centre must answer 0 and the same cell, which shows that drawing and
        // hit testing agree on the geometry.
        EXPECT_EQ(0,
                  p.grid.CellFromPoint((shown.left + shown.right) / 2, (shown.top + shown.bottom) / 2, &column, &row));
        EXPECT_EQ(std::make_pair(c.column, c.row), std::make_pair(column, row));
    }
    // The last visible column and row are the ones cut by the edges.
    CUGGridInfo* gi = p.Sheet();
    // When the columns end early the last visible one is the column count.
    if (gi->m_rightCol == gi->m_numberCols)
    {
        // The last column then closes before the right edge.
        EXPECT_LT(p.CellRect(gi->m_numberCols - 1, v.topRow).right, gi->m_gridWidth);
    }
    else
    {
        const RECT lastColumn = p.CellRect(gi->m_rightCol, v.topRow);
        EXPECT_LE(lastColumn.left, gi->m_gridWidth);
        EXPECT_GE(lastColumn.right, gi->m_gridWidth);
    }
    const RECT lastRow = p.CellRect(v.leftColumn, gi->m_bottomRow);
    EXPECT_LE(lastRow.top, gi->m_gridHeight);
    EXPECT_GE(lastRow.bottom, gi->m_gridHeight);

    // Black lines part the locked columns and rows from the rest.
    if (v.lockedColumns)
    {
        // right - 1 is the last pixel column of the last locked column. The line lies inside that
        // cell, so its left neighbour still shows the cell's colour.
        const int x = p.CellRect(v.lockedColumns - 1, 0).right - 1;
        for (int y : {5, gi->m_gridHeight / 2, gi->m_gridHeight - 3})
            EXPECT_EQ(0u, picture.At(x, y)) << x << "," << y;
        EXPECT_NE(0u, picture.At(x - 1, gi->m_gridHeight / 2));
    }
    if (v.lockedRows)
    {
        // The same check for rows: bottom - 1 of the last locked row must be black at three x
        // positions, with the pixel above it not black.
        const int y = p.CellRect(0, v.lockedRows - 1).bottom - 1;
        for (int x : {5, gi->m_gridWidth / 2, 160})
            EXPECT_EQ(0u, picture.At(x, y)) << x << "," << y;
        EXPECT_NE(0u, picture.At(gi->m_gridWidth / 2, y - 1));
    }
}

// Four views: plain; scrolled by three columns and seven rows; locked parts with nothing scrolled
// out; and locked parts with columns 2 to 4 and rows 1 to 11 scrolled out.
INSTANTIATE_TEST_SUITE_P(Views, CellPlacement,
                         ::testing::Values(ViewCase{"plain", 0, 0, 0, 0}, ViewCase{"scrolled", 0, 0, 3, 7},
                                           ViewCase{"locked", 1, 2, 1, 2}, ViewCase{"locked_scrolled", 2, 1, 5, 12}),
                         [](const ::testing::TestParamInfo<ViewCase>& info) { return std::string(info.param.name); });

// Every row and column may be locked: nothing scrolls then, and painting,
// moving, paging and hit tests go on as before.
TEST(CellAreaGeometry, EveryRowAndColumnLockedStillPaintsAndMoves)
{
    // Four columns of 40 and six rows of 20 make a 160 by 120 block, all of it in view.
    Painted p(4, 6);
    ASSERT_EQ(0, p.grid.SetLockedColumns(4));
    ASSERT_EQ(0, p.grid.SetLockedRows(6));
    // With nothing left to scroll, the first visible column and row equal the counts.
    EXPECT_EQ(4, p.grid.GetFirstVisibleColumn());
    EXPECT_EQ(6, p.grid.GetFirstVisibleRow());
    p.grid.RepaintAll();
    p.Forget();
    p.FullPaint();
    // All 24 cells, 4 by 6.
    EXPECT_EQ(24u, p.Visible().size());
    EXPECT_EQ(p.Visible(), p.type.Cells());
    p.Picture().Save("grid_paint_all_locked");

    EXPECT_EQ(0, p.grid.GotoCell(3, 5));
    // Each code goes to every move and scroll call, followed by the keys and page messages. The
    // loop checks only that the current cell stays inside the 4 by 6 grid.
    for (int code : {0, 1, 2, 3, 4, 5})
    {
        SCOPED_TRACE(code);
        p.grid.MoveCurrentRow(code);
        p.grid.MoveCurrentColumn(code);
        p.grid.ScrollTopRow(code);
        p.grid.ScrollLeftColumn(code);
        for (UINT key : {VK_NEXT, VK_PRIOR, VK_END, VK_HOME, VK_DOWN, VK_RIGHT})
            SendMessageA(p.Cells(), WM_KEYDOWN, key, 0);
        SendMessageA(p.grid.m_hWnd, WM_VSCROLL, SB_PAGEDOWN, 0);
        SendMessageA(p.grid.m_hWnd, WM_HSCROLL, SB_PAGERIGHT, 0);
        Pump();
        EXPECT_GE(p.grid.GetCurrentRow(), 0);
        EXPECT_LT(p.grid.GetCurrentRow(), 6);
        EXPECT_GE(p.grid.GetCurrentColumn(), 0);
        EXPECT_LT(p.grid.GetCurrentColumn(), 4);
    }
    int column = -1, row = -1;
    // 3 * 40 + 5 = 125 and 5 * 20 + 5 = 105 fall in the last cell, 120..160 by 100..120.
    EXPECT_EQ(0, p.grid.CellFromPoint(3 * 40 + 5, 5 * 20 + 5, &column, &row));
    EXPECT_EQ(std::make_pair(3, 5), std::make_pair(column, row));
    p.Forget();
    p.FullPaint();
    EXPECT_EQ(p.Visible(), p.type.Cells());

    // A default width of 0 makes hidden columns; paging over them ends.
    ASSERT_EQ(0, p.grid.SetLockedColumns(0));
    // Columns added after this take width 0, so columns 4 to 7 added next are hidden.
    ASSERT_EQ(0, p.grid.SetDefaultColumnWidth(0));
    ASSERT_EQ(0, p.grid.SetColumnCount(8, 0));
    EXPECT_EQ(0, p.grid.ColumnWidth(7));
    // These calls must return, and the next paint must still match the geometry.
    for (int code : {3, 2, 5, 4})
    {
        p.grid.MoveCurrentColumn(code);
        p.grid.ScrollLeftColumn(code);
        SendMessageA(p.grid.m_hWnd, WM_HSCROLL, code == 3 ? SB_PAGERIGHT : SB_PAGELEFT, 0);
        Pump();
    }
    p.Forget();
    p.FullPaint();
    EXPECT_EQ(p.Visible(), p.type.Cells());
}

TEST(CellAreaGeometry, RectanglesAndPointsFollowTheLockedAndScrolledParts)
{
    Painted p;
    p.grid.SetLockedColumns(1);
    p.grid.SetLockedRows(1);
    p.Sheet()->m_leftCol = 3;
    p.Sheet()->m_topRow = 4;
    struct Case
    {
        int column, row;
        RECT expected;
        int answer;
    };
    // Column 0 and row 0 are locked, so column 3 starts at x 40 and row 4 at y 20. Cell 4,5 is one
    // column and one row further, at 80..120 by 40..60.
    const Case cases[] = {
        {0, 0, {0, 0, 40, 20}, 0},                              // locked corner
        {3, 0, {40, 0, 80, 20}, 0},                             // first scrolled column in the locked row
        {4, 5, {80, 40, 120, 60}, 0},                           // scrolled part
        {2, 5, {40, 40, 40, 60}, 0},                            // scrolled out: empty at the locked edge
        {4, 2, {80, 20, 120, 20}, 0},                           // row scrolled out
        {-1, 5, {0, 40, 40, 60}, 0},                            // heading cells: in their heading windows
        {4, -1, {80, 0, 120, 20}, 0}, {-1, 2, {0, 0, 0, 0}, 1}, // scrolled out: no heading shows them
        {2, -1, {0, 0, 0, 0}, 1},
    };
    for (const Case& c : cases)
    {
        // Filled with ones, so a call that leaves the rectangle alone shows up as a mismatch.
        RECT r = {1, 1, 1, 1};
        EXPECT_EQ(c.answer, p.grid.GetCellRectangle(c.column, c.row, &r)) << c.column << "," << c.row;
        EXPECT_TRUE(Same(c.expected, r)) << c.column << "," << c.row << " " << Text(r);
    }

    RECT range = {};
    CUGGridInfo* gi = p.Sheet();
    // Columns 3 to 4 and rows 4 to 5 run from the scrolled part's corner 40,20 to 120,60.
    p.grid.GetRangeRectangle(3, 4, 4, 5, &range);
    EXPECT_TRUE(Same(RECT{40, 20, 120, 60}, range)) << Text(range);
    // Ends out of view keep the frame just beyond the area.
    p.grid.GetRangeRectangle(1, 1, 9, 29, &range);
    EXPECT_TRUE(Same(RECT{-10, -10, gi->m_gridWidth + 10, gi->m_gridHeight + 10}, range)) << Text(range);

    struct PointCase
    {
        int x, y, answer, column, row;
    };
    // 39,19 is the last pixel of the locked corner and 40,20 the first of the scrolled part, cell
    // 3,4.
    const PointCase points[] = {
        {0, 0, 0, 0, 0},
        {39, 19, 0, 0, 0},
        {40, 20, 0, 3, 4},
        {85, 45, 0, 4, 5},
        {-1, 5, 1, -1, -1},
        {5, -1, 1, -1, -1},
        {gi->m_gridWidth, 5, 1, -1, -1},
    };
    for (const PointCase& c : points)
    {
        // Seeded with 7, so a miss must set both to -1 itself.
        int column = 7, row = 7;
        EXPECT_EQ(c.answer, p.grid.CellFromPoint(c.x, c.y, &column, &row)) << c.x << "," << c.y;
        EXPECT_EQ(c.column, column) << c.x << "," << c.y;
        EXPECT_EQ(c.row, row) << c.x << "," << c.y;
    }
}

TEST(CellAreaGeometry, PointsBeyondTheLastCellFindNothing)
{
    // Three columns and four rows end at 120 by 80. x 125 and y 85 lie past them, and 119,79 is
    // the last pixel of cell 2,3.
    Painted p(3, 4);
    int column = 0, row = 0;
    EXPECT_EQ(1, p.grid.CellFromPoint(125, 5, &column, &row));
    EXPECT_EQ(1, p.grid.CellFromPoint(5, 85, &column, &row));
    EXPECT_EQ(0, p.grid.CellFromPoint(119, 79, &column, &row));
    EXPECT_EQ(std::make_pair(2, 3), std::make_pair(column, row));
}

// ----------------------------------------------------------------- joins --

TEST(CellAreaJoins, ABlockIsDrawnOnceOverItsWholeRectangle)
{
    Painted p;
    // Columns 1 to 2 and rows 1 to 3 make the block 40..120 by 20..80.
    ASSERT_EQ(0, p.grid.JoinCells(1, 1, 2, 3));
    p.Forget();
    p.FullPaint();
    const afxtest::Picture picture = p.Picture();
    picture.Save("grid_paint_join");
    // Only the origin cell 1,1 is asked to draw; the cells it covers never are.
    EXPECT_EQ(1, p.type.CountOf(1, 1));
    for (int col = 1; col <= 2; ++col)
        for (int row = 1; row <= 3; ++row)
        {
            if (col != 1 || row != 1)
            {
                EXPECT_EQ(0, p.type.CountOf(col, row)) << col << "," << row;
            }
        }
    const auto origin = std::find_if(p.type.calls.begin(), p.type.calls.end(),
                                     [](const DrawCall& c) { return c.column == 1 && c.row == 1; });
    ASSERT_NE(p.type.calls.end(), origin);
    EXPECT_TRUE(Same(RECT{40, 20, 120, 80}, origin->rect)) << Text(origin->rect);
    // 100,70 lies in cell 2,3, yet it shows the origin's colour.
    EXPECT_EQ(afxtest::Rgb(ColourOf(1, 1, 0, 0)), picture.At(100, 70));

    // The geometry answers the block for any of its cells.
    int column = 0, row = 0;
    RECT rect = {};
    // CellFromPointWithRect answers the origin and the block's rectangle. CellFromPointKeepJoins
    // answers the cell actually under the point.
    EXPECT_EQ(0, p.grid.CellFromPointWithRect(100, 70, &column, &row, &rect));
    EXPECT_EQ(std::make_pair(1, 1), std::make_pair(column, row));
    EXPECT_TRUE(Same(RECT{40, 20, 120, 80}, rect)) << Text(rect);
    EXPECT_EQ(0, p.grid.CellFromPointKeepJoins(100, 70, &column, &row, &rect));
    EXPECT_EQ(std::make_pair(2, 3), std::make_pair(column, row));
    column = 2;
    row = 2;
    // GetCellRectangleEx rewrites the cell it is given to the block's origin.
    EXPECT_EQ(0, p.grid.GetCellRectangleEx(&column, &row, &rect));
    EXPECT_EQ(std::make_pair(1, 1), std::make_pair(column, row));

    // Invalidating a corner of the block draws the whole block.
    p.Forget();
    // This small rectangle lies inside cell 2,3 only.
    RECT corner = {110, 70, 115, 75};
    InvalidateRect(p.Cells(), &corner, FALSE);
    UpdateWindow(p.Cells());
    EXPECT_EQ(1, p.type.CountOf(1, 1));
}

TEST(CellAreaJoins, ABlockHalfUnderTheLockedColumnsStaysOutOfThem)
{
    Painted p;
    ASSERT_EQ(0, p.grid.JoinCells(1, 1, 2, 3));
    p.grid.SetLockedColumns(1);
    // With column 0 locked and column 2 first, column 2 starts at x 40 and column 3 at 80. Only
    // the block's column-2 part shows.
    p.Sheet()->m_leftCol = 2; // the block's origin column is scrolled out
    p.Forget();
    p.FullPaint();
    const afxtest::Picture picture = p.Picture();
    picture.Save("grid_paint_join_locked");
    EXPECT_EQ(1, p.type.CountOf(1, 1));
    // Locked column 0 keeps its own cells; the block starts at its edge.
    EXPECT_EQ(afxtest::Rgb(ColourOf(0, 2, 0, 0)), picture.At(20, 50));
    // 39 is the locked column's last pixel, where the black line sits; 45 is just right of it,
    // inside the block.
    EXPECT_EQ(0u, picture.At(39, 50));
    EXPECT_EQ(afxtest::Rgb(ColourOf(1, 1, 0, 0)), picture.At(45, 50));
    EXPECT_EQ(afxtest::Rgb(ColourOf(3, 2, 0, 0)), picture.At(100, 50));
}

// ---------------------------------------------- current cell and focus --

TEST(CellAreaCurrent, CurrentCellOrWholeRowIsDrawnCurrentAndSelectionNumbersTheBlock)
{
    Painted p;
    p.grid.GotoCell(2, 3);
    // The selection block covers columns 0 to 1 and rows 5 to 6.
    p.Sheet()->m_multiSelect->SetMode(UG_MULTISELECT_CELL);
    p.Sheet()->m_multiSelect->StartBlock(0, 5);
    p.Sheet()->m_multiSelect->ExtendBlock(1, 6);
    p.Forget();
    p.FullPaint();
    for (const DrawCall& c : p.type.calls)
    {
        EXPECT_EQ(c.column == 2 && c.row == 3, c.current == 1) << c.column << "," << c.row;
        const bool inBlock = c.column <= 1 && c.row >= 5 && c.row <= 6;
        EXPECT_EQ(inBlock ? 1 : 0, c.selected) << c.column << "," << c.row;
    }

    // Set directly, so the next paint treats the whole current row as current.
    p.Sheet()->m_highlightRowFlag = 1;
    p.Forget();
    p.FullPaint();
    p.Picture().Save("grid_paint_whole_row");
    for (const DrawCall& c : p.type.calls)
    {
        // Every cell of row 3 must be drawn with current 1, and those cells carry selected 0.
        EXPECT_EQ(c.row == 3, c.current == 1) << c.column << "," << c.row;
        if (c.current)
        {
            EXPECT_EQ(0, c.selected);
        }
    }
}

TEST(CellAreaCurrent, FocusFrameOnlyWithFocusAndWithoutAnEdit)
{
    Painted p;
    p.grid.GotoCell(2, 3);
    p.FullPaint();
    // The baseline without focus, taken after the paint for the new current cell.
    const afxtest::Picture unfocused = p.Picture();
    p.Forget();
    p.FullPaint();
    // Focus is still on OK, so no frame is drawn.
    EXPECT_TRUE(p.grid.frames.empty());

    SetFocus(p.Cells());
    p.Forget();
    p.FullPaint();
    ASSERT_EQ(1u, p.grid.frames.size());
    const RECT cell = p.CellRect(2, 3);
    EXPECT_TRUE(Same(cell, p.grid.frames[0])) << Text(p.grid.frames[0]);
    const afxtest::Picture focused = p.Picture();
    focused.Save("grid_paint_focus");
    int changed = 0;
    // Counts the pixels along the cell's top edge that the frame changed.
    for (int x = cell.left; x < cell.right; ++x)
        changed += focused.At(x, cell.top) != unfocused.At(x, cell.top);
    EXPECT_GT(changed, 5);
    // Only the frame changed.
    EXPECT_EQ(unfocused.At((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2), p.PixelAtCentre(focused, cell));

    // Set directly on the grid and cleared again afterwards, so the later steps paint normally.
    p.grid.m_editInProgress = 1;
    p.Forget();
    p.FullPaint();
    EXPECT_TRUE(p.grid.frames.empty());
    p.grid.m_editInProgress = 0;

    // A current cell scrolled out of view gets no frame.
    p.Sheet()->m_topRow = 10;
    p.Forget();
    p.FullPaint();
    EXPECT_TRUE(p.grid.frames.empty());
}

TEST(CellAreaCurrent, WholeRowFrameRunsFromTheLeftToTheEdgeOrTheLastColumn)
{
    Painted p;
    p.grid.GotoCell(2, 3);
    p.Sheet()->m_highlightRowFlag = 1;
    SetFocus(p.Cells());
    CUGGridInfo* gi = p.Sheet();
    struct Case
    {
        int columns, extendToEdge, right;
    };
    // Row 3 spans y 60..80. Ten 40-pixel columns end at 400 and three at 120.
    const Case cases[] = {
        {10, 1, gi->m_gridWidth}, // the row runs past the edge: frame ends there
        {10, 0, 400},             // or at the last column, out of sight
        {3, 1, 120},              // the row ends early: frame ends with it
    };
    for (const Case& c : cases)
    {
        // The same grid serves every case, so each case sets the column count and the flag again
        // before painting.
        p.grid.SetColumnCount(c.columns, 0);
        gi->m_bExtendToEdge = c.extendToEdge;
        p.Forget();
        p.FullPaint();
        ASSERT_EQ(1u, p.grid.frames.size()) << c.columns;
        EXPECT_TRUE(Same(RECT{0, 60, c.right, 80}, p.grid.frames[0])) << Text(p.grid.frames[0]);
    }
}

// -------------------------------------------------------------- free area --

TEST(CellAreaFreeArea, WhatNoCellCoversHasTheDefaultBackColour)
{
    Painted p(3, 4);
    p.Forget();
    p.FullPaint();
    const afxtest::Picture picture = p.Picture();
    picture.Save("grid_paint_free_area");
    CUGGridInfo* gi = p.Sheet();
    const uint32_t back = 0xFF00FF;
    // 3 columns and 4 rows fill 0..120 by 0..80. The strip to their right and the band below must
    // be back colour in every pixel, and the cells in none.
    const RECT right = {120, 0, gi->m_gridWidth, 80};
    const RECT below = {0, 80, gi->m_gridWidth, gi->m_gridHeight};
    EXPECT_EQ((right.right - right.left) * (right.bottom - right.top), picture.Count(back, right));
    EXPECT_EQ((below.right - below.left) * (below.bottom - below.top), picture.Count(back, below));
    EXPECT_EQ(0, picture.Count(back, RECT{0, 0, 120, 80}));
    // One draw for each of the 3 by 4 cells; no rows are added, since growTo is 0.
    EXPECT_EQ(12u, p.type.calls.size());
}

// -------------------------------------------------- what a paint draws --

TEST(CellAreaRepaint, InvalidatedCellsAndRepaintCallsDrawOnlyThoseCellsAndTheCurrentOne)
{
    Painted p;
    // Keeps 0,0 current; every expected set holds it, since each repaint also draws the current
    // cell.
    p.grid.GotoCell(0, 0);
    using Cells = std::set<std::pair<int, int>>;
    struct Case
    {
        const char* name;
        std::function<void(Painted&)> act;
        Cells expected;
    };
    const Case cases[] = {
        {"one cell invalidated",
         [](Painted& q) {
             RECT r = q.CellRect(3, 4);
             InvalidateRect(q.Cells(), &r, FALSE);
             UpdateWindow(q.Cells());
         },
         {{3, 4}, {0, 0}}},
        {"a rectangle over four cells",
         [](Painted& q) {
             // x 85..125 crosses columns 2 (80..120) and 3 (120..160), and y 45..65 crosses rows 2
             // (40..60) and 3 (60..80), giving four cells.
             RECT r = {85, 45, 125, 65};
             InvalidateRect(q.Cells(), &r, FALSE);
             UpdateWindow(q.Cells());
         },
         {{2, 2}, {3, 2}, {2, 3}, {3, 3}, {0, 0}}},
        {"RepaintCell", [](Painted& q) { q.grid.RepaintCell(4, 5); }, {{4, 5}, {0, 0}}},
        {"SelectSingleCell", [](Painted& q) { q.grid.SelectSingleCell(2, 6); }, {{2, 6}, {0, 0}}},
        {"RepaintRange", [](Painted& q) { q.grid.RepaintRange(1, 2, 2, 3); }, {{1, 2}, {2, 2}, {1, 3}, {2, 3}, {0, 0}}},
        {"PaintRectNow",
         [](Painted& q) {
             RECT r = q.CellRect(1, 1);
             // Called on the cell window directly, with the rectangle of cell 1,1.
             q.grid.m_CUGGrid->PaintRectNow(&r);
         },
         {{1, 1}, {0, 0}}},
    };
    for (const Case& c : cases)
    {
        p.Forget();
        c.act(p);
        EXPECT_EQ(c.expected, p.type.Cells()) << c.name;
        // The count matching the set shows that no cell was drawn twice.
        EXPECT_EQ(c.expected.size(), p.type.calls.size()) << c.name;
    }

    // A row and a column repaint the visible part of them.
    p.Forget();
    // Besides row 6 only the current cell may be drawn, and the cell in the column cut by the
    // right edge must be drawn once.
    p.grid.RepaintRow(6);
    for (const DrawCall& c : p.type.calls)
        EXPECT_TRUE(c.row == 6 || (c.column == 0 && c.row == 0)) << c.column << "," << c.row;
    EXPECT_EQ(1, p.type.CountOf(p.Sheet()->m_rightCol, 6));
    p.Forget();
    p.grid.RepaintColumn(3);
    for (const DrawCall& c : p.type.calls)
        EXPECT_TRUE(c.column == 3 || (c.column == 0 && c.row == 0)) << c.column << "," << c.row;
    EXPECT_EQ(1, p.type.CountOf(3, p.Sheet()->m_bottomRow));

    // The next paint after ForceFullRepaint draws everything.
    p.Forget();
    // A single-cell repaint afterwards is enough to show that the whole area came with it.
    p.grid.ForceFullRepaint();
    p.grid.RepaintCell(1, 1);
    EXPECT_EQ(p.Visible(), p.type.Cells());
}

// RepaintAll redraws every child at once, the scroll bars brought up to
// date with counts changed without a redraw; with updates off it does nothing.
TEST(CellAreaRepaint, RepaintAllRedrawsEveryCellAtOnceAndUpdatesTheScrollBars)
{
    Painted p;
    // The vertical bar is a control window of its own, hence SB_CTL below.
    HWND bar = p.grid.m_CUGVScroll->GetSafeHwnd();
    const auto range = [bar] {
        SCROLLINFO si = {};
        si.cbSize = sizeof si;
        si.fMask = SIF_RANGE;
        GetScrollInfo(bar, SB_CTL, &si);
        return si.nMax;
    };
    // Raises the row count with a second argument of 0; the range read next is the baseline that
    // RepaintAll must raise.
    ASSERT_EQ(0, p.grid.SetRowCount(300, 0));
    const int before = range();

    p.grid.EnableUpdates(0);
    p.Forget();
    // With updates off, RepaintAll must neither draw nor touch the bar.
    p.grid.RepaintAll();
    EXPECT_TRUE(p.type.calls.empty());
    EXPECT_EQ(before, range());

    p.grid.EnableUpdates(1);
    p.grid.RepaintAll();
    // No Pump comes between, so the draws must happen inside RepaintAll.
    EXPECT_EQ(p.Visible(), p.type.Cells()) << "drawn before any message is pumped";
    EXPECT_GT(range(), before);
}

TEST(CellAreaRepaint, UntrustedPixelsFallBackToAFullRepaint)
{
    struct Case
    {
        const char* name;
        bool full;
        std::function<HWND(Painted&)> cover; // answers a window to destroy afterwards
    };
    // Only an empty screen above the grid and a popup beside the dialog allow the partial repaint.
    // A cover over the cells, a pending update region or a non-zero scroll mode each force a full
    // one.
    const Case cases[] = {
        {"nothing above the grid", false, [](Painted&) -> HWND { return nullptr; }},
        {"a popup over the cells", true,
         [](Painted& q) {
             RECT r;
             GetWindowRect(q.Cells(), &r);
             return CreateWindowExA(WS_EX_TOPMOST, "Static", "", WS_POPUP | WS_VISIBLE, r.left + 20, r.top + 20, 60, 40,
                                    nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
         }},
        {"a popup beside the dialog", false,
         [](Painted& q) {
             RECT r;
             GetWindowRect(q.dialog, &r);
             return CreateWindowExA(WS_EX_TOPMOST, "Static", "", WS_POPUP | WS_VISIBLE, r.right + 20, r.top, 60, 40,
                                    nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
         }},
        {"a sibling above the cell area", true,
         [](Painted& q) {
             RECT r;
             GetWindowRect(q.Cells(), &r);
             // Converts the screen rectangle to the grid window's client coordinates; its two
             // corners are passed as two points.
             MapWindowPoints(nullptr, q.grid.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
             HWND w = CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE, r.left + 10, r.top + 10, 30, 30,
                                      q.grid.m_hWnd, nullptr, GetModuleHandleA(nullptr), nullptr);
             // Raised to the top, so it sits above the cell window among the grid's children.
             SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
             return w;
         }},
        {"an update region still pending", true,
         [](Painted& q) -> HWND {
             RECT r = {0, 0, 2, 2};
             InvalidateRect(q.Cells(), &r, FALSE);
             return nullptr;
         }},
        {"a scroll mode other than 0", true,
         [](Painted& q) -> HWND {
             q.Sheet()->m_vScrollMode = 1;
             return nullptr;
         }},
    };
    for (const Case& c : cases)
    {
        // A fresh grid for each case, so no cover or mode carries over to the next.
        Painted p;
        HWND cover = c.cover(p);
        p.Forget();
        p.grid.RepaintCell(3, 3);
        if (c.full)
            EXPECT_EQ(p.Visible(), p.type.Cells()) << c.name;
        else
            EXPECT_EQ((std::set<std::pair<int, int>>{{3, 3}, {0, 0}}), p.type.Cells()) << c.name;
        if (cover)
            DestroyWindow(cover);
    }
}

TEST(CellAreaRepaint, NothingIsDrawnWhilePaintingIsOffAndThePaintDoesNotComeBack)
{
    Painted p;
    p.grid.EnablePainting(0);
    p.Forget();
    InvalidateRect(p.Cells(), nullptr, FALSE);
    UpdateWindow(p.Cells());
    p.grid.RepaintCell(1, 1);
    EXPECT_TRUE(p.type.calls.empty());
    RECT pending;
    // No update region remains, so the invalidation was validated even though nothing was drawn.
    EXPECT_FALSE(GetUpdateRect(p.Cells(), &pending, FALSE));
    MSG msg;
    // PM_NOREMOVE only looks; no WM_PAINT may be waiting for the cell window.
    EXPECT_FALSE(PeekMessageA(&msg, p.Cells(), WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

TEST(CellAreaRepaint, MessagesAroundThePaint)
{
    Painted p;
    HDC dc = GetDC(p.Cells());
    // Both messages must answer 0.
    EXPECT_EQ(0, SendMessageA(p.Cells(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0));
    ReleaseDC(p.Cells(), dc);
    EXPECT_EQ(0, SendMessageA(p.Cells(), WM_THEMECHANGED, 0, 0));
}

// ------------------------------------------------------------- scrolling --

struct ScrollCase
{
    const char* name;
    int lockedColumns, lockedRows;
    int fromLeft, fromTop, toLeft, toTop;
    bool buffered, focused;
};

class CellAreaScroll : public ::testing::TestWithParam<ScrollCase>
{
};

TEST_P(CellAreaScroll, OnlyTheUncoveredCellsAreDrawnAndThePictureMatchesAFullPaint)
{
    const ScrollCase& s = GetParam();
    Painted p;
    if (s.buffered)
    {
        // Switching the bitmap on answers 0.
        ASSERT_EQ(0, p.grid.SetDoubleBufferMode(1));
    }
    if (s.focused)
        SetFocus(p.Cells());
    p.grid.SetLockedColumns(s.lockedColumns);
    p.grid.SetLockedRows(s.lockedRows);
    CUGGridInfo* gi = p.Sheet();
    // The current cell sits one column and one row inside the starting view, so it is in view
    // before the shift.
    p.grid.GotoCell(s.fromLeft + 1, s.fromTop + 1);
    // The current and the last values are both set, so the baseline paint starts from an unshifted
    // view.
    gi->m_leftCol = gi->m_lastLeftCol = s.fromLeft;
    gi->m_topRow = gi->m_lastTopRow = s.fromTop;
    p.FullPaint();
    const std::set<std::pair<int, int>> before = p.Visible();
    // The cells cut by the old edges, which may be drawn again below.
    const int oldRight = gi->m_rightCol;
    const int oldBottom = gi->m_bottomRow;

    p.Forget();
    // Only the current values change, leaving the last ones at the start view when RedrawChanged
    // repaints.
    gi->m_leftCol = s.toLeft;
    gi->m_topRow = s.toTop;
    p.grid.m_CUGGrid->RedrawChanged();
    const afxtest::Picture scrolled = p.Picture();
    scrolled.Save(std::string("grid_paint_scroll_") + s.name);

    // Drawn: cells that were not on the screen before, and the current cell.
    const std::set<std::pair<int, int>> after = p.Visible();
    // The cells visible now that were not before; for "right", the column newly reaching in at the
    // right.
    std::set<std::pair<int, int>> uncovered;
    for (const auto& cell : after)
        if (!before.count(cell))
            uncovered.insert(cell);
    ASSERT_FALSE(uncovered.empty());
    const std::set<std::pair<int, int>> drawn = p.type.Cells();
    for (const auto& cell : uncovered)
        EXPECT_TRUE(drawn.count(cell)) << cell.first << "," << cell.second;
    // Of the cells that only moved, none comes again but those cut by the
    // old edges, the old first column or row, and the current cell.
    for (const auto& cell : drawn)
    {
        if (uncovered.count(cell))
            continue;
        const bool allowed = cell.first == oldRight || cell.second == oldBottom || cell.first == s.fromLeft ||
                             cell.second == s.fromTop ||
                             (cell.first == gi->m_currentCol && cell.second == gi->m_currentRow);
        EXPECT_TRUE(allowed) << "redrawn after moving: " << cell.first << "," << cell.second;
    }

    // Scrolled pixels and freshly drawn ones agree with a full paint.
    p.FullPaint();
    const afxtest::Picture full = p.Picture();
    int differing = 0;
    // An exact pixel comparison, so any wrongly shifted or stale pixel counts.
    for (size_t i = 0; i < full.pixels.size(); ++i)
        differing += full.pixels[i] != scrolled.pixels[i];
    EXPECT_EQ(0, differing);
}

// The names also name the saved pictures. "locked_both_back" moves back on both axes past locked
// parts of 2 columns and 1 row.
INSTANTIATE_TEST_SUITE_P(Shifts, CellAreaScroll,
                         ::testing::Values(ScrollCase{"right", 0, 0, 0, 0, 1, 0, false, false},
                                           ScrollCase{"left", 0, 0, 3, 0, 1, 0, false, false},
                                           ScrollCase{"down", 0, 0, 0, 0, 0, 2, false, false},
                                           ScrollCase{"up", 0, 0, 0, 6, 0, 5, false, false},
                                           ScrollCase{"diagonal", 0, 0, 2, 3, 3, 5, false, false},
                                           ScrollCase{"locked_right", 1, 2, 1, 2, 2, 2, false, false},
                                           ScrollCase{"locked_down", 1, 2, 1, 2, 1, 4, false, false},
                                           ScrollCase{"locked_both_back", 2, 1, 4, 5, 3, 3, false, false},
                                           ScrollCase{"focused", 0, 0, 0, 0, 1, 1, false, true},
                                           ScrollCase{"buffered", 0, 0, 0, 0, 2, 3, true, false},
                                           ScrollCase{"buffered_locked_focused", 1, 1, 3, 3, 2, 4, true, true}),
                         [](const ::testing::TestParamInfo<ScrollCase>& info) { return std::string(info.param.name); });

TEST(CellAreaScrollFar, AShiftWiderThanTheAreaRedrawsEverything)
{
    Painted p;
    p.Forget();
    // From row 0 to row 20 is a shift larger than the area's height, so no old pixels can be
    // reused.
    p.Sheet()->m_topRow = 20;
    p.grid.m_CUGGrid->RedrawChanged();
    EXPECT_EQ(p.Visible(), p.type.Cells());
}

// ---------------------------------------------------------- double buffer --

TEST(CellAreaDoubleBuffer, TheOffScreenBitmapGivesTheSamePicture)
{
    Painted p;
    p.grid.GotoCell(2, 2);
    p.grid.JoinCells(4, 4, 5, 6);
    // Focus, a current cell and a join make the frame and the block part of both pictures.
    SetFocus(p.Cells());
    p.FullPaint();
    const afxtest::Picture direct = p.Picture();
    afxtest::CaptureWindow(p.dialog).Save("grid_paint_30x10");
    ASSERT_EQ(0, p.grid.SetDoubleBufferMode(1));
    EXPECT_EQ(1, p.grid.m_CUGGrid->GetDoubleBufferMode());
    // A paint of part of the area keeps the rest as the bitmap had it.
    p.FullPaint();
    RECT part = p.CellRect(1, 1);
    InvalidateRect(p.Cells(), &part, FALSE);
    UpdateWindow(p.Cells());
    const afxtest::Picture buffered = p.Picture();
    afxtest::CaptureWindow(p.dialog).Save("grid_paint_30x10_buffered");
    // Pixels painted through the bitmap must equal the direct ones.
    EXPECT_EQ(direct.pixels, buffered.pixels);

    // The bitmap follows the window's size.
    RECT gridRect;
    GetWindowRect(p.grid.m_hWnd, &gridRect);
    // Shrinks the grid window by 30 by 20 pixels.
    MoveWindow(p.grid.m_hWnd, 0, 0, gridRect.right - gridRect.left - 30, gridRect.bottom - gridRect.top - 20, TRUE);
    Pump();
    p.FullPaint();
    const afxtest::Picture smaller = p.Picture();
    const RECT cell = p.CellRect(2, 2);
    // current is 1, since 2,2 is the current cell.
    EXPECT_EQ(afxtest::Rgb(ColourOf(2, 2, 0, 1)), p.PixelAtCentre(smaller, cell));
    EXPECT_EQ(0, p.grid.SetDoubleBufferMode(0));
}

// ---------------------------------------------------------- rows on demand --

TEST(CellAreaRowsOnDemand, RoomBelowTheLastRowAsksForRowsAndDrawsThoseAdded)
{
    // A 3 x 4 grid leaves room below its last row, so the constructor's paint has already asked
    // for rows.
    Painted p(3, 4);
    // With nobody adding rows each paint asks once and stops.
    EXPECT_FALSE(p.grid.reached.empty());
    for (int count : p.grid.reached)
        EXPECT_EQ(4, count);
    p.grid.reached.clear();
    p.FullPaint();
    // Exactly one request for one paint.
    EXPECT_EQ(std::vector<int>{4}, p.grid.reached);

    p.grid.growTo = 100;
    p.grid.reached.clear();
    p.Forget();
    p.FullPaint();
    // Rows are added one at a time until the area is full.
    CUGGridInfo* gi = p.Sheet();
    // Rounds up: an area 190 pixels tall gives (190 + 19) / 20 = 10 rows, the last one cut by the
    // edge.
    const int fitting = (gi->m_gridHeight + 19) / 20;
    EXPECT_EQ(fitting, gi->m_numberRows);
    // One request per added row, at counts 4 up to fitting - 1, and none once the area is full;
    // with 10 fitting rows that is six.
    EXPECT_EQ(static_cast<size_t>(fitting - 4), p.grid.reached.size());
    for (int row = 4; row < fitting; ++row)
        EXPECT_EQ(1, p.type.CountOf(2, row)) << row;
    EXPECT_EQ(fitting - 1, gi->m_bottomRow);
    const afxtest::Picture picture = p.Picture();
    // x 60 lies inside column 1, and gridHeight - 2 lies inside the last row.
    EXPECT_EQ(afxtest::Rgb(ColourOf(1, fitting - 1, 0, 0)), picture.At(60, gi->m_gridHeight - 2));
}

// ------------------------------------------------------------------ moves --

TEST(CellAreaMoves, AMoveRepaintsTheOldAndTheNewCurrentCellOrRow)
{
    Painted p;
    SetFocus(p.Cells());
    p.FullPaint();
    // Cell 0,0 is current and framed before the move.
    const RECT oldCell = p.CellRect(0, 0);
    p.Forget();
    p.grid.GotoCell(3, 2);
    // The move redraws only the old and the new current cell.
    EXPECT_EQ((std::set<std::pair<int, int>>{{0, 0}, {3, 2}}), p.type.Cells());
    ASSERT_EQ(1u, p.grid.frames.size());
    EXPECT_TRUE(Same(p.CellRect(3, 2), p.grid.frames[0]));
    const afxtest::Picture moved = p.Picture();
    // The old cell lost its current colour and its frame.
    for (int x = oldCell.left; x < oldCell.right - 1; ++x)
        EXPECT_EQ(afxtest::Rgb(ColourOf(0, 0, 0, 0)), moved.At(x, oldCell.top)) << x;
    p.FullPaint();
    // The same pixels as a full paint, so nothing stale is left by the move.
    EXPECT_EQ(p.Picture().pixels, moved.pixels);

    p.Sheet()->m_highlightRowFlag = 1;
    p.FullPaint();
    p.Forget();
    // From row 2 to row 4 with whole-row highlighting, only those two rows are drawn. Column 5
    // samples that each of their cells is drawn once.
    p.grid.GotoCell(1, 4);
    for (const DrawCall& c : p.type.calls)
        EXPECT_TRUE(c.row == 2 || c.row == 4) << c.column << "," << c.row;
    EXPECT_EQ(1, p.type.CountOf(5, 2));
    EXPECT_EQ(1, p.type.CountOf(5, 4));
}

TEST(CellAreaScrollState, RepaintsAfterAViewChangeScrollOnlyOnceForIt)
{
    // The view moves without the move being committed, and two repaints
    // follow: the pixels must be scrolled once, not once per repaint.
    Painted p;
    // Written directly, so the view changes without a repaint. The first RepaintCell must shift
    // the pixels and the second must not shift them again.
    p.Sheet()->m_leftCol = 1;
    p.Sheet()->m_topRow = 2;
    p.grid.RepaintCell(4, 4);
    p.grid.RepaintCell(5, 5);
    const afxtest::Picture twice = p.Picture();
    p.FullPaint();
    EXPECT_EQ(p.Picture().pixels, twice.pixels);

    // Locking columns changes what each position shows: nothing is scrolled.
    p.grid.SetLockedColumns(2);
    p.Forget();
    p.grid.RepaintCell(4, 4);
    EXPECT_EQ(p.Visible(), p.type.Cells());
}

TEST(CellAreaRepaint, ACellTypeAskingForRepaintsWhileDrawingDoesNotPaintWithinThePaint)
{
    Painted p;
    int depth = 0, deepest = 0;
    // depth counts how far OnDrawCell nests; a repaint that painted inside the paint would reach
    // 2.
    p.type.onDraw = [&](int column, int row) {
        ++depth;
        deepest = std::max(deepest, depth);
        p.grid.RepaintCell(column, row);
        p.grid.RepaintRange(0, 0, 3, 3);
        --depth;
    };
    p.Forget();
    p.FullPaint();
    EXPECT_EQ(1, deepest);
    // The repaint requests made while drawing add no draws to this paint.
    EXPECT_EQ(p.Visible().size(), p.type.calls.size());
    // A full repaint asked for while drawing comes with the next paint.
    p.type.onDraw = [&](int, int) { p.grid.ForceFullRepaint(); };
    p.FullPaint();
    p.type.onDraw = nullptr;
    p.Forget();
    // A single-cell repaint now shows that the full repaint was served.
    p.grid.RepaintCell(1, 1);
    EXPECT_EQ(p.Visible(), p.type.Cells());
}

// ------------------------------------------------------------ normal type --

TEST(CellAreaNormalType, TheNormalTypeDrawsTextsAndGridLinesWithAndWithoutTheBitmap)
{
    // One picture per mode, compared at the end.
    std::vector<uint32_t> pictures[2];
    for (int buffered = 0; buffered < 2; ++buffered)
    {
        // Without the recording type the cells keep the normal type, which draws texts and lines.
        Painted p(10, 30, false);
        for (int row = 0; row < 30; ++row)
            for (int col = 0; col < 10; ++col)
                p.grid.SetCellText(col, row, (std::to_string(row + 1) + "." + std::to_string(col + 1)).c_str());
        p.grid.SetLockedColumns(1);
        p.grid.JoinCells(2, 3, 3, 4);
        p.grid.SetCellText(2, 3,
                           "z\xB3\xB9"
                           "czone"); // code page 1250
        p.grid.GotoCell(4, 2);
        SetFocus(p.Cells());
        ASSERT_EQ(0, p.grid.SetDoubleBufferMode(buffered));
        p.FullPaint();
        afxtest::CaptureWindow(p.dialog).Save(buffered ? "grid_paint_normal_30x10_buffered"
                                                       : "grid_paint_normal_30x10");
        const afxtest::Picture picture = p.Picture();
        pictures[buffered] = picture.pixels;

        // Grid lines close every cell on the right and at the bottom.
        const RECT cell = p.CellRect(2, 1);
        // The test expects this grid-line value on the cell's last pixel column and last pixel
        // row.
        EXPECT_EQ(0xDCDCDCu, picture.At(cell.right - 1, (cell.top + cell.bottom) / 2));
        EXPECT_EQ(0xDCDCDCu, picture.At((cell.left + cell.right) / 2, cell.bottom - 1));
        // The join has no line inside it.
        const RECT join = p.CellRect(2, 3);
        // Column 2's last pixel, just above the block's bottom, is where a line between columns 2
        // and 3 would fall.
        EXPECT_NE(0xDCDCDCu, picture.At(p.CellRect(2, 3).left + 39, join.bottom - 3));
        // Every visible cell shows dark text pixels.
        for (const auto& c : p.Visible())
        {
            RECT r = p.CellRect(c.first, c.second);
            r.right = std::min<LONG>(r.right, p.Sheet()->m_gridWidth);
            r.bottom = std::min<LONG>(r.bottom, p.Sheet()->m_gridHeight);
            // Cells cut to under 20 by 15 pixels are skipped.
            if (r.right - r.left < 20 || r.bottom - r.top < 15)
                continue;
            int dark = 0;
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x)
                    dark += (picture.At(x, y) & 0xFF) < 0x60 && ((picture.At(x, y) >> 16) & 0xFF) < 0x60;
            EXPECT_GT(dark, 3) << c.first << "," << c.second;
        }
    }
    // Both modes must give identical pixels.
    EXPECT_EQ(pictures[0], pictures[1]);
}
