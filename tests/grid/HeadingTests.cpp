// The column and row headings and the corner button under Wine, driven by
// posted mouse messages: the sizing cursor over dividers, sizing drags with
// their notifications, auto-fit, clicks, column moves and pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AfxTestDriver.h"
#include "ThreadCpuTime.h"
#include "UGCtrl.h"

namespace
{
CWinApp theTestApp;

// IDC_GRID must name a control in the IDD_GRID dialog: SetUp stops unless AttachToDialogItem
// returns 1, and every test posts to the windows the grid creates there.
const UINT IDD_GRID = 2000;
const UINT IDC_GRID = 2001;
// Two distinct fills let a picture tell a heading drawn plainly from one drawn selected; the
// column drag test counts kSelectedFill pixels in the carried column's strip.
const COLORREF kHeadingFill = RGB(200, 210, 230);
const COLORREF kSelectedFill = RGB(40, 90, 200);

using afxtest::Pump;

// Draws a heading as a framed fill with its text, so pictures show it.
class FramedType : public CUGCellType
{
public:
    // Fills, frames in black and centres the display text, then records "column,row" in drawn;
    // tests count these entries to see which heading cells were painted and how often, with
    // negative rows for top heading rows and -1,-1 for the corner.
    void OnDrawCell(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current) override
    {
        // The selected flag alone picks the fill, so a carried column shows up in kSelectedFill.
        dc->FillSolidRect(rect, selected ? kSelectedFill : kHeadingFill);
        ::FrameRect(dc->m_hDC, rect, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
        RECT text = *rect;
        ::SetBkMode(dc->m_hDC, TRANSPARENT);
        ::DrawTextA(dc->m_hDC, cell->GetDisplayText(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        // Entries pile up across paints until a test clears the vector; a cell painted twice
        // appears twice.
        drawn.push_back(std::to_string(column) + "," + std::to_string(row));
    }
    std::vector<std::string> drawn;
};

// Formats a rect as "left,top,right,bottom", the form used by the expected log entries and
// hit-test cases; column 1 of the top heading, for example, gives "75,0,150,20".
std::string Rect(const RECT* r)
{
    return std::to_string(r->left) + "," + std::to_string(r->top) + "," + std::to_string(r->right) + "," +
           std::to_string(r->bottom);
}

// Most notification overrides append one line to log, so a test reads back which notifications
// came and with what values; refusedColumn, vetoTopHeading, refuseDrop and onScrollStep steer the
// answers it gives.
class HeadingGrid : public CUGCtrl
{
public:
    void OnGridCreated() override
    {
        // Four columns and ten rows are what every test's coordinates assume unless the test
        // changes the counts.
        SetColumnCount(4, 0);
        SetRowCount(10, 0);
    }
    // Only refusedColumn is refused; its default of -1 lets every column be sized.
    int OnCanResizeColumn(int column) override { return column != refusedColumn; }
    void OnColumnResizing(int column, int* width) override
    {
        // Logs the width the drag would give as it stands; dragging column 0's divider from 75 to
        // 110 logs "resizing 0 110".
        log.push_back("resizing " + std::to_string(column) + " " + std::to_string(*width));
    }
    void OnColumnResized(int column, int* width) override
    {
        log.push_back("resized " + std::to_string(column) + " " + std::to_string(*width));
    }
    void OnRowResizing(int row, int* height) override
    {
        log.push_back("row resizing " + std::to_string(row) + " " + std::to_string(*height));
    }
    void OnRowResized(int row, int* height) override
    {
        log.push_back("row resized " + std::to_string(row) + " " + std::to_string(*height));
    }
    int OnTopHeadingResizing(int* height) override
    {
        log.push_back("top resizing " + std::to_string(*height));
        // Answering 0 refuses the new height; the heading test then expects the old height to
        // stay.
        return vetoTopHeading ? 0 : 1;
    }
    int OnTopHeadingResized(int* height) override
    {
        log.push_back("top resized " + std::to_string(*height));
        return 1;
    }
    int OnSideHeadingResized(int* width) override
    {
        log.push_back("side resized " + std::to_string(*width));
        return 1;
    }
    // Stands in for real fitting: logs the four arguments as passed and sets the first column to
    // 33, a width unlike the default 75, so a test can tell the fit took effect.
    int AutoFitColumns(int first, int last, int rows, int flags) override
    {
        log.push_back("autofit " + std::to_string(first) + " " + std::to_string(last) + " " + std::to_string(rows) +
                      " " + std::to_string(flags));
        SetColumnWidth(first, 33);
        return 0;
    }
    // The rect is logged so a test can check both which cell was hit and where it lies.
    void OnColumnHeadingClick(int column, int row, int down, RECT* rect, POINT*, int) override
    {
        log.push_back("column click " + std::to_string(column) + " " + std::to_string(row) + " " +
                      std::to_string(down) + " " + Rect(rect));
    }
    void OnColumnHeadingDoubleClick(int column, int row, RECT*, POINT*, int) override
    {
        log.push_back("column double " + std::to_string(column) + " " + std::to_string(row));
    }
    void OnColumnHeadingRightClick(int column, int row, int down, RECT*, POINT*, int) override
    {
        log.push_back("column right " + std::to_string(column) + " " + std::to_string(row) + " " +
                      std::to_string(down));
    }
    void OnRowHeadingClick(int column, int row, int down, RECT* rect, POINT*, int) override
    {
        log.push_back("row click " + std::to_string(column) + " " + std::to_string(row) + " " + std::to_string(down) +
                      " " + Rect(rect));
    }
    void OnRowHeadingDoubleClick(int column, int row, RECT*, POINT*, int) override
    {
        log.push_back("row double " + std::to_string(column) + " " + std::to_string(row));
    }
    void OnRowHeadingRightClick(int column, int row, int down, RECT*, POINT*, int) override
    {
        log.push_back("row right " + std::to_string(column) + " " + std::to_string(row) + " " + std::to_string(down));
    }
    void OnCornerClick(int down, RECT*, POINT*, int processed) override
    {
        log.push_back("corner " + std::to_string(down) + " " + std::to_string(processed));
    }
    void OnCornerDoubleClick(RECT*, POINT*, int) override { log.push_back("corner double"); }
    void OnCornerRightClick(int down, RECT*, POINT*, int) override
    {
        log.push_back("corner right " + std::to_string(down));
    }
    // Logs the carried column and the position it would land at; with refuseDrop the answer is 0,
    // and the drag test then expects no "moved" entry.
    int OnCanDropColumn(int column, int position) override
    {
        log.push_back("can drop " + std::to_string(column) + " " + std::to_string(position));
        return refuseDrop ? 0 : 1;
    }
    void OnColumnMoved(int column, int position) override
    {
        log.push_back("moved " + std::to_string(column) + " " + std::to_string(position));
    }
    // Each column a carried heading scrolls the view by is asked for here
    // first: a test acts at a counted step, never after a time.
    int OnCanScrollView(int oldLeftColumn, int, int newLeftColumn, int) override
    {
        // Steps are counted only while onScrollStep is set and only when the left column changes;
        // the count is raised before the call, so the first step passes 1.
        if (onScrollStep && newLeftColumn != oldLeftColumn)
            onScrollStep(++scrollSteps);
        return 1;
    }

    // Exact match against whole entries, not a prefix search.
    bool Has(const std::string& entry) const
    {
        for (const std::string& e : log)
            if (e == entry)
                return true;
        return false;
    }

    std::vector<std::string> log;
    // Steps go uncounted while this is null, so a test that only wants the count sets an empty
    // function.
    std::function<void(int step)> onScrollStep;
    int scrollSteps = 0;
    int refusedColumn = -1;
    bool vetoTopHeading = false;
    bool refuseDrop = false;
};

// Posting sends the message through the queue, as real input goes, and Pump handles it before
// returning; negative coordinates such as -30 are packed into 16 bits by MAKELPARAM.
void Mouse(CWnd* wnd, UINT message, int x, int y, WPARAM keys = 0)
{
    wnd->PostMessage(message, keys, MAKELPARAM(x, y));
    Pump();
}

// A drag with the left button from one point to another.
void Drag(CWnd* wnd, int x0, int y0, int x1, int y1)
{
    // A move without the button comes first, so the window sees the pointer over the start point
    // before the press.
    Mouse(wnd, WM_MOUSEMOVE, x0, y0);
    Mouse(wnd, WM_LBUTTONDOWN, x0, y0, MK_LBUTTON);
    // One halfway move while the button is held; a drag from 75 to 110 passes x=92 by integer
    // division.
    Mouse(wnd, WM_MOUSEMOVE, (x0 + x1) / 2, (y0 + y1) / 2, MK_LBUTTON);
    Mouse(wnd, WM_MOUSEMOVE, x1, y1, MK_LBUTTON);
    Mouse(wnd, WM_LBUTTONUP, x1, y1);
}

// The window's client pixels as they stand, without redrawing it first.
afxtest::Picture AsItStands(CWnd* wnd)
{
    // Reads the screen DC as it is, without painting, so a test can compare what an update left
    // against a full repaint.
    RECT client;
    wnd->GetClientRect(&client);
    HDC dc = ::GetDC(wnd->m_hWnd);
    afxtest::Picture picture = afxtest::CaptureDC(dc, client);
    ::ReleaseDC(wnd->m_hWnd, dc);
    return picture;
}

// Clearing the cursor first means the result is only what the window set in answer to the move and
// to the WM_SETCURSOR after it; if nothing sets it, null comes back and matches no expected case.
HCURSOR CursorAfterMove(CWnd* wnd, int x, int y)
{
    ::SetCursor(nullptr);
    Mouse(wnd, WM_MOUSEMOVE, x, y);
    // Sent directly with HTCLIENT and WM_MOUSEMOVE, the form the system uses to ask a window over
    // its client area to choose a cursor.
    wnd->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(wnd->m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return ::GetCursor();
}

// Each test gets a new dialog and grid, headings drawn through framed with texts A to D and 1 to
// 10, pointers to the three heading windows and an empty log.
class Headings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(nullptr, dialog.hwnd);
        ASSERT_EQ(1, grid.AttachToDialogItem(dialog.Wnd(), IDC_GRID));
        // The keyboard focus goes only to the active window's children; a
        // freshly started desktop may not have activated the dialog yet.
        SetForegroundWindow(dialog.hwnd);
        SetActiveWindow(dialog.hwnd);
        // Let late activation messages of a new desktop arrive before the test.
        for (int round = 0; round < 20; ++round)
        {
            Pump();
            Sleep(5);
        }
        // Registering framed and making it the heading default's type routes every heading cell's
        // drawing through it, so framed.drawn records it.
        const int index = grid.RegisterCellType(&framed);
        CUGCell heading;
        grid.GetHeadingDefaultCell(&heading);
        heading.SetCellTypeIndex(index);
        grid.SetHeadingDefaultCell(&heading);
        const char* names[] = {"A", "B", "C", "D"};
        // Row -1 addresses the top heading row and column -1 the side heading, whose texts are
        // numbered from 1.
        for (int c = 0; c < 4; ++c)
            grid.SetCellText(c, -1, names[c]);
        for (int r = 0; r < 10; ++r)
            grid.SetCellText(-1, r, std::to_string(r + 1).c_str());
        top = grid.m_CUGTopHdg;
        side = grid.m_CUGSideHdg;
        corner = grid.m_CUGCnrBtn;
        // Pumping before clearing keeps setup's own notifications out of every test's log.
        Pump();
        grid.log.clear();
    }

    afxtest::TestDialog dialog{IDD_GRID};
    HeadingGrid grid;
    FramedType framed;
    CWnd* top = nullptr;
    CWnd* side = nullptr;
    CWnd* corner = nullptr;
};

// System cursors loaded with a null instance are shared handles, so the handle a window sets
// compares equal to these.
const HCURSOR kArrow = ::LoadCursor(nullptr, IDC_ARROW);
const HCURSOR kWE = ::LoadCursor(nullptr, IDC_SIZEWE);
const HCURSOR kNS = ::LoadCursor(nullptr, IDC_SIZENS);
} // namespace

TEST_F(Headings, DividersShowTheSizingCursor)
{
    struct Case
    {
        const char* what;
        int window; // 0 top heading, 1 side heading, 2 corner
        // 0 turns user sizing off and 1 turns it on; the drag test also uses 2.
        int sizingMode;
        int refusedColumn;
        int x;
        int y;
        HCURSOR cursor;
    };
    // Columns 75 wide, rows and the top heading 20 high, side heading 40 wide.
    const Case cases[] = {
        {"column divider", 0, 1, -1, 75, 5, kWE},
        {"two pixels off the divider", 0, 1, -1, 77, 5, kWE},
        {"three pixels off the divider", 0, 1, -1, 78, 5, kArrow},
        {"inside a heading", 0, 1, -1, 40, 5, kArrow},
        {"sizing off", 0, 0, -1, 75, 5, kArrow},
        {"column the grid keeps", 0, 1, 0, 75, 5, kArrow},
        {"heading row's bottom edge", 0, 1, -1, 40, 19, kNS},
        {"row divider", 1, 1, -1, 20, 20, kNS},
        {"side heading's right edge", 1, 1, -1, 39, 10, kWE},
        {"row divider, sizing off", 1, 0, -1, 20, 20, kArrow},
        {"corner's right edge", 2, 1, -1, 38, 5, kWE},
        {"corner's bottom edge", 2, 1, -1, 10, 18, kNS},
        {"corner's middle", 2, 1, -1, 10, 5, kArrow},
    };
    // Each case resets the sizing mode and refused column, hovers at (30,9) away from any divider,
    // then moves to its point; dividers catch the pointer up to two pixels right of them, so 75
    // and 77 give kWE but 78 gives the arrow.
    for (const Case& c : cases)
    {
        CWnd* wnd = c.window == 0 ? top : c.window == 1 ? side : corner;
        grid.SetUserSizingMode(c.sizingMode);
        grid.refusedColumn = c.refusedColumn;
        Mouse(wnd, WM_MOUSEMOVE, 30, 9); // away from every divider first
        EXPECT_EQ(c.cursor, CursorAfterMove(wnd, c.x, c.y)) << c.what;
    }
}

// Each case resets column 0 to 75 and drags its right divider at x=75 to toX; because column 0
// starts at x=0, the new width is toX itself, e.g. 50 for "narrower", and only the last case uses
// sizing mode 2.
TEST_F(Headings, DraggingADividerSizesTheColumn)
{
    struct Case
    {
        const char* what;
        int toX;
        int width;
        int sizingMode;
    };
    const Case cases[] = {
        {"wider", 110, 110, 1},
        {"narrower", 50, 50, 1},
        // Past the column's left edge the divider stops: a hidden column.
        {"past the left edge", -30, 0, 1},
        {"the whole grid repainted while dragging", 95, 95, 2},
    };
    for (const Case& c : cases)
    {
        grid.SetUserSizingMode(c.sizingMode);
        grid.SetColumnWidth(0, 75);
        grid.log.clear();
        Drag(top, 75, 5, c.toX, 5);
        // A drag to -30 must leave the width at 0, never negative.
        EXPECT_EQ(c.width, grid.ColumnWidth(0)) << c.what;
        EXPECT_TRUE(grid.Has("resizing 0 " + std::to_string(c.width))) << c.what;
        // The resized notice must be the last entry, after any resizing entries, and capture must
        // be released once the button is up.
        EXPECT_EQ("resized 0 " + std::to_string(c.width), grid.log.back()) << c.what;
        EXPECT_EQ(nullptr, ::GetCapture()) << c.what;
        // The cell area and the headings follow the new width.
        EXPECT_EQ(75, grid.ColumnWidth(1)) << c.what;
    }
}

// Column 1 at width 0 shares x=75 with column 0's divider; the drag from 75 to 120 must size
// column 1 to 45, which is 120 minus 75, and leave column 0 at 75.
TEST_F(Headings, HiddenColumnIsPulledOpenAgain)
{
    grid.SetColumnWidth(1, 0);
    Drag(top, 75, 5, 120, 5);
    EXPECT_EQ(75, grid.ColumnWidth(0));
    EXPECT_EQ(45, grid.ColumnWidth(1));
}

// With two 75-wide columns, x=150 is column 1's right divider; a click then a double click there
// must call AutoFitColumns for column 1 and report the resulting width of 33.
TEST_F(Headings, DoubleClickOnADividerFitsTheColumn)
{
    Mouse(top, WM_MOUSEMOVE, 150, 5);
    Mouse(top, WM_LBUTTONDOWN, 150, 5, MK_LBUTTON);
    Mouse(top, WM_LBUTTONUP, 150, 5);
    Mouse(top, WM_LBUTTONDBLCLK, 150, 5, MK_LBUTTON);
    Mouse(top, WM_LBUTTONUP, 150, 5);
    EXPECT_TRUE(grid.Has("autofit 1 1 20 1"));
    EXPECT_EQ(33, grid.ColumnWidth(1));
    EXPECT_TRUE(grid.Has("resized 1 33"));
    // The sizing clicks press no heading.
    for (const std::string& e : grid.log)
        EXPECT_EQ(std::string::npos, e.find("click 1 -1 1")) << e;

    grid.log.clear();
    // With auto-fit disabled on the grid info, a double click on column 0's divider at 75 must not
    // call AutoFitColumns.
    grid.m_GI->m_enableColumnAutoFit = 0;
    Mouse(top, WM_MOUSEMOVE, 75, 5);
    Mouse(top, WM_LBUTTONDBLCLK, 75, 5, MK_LBUTTON);
    EXPECT_FALSE(grid.Has("autofit 0 0 20 1"));
}

TEST_F(Headings, HeadingRowsAndSideColumnsSizeTheHeadings)
{
    // The top heading is 20 high, so y=19 is its bottom edge; dragging it to y=35 makes the height
    // 36, one more than the pointer's y, and the heading window's client area grows to match.
    Drag(top, 40, 19, 40, 35);
    EXPECT_EQ(36, grid.GetTopHeadingHeight());
    EXPECT_TRUE(grid.Has("top resizing 36"));
    EXPECT_EQ("top resized 36", grid.log.back());
    RECT topRect;
    top->GetClientRect(&topRect);
    EXPECT_EQ(36, topRect.bottom);

    // A grid that refuses keeps its heading.
    grid.vetoTopHeading = true;
    // With the veto, a drag from 35 to 50 must leave the height at 36.
    Drag(top, 40, 35, 40, 50);
    EXPECT_EQ(36, grid.GetTopHeadingHeight());
    grid.vetoTopHeading = false;

    // The side heading's right edge at x=39 dragged to x=60 gives a width of 61, again one past
    // the pointer.
    Drag(side, 39, 10, 60, 10);
    EXPECT_EQ(61, grid.GetSideHeadingWidth());
    EXPECT_EQ("side resized 61", grid.log.back());
}

TEST_F(Headings, RowDividersSizeRows)
{
    // Row 1 spans y=20 to 40, so its bottom divider is at 40; dragging it to 55 makes row 1 35
    // high and leaves row 0 at 20.
    Drag(side, 20, 40, 20, 55);
    EXPECT_EQ(35, grid.RowHeight(1));
    EXPECT_EQ(20, grid.RowHeight(0));
    EXPECT_TRUE(grid.Has("row resizing 1 35"));
    EXPECT_EQ("row resized 1 35", grid.log.back());

    // One height for all rows: the divider stays under the pointer, the
    // first divider included (no division by zero rows above it).
    grid.SetUniformRowHeight(1);
    // With one height for all rows, row 0's divider dragged from 19 to 25 gives 25; then y=50 is
    // the second divider, and dragging it to 60 gives 60/2 = 30, checked on row 3 since every row
    // shares it.
    Drag(side, 20, 19, 20, 25);
    EXPECT_EQ(25, grid.RowHeight(0));
    Drag(side, 20, 50, 20, 60);
    EXPECT_EQ(30, grid.RowHeight(3));
}

TEST_F(Headings, CornerSizesBothHeadings)
{
    // Dragging the corner's right edge at 38 to -20 must stop the side heading at 0; press and
    // release log a second value of 1 here, against 0 for the plain clicks below.
    Drag(corner, 38, 5, -20, 5);
    EXPECT_EQ(0, grid.GetSideHeadingWidth());
    EXPECT_EQ((std::vector<std::string>{"corner 1 1", "side resized 0", "corner 0 1"}), grid.log);

    grid.SetSideHeadingWidth(40);
    grid.log.clear();
    Drag(corner, 10, 18, 10, 30);
    EXPECT_EQ(30, grid.GetTopHeadingHeight());
    // The release logs one more corner entry after the resized notice, so the notice is checked at
    // the entry before last.
    EXPECT_EQ("top resized 30", grid.log[grid.log.size() - 2]);

    grid.log.clear();
    // A plain click, double click and right click in the corner's middle must each reach the grid,
    // a press as 1 and a release as 0.
    Mouse(corner, WM_MOUSEMOVE, 10, 5);
    Mouse(corner, WM_LBUTTONDOWN, 10, 5, MK_LBUTTON);
    Mouse(corner, WM_LBUTTONUP, 10, 5);
    Mouse(corner, WM_LBUTTONDBLCLK, 10, 5, MK_LBUTTON);
    Mouse(corner, WM_RBUTTONDOWN, 10, 5, MK_RBUTTON);
    Mouse(corner, WM_RBUTTONUP, 10, 5);
    EXPECT_EQ(
        (std::vector<std::string>{"corner 1 0", "corner 0 0", "corner double", "corner right 1", "corner right 0"}),
        grid.log);
}

// Column 1 spans x=75 to 150 in a 20-high heading and row 2 spans y=40 to 60 in the 40-wide side
// heading; each case hovers, clears the log, sends one message and expects exactly one entry.
TEST_F(Headings, ClicksReachTheGridWithTheHeadingCell)
{
    struct Case
    {
        const char* what;
        int window;
        UINT message;
        int x;
        int y;
        const char* entry;
    };
    const Case cases[] = {
        {"left down", 0, WM_LBUTTONDOWN, 100, 5, "column click 1 -1 1 75,0,150,20"},
        {"left up", 0, WM_LBUTTONUP, 100, 5, "column click 1 -1 0 75,0,150,20"},
        {"double", 0, WM_LBUTTONDBLCLK, 160, 5, "column double 2 -1"},
        {"right down", 0, WM_RBUTTONDOWN, 230, 5, "column right 3 -1 1"},
        {"right up", 0, WM_RBUTTONUP, 230, 5, "column right 3 -1 0"},
        {"row left down", 1, WM_LBUTTONDOWN, 20, 45, "row click -1 2 1 0,40,40,60"},
        {"row left up", 1, WM_LBUTTONUP, 20, 45, "row click -1 2 0 0,40,40,60"},
        {"row double", 1, WM_LBUTTONDBLCLK, 20, 5, "row double -1 0"},
        {"row right down", 1, WM_RBUTTONDOWN, 20, 65, "row right -1 3 1"},
        {"row right up", 1, WM_RBUTTONUP, 20, 65, "row right -1 3 0"},
    };
    for (const Case& c : cases)
    {
        CWnd* wnd = c.window == 0 ? top : side;
        Mouse(wnd, WM_MOUSEMOVE, c.x, c.y);
        grid.log.clear();
        // The keys match a real press: MK_LBUTTON for left down and double click, MK_RBUTTON for
        // right down, none for releases.
        const WPARAM keys = c.message == WM_LBUTTONDOWN || c.message == WM_LBUTTONDBLCLK ? MK_LBUTTON
                            : c.message == WM_RBUTTONDOWN                                ? MK_RBUTTON
                                                                                         : 0;
        Mouse(wnd, c.message, c.x, c.y, keys);
        ASSERT_EQ(1u, grid.log.size()) << c.what;
        EXPECT_EQ(c.entry, grid.log[0]) << c.what;
    }
    // A click in a heading gives the keyboard to the cell area.
    EXPECT_EQ(grid.m_CUGGrid->m_hWnd, ::GetFocus());
    EXPECT_EQ(nullptr, ::GetCapture());
}

TEST_F(Headings, DraggedColumnMovesWhereItIsDropped)
{
    // Column moves by dragging are enabled for this test only; a press at x=30 picks up column A,
    // which spans 0 to 75.
    grid.EnableColumnSwapping(1);
    struct Case
    {
        const char* what;
        std::vector<int> path; // x positions while the button is held
        bool refuse;
        const char* order;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"into the right half of C", {30, 120, 200}, false, "BCAD", {"can drop 0 2", "moved 0 2"}},
        {"before B, from the right", {230, 100, 80}, false, "ADBC", {"can drop 3 1", "moved 3 1"}},
        {"refused", {30, 200}, true, "ABCD", {"can drop 0 2"}},
        // Back over its own place after visiting another: reported unmoved.
        {"back home", {30, 200, 50}, false, "ABCD", {"can drop 0 0", "moved 0 0"}},
        // Released without ever leaving it: no drop, nothing reported moved.
        {"never left", {30, 40}, false, "ABCD", {}},
    };
    for (const Case& c : cases)
    {
        // Put the columns back in their first order.
        while (std::string(grid.GetCellText(0, -1)) != "A" || std::string(grid.GetCellText(1, -1)) != "B" ||
               std::string(grid.GetCellText(2, -1)) != "C")
        {
            for (int column = 0; column < 4; ++column)
                if (std::string(grid.GetCellText(column, -1)) == std::string(1, static_cast<char>('A' + column)))
                    continue;
                else
                {
                    for (int from = column + 1; from < 4; ++from)
                        if (std::string(grid.GetCellText(from, -1)) == std::string(1, static_cast<char>('A' + column)))
                            grid.MoveColumn(from, column, 1);
                    break;
                }
        }
        grid.refuseDrop = c.refuse;
        Mouse(top, WM_MOUSEMOVE, c.path[0], 10);
        Mouse(top, WM_LBUTTONDOWN, c.path[0], 10, MK_LBUTTON);
        for (size_t i = 1; i < c.path.size(); ++i)
            Mouse(top, WM_MOUSEMOVE, c.path[i], 10, MK_LBUTTON);
        // The picture is taken in the first case only, while the button is still held.
        if (std::string(c.what) == "into the right half of C")
        {
            // The dragged column shows selected while it is carried.
            top->Invalidate(FALSE);
            top->UpdateWindow();
            const afxtest::Picture picture = afxtest::CaptureWindow(top->m_hWnd);
            picture.Save("heading_column_drag");
            // Column A's strip is 75 by 20, 1500 pixels; more than 500 must carry the selected
            // fill while it is carried.
            EXPECT_GT(picture.Count(afxtest::Rgb(kSelectedFill), {0, 0, 75, 20}), 500);
        }
        // Cleared just before the release so only the drop's notifications are compared.
        grid.log.clear();
        Mouse(top, WM_LBUTTONUP, c.path.back(), 10);
        std::string order;
        for (int column = 0; column < 4; ++column)
            order += grid.GetCellText(column, -1);
        EXPECT_EQ(c.order, order) << c.what;
        std::vector<std::string> moves;
        for (const std::string& e : grid.log)
            if (e.rfind("can drop", 0) == 0 || e.rfind("moved", 0) == 0)
                moves.push_back(e);
        EXPECT_EQ(c.log, moves) << c.what;
        EXPECT_EQ(nullptr, ::GetCapture()) << c.what;
    }
}

TEST_F(Headings, HeadingsDrawTheirCellsThroughTheCellType)
{
    // Two heading rows 40 high, columns 0 and 1 joined in row -2 and column 2 hidden at width 0;
    // then all three heading windows are repainted and the draws counted.
    grid.SetTopHeadingRowCount(2);
    grid.SetTopHeadingHeight(40);
    grid.JoinCells(0, -2, 1, -2);
    grid.SetCellText(0, -2, "A+B");
    grid.SetColumnWidth(2, 0);
    framed.drawn.clear();
    top->Invalidate(FALSE);
    top->UpdateWindow();
    side->Invalidate(FALSE);
    side->UpdateWindow();
    corner->Invalidate(FALSE);
    corner->UpdateWindow();
    auto drawn = [&](const std::string& cell) { return std::count(framed.drawn.begin(), framed.drawn.end(), cell); };
    // The joined block once, the hidden column never, the corner as -1, -1.
    EXPECT_EQ(1, drawn("0,-2"));
    EXPECT_EQ(0, drawn("1,-2"));
    EXPECT_EQ(0, drawn("2,-1"));
    EXPECT_EQ(1, drawn("3,-1"));
    EXPECT_EQ(1, drawn("-1,0"));
    EXPECT_GE(drawn("-1,-1"), 1);
    const afxtest::Picture picture = afxtest::CaptureWindow(dialog.hwnd);
    picture.Save("headings");
    const afxtest::Picture strip = afxtest::CaptureWindow(top->m_hWnd);
    // The joined block's fill runs over both columns.
    EXPECT_EQ(afxtest::Rgb(kHeadingFill), strip.At(75, 10));
    // Headings never paint over their siblings or children.
    for (CWnd* wnd : {top, side})
        EXPECT_EQ(static_cast<DWORD>(WS_CLIPSIBLINGS | WS_CLIPCHILDREN),
                  wnd->GetStyle() & (WS_CLIPSIBLINGS | WS_CLIPCHILDREN));
}

TEST_F(Headings, RowHeadingsScrollAndDrawOnlyWhatWasUncovered)
{
    struct Case
    {
        const char* what;
        int topRow;
        int currentRow;
        bool everything;
    };
    const Case cases[] = {
        {"down two rows", 2, -1, false},
        {"back up one", 1, -1, false},
        {"current row moves, view stays", 1, 3, false},
        {"farther than the window is high", 25, 3, true},
        {"back to the top", 0, -1, true},
    };
    // Forty rows let the side heading scroll by more than it can show.
    grid.SetRowCount(40);
    for (int r = 10; r < 40; ++r)
        grid.SetCellText(-1, r, std::to_string(r + 1).c_str());
    CUGGridInfo* gi = grid.m_GI;
    side->Invalidate(FALSE);
    side->UpdateWindow();
    RECT client;
    side->GetClientRect(&client);
    for (const Case& c : cases)
    {
        framed.drawn.clear();
        // The old values go into the last fields before the new ones are set, so OnViewMoved sees
        // both the previous and the new view.
        gi->m_lastTopRow = gi->m_topRow;
        gi->m_lastRow = gi->m_currentRow;
        gi->m_topRow = c.topRow;
        gi->m_currentRow = c.currentRow;
        grid.m_CUGSideHdg->OnViewMoved();
        const afxtest::Picture moved = AsItStands(side);
        const size_t drawnByMove = framed.drawn.size();
        side->Invalidate(FALSE);
        side->UpdateWindow();
        const afxtest::Picture full = AsItStands(side);
        // What the move drew, together with what it shifted, is the full picture.
        EXPECT_TRUE(moved.pixels == full.pixels) << c.what;
        if (c.everything)
        {
            // framed.drawn.size() minus drawnByMove counts the cells the full repaint drew; a move
            // that changes every visible row must draw as many, a small one fewer.
            EXPECT_EQ(drawnByMove, framed.drawn.size() - drawnByMove) << c.what;
        }
        else
        {
            EXPECT_LT(drawnByMove, framed.drawn.size() - drawnByMove) << c.what;
        }
    }
    // A move that changes nothing draws nothing.
    framed.drawn.clear();
    // Old and new values are equal here, so the move has nothing to draw.
    gi->m_lastTopRow = gi->m_topRow;
    gi->m_lastRow = gi->m_currentRow;
    grid.m_CUGSideHdg->OnViewMoved();
    EXPECT_TRUE(framed.drawn.empty());
    afxtest::CaptureWindow(side->m_hWnd).Save("row_headings_scrolled");
}

TEST_F(Headings, CarryingAColumnPastTheEdgeScrollsAtTheBallisticPace)
{
    // Eight columns make the view scroll to the right, so m_maxLeftCol is above 1.
    grid.SetColumnCount(8);
    grid.EnableColumnSwapping(1);
    grid.SetBallisticDelay(25);
    CUGGridInfo* gi = grid.m_GI;
    ASSERT_GT(gi->m_maxLeftCol, 1);
    // Twenty pixels past the grid's right edge, where a carried heading makes the view scroll.
    const int beyond = gi->m_gridWidth + 20;

    // It scrolls a column a step to the end and stops there by itself.
    Mouse(top, WM_MOUSEMOVE, 30, 10);
    Mouse(top, WM_LBUTTONDOWN, 30, 10, MK_LBUTTON);
    grid.scrollSteps = 0;
    grid.onScrollStep = [](int) {};
    // Sent rather than posted, so the call returns only when the carry stops scrolling; starting
    // from left column 0 with one column a step, the step count must equal m_maxLeftCol.
    top->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(beyond, 10));
    grid.onScrollStep = nullptr;
    EXPECT_EQ(gi->m_maxLeftCol, gi->m_leftCol);
    EXPECT_EQ(gi->m_maxLeftCol, grid.scrollSteps);
    Mouse(top, WM_LBUTTONUP, 100, 10);
    EXPECT_EQ(nullptr, ::GetCapture());

