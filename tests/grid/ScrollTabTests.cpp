// The grid's scroll bars, hint and sheet-tab bar under Wine, driven by the
// messages the real controls send: scroll codes to the grid, mouse presses
// and moves to the tab bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "AfxTestDriver.h"
#include "UGCtrl.h"

namespace
{
// MFC expects one CWinApp object per program; this one exists only so that the framework's
// application state is there for the windows these tests create.
CWinApp theTestApp;

using afxtest::Pump;

const int kGridWidth = 400;
const int kGridHeight = 300;

// One call to OnScrollPositionChanged, kept so that a test can compare the whole sequence of calls
// with one EXPECT_EQ.
struct Scrolled
{
    int section, from, to;
    bool operator==(const Scrolled& o) const { return section == o.section && from == o.from && to == o.to; }
};

// One call to OnSheetTabChanged, field for field; tests compare these against literal tables such
// as {12, 1, 0, -1}.
struct TabChange
{
    int id, index, old, extra;
    bool operator==(const TabChange& o) const
    {
        return id == o.id && index == o.index && old == o.old && extra == o.extra;
    }
};

struct MenuOpened
{
    int column, row, section;
    bool operator==(const MenuOpened& o) const { return column == o.column && row == o.row && section == o.section; }
};

// GoogleTest finds these PrintTo overloads by argument type, so a failed vector comparison prints
// readable braces instead of raw bytes.
void PrintTo(const TabChange& t, std::ostream* os)
{
    *os << "{" << t.id << "," << t.index << "," << t.old << "," << t.extra << "}";
}
void PrintTo(const Scrolled& s, std::ostream* os)
{
    *os << "{" << s.section << "," << s.from << "," << s.to << "}";
}
void PrintTo(const MenuOpened& m, std::ostream* os)
{
    *os << "{" << m.column << "," << m.row << "," << m.section << "}";
}

// Overrides the grid's callbacks so that each one only appends its arguments to a public vector;
// tests clear a vector, drive the control, then compare what piled up.
class RecordingGrid : public CUGCtrl
{
public:
    // Records the row asked for and whether the hint was already visible at that moment; the drag
    // tests check the last flag to learn that the hint was up while tips kept coming.
    int OnVScrollTipText(int row, CString* text) override
    {
        tipRows.push_back(row);
        tipWhileShown.push_back(m_CUGHint->IsWindowVisible() != FALSE);
        *text = ("Wiersz " + std::to_string(row)).c_str();
        // Returning 1 with text filled in lets the grid show the hint; the tests then read "Wiersz
        // <row>" back from the hint window.
        return 1;
    }
    int OnHScrollTipText(int column, CString* text) override
    {
        tipColumns.push_back(column);
        tipWhileShown.push_back(m_CUGHint->IsWindowVisible() != FALSE);
        *text = ("Kolumna " + std::to_string(column)).c_str();
        return 1;
    }
    void OnScrollPositionChanged(int section, int from, int to) override { scrolled.push_back({section, from, to}); }
    // The menu is never tracked here: the test only sees that it was asked.
    int OnPopupMenuOpening(int column, int row, int section) override
    {
        menus.push_back({column, row, section});
        return 0;
    }
    void OnSheetTabChanged(int id, int index, int old, int extra) override { tabs.push_back({id, index, old, extra}); }

    std::vector<int> tipRows;
    std::vector<int> tipColumns;
    std::vector<bool> tipWhileShown;
    std::vector<Scrolled> scrolled;
    std::vector<MenuOpened> menus;
    std::vector<TabChange> tabs;
};

// A top-level host with the grid filling its client area.
class GridHost : public ::testing::Test
{
public:
    // Builds a 400 by 300 popup host and a grid filling it, with 3 columns and 100 rows; the
    // layout call and Pump let the child windows take their sizes before any test reads them.
    void SetUp() override
    {
        // The brush argument uses the Win32 convention of a system colour index plus one.
        const char* cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW),
                                              reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)));
        ASSERT_TRUE(host.CreateEx(0, cls, "Siatka", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 40, 40, kGridWidth,
                                  kGridHeight, nullptr, nullptr));
        const RECT rect = {0, 0, kGridWidth, kGridHeight};
        ASSERT_TRUE(grid.CreateGridWindow(WS_CHILD | WS_VISIBLE, rect, &host, 1));
        grid.SetColumnCount(3, 0);
        grid.SetRowCount(100, 0);
        grid.LayoutChildWindows();
        Pump();
    }
    // A test may destroy the fixture's grid itself, so each window is destroyed only while its
    // handle is still set.
    void TearDown() override
    {
        if (grid.m_hWnd)
            grid.DestroyWindow();
        if (host.m_hWnd)
            host.DestroyWindow();
    }

    // After a row count change the child windows are laid out again, so the scroll bar's range and
    // the grid's largest top row follow the new count.
    void Rows(int count)
    {
        grid.SetRowCount(count, 0);
        grid.LayoutChildWindows();
    }

    // Sends the grid a WM_VSCROLL as the real bar would, with the bar's own handle in lParam and
    // the thumb position in the high word.
    void VScroll(UINT code, int position = 0)
    {
        grid.SendMessage(WM_VSCROLL, MAKEWPARAM(code, position),
                         reinterpret_cast<LPARAM>(grid.m_CUGVScroll->GetSafeHwnd()));
    }
    void HScroll(UINT code, int position = 0)
    {
        grid.SendMessage(WM_HSCROLL, MAKEWPARAM(code, position),
                         reinterpret_cast<LPARAM>(grid.m_CUGHScroll->GetSafeHwnd()));
    }

    // The bars are scroll bar controls, so their state is read with SB_CTL; SIF_ALL fills min,
    // max, page, pos and track position at once.
    static SCROLLINFO Info(CWnd* bar)
    {
        SCROLLINFO si = {};
        si.cbSize = sizeof(si);
        si.fMask = SIF_ALL;
        GetScrollInfo(bar->GetSafeHwnd(), SB_CTL, &si);
        return si;
    }

    // A child's (or the hint's) rectangle in the grid's client coordinates.
    RECT InGrid(HWND wnd) const
    {
        RECT r = {};
        GetWindowRect(wnd, &r);
        // A RECT is two POINTs in a row, so mapping two points from screen coordinates (null
        // source) turns the window rectangle into grid client coordinates.
        MapWindowPoints(nullptr, grid.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }

    // Puts the pointer on a point of the grid's client area.
    void PointerAt(int x, int y)
    {
        POINT p = {x, y};
        ClientToScreen(grid.m_hWnd, &p);
        SetCursorPos(p.x, p.y);
    }

    // The grid with the hint laid over it where it shows, as one picture.
    void PictureWithHint(const std::string& name)
    {
        // The hint is a separate top-level popup, so capturing the grid alone misses it; its
        // pixels are copied on top at its mapped place, and any pixel that falls outside the grid
        // picture is dropped.
        afxtest::Picture picture = afxtest::CaptureWindow(grid.m_hWnd);
        HWND hint = grid.m_CUGHint->GetSafeHwnd();
        if (IsWindowVisible(hint))
        {
            const afxtest::Picture tip = afxtest::CaptureWindow(hint);
            const RECT at = InGrid(hint);
            for (int y = 0; y < tip.height; ++y)
                for (int x = 0; x < tip.width; ++x)
                {
                    const int px = at.left + x;
                    const int py = at.top + y;
                    if (px >= 0 && py >= 0 && px < picture.width && py < picture.height)
                        picture.pixels[static_cast<size_t>(py) * picture.width + px] = tip.At(x, y);
                }
        }
        EXPECT_FALSE(picture.Save(name).empty());
    }

    CWnd host;
    RecordingGrid grid;
};

// ------------------------------------------------------------ vertical --

struct VRangeCase
{
    // Fields: a label for SCOPED_TRACE, the sheet set up (row count, scroll mode, locked rows),
    // the expected SCROLLINFO values, then the expected scale factors to and from bar positions.
    const char* what;
    int rows;
    int mode;
    int locked;
    int min, max, page, pos;
    double toBar, fromBar;
};

class VerticalRange : public GridHost
{
};

// With 280 cell pixels making a page of 14 rows, each row is 20 pixels high.
TEST_F(VerticalRange, RangePageAndScaleFollowTheSheet)
{
    // 280 pixels of cells (300 less the heading) hold a page of 14 rows.
    ASSERT_EQ(280, grid.m_GI->m_gridHeight);
    // Up to 1,000 rows the bar has one position per row and max is rows + page - 1, for example
    // 1000 + 14 - 1 = 1013; from 1,001 rows the range is fixed at 0 to 1000 with a page of 1 and
    // scales 1000/rows and rows/1000, so 100,000 rows give 0.01 and 100.0; three locked rows start
    // the range and the position at 3; mode 2 gives three positions with the thumb at 1.
    const VRangeCase cases[] = {
        {"empty sheet still gets its first range", 0, 0, 0, 0, 13, 14, 0, 1.0, 1.0},
        {"1,000 rows: one row per position", 1000, 0, 0, 0, 1013, 14, 0, 1.0, 1.0},
        {"1,001 rows: a fixed bar of 1,000", 1001, 0, 0, 0, 1000, 1, 0, 1000.0 / 1001, 1001.0 / 1000},
        {"100,000 rows", 100000, 0, 0, 0, 1000, 1, 0, 0.01, 100.0},
        {"locked rows stay out of the range", 100, 0, 3, 3, 113, 14, 3, 1.0, 1.0},
        {"three positions, thumb in the middle", 500, 2, 0, 0, 2, 0, 1, 1.0, 1.0},
        {"three positions on a tall sheet, after a page of 14", 5000, 2, 0, 0, 2, 0, 1, 1.0, 1.0},
    };
    for (const VRangeCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        RecordingGrid fresh;
        const RECT rect = {0, 0, kGridWidth, kGridHeight};
        // Each case builds its own grid in the same host; the fixture's grid is destroyed first so
        // that it is not left alongside, and TearDown skips it once its handle is gone.
        grid.DestroyWindow();
        ASSERT_TRUE(fresh.CreateGridWindow(WS_CHILD | WS_VISIBLE, rect, &host, 2));
        // Painting is off while the counts and modes are set, so the bar is filled in once, when
        // painting comes back on; the next test shows that nothing is updated in between.
        fresh.EnablePainting(0);
        fresh.SetColumnCount(3, 0);
        fresh.SetRowCount(c.rows, 0);
        fresh.SetLockedRows(c.locked);
        fresh.SetVScrollMode(c.mode);
        fresh.EnablePainting(1);
        const SCROLLINFO si = Info(fresh.m_CUGVScroll);
        EXPECT_EQ(c.min, si.nMin);
        EXPECT_EQ(c.max, si.nMax);
        // A negative page in a case would skip this check; every case in the table gives one, so
        // it always runs here.
        if (c.page >= 0)
        {
            EXPECT_EQ(c.page, static_cast<int>(si.nPage));
        }
        EXPECT_EQ(c.pos, si.nPos);
        EXPECT_DOUBLE_EQ(c.toBar, fresh.m_CUGVScroll->GetScaleToBar());
        EXPECT_DOUBLE_EQ(c.fromBar, fresh.m_CUGVScroll->GetScaleFromBar());
        fresh.DestroyWindow();
    }
}

// With painting off, neither the row count change nor an explicit Update touches the bar; turning
// painting back on recomputes it, and 5,000 rows take the fixed range whose max is 1000.
TEST_F(VerticalRange, NothingChangesWhilePaintingIsOff)
{
    const SCROLLINFO before = Info(grid.m_CUGVScroll);
    grid.EnablePainting(0);
    grid.SetRowCount(5000, 0);
    grid.m_CUGVScroll->Update();
    EXPECT_EQ(before.nMax, Info(grid.m_CUGVScroll).nMax);
    grid.EnablePainting(1);
    EXPECT_EQ(1000, Info(grid.m_CUGVScroll).nMax);
}

struct CodeCase
{
    const char* what;
    int mode;
    int start;
    UINT code;
    int position;
    int expected; // -1: the largest top row
};

class VerticalCodes : public GridHost
{
};

// The cases run in order on one grid, and each one sets its own mode and start row first; page up
// from 20 goes back 14 rows to 6, SB_THUMBTRACK moves the view only in mode 1, and SB_ENDSCROLL
// moves nothing.
TEST_F(VerticalCodes, EachCodeMovesTheTopRowAndTheThumb)
{
    const CodeCase cases[] = {
        {"line down", 0, 0, SB_LINEDOWN, 0, 1},
        {"line up", 0, 5, SB_LINEUP, 0, 4},
        {"line up at the top stays", 0, 0, SB_LINEUP, 0, 0},
        {"page down: 14 rows", 0, 0, SB_PAGEDOWN, 0, 14},
        {"page up: 14 rows", 0, 20, SB_PAGEUP, 0, 6},
        {"to the top", 0, 20, SB_TOP, 0, 0},
        {"to the bottom", 0, 0, SB_BOTTOM, 0, -1},
        {"thumb released", 0, 0, SB_THUMBPOSITION, 37, 37},
        {"thumb dragged, view stays", 0, 3, SB_THUMBTRACK, 37, 3},
        {"thumb dragged while tracking", 1, 3, SB_THUMBTRACK, 37, 37},
        {"end of scrolling changes nothing", 0, 10, SB_ENDSCROLL, 0, 10},
    };
    for (const CodeCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        grid.SetVScrollMode(c.mode);
        grid.SetTopRow(c.start);
        ASSERT_EQ(c.start, grid.GetFirstVisibleRow());
        grid.scrolled.clear();
        VScroll(c.code, c.position);
        // A case expected of -1 resolves to the grid's own largest top row, so the test does not
        // hard-code how many rows fit below it.
        const int expected = c.expected < 0 ? grid.m_GI->m_maxTopRow : c.expected;
        EXPECT_EQ(expected, grid.GetFirstVisibleRow());
        // Below 1,000 rows the scale is 1, so the thumb position must equal the top row.
        EXPECT_EQ(expected, grid.m_CUGVScroll->GetScrollPos());
        // Only a move reports a scroll: one record with the vertical bar section, from the start
        // row to the new top row; a code that leaves the row alone must report nothing.
        const std::vector<Scrolled> told = expected != c.start
                                               ? std::vector<Scrolled>{{GRIDAREA_VSCROLL, c.start, expected}}
                                               : std::vector<Scrolled>{};
        EXPECT_EQ(told, grid.scrolled);
        // A move from a bar is marked as such.
        EXPECT_EQ(4, grid.m_GI->m_moveType);
    }
}

// In mode 2 every code in the list moves the top row, yet the bar is put back to max 2 with the
// thumb at 1 after each one, leaving room for a step either way.
TEST_F(VerticalCodes, ThreePositionBarKeepsItsThumbInTheMiddle)
{
    grid.SetVScrollMode(2);
    for (UINT code : {SB_LINEDOWN, SB_LINEDOWN, SB_PAGEDOWN, SB_LINEUP, SB_TOP})
    {
        const int before = grid.GetFirstVisibleRow();
        VScroll(code);
        EXPECT_NE(before, grid.GetFirstVisibleRow()) << code;
        const SCROLLINFO si = Info(grid.m_CUGVScroll);
        EXPECT_EQ(1, si.nPos) << code;
        EXPECT_EQ(2, si.nMax) << code;
    }
}