    // Between steps it waits out the delay and serves the thread's messages:
    // with the longest delay the grid takes, the ticks of a timer come and go
    // after the first step and no second step follows; and the thread spends
    // next to no processor time on them.
    ASSERT_EQ(0, grid.SetBallisticDelay(32000));
    gi->m_leftCol = 0;
    Mouse(top, WM_LBUTTONDOWN, 30, 10, MK_LBUTTON);
    // Nine ticks 50 ms apart from the first step on: at the ninth the timer records CPU time and
    // the step count, posts the release that ends the carry and stops.
    const int ticks = 9;
    const UINT period = 50;
    double firstTick = 0.0, lastTick = 0.0;
    int stepsAtLastTick = -1;
    std::unique_ptr<afxtest::TickSteps> timer;
    grid.scrollSteps = 0;
    grid.onScrollStep = [&](int step) {
        if (step != 1)
            return;
        // The timer is created at the first step only; answering true keeps it ticking.
        timer = std::make_unique<afxtest::TickSteps>(period, [&](int tick) {
            if (tick == 1)
                firstTick = ThreadCpuSeconds();
            if (tick < ticks)
                return true;
            lastTick = ThreadCpuSeconds();
            stepsAtLastTick = grid.scrollSteps;
            top->PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(100, 10));
            return false;
        });
    };
    top->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(beyond, 10));
    grid.onScrollStep = nullptr;
    ASSERT_TRUE(timer);
    // Nine ticks only if the send had not returned before the last tick posted the release.
    EXPECT_EQ(ticks, timer->Ticks()) << "the carry ended before its release";
    EXPECT_EQ(1, stepsAtLastTick) << "a step came before the delay was out";
    EXPECT_EQ(1, gi->m_leftCol);
    // The ticks span (ticks - 1) periods at least; a loop spinning through
    // them uses about half of that under Wine (the wine server the rest).
    EXPECT_LT(lastTick - firstTick, (ticks - 1) * period / 1000.0 / 4);
    Pump();
    EXPECT_EQ(nullptr, ::GetCapture());

    // A quit message arriving meanwhile ends the loop and stays queued.
    gi->m_leftCol = 0;
    Mouse(top, WM_LBUTTONDOWN, 30, 10, MK_LBUTTON);
    // WM_QUIT is queued before the carry begins; the carry makes one step, and the test removes
    // the quit with PeekMessage so it reaches nothing else.
    PostQuitMessage(0);
    top->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(beyond, 10));
    EXPECT_EQ(1, gi->m_leftCol);
    MSG msg;
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    Mouse(top, WM_LBUTTONUP, 100, 10);
}