// With 1,001 rows positions are scaled both ways and truncated: position 500 is 500 × 1001 / 1000
// = 500.5, giving row 500, and row 500 shows as 500 × 1000 / 1001 = 499.5, giving position 499.
TEST_F(VerticalCodes, OneThousandAndOneRowsScaleThePositions)
{
    Rows(1001);
    VScroll(SB_THUMBPOSITION, 500);
    EXPECT_EQ(500, grid.GetFirstVisibleRow());         // 500.5, truncated
    EXPECT_EQ(499, grid.m_CUGVScroll->GetScrollPos()); // 500 x 1000 / 1001
    VScroll(SB_THUMBPOSITION, 900);
    EXPECT_EQ(900, grid.GetFirstVisibleRow()); // 900.9
    EXPECT_EQ(899, grid.m_CUGVScroll->GetScrollPos());
    VScroll(SB_THUMBPOSITION, 1000);
    EXPECT_EQ(grid.m_GI->m_maxTopRow, grid.GetFirstVisibleRow());
    // Back to 1,000 rows the scale is 1 again, so position 999 gives row 999 unless the largest
    // top row is smaller.
    Rows(1000);
    VScroll(SB_THUMBPOSITION, 999);
    EXPECT_EQ(std::min(999, grid.m_GI->m_maxTopRow), grid.GetFirstVisibleRow());
}

// With 100,000 rows the scale is 100 rows per position, so dragging to 500 in tracking mode shows
// row 50000 and keeps the thumb at 500.
TEST_F(VerticalCodes, DraggingToTheBottomOfATallSheetShowsTheLastRows)
{
    Rows(100000);
    grid.SetVScrollMode(1);
    VScroll(SB_THUMBTRACK, 500);
    EXPECT_EQ(50000, grid.GetFirstVisibleRow());
    EXPECT_EQ(500, grid.m_CUGVScroll->GetScrollPos());
    VScroll(SB_THUMBTRACK, 1000);
    const int top = grid.GetFirstVisibleRow();
    EXPECT_EQ(grid.m_GI->m_maxTopRow, top);
    // The last row lies within the 14 rows the view shows.
    EXPECT_GE(top + 14, 99999);
    EXPECT_LE(top, 99999);
    // The thumb position is the top row times the 0.01 scale, truncated like the int cast here.
    EXPECT_EQ(static_cast<int>(top * 0.01), grid.m_CUGVScroll->GetScrollPos());
    afxtest::CaptureWindow(grid.m_hWnd).Save("grid_scroll_tall_bottom");
}

TEST_F(VerticalCodes, ScrollingMovesTheFocusToTheCells)
{
    // Focus starts on the host, so the check shows that a scroll message moves it to the cell
    // window and not just that it was there already.
    SetFocus(host.m_hWnd);
    VScroll(SB_LINEDOWN);
    EXPECT_EQ(grid.m_CUGGrid->GetSafeHwnd(), GetFocus());
}

// ---------------------------------------------------------- horizontal --

class Horizontal : public GridHost
{
protected:
    // Adds 40 columns with the first 2 locked on top of the fixture's grid, then lays out again so
    // that the horizontal bar is rebuilt for them.
    void SetUp() override
    {
        GridHost::SetUp();
        grid.SetColumnCount(40, 0);
        grid.SetLockedColumns(2);
        grid.LayoutChildWindows();
    }
};

TEST_F(Horizontal, RangeLeavesTheLockedColumnsOut)
{
    // The page counts how many 75-pixel steps fit in the width left beside the 150 pixels of the
    // two locked columns.
    const int page = (grid.m_GI->m_gridWidth - 150) / 75;
    const SCROLLINFO si = Info(grid.m_CUGHScroll);
    EXPECT_EQ(0, si.nMin);
    // Like the vertical bar, max is the free columns plus the page minus one: 38 free columns
    // here.
    EXPECT_EQ(page + 40 - 2 - 1, si.nMax);
    EXPECT_EQ(page, static_cast<int>(si.nPage));
    EXPECT_EQ(0, si.nPos);
}

// The bar counts only free columns, so each left column maps to position left - 2: thumb at 0 is
// column 2 and thumb at 5 is column 7, and a line left at column 2 stays there.
TEST_F(Horizontal, EachCodeMovesTheLeftColumn)
{
    const struct
    {
        const char* what;
        int start;
        UINT code;
        int position;
        int expected; // -1: the largest left column
    } cases[] = {
        {"line right", 2, SB_LINERIGHT, 0, 3},
        {"line left", 6, SB_LINELEFT, 0, 5},
        {"line left stops at the locked columns", 2, SB_LINELEFT, 0, 2},
        {"thumb at 0 is the first free column", 9, SB_THUMBPOSITION, 0, 2},
        {"thumb at 5", 2, SB_THUMBPOSITION, 5, 7},
        {"to the start", 9, SB_LEFT, 0, 2},
        {"to the end", 2, SB_RIGHT, 0, -1},
        {"thumb dragged, view stays", 4, SB_THUMBTRACK, 8, 4},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        grid.SetLeftColumn(c.start);
        ASSERT_EQ(c.start, grid.GetFirstVisibleColumn());
        HScroll(c.code, c.position);
        const int expected = c.expected < 0 ? grid.m_GI->m_maxLeftCol : c.expected;
        EXPECT_EQ(expected, grid.GetFirstVisibleColumn());
        EXPECT_EQ(expected - 2, grid.m_CUGHScroll->GetScrollPos());
    }
}

// With a zero default width the expected page is the whole free width, not divided by a column
// width, and max is built from it the same way, so the bar still gets a range.
TEST_F(Horizontal, DefaultWidthOfZeroDoesNotStopTheBar)
{
    // Set behind the setter's back, as a derived grid could.
    grid.m_GI->m_defColWidth = 0;
    grid.SetColumnCount(41, 0);
    grid.m_CUGHScroll->Update();
    const SCROLLINFO si = Info(grid.m_CUGHScroll);
    const int page = grid.m_GI->m_gridWidth - 150;
    EXPECT_EQ(page, static_cast<int>(si.nPage));
    EXPECT_EQ(page + 41 - 2 - 1, si.nMax);
}

// ---------------------------------------------------------------- tips --

class Tips : public GridHost
{
};

// The pointer is put just inside the bar at y 120 because the hint is placed from the pointer; a
// tracked thumb at 50 asks for row 50 while the view stays at row 0.
TEST_F(Tips, DraggedVerticalThumbShowsTheRowBesideTheBar)
{
    grid.EnableVScrollTips(1);
    const RECT bar = InGrid(grid.m_CUGVScroll->GetSafeHwnd());
    PointerAt(bar.left + 2, 120);
    VScroll(SB_THUMBTRACK, 50);
    EXPECT_EQ(std::vector<int>{50}, grid.tipRows);
    EXPECT_EQ(0, grid.GetFirstVisibleRow());
    CUGHint* hint = grid.m_CUGHint;
    ASSERT_TRUE(hint->IsWindowVisible());
    EXPECT_STREQ("Wiersz 50", hint->GetText().GetString());
    const RECT r = InGrid(hint->GetSafeHwnd());
    // The hint ends one pixel left of the bar and is centred on the pointer's height within a
    // pixel of rounding.
    EXPECT_EQ(bar.left - 1, r.right);
    EXPECT_LE(std::abs((r.top + r.bottom) / 2 - 120), 1);
    EXPECT_GE(r.right - r.left, 40);
    PictureWithHint("grid_scroll_vertical_tip");

    // Releasing the thumb hides the hint and only then moves the view to row 50.
    VScroll(SB_THUMBPOSITION, 50);
    EXPECT_FALSE(hint->IsWindowVisible());
    EXPECT_EQ(50, grid.GetFirstVisibleRow());
}

// Drags a bar's thumb with the mouse from one end to the other. The control
// runs its own loop while the thumb is held: the moves and the release wait
// in the queue for it.
void DragThumb(HWND bar, bool vertical, bool towardsEnd)
{
    // The thumb's centre is worked out from SCROLLINFO and the arrow size; the press lands at most
    // 3 pixels into the thumb so that it grabs the thumb and not the track.
    RECT r;
    GetClientRect(bar, &r);
    const int arrow = vertical ? GetSystemMetrics(SM_CYVSCROLL) : GetSystemMetrics(SM_CXHSCROLL);
    const int length = vertical ? r.bottom : r.right;
    const int across = (vertical ? r.right : r.bottom) / 2;
    auto at = [&](int along) { return vertical ? MAKELPARAM(across, along) : MAKELPARAM(along, across); };
    SCROLLINFO si = {};
    si.cbSize = sizeof(si);
    si.fMask = SIF_ALL;
    GetScrollInfo(bar, SB_CTL, &si);
    // The thumb's place: its share of the track past the arrow.
    const int track = length - 2 * arrow;
    const int span = si.nMax - si.nMin + 1;
    // Half the thumb length is the track's share for one page, but never less than half the system
    // minimum; for example a 200-pixel track with page 14 and span 114 gives 200 × 14 / 114 = 24,
    // halved to 12.
    const int thumb = std::max(GetSystemMetrics(SM_CYVTHUMB) / 2,
                               span > 0 ? static_cast<int>(track * static_cast<long long>(si.nPage) / span) / 2 : 0);
    const int start = arrow +
                      (span > 0 ? static_cast<int>(track * static_cast<long long>(si.nPos - si.nMin) / span) : 0) +
                      std::min(thumb, 3);
    const int end = towardsEnd ? length - 1 : 0;
    // The hint follows the pointer itself, not the messages.
    POINT p = {vertical ? across : end, vertical ? end : across};
    ClientToScreen(bar, &p);
    SetCursorPos(p.x, p.y);
    // The moves and the release are posted before the press because the send below returns only
    // once the control's loop has taken the queued release.
    PostMessageA(bar, WM_MOUSEMOVE, MK_LBUTTON, at((start + end) / 2));
    PostMessageA(bar, WM_MOUSEMOVE, MK_LBUTTON, at(end));
    PostMessageA(bar, WM_LBUTTONUP, 0, at(end));
    SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, at(start));
}

// Each case drags a real thumb to one end and checks that every tip named an existing row or
// column, that the last tip was the last one (or the first free column going left), and that the
// view ended at the matching end.
TEST_F(Tips, RealThumbDragsNameOnlyRowsAndColumnsThatExist)
{
    const struct
    {
        const char* what;
        int rows, columns, locked;
        bool vertical, towardsEnd;
        int lastTip;
        int view; // top row or left column at the end; -1: the largest one
    } cases[] = {
        {"100 rows to the bottom", 100, 3, 0, true, true, 99, -1},
        {"100,000 rows to the bottom", 100000, 3, 0, true, true, 99999, -1},
        {"40 columns to the right", 100, 40, 2, false, true, 39, -1},
        {"back to the left past the locked columns", 100, 40, 2, false, false, 2, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        grid.SetColumnCount(c.columns, 0);
        grid.SetRowCount(c.rows, 0);
        grid.SetLockedColumns(c.locked);
        grid.LayoutChildWindows();
        // Going left starts from the largest left column, so the drag has room to travel back past
        // the locked columns.
        if (!c.towardsEnd)
            grid.SetLeftColumn(grid.m_GI->m_maxLeftCol);
        grid.EnableVScrollTips(1);
        grid.EnableHScrollTips(1);
        grid.tipRows.clear();
        grid.tipColumns.clear();
        grid.tipWhileShown.clear();
        CWnd* bar = c.vertical ? static_cast<CWnd*>(grid.m_CUGVScroll) : grid.m_CUGHScroll;
        DragThumb(bar->GetSafeHwnd(), c.vertical, c.towardsEnd);
        Pump();
        const std::vector<int>& tips = c.vertical ? grid.tipRows : grid.tipColumns;
        // At least two tips are needed: one for the first move and one at the end of the drag.
        ASSERT_GE(tips.size(), 2u);
        EXPECT_EQ(c.lastTip, tips.back());
        for (int tip : tips)
            EXPECT_LT(tip, c.vertical ? c.rows : c.columns);
        // Shown from the first tip on, gone with the release.
        EXPECT_TRUE(grid.tipWhileShown.back());
        EXPECT_FALSE(grid.m_CUGHint->IsWindowVisible());
        const int view = c.vertical ? grid.GetFirstVisibleRow() : grid.GetFirstVisibleColumn();
        EXPECT_EQ(c.view < 0 ? (c.vertical ? grid.m_GI->m_maxTopRow : grid.m_GI->m_maxLeftCol) : c.view, view);
    }
}

TEST_F(Tips, HintDuringARealDragIsPictured)
{
    Rows(100000);
    grid.EnableVScrollTips(1);
    HWND bar = grid.m_CUGVScroll->GetSafeHwnd();
    RECT r;
    GetClientRect(bar, &r);
    const int arrow = GetSystemMetrics(SM_CYVSCROLL);
    // Held in the middle: the release comes after the picture.
    POINT p = {r.right / 2, r.bottom / 2};
    ClientToScreen(bar, &p);
    SetCursorPos(p.x, p.y);
    PostMessageA(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(r.right / 2, r.bottom / 2));
    // The marker is posted between the move and the release, so it reaches the control's loop
    // while the thumb is still held in the middle.
    PostMessageA(grid.m_hWnd, WM_USER + 7, 0, 0);
    PostMessageA(bar, WM_LBUTTONUP, 0, MAKELPARAM(r.right / 2, r.bottom / 2));
    // The grid's message map ignores WM_USER + 7; a hook on the thread's
    // messages takes the picture when it passes through the control's loop.
    static GridHost* self = nullptr;
    static HHOOK hook = nullptr;
    self = this;
    hook = SetWindowsHookExA(
        WH_MSGFILTER,
        [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
            const MSG* msg = reinterpret_cast<const MSG*>(lParam);
            if (code == MSGF_SCROLLBAR && msg->message == WM_USER + 7)
                self->PictureWithHint("grid_scroll_drag_tip");
            return CallNextHookEx(hook, code, wParam, lParam);
        },
        nullptr, GetCurrentThreadId());
    // The press lands 3 pixels below the top arrow, on the thumb as it sits at position 0, and
    // returns only after the queued release.
    SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.right / 2, arrow + 3));
    UnhookWindowsHookEx(hook);
    Pump();
    ASSERT_FALSE(grid.tipRows.empty());
    // The thumb was held halfway down 100,000 rows, so the last tip lies near row 50000; the
    // tolerance covers the thumb's size and the exact pixel.
    EXPECT_NEAR(50000, grid.tipRows.back(), 10000);
}

// Tips are off unless enabled, so tracked thumbs call no tip handler and leave the hint hidden.
TEST_F(Tips, TipsOffShowNoHint)
{
    VScroll(SB_THUMBTRACK, 50);
    HScroll(SB_THUMBTRACK, 1);
    EXPECT_TRUE(grid.tipRows.empty());
    EXPECT_TRUE(grid.tipColumns.empty());
    EXPECT_FALSE(grid.m_CUGHint->IsWindowVisible());
}

TEST_F(Tips, HorizontalTipNamesTheColumnPastTheLockedOnesAndStaysInTheGrid)
{
    grid.SetColumnCount(40, 0);
    grid.SetLockedColumns(2);
    grid.LayoutChildWindows();
    grid.EnableHScrollTips(1);
    const RECT bar = InGrid(grid.m_CUGHScroll->GetSafeHwnd());
    ASSERT_GT(bar.bottom, bar.top);

    // The pointer sits 3 pixels into the bar at x 150; thumb 0 names column 2, the first column
    // past the two locked ones.
    PointerAt(150, bar.top + 3);
    HScroll(SB_THUMBTRACK, 0);
    EXPECT_EQ(std::vector<int>{2}, grid.tipColumns);
    CUGHint* hint = grid.m_CUGHint;
    EXPECT_STREQ("Kolumna 2", hint->GetText().GetString());
    RECT r = InGrid(hint->GetSafeHwnd());
    // The hint ends one pixel above the bar and is centred on the pointer within a pixel.
    EXPECT_EQ(bar.top - 1, r.bottom);
    EXPECT_LE(std::abs((r.left + r.right) / 2 - 150), 1);

    // Near the right edge it is pushed back to end at the grid's edge.
    PointerAt(kGridWidth - 2, bar.top + 3);
    HScroll(SB_THUMBTRACK, 30);
    r = InGrid(hint->GetSafeHwnd());
    EXPECT_EQ(kGridWidth, r.right);
    EXPECT_LT(r.left, kGridWidth - 2);
    PictureWithHint("grid_scroll_horizontal_tip_pushed");

    // Near the left edge the hint is held at the grid's left edge instead.
    PointerAt(1, bar.top + 3);
    HScroll(SB_THUMBTRACK, 1);
    EXPECT_EQ(0, InGrid(hint->GetSafeHwnd()).left);
}