// Taking capture away mid-drag must finish the sizing at the last width, 90, with a single resized
// entry.
TEST_F(Headings, LostCaptureEndsASizingDrag)
{
    Mouse(top, WM_MOUSEMOVE, 75, 5);
    Mouse(top, WM_LBUTTONDOWN, 75, 5, MK_LBUTTON);
    Mouse(top, WM_MOUSEMOVE, 90, 5, MK_LBUTTON);
    ASSERT_EQ(top->m_hWnd, ::GetCapture());
    grid.log.clear();
    ::SetCapture(dialog.hwnd);
    Pump();
    EXPECT_EQ((std::vector<std::string>{"resized 0 90"}), grid.log);
    ::ReleaseCapture();
    // Later moves are hovers again, not drags.
    Mouse(top, WM_MOUSEMOVE, 120, 5);
    EXPECT_EQ(90, grid.ColumnWidth(0));
}

// Calls HitTest directly: 0 with the cell and its rect for a hit, 1 with -1,-1 below the last row;
// with columns 0 and 1 joined, x=100 answers column 0 with rect 0 to 150.
TEST_F(Headings, HeadingCellsAnswerTheirJoinedBlock)
{
    grid.JoinCells(0, -1, 1, -1);
    grid.JoinCells(-1, 2, -1, 3);
    struct Case
    {
        const char* what;
        int window;
        int leftColumn;
        int topRow;
        POINT point;
        int column;
        int row;
        const char* rect;
    };
    const Case cases[] = {
        {"plain heading", 0, 0, 0, {160, 5}, 2, -1, "150,0,225,20"},
        {"second cell of a block", 0, 0, 0, {100, 5}, 0, -1, "0,0,150,20"},
        // Scrolled by one column, the block starts left of the window.
        {"block partly scrolled away", 0, 1, 0, {10, 5}, 0, -1, "-75,0,75,20"},
        {"row block", 1, 0, 0, {10, 65}, -1, 2, "0,40,40,80"},
        {"row block partly scrolled away", 1, 0, 3, {10, 5}, -1, 2, "0,-20,40,20"},
        {"below the rows", 1, 0, 9, {10, 150}, -1, -1, ""},
    };
    for (const Case& c : cases)
    {
        grid.m_GI->m_leftCol = c.leftColumn;
        grid.m_GI->m_topRow = c.topRow;
        int column = 0;
        int row = 0;
        RECT rect = {};
        const int answer = c.window == 0 ? grid.m_CUGTopHdg->HitTest(c.point, &column, &row, &rect)
                                         : grid.m_CUGSideHdg->HitTest(c.point, &column, &row, &rect);
        // An empty rect string marks the case expected to miss.
        EXPECT_EQ(*c.rect ? 0 : 1, answer) << c.what;
        EXPECT_EQ(c.column, column) << c.what;
        EXPECT_EQ(c.row, row) << c.what;
        if (*c.rect)
        {
            EXPECT_EQ(c.rect, Rect(&rect)) << c.what;
        }
    }
    grid.m_GI->m_leftCol = 0;
    grid.m_GI->m_topRow = 0;
}