// With menus off a right press on a bar asks for nothing; with them on, each bar asks with column
// and row 0 and its own section.
TEST_F(Tips, RightClickOnABarAsksForTheMenuOnlyWhenMenusAreOn)
{
    grid.m_CUGVScroll->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(3, 10));
    EXPECT_TRUE(grid.menus.empty());
    grid.m_GI->m_enablePopupMenu = 1;
    grid.m_CUGVScroll->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(3, 10));
    grid.m_CUGHScroll->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(3, 3));
    EXPECT_EQ((std::vector<MenuOpened>{{0, 0, GRIDAREA_VSCROLL}, {0, 0, GRIDAREA_HSCROLL}}), grid.menus);
}

// ---------------------------------------------------------------- hint --

class Hint : public GridHost
{
};

// The hint is an owned top-level popup, so its owner is the host window rather than the grid; a
// second grid made afterwards still gets a working hint from the same class.
TEST_F(Hint, IsATopMostToolPopupOfItsOwnClass)
{
    HWND hint = grid.m_CUGHint->GetSafeHwnd();
    ASSERT_NE(nullptr, hint);
    char name[32] = {};
    GetClassNameA(hint, name, sizeof(name));
    EXPECT_STREQ("HintWnd", name);
    EXPECT_EQ(static_cast<ULONG_PTR>(CS_SAVEBITS | CS_DBLCLKS), GetClassLongPtrA(hint, GCL_STYLE));
    EXPECT_EQ(static_cast<ULONG_PTR>(COLOR_INFOBK + 1), GetClassLongPtrA(hint, GCLP_HBRBACKGROUND));
    const LONG style = GetWindowLongA(hint, GWL_STYLE);
    EXPECT_EQ(WS_POPUP | WS_BORDER, style & (WS_POPUP | WS_BORDER | WS_CHILD));
    const LONG ex = GetWindowLongA(hint, GWL_EXSTYLE);
    EXPECT_EQ(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, ex & (WS_EX_TOPMOST | WS_EX_TOOLWINDOW));
    EXPECT_FALSE(IsWindowVisible(hint));
    // A popup's owner is the grid's top-level window.
    EXPECT_EQ(host.m_hWnd, GetWindow(hint, GW_OWNER));
    EXPECT_GT(grid.m_CUGHint->GetLineHeight(), 0);

    // A second grid uses the class already there.
    RecordingGrid other;
    const RECT rect = {0, 0, 100, 100};
    ASSERT_TRUE(other.CreateGridWindow(WS_CHILD, rect, &host, 9));
    EXPECT_NE(nullptr, other.m_CUGHint->GetSafeHwnd());
    other.DestroyWindow();
}

// From the table, flag 1 starts the hint at x, 2 ends it at x, 4 centres it on x, 16 ends it at y
// and 32 centres it on y, and sums combine them; for example 20 at (200, 100) gives left 150,
// right 250 and bottom 100; any rectangle that would leave the grid is pushed back inside, so -30
// becomes 0.
TEST_F(Hint, PlacedByItsAlignmentAndHeldInsideTheGrid)
{
    CUGHint* hint = grid.m_CUGHint;
    hint->SetText("12", FALSE);
    const int h = hint->GetLineHeight();
    const int w = 100; // the minimum width, wider than the text
    const struct
    {
        int flags, x, y;
        RECT expected;
    } cases[] = {
        {1, 50, 60, {50, 60, 50 + w, 60 + h}},
        {2, 200, 60, {200 - w, 60, 200, 60 + h}},
        {4, 200, 60, {200 - w / 2, 60, 200 + w / 2, 60 + h}},
        {16, 50, 60, {50, 60 - h, 50 + w, 60}},
        {32, 50, 60, {50, 60 - h / 2, 50 + w, 60 - h / 2 + h}},
        {20, 200, 100, {150, 100 - h, 250, 100}},
        {34, 200, 100, {100, 100 - h / 2, 200, 100 - h / 2 + h}},
        {1, -30, -5, {0, 0, w, h}},
        {1, 350, kGridHeight - 5, {kGridWidth - w, kGridHeight - h, kGridWidth, kGridHeight}},
        {2, 50, 60, {0, 60, w, 60 + h}},
    };
    for (const auto& c : cases)
    {
        // The trace key joins the flags and x, so case 2 at 50 reads 20050.
        SCOPED_TRACE(c.flags * 10000 + c.x);
        hint->SetAlignment(c.flags);
        hint->MoveHint(c.x, c.y, w);
        const RECT r = InGrid(hint->GetSafeHwnd());
        EXPECT_EQ(c.expected.left, r.left);
        EXPECT_EQ(c.expected.top, r.top);
        EXPECT_EQ(c.expected.right, r.right);
        EXPECT_EQ(c.expected.bottom, r.bottom);
        EXPECT_TRUE(hint->IsWindowVisible());
    }
    hint->Hide();
    EXPECT_FALSE(hint->IsWindowVisible());
    hint->Show();
    EXPECT_TRUE(hint->IsWindowVisible());
}

// The text is wider than the 20-pixel minimum asked for, so the hint grows past 60 pixels; the
// background is expected in RRGGBB form, RGB(255, 255, 224) as 0xFFFFE0, and the text as black
// pixels.
TEST_F(Hint, LongTextWidensItAndPaintsInItsColours)
{
    CUGHint* hint = grid.m_CUGHint;
    hint->SetText("Wiersz 12345 z 100000", TRUE);
    hint->SetAlignment(1);
    hint->SetBackColor(RGB(255, 255, 224));
    hint->MoveHint(10, 10, 20);
    RECT r = InGrid(hint->GetSafeHwnd());
    EXPECT_GT(r.right - r.left, 60);
    const afxtest::Picture picture = afxtest::CaptureWindow(hint->GetSafeHwnd());
    picture.Save("grid_hint_alone");
    const RECT all = {0, 0, picture.width, picture.height};
    EXPECT_GT(picture.Count(0xFFFFE0, all), 0);
    EXPECT_GT(picture.Count(0x000000, all), 0);

    // A bigger font makes a taller line.
    const int before = hint->GetLineHeight();
    CFont font;
    font.CreateFont(30, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    hint->SetFont(static_cast<HFONT>(font.m_hObject));
    EXPECT_GT(hint->GetLineHeight(), before + 10);
    // After the font change the window's height is one line, so it must match the new line height.
    hint->MoveHint(10, 10, 20);
    r = InGrid(hint->GetSafeHwnd());
    EXPECT_EQ(hint->GetLineHeight(), r.bottom - r.top);
    // Clears the font the hint was given; the CFont here is destroyed when the test returns.
    hint->SetFont(nullptr);
}

// ---------------------------------------------------------------- tabs --

class Tabs : public GridHost
{
protected:
    // Forty columns widen the sheet past the grid, so the tab bar shares the bottom edge with the
    // horizontal bar; the pointer is moved to the screen corner so that hover does not depend on
    // where it was.
    void SetUp() override
    {
        GridHost::SetUp();
        // Columns wider than the grid, so that the bar shares the bottom
        // edge with the horizontal scroll bar; the pointer well away.
        grid.SetColumnCount(40, 0);
        grid.LayoutChildWindows();
        SetCursorPos(0, 0);
    }
    CUGTab& Bar() { return *grid.m_CUGTab; }
    void ShowBar(int width)
    {
        grid.SetTabWidth(width);
        grid.LayoutChildWindows();
        Pump();
    }
    // Left edge of a tab in the bar's client coordinates.
    int LeftOf(int index)
    {
        int x = Bar().GetScrollWidth() - Bar().GetScrollOffset();
        for (int i = 0; i < index; ++i)
            x += Bar().GetTabWidth(i);
        return x;
    }
    // Left presses are followed by a release so that nothing is left held for the next case; right
    // presses get no release.
    void Press(UINT message, int x)
    {
        // The pointer comes to the place first, as a user's does.
        Bar().SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x, 5));
        Bar().SendMessage(message, message == WM_LBUTTONDOWN ? MK_LBUTTON : MK_RBUTTON, MAKELPARAM(x, 5));
        if (message == WM_LBUTTONDOWN)
            Bar().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, 5));
    }
};

// The tab width is 0 unless set, so the bar is zero pixels wide, though the bar and its scroll
// child are still created.
TEST_F(Tabs, ProgramGridsShowNoBar)
{
    EXPECT_EQ(0, grid.m_GI->m_tabWidth);
    const RECT r = InGrid(Bar().GetSafeHwnd());
    EXPECT_EQ(r.left, r.right);
    // The bar and its own scroll bar exist all the same.
    EXPECT_NE(nullptr, GetDlgItem(Bar().GetSafeHwnd(), UG_TAB_SCROLL_ID));
    EXPECT_TRUE(Bar().GetStyle() & WS_CLIPCHILDREN);
}

// The bar's scroll bar is two arrow widths wide, from the left edge, and runs from one pixel below
// the top to the bottom.
TEST_F(Tabs, OwnScrollBarSitsAtTheLeftEndBelowTheTopEdge)
{
    ShowBar(200);
    HWND scroll = GetDlgItem(Bar().GetSafeHwnd(), UG_TAB_SCROLL_ID);
    RECT r = {};
    GetWindowRect(scroll, &r);
    MapWindowPoints(nullptr, Bar().GetSafeHwnd(), reinterpret_cast<POINT*>(&r), 2);
    RECT bar = {};
    Bar().GetClientRect(&bar);
    EXPECT_EQ(0, r.left);
    EXPECT_EQ(1, r.top);
    EXPECT_EQ(2 * GetSystemMetrics(SM_CXHSCROLL), r.right);
    EXPECT_EQ(bar.bottom, r.bottom);
}

// A new font measures every tab again, and the largest offset follows the new widths: the excess
// over 200 pixels plus 20, or 0 when everything fits.
TEST_F(Tabs, AnotherFontMeasuresEveryTabAgain)
{
    ShowBar(200);
    grid.AddTab("Arkusz pierwszy", 1);
    grid.AddTab("Arkusz drugi", 2);
    const int before0 = Bar().GetTabWidth(0);
    const int before1 = Bar().GetTabWidth(1);
    // Fonts the bar only borrows: they outlive it.
    static CFont big;
    if (!big.m_hObject)
        big.CreateFont(28, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    EXPECT_EQ(0, Bar().SetTabFont(&big));
    EXPECT_GT(Bar().GetTabWidth(0), before0 + 20);
    EXPECT_GT(Bar().GetTabWidth(1), before1 + 20);
    const int excess = Bar().GetScrollWidth() + Bar().GetTabWidth(0) + Bar().GetTabWidth(1) - 200;
    EXPECT_EQ(excess > 0 ? excess + 20 : 0, Bar().GetMaxScrollOffset());
    // A null font keeps the one already in use, so the widths stay large; a 14-pixel font then
    // gives back the first width.
    EXPECT_EQ(0, Bar().SetTabFont(nullptr)); // keeps the font in use
    EXPECT_GT(Bar().GetTabWidth(0), before0 + 20);
    static CFont small;
    if (!small.m_hObject)
        small.CreateFont(14, 0, 0, 0, 500, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    Bar().SetTabFont(&small);
    EXPECT_EQ(before0, Bar().GetTabWidth(0));
}

// The handler returns 4000 plus the section, so each bar's reply shows which section it reported;
// the menu-item WM_HELP returns 0 and adds no section to the list.
TEST_F(Tabs, HelpRequestsNameTheBarsSection)
{
    struct HelpGrid : RecordingGrid
    {
        int OnHelpTopicRequest(int column, int row, int section) override
        {
            asked.push_back(section);
            return 4000 + section;
        }
        std::vector<int> asked;
    };
    HelpGrid help;
    const RECT rect = {0, 0, kGridWidth, kGridHeight};
    grid.DestroyWindow();
    ASSERT_TRUE(help.CreateGridWindow(WS_CHILD | WS_VISIBLE, rect, &host, 3));
    // Sending this message to each bar returns what the grid's help handler returns for that bar's
    // section.
    const UINT hitTest = 0x0366;
    EXPECT_EQ(4007, help.m_CUGTab->SendMessage(hitTest));
    EXPECT_EQ(4006, help.m_CUGVScroll->SendMessage(hitTest));
    EXPECT_EQ(4005, help.m_CUGHScroll->SendMessage(hitTest));
    // A help request about a menu item is not the bar's.
    HELPINFO info = {};
    info.cbSize = sizeof(info);
    info.iContextType = HELPINFO_MENUITEM;
    EXPECT_EQ(0, help.m_CUGTab->SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info)));
    EXPECT_EQ(0, help.m_CUGVScroll->SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info)));
    EXPECT_EQ((std::vector<int>{GRIDAREA_TABS, GRIDAREA_VSCROLL, GRIDAREA_HSCROLL}), help.asked);
    help.DestroyWindow();
}

// The bar holds 64 tabs: the 65th fails with 1 whether added or inserted, the count stays 64, id
// 999 is not found, and the first tab is untouched.
TEST_F(Tabs, SixtyFourTabsAndNoMore)
{
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(0, grid.AddTab(("Arkusz " + std::to_string(i)).c_str(), 100 + i));
    EXPECT_EQ(1, grid.AddTab("Za dużo", 999));
    EXPECT_EQ(1, grid.InsertTab(0, "Za dużo", 999));
    EXPECT_EQ(64, Bar().GetTabCount());
    EXPECT_EQ(-1, Bar().GetTabIndex(999));
    EXPECT_STREQ("Arkusz 0", Bar().TabLabelAt(0).GetString());
}

// SetCurrentTab takes an id, so id 2 is index 1; inserting before it shifts the current index to 2
// with the same id, and the new tab gets white as its current-tab background.
TEST_F(Tabs, InsertingKeepsTheCurrentTabAndTheColoursOfANewTab)
{
    grid.AddTab("A", 1);
    grid.AddTab("B", 2);
    ASSERT_EQ(0, Bar().SetCurrentTab(2));
    ASSERT_EQ(1, Bar().GetCurrentTab());

    EXPECT_EQ(0, grid.InsertTab(1, "X", 3)); // before the current tab
    EXPECT_EQ(2, Bar().GetCurrentTab());
    EXPECT_EQ(2, Bar().GetTabId(2));
    EXPECT_EQ(RGB(255, 255, 255), Bar().GetCurrentTabBackColor(1));

    EXPECT_EQ(0, grid.InsertTab(3, "Y", 4)); // at the end: as added
    EXPECT_EQ(::GetSysColor(COLOR_WINDOW), Bar().GetCurrentTabBackColor(3));
    EXPECT_EQ(::GetSysColor(COLOR_WINDOWTEXT), Bar().GetTabTextColor(3));
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), Bar().GetTabBackColor(3));
    EXPECT_EQ(RGB(0, 0, 0), Bar().GetCurrentTabTextColor(3));

    // An index below zero, or past the count (4 here, where 4 would add at the end), is refused
    // with 1 and adds nothing.
    EXPECT_EQ(1, grid.InsertTab(-1, "Z", 5));
    EXPECT_EQ(1, grid.InsertTab(6, "Z", 5));
    EXPECT_EQ(4, Bar().GetTabCount());
}