// OnViewMoved on the top heading draws nothing when m_lastLeftCol equals m_leftCol; after a
// one-column scroll the first cell drawn must be column 1, the new left column.
TEST_F(Headings, ColumnHeadingsRedrawWhenTheLeftColumnChanged)
{
    CUGGridInfo* gi = grid.m_GI;
    // Pending paints are handled first so they do not count as the move's drawing.
    top->UpdateWindow();
    struct Case
    {
        const char* what;
        int lastLeft;
        int left;
        bool redraws;
    };
    const Case cases[] = {
        {"left column unchanged", 0, 0, false},
        {"scrolled one column", 0, 1, true},
    };
    for (const Case& c : cases)
    {
        gi->m_lastLeftCol = c.lastLeft;
        gi->m_leftCol = c.left;
        framed.drawn.clear();
        grid.m_CUGTopHdg->OnViewMoved();
        EXPECT_EQ(c.redraws, !framed.drawn.empty()) << c.what;
        if (c.redraws)
        {
            EXPECT_EQ("1,-1", framed.drawn.front()) << c.what;
        }
    }
    gi->m_leftCol = 0;
    gi->m_lastLeftCol = 0;
}

// While a column divider is dragged, a line at the pointer is drawn over the cell area; each row's
// pixel at x is compared with the one five pixels right, so a line at 120 differs on over a third
// of rows and none may remain at 100.
TEST_F(Headings, TrackingLineFollowsTheDragAndLeavesNoTrace)
{
    CWnd* cells = grid.m_CUGGrid;
    auto repainted = [&]() {
        cells->Invalidate(FALSE);
        cells->UpdateWindow();
        return AsItStands(cells);
    };
    Mouse(top, WM_MOUSEMOVE, 75, 5);
    Mouse(top, WM_LBUTTONDOWN, 75, 5, MK_LBUTTON);
    Mouse(top, WM_MOUSEMOVE, 100, 5, MK_LBUTTON);
    Mouse(top, WM_MOUSEMOVE, 120, 5, MK_LBUTTON);
    const afxtest::Picture during = AsItStands(cells);
    during.Save("column_sizing_line");
    // Only the line at the pointer is drawn: nothing left at the first one.
    int changedAt100 = 0;
    int changedAt120 = 0;
    for (int y = 0; y < during.height; ++y)
    {
        changedAt100 += during.At(100, y) != during.At(105, y);
        changedAt120 += during.At(120, y) != during.At(125, y);
    }
    EXPECT_EQ(0, changedAt100);
    EXPECT_GT(changedAt120, during.height / 3);
    Mouse(top, WM_LBUTTONUP, 120, 5);
    const afxtest::Picture after = AsItStands(cells);
    // After the release the cell area must look exactly as a full repaint leaves it.
    EXPECT_TRUE(after.pixels == repainted().pixels);
}