// The calls run in the order of the table while it is built, so later checks see their effects;
// calls by id return 0 on success and 1 on failure, label calls by index return 1 on success and 0
// on failure, and GetTabId gives -1 past the end.
TEST_F(Tabs, ResultsByIdAndByIndexFollowTheirOwnConventions)
{
    grid.AddTab("", 7);
    grid.AddTab("Dwa", 8);
    EXPECT_EQ(10, Bar().GetTabWidth(0)); // an empty label
    CString label;
    const struct
    {
        const char* what;
        int result;
        int expected;
    } cases[] = {
        {"label by id", Bar().SetTabLabel(8, "Drugi"), 0},
        {"label by unknown id", Bar().SetTabLabel(9, "x"), 1},
        {"label read by id", Bar().GetTabLabel(8, &label), 0},
        {"label read by unknown id", Bar().GetTabLabel(9, &label), 1},
        {"label by index", Bar().SetTabLabelAt(0, "Pierwszy"), 1},
        {"label by index out of range", Bar().SetTabLabelAt(2, "x"), 0},
        {"label read by index", Bar().GetTabLabelAt(1, &label), 1},
        {"label read by index out of range", Bar().GetTabLabelAt(-1, &label), 0},
        {"colour by id", Bar().SetTabTextColor(7, RGB(1, 2, 3)), 0},
        {"colour by unknown id", Bar().SetCurrentTabBackColor(70, RGB(1, 2, 3)), 1},
        {"current by unknown id", Bar().SetCurrentTab(70), 1},
        {"current by index out of range", Bar().SetCurrentTabAt(2), 1},
        {"remove by unknown id", Bar().DeleteTab(70), 1},
        {"remove by index out of range", Bar().DeleteTabAt(5), 1},
        {"id out of range", static_cast<int>(Bar().GetTabId(2)), -1},
        {"grid's current by unknown id", grid.SetCurrentTab(70), 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, c.result) << c.what;
    EXPECT_STREQ("Drugi", label.GetString());
    EXPECT_STREQ("Pierwszy", Bar().TabLabelAt(0).GetString());
    // Reading a label past the end yields an empty string, not a failure.
    EXPECT_STREQ("", Bar().TabLabelAt(9).GetString());
    EXPECT_GT(Bar().GetTabWidth(0), 10);
    EXPECT_EQ(RGB(1, 2, 3), Bar().GetTabTextColor(0));
    // None of these calls, not even a change of current tab by index, reaches OnSheetTabChanged.
    EXPECT_TRUE(grid.tabs.empty());
}

// Eight long labels overflow the 200-pixel bar, so the largest offset is the excess plus 20; at
// the start one short tab fits and the largest offset is 0.
TEST_F(Tabs, LargestOffsetIsTheExcessPlusTwenty)
{
    ShowBar(200);
    const int client = InGrid(Bar().GetSafeHwnd()).right;
    ASSERT_EQ(200, client);
    grid.AddTab("Jeden", 1);
    EXPECT_EQ(0, Bar().GetMaxScrollOffset()); // fits
    for (int i = 2; i <= 8; ++i)
        grid.AddTab(("Arkusz numer " + std::to_string(i)).c_str(), i);
    int sum = 0;
    for (int i = 0; i < Bar().GetTabCount(); ++i)
        sum += Bar().GetTabWidth(i);
    const int excess = Bar().GetScrollWidth() + sum - 200;
    ASSERT_GT(excess, 0);
    EXPECT_EQ(excess + 20, Bar().GetMaxScrollOffset());

    // The bar's own scroll bar steps five pixels at a time.
    HWND scroll = GetDlgItem(Bar().GetSafeHwnd(), UG_TAB_SCROLL_ID);
    Bar().SendMessage(WM_HSCROLL, SB_LINERIGHT, reinterpret_cast<LPARAM>(scroll));
    Bar().SendMessage(WM_HSCROLL, SB_LINERIGHT, reinterpret_cast<LPARAM>(scroll));
    EXPECT_EQ(10, Bar().GetScrollOffset());
    Bar().SendMessage(WM_HSCROLL, SB_LINELEFT, reinterpret_cast<LPARAM>(scroll));
    EXPECT_EQ(5, Bar().GetScrollOffset());
    // A thousand line steps stop at the largest offset, within two 5-pixel steps of it, and a page
    // step stays below it too.
    for (int i = 0; i < 1000; ++i)
        Bar().SendMessage(WM_HSCROLL, SB_LINERIGHT, reinterpret_cast<LPARAM>(scroll));
    EXPECT_LE(Bar().GetScrollOffset(), Bar().GetMaxScrollOffset());
    EXPECT_GT(Bar().GetScrollOffset(), Bar().GetMaxScrollOffset() - 10);
    Bar().SendMessage(WM_HSCROLL, SB_PAGERIGHT, reinterpret_cast<LPARAM>(scroll));
    EXPECT_LE(Bar().GetScrollOffset(), Bar().GetMaxScrollOffset());

    // Choosing the first tab by the program brings it back into view.
    Bar().SetCurrentTabAt(0);
    EXPECT_EQ(0, Bar().GetScrollOffset());
    EXPECT_TRUE(grid.tabs.empty());
}

// The cases run in order, so each "old" index is the tab the case before left current; a press on
// the pixels two tabs share tells the grid twice, first for the left tab and then for the right
// one, and only presses reaching 2 pixels past the last tab's start point still choose it.
TEST_F(Tabs, PressesChooseTabsAndTellTheGrid)
{
    ShowBar(300);
    grid.AddTab("Pierwszy", 11);
    grid.AddTab("Drugi", 12);
    grid.AddTab("Trzeci", 13);
    const int right0 = LeftOf(1);
    const int right2 = LeftOf(3);
    const struct
    {
        const char* what;
        UINT message;
        int x;
        std::vector<TabChange> expected;
    } cases[] = {
        {"left press in the middle of the second tab", WM_LBUTTONDOWN, LeftOf(1) + 8, {{12, 1, 0, -1}}},
        {"right press with the menu off", WM_RBUTTONDOWN, LeftOf(0) + 8, {{11, 0, 1, 1}}},
        {"press in pixels two tabs share", WM_LBUTTONDOWN, right0 + 1, {{11, 0, 0, -1}, {12, 1, 0, -1}}},
        {"two pixels right of the last tab", WM_LBUTTONDOWN, right2 + 2, {{13, 2, 1, -1}}},
        {"three pixels right of the last tab", WM_LBUTTONDOWN, right2 + 3, {}},
        {"on the bar's own scroll bar", WM_LBUTTONDOWN, 3, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        grid.tabs.clear();
        Press(c.message, c.x);
        EXPECT_EQ(c.expected, grid.tabs);
        if (!c.expected.empty())
        {
            EXPECT_EQ(c.expected.back().index, Bar().GetCurrentTab());
        }
    }

    // With the menu on, a right press opens it and chooses nothing.
    grid.m_GI->m_enablePopupMenu = 1;
    grid.tabs.clear();
    Press(WM_RBUTTONDOWN, LeftOf(1) + 8);
    Press(WM_RBUTTONDOWN, right2 + 20);
    EXPECT_EQ((std::vector<MenuOpened>{{1, 0, GRIDAREA_TABS}, {-1, 0, GRIDAREA_TABS}}), grid.menus);
    EXPECT_TRUE(grid.tabs.empty());
    EXPECT_EQ(2, Bar().GetCurrentTab());
}

// A chosen tab is scrolled until its right end plus 19 pixels is inside the 200-pixel bar, or its
// left end minus 5 clears the bar's own scroll bar.
TEST_F(Tabs, ChosenTabsAreScrolledIntoView)
{
    ShowBar(200);
    for (int i = 1; i <= 8; ++i)
        grid.AddTab(("Arkusz " + std::to_string(i)).c_str(), i);
    const int sbw = Bar().GetScrollWidth();
    auto rightOf = [&](int i) { return LeftOf(i) + Bar().GetTabWidth(i); };

    // A press on the tab cut by the right edge brings its right end in.
    int cut = 0;
    while (rightOf(cut) + 19 <= 200)
        ++cut;
    ASSERT_LT(cut, 8);
    ASSERT_LT(LeftOf(cut), 200);
    Press(WM_LBUTTONDOWN, LeftOf(cut) + 3);
    EXPECT_EQ(cut, Bar().GetCurrentTab());
    EXPECT_GT(Bar().GetScrollOffset(), 0);
    EXPECT_LE(rightOf(cut) + 19, 200);

    // The last tab by the program: the offset goes no further than its largest.
    Bar().SetCurrentTabAt(7);
    EXPECT_EQ(Bar().GetMaxScrollOffset(), Bar().GetScrollOffset());
    EXPECT_LE(rightOf(7), 200);

    // A press on a tab cut by the bar's own scroll bar brings its left end out.
    int hidden = 7;
    // Walks left from the last tab to one whose left end minus 5 falls under the bar's scroll bar
    // after the offset was raised.
    while (hidden > 0 && LeftOf(hidden) - 5 >= sbw)
        --hidden;
    ASSERT_GT(rightOf(hidden) + 2, sbw);
    // The press lands at least one pixel past the scroll bar so that it reaches the tab and not
    // the scroll bar.
    Press(WM_LBUTTONDOWN, std::max(sbw + 1, LeftOf(hidden) + 3));
    EXPECT_EQ(hidden, Bar().GetCurrentTab());
    EXPECT_TRUE(LeftOf(hidden) - 5 >= sbw || Bar().GetScrollOffset() == 0);

    // The first tab by the program: all the way back.
    Bar().SetCurrentTabAt(0);
    EXPECT_EQ(0, Bar().GetScrollOffset());
}

// Only the explicit SetCurrentTab call notifies; removing tabs shifts the current index to keep
// the same tab, and removing the current one makes index 0 current silently.
TEST_F(Tabs, RemovingTheCurrentTabMakesTheFirstCurrentWithoutANotification)
{
    grid.AddTab("A", 1);
    grid.AddTab("B", 2);
    grid.AddTab("C", 3);
    grid.AddTab("D", 4);
    ASSERT_EQ(0, grid.SetCurrentTab(3));
    EXPECT_EQ((std::vector<TabChange>{{3, 2, 0, 0}}), grid.tabs);

    grid.tabs.clear();
    EXPECT_EQ(0, grid.RemoveTab(4)); // after the current one
    EXPECT_EQ(2, grid.GetCurrentTab());
    EXPECT_EQ(0, grid.RemoveTab(1)); // before it
    EXPECT_EQ(1, grid.GetCurrentTab());
    EXPECT_EQ(3, Bar().GetTabId(1));
    EXPECT_TRUE(grid.tabs.empty());

    EXPECT_EQ(0, grid.RemoveTab(3)); // the current one
    EXPECT_EQ(0, grid.GetCurrentTab());
    EXPECT_EQ(2, Bar().GetTabId(0));
    EXPECT_TRUE(grid.tabs.empty()) << "the program removed it: the program knows";

    grid.tabs.clear();
    EXPECT_EQ(0, Bar().DeleteTabAt(0)); // the last one: nothing to choose
    EXPECT_EQ(0, Bar().GetTabCount());
    EXPECT_TRUE(grid.tabs.empty());
}

// Within a few pixels of the bar's right edge the cursor becomes the resize cursor, and a press
// there captures the mouse without choosing a tab.
TEST_F(Tabs, DraggingTheGripResizesTheBarDownToForty)
{
    ShowBar(200);
    grid.AddTab("Arkusz", 1);
    HWND bar = Bar().GetSafeHwnd();
    Bar().SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(100, 5));
    Bar().SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(bar), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(LoadCursor(nullptr, IDC_ARROW), GetCursor());
    Bar().SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(196, 5));
    Bar().SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(bar), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(grid.m_GI->m_WEResizeCursor, GetCursor());

    grid.tabs.clear();
    Bar().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(196, 5));
    EXPECT_EQ(bar, GetCapture());
    EXPECT_TRUE(grid.tabs.empty());
    // While held, each move sets the tab width to the pointer's x and lays out again, so the
    // horizontal bar starts where the tab bar ends.
    Bar().SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(150, 5));
    EXPECT_EQ(150, grid.m_GI->m_tabWidth);
    EXPECT_EQ(150, InGrid(bar).right);
    EXPECT_EQ(150, InGrid(grid.m_CUGHScroll->GetSafeHwnd()).left);
    // A move to x 10 is held at the smallest width of 40.
    Bar().SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(10, 5));
    EXPECT_EQ(40, grid.m_GI->m_tabWidth);
    EXPECT_EQ(40, InGrid(bar).right);
    Bar().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 5));
    EXPECT_EQ(nullptr, GetCapture());
    // After the release a move without the button no longer resizes.
    Bar().SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(20, 5));
    EXPECT_EQ(40, grid.m_GI->m_tabWidth);
}

// Ids 1 to 5 take indexes 0 to 4, so SetCurrentTab(2) makes index 1 current; colours are read back
// in RRGGBB form, RGB(255, 200, 0) as 0xFFC800.
TEST_F(Tabs, PicturedWithTheCurrentTabInFront)
{
    ShowBar(260);
    for (int i = 1; i <= 5; ++i)
    {
        grid.AddTab(("Arkusz " + std::to_string(i)).c_str(), i);
        Bar().SetTabBackColor(i, RGB(180, 220, 255));
        Bar().SetCurrentTabBackColor(i, RGB(255, 200, 0));
    }
    grid.SetCurrentTab(2);
    Bar().Refresh();
    const afxtest::Picture picture = afxtest::CaptureWindow(Bar().GetSafeHwnd());
    picture.Save("grid_tabs");
    afxtest::CaptureWindow(grid.m_hWnd).Save("grid_with_tabs");

    const int right1 = LeftOf(2);
    // Where the current tab overlaps its right neighbour, it lies on top.
    EXPECT_EQ(0xFFC800u, picture.At(right1 + 4, 3));
    // Where tab 2 overlaps tab 3 (neither current), the later one lies on top.
    Bar().SetTabBackColor(4, RGB(120, 120, 255));
    const afxtest::Picture again = afxtest::CaptureWindow(Bar().GetSafeHwnd());
    EXPECT_EQ(0x7878FFu, again.At(LeftOf(3) + 4, 3));
    // The current tab is open at the top, the others closed by a black edge.
    EXPECT_EQ(0xFFC800u, picture.At(LeftOf(1) + 20, 0));
    EXPECT_EQ(0x000000u, picture.At(LeftOf(0) + 20, 0));
    // The grip along the right edge.
    EXPECT_EQ(0x000000u, picture.At(picture.width - 1, 5));
    EXPECT_EQ(0xFFFFFFu, picture.At(picture.width - 5, 5));
    EXPECT_EQ(afxtest::Rgb(::GetSysColor(COLOR_BTNSHADOW)), picture.At(picture.width - 2, 5));
}

// The bar is read straight from its DC, and with the grid's paint mode at 0 a refresh leaves the
// old green and draws no red until painting is back on.
TEST_F(Tabs, NothingIsDrawnWhilePaintingIsOff)
{
    ShowBar(200);
    grid.AddTab("Arkusz", 1);
    Bar().SetCurrentTabBackColor(1, RGB(10, 200, 10));
    Bar().Refresh();
    HWND bar = Bar().GetSafeHwnd();
    RECT client;
    GetClientRect(bar, &client);
    auto pixels = [&] {
        HDC dc = GetDC(bar);
        const afxtest::Picture picture = afxtest::CaptureDC(dc, client);
        ReleaseDC(bar, dc);
        return picture;
    };
    ASSERT_GT(pixels().Count(0x0AC80A, client), 0);

    // The grid's paint mode is set directly; the bar's drawing follows it.
    grid.m_GI->m_paintMode = 0;
    Bar().SetCurrentTabBackColor(1, RGB(200, 10, 10));
    Bar().Refresh();
    EXPECT_EQ(0, pixels().Count(0xC80A0A, client));
    grid.m_GI->m_paintMode = 1;
    Bar().Refresh();
    EXPECT_GT(pixels().Count(0xC80A0A, client), 0);
}
} // namespace