TEST_F(Headings, HeadingsDrawnByTheNormalTypeArePictured)
{
    CUGCell heading;
    grid.GetHeadingDefaultCell(&heading);
    // Type index 0 replaces framed for the headings, and column 1 is widened to 110 before the
    // whole grid is repainted.
    heading.SetCellTypeIndex(0);
    grid.SetHeadingDefaultCell(&heading);
    grid.SetColumnWidth(1, 110);
    grid.RepaintAll();
    Pump();
    const afxtest::Picture picture = afxtest::CaptureWindow(dialog.hwnd);
    picture.Save("headings_normal_type");
    // Nothing is left to the framed test type.
    framed.drawn.clear();
    top->Invalidate(FALSE);
    top->UpdateWindow();
    EXPECT_TRUE(framed.drawn.empty());
}

TEST_F(Headings, CarryingAColumnEndsWhenTheCaptureIsLost)
{
    // Twelve columns and a 40 ms delay; the dialog takes capture at the second step, so the carry
    // must stop with left column 2 and a later release must leave the order ABCD with no "moved"
    // entry.
    grid.SetColumnCount(12);
    grid.EnableColumnSwapping(1);
    grid.SetBallisticDelay(40);
    CUGGridInfo* gi = grid.m_GI;
    ASSERT_GT(gi->m_maxLeftCol, 4);
    Mouse(top, WM_MOUSEMOVE, 30, 10);
    Mouse(top, WM_LBUTTONDOWN, 30, 10, MK_LBUTTON);
    // Another window takes the mouse (Alt+Tab, a popup) while it scrolls:
    // at its second step.
    const HWND thief = dialog.hwnd;
    grid.scrollSteps = 0;
    grid.onScrollStep = [thief](int step) {
        if (step == 2)
            SetCapture(thief);
    };
    top->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(gi->m_gridWidth + 20, 10));
    grid.onScrollStep = nullptr;
    EXPECT_EQ(dialog.hwnd, ::GetCapture());
    EXPECT_EQ(2, grid.scrollSteps);
    EXPECT_EQ(2, gi->m_leftCol);
    ::ReleaseCapture();
    // The carry is over: a release later moves nothing.
    grid.log.clear();
    Mouse(top, WM_LBUTTONUP, 100, 10);
    std::string order;
    for (int column = 0; column < 4; ++column)
        order += grid.GetCellText(column, -1);
    EXPECT_EQ("ABCD", order);
    for (const std::string& e : grid.log)
        EXPECT_EQ(std::string::npos, e.find("moved")) << e;
}
