// The grid attached to a dialog's "Grid" placeholder under Wine: the fonts
// it registers, its child windows, and where the layout puts them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AfxTestDriver.h"
#include "UGCtrl.h"

namespace
{
// MFC code such as AfxRegisterWndClass and the grid's windows runs under this one application
// object.
CWinApp theTestApp;

// The dialog templates and the placeholder id must match the test resources; the RTL template's
// placeholder carries the mirrored layout.
const UINT IDD_GRID = 2000;
const UINT IDD_GRID_RTL = 2002;
const UINT IDC_GRID = 2001;

using afxtest::Pump;
using afxtest::TestDialog;

// Logs each creation hook in call order. In OnGridCreated it also sets 3 columns and 4 rows, the
// counts the creation test later finds in the saved sizes.
class RecordingGrid : public CUGCtrl
{
public:
    void OnGridCreated() override
    {
        calls.push_back("grid");
        SetColumnCount(3, 0);
        SetRowCount(4, 0);
    }
    void OnGridWindowCreated() override { calls.push_back("window"); }
    void OnSheetCreated(int sheet) override { calls.push_back("sheet" + std::to_string(sheet)); }
    std::vector<std::string> calls;
};

// GetWindowRect gives screen coordinates; mapping both corners (two POINTs) into the grid gives
// client coordinates. A missing child fails the expectation and leaves an all-zero rectangle.
RECT ChildRect(CUGCtrl& grid, int id)
{
    RECT r = {};
    HWND child = GetDlgItem(grid.m_hWnd, id);
    EXPECT_NE(nullptr, child) << id;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, grid.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Prints all four edges, so a layout mismatch shows the whole rectangle in a single message.
std::string Text(const RECT& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

// A 64-byte buffer cuts off longer class names, but "ScrollBar" and "Edit" fit.
std::string ClassOf(HWND hwnd)
{
    char name[64] = {};
    GetClassNameA(hwnd, name, sizeof(name));
    return name;
}

// Compares only height, weight, character set and face, the fields the tests expect the grid to
// take from its parent's font.
bool SameFont(const LOGFONTA& a, const LOGFONTA& b)
{
    return a.lfHeight == b.lfHeight && a.lfWeight == b.lfWeight && a.lfCharSet == b.lfCharSet &&
           std::string(a.lfFaceName) == b.lfFaceName;
}
} // namespace

// No child has the id 4711, so attaching answers 0: the grid gets no window, runs no hooks and
// registers no fonts. A null parent also answers 0.
TEST(GridAttach, MissingPlaceholderCreatesNothing)
{
    TestDialog dialog(IDD_GRID);
    ASSERT_NE(nullptr, dialog.hwnd);
    RecordingGrid grid;
    EXPECT_EQ(0, grid.AttachToDialogItem(dialog.Wnd(), 4711));
    EXPECT_EQ(nullptr, grid.m_hWnd);
    EXPECT_TRUE(grid.calls.empty());
    EXPECT_EQ(nullptr, grid.GetFontAt(0));
    EXPECT_EQ(0, grid.AttachToDialogItem(nullptr, IDC_GRID));
}

// Attaching takes over the placeholder itself. OnGridCreated and sheet 0's setup run, but
// OnGridWindowCreated does not, and painting is enabled with WS_CLIPCHILDREN and WS_TABSTOP set.
TEST(GridAttach, PlaceholderBecomesTheGridWithTheDialogFonts)
{
    TestDialog dialog(IDD_GRID);
    RecordingGrid grid;
    ASSERT_EQ(1, grid.AttachToDialogItem(dialog.Wnd(), IDC_GRID));
    EXPECT_EQ(GetDlgItem(dialog.hwnd, IDC_GRID), grid.m_hWnd);
    EXPECT_EQ((std::vector<std::string>{"grid", "sheet0"}), grid.calls);
    EXPECT_TRUE(grid.IsPaintingEnabled());
    EXPECT_EQ(WS_CLIPCHILDREN | WS_TABSTOP, grid.GetStyle() & (WS_CLIPCHILDREN | WS_TABSTOP));

    // Font 0 copies the dialog's font and font 1 is the same font 200 heavier, so weight 400
    // becomes 600. Font 0 is also the default font, and font 1 belongs to the heading default
    // cell.
    LOGFONTA dialogFont = {};
    GetObjectA(reinterpret_cast<HFONT>(SendMessageA(dialog.hwnd, WM_GETFONT, 0, 0)), sizeof(dialogFont), &dialogFont);
    LOGFONTA normal = {};
    LOGFONTA bold = {};
    ASSERT_NE(nullptr, grid.GetFontAt(0));
    ASSERT_NE(nullptr, grid.GetFontAt(1));
    grid.GetFontAt(0)->GetLogFont(&normal);
    grid.GetFontAt(1)->GetLogFont(&bold);
    EXPECT_TRUE(SameFont(dialogFont, normal)) << normal.lfFaceName;
    LOGFONTA expectedBold = dialogFont;
    expectedBold.lfWeight += 200;
    EXPECT_TRUE(SameFont(expectedBold, bold)) << bold.lfWeight;
    EXPECT_EQ(grid.GetFontAt(0), grid.m_GI->m_defFont);
    CUGCell heading;
    grid.GetHeadingDefaultCell(&heading);
    EXPECT_EQ(grid.GetFontAt(1), heading.GetFontObject());

    // The seven children, the hint and the two editors.
    const int ids[] = {UG_ID_GRID, UG_ID_TOPHDG, UG_ID_SIDEHDG, UG_ID_CNRBTN, UG_ID_TAB, UG_ID_VSCROLL, UG_ID_HSCROLL};
    // Each of the seven children must exist and carry WS_VISIBLE straight after attaching.
    for (int id : ids)
    {
        HWND child = GetDlgItem(grid.m_hWnd, id);
        ASSERT_NE(nullptr, child) << id;
        EXPECT_TRUE(GetWindowLongA(child, GWL_STYLE) & WS_VISIBLE) << id;
    }
    EXPECT_EQ("ScrollBar", ClassOf(GetDlgItem(grid.m_hWnd, UG_ID_VSCROLL)));
    EXPECT_TRUE(GetWindowLongA(GetDlgItem(grid.m_hWnd, UG_ID_VSCROLL), GWL_STYLE) & SBS_VERT);
    EXPECT_EQ(grid.m_CUGGrid->m_hWnd, GetDlgItem(grid.m_hWnd, UG_ID_GRID));
    // The edit window already exists but stays hidden until editing starts, and it is multiline.
    HWND edit = GetDlgItem(grid.m_hWnd, UG_ID_EDIT);
    ASSERT_NE(nullptr, edit);
    EXPECT_EQ("Edit", ClassOf(edit));
    EXPECT_FALSE(IsWindowVisible(edit));
    EXPECT_TRUE(GetWindowLongA(edit, GWL_STYLE) & ES_MULTILINE);
    ASSERT_NE(nullptr, GetDlgItem(grid.m_hWnd, UG_ID_MASKEDIT));
    ASSERT_NE(nullptr, grid.m_CUGHint->m_hWnd);
    // A popup owned by a child is owned by the child's top-level window.
    EXPECT_EQ(dialog.hwnd, GetWindow(grid.m_CUGHint->m_hWnd, GW_OWNER));
    EXPECT_TRUE(GetWindowLongA(grid.m_CUGHint->m_hWnd, GWL_STYLE) & WS_POPUP);

    // The grid gives the focus to its cell area and asks for every key.
    EXPECT_EQ(DLGC_WANTARROWS | DLGC_WANTALLKEYS, SendMessageA(grid.m_hWnd, WM_GETDLGCODE, 0, 0));
    // Focus given to the grid window is passed on to the cell-area child.
    SetFocus(grid.m_hWnd);
    EXPECT_EQ(grid.m_CUGGrid->m_hWnd, GetFocus());
    Pump();
    afxtest::CaptureWindow(dialog.hwnd).Save("grid_attached");
}

TEST(GridAttach, ParentWithoutAFontLendsTheGuiFont)
{
    // A plain window answers WM_GETFONT with no font.
    const char* cls = AfxRegisterWndClass(0);
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, cls, "", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
    // A Static child with the placeholder id stands in the window that has no font of its own.
    CreateWindowExA(0, "Static", "Grid", WS_CHILD | WS_VISIBLE, 0, 0, 150, 80, parent.m_hWnd,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_GRID)), GetModuleHandleA(nullptr), nullptr);
    RecordingGrid grid;
    ASSERT_EQ(1, grid.AttachToDialogItem(&parent, IDC_GRID));
    LOGFONTA gui = {};
    LOGFONTA normal = {};
    GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof(gui), &gui);
    grid.GetFontAt(0)->GetLogFont(&normal);
    EXPECT_TRUE(SameFont(gui, normal)) << normal.lfFaceName;
    // Destroying the parent also destroys the grid window, which is its child.
    parent.DestroyWindow();
}

// The mirrored template makes both the grid and its cell area WS_EX_LAYOUTRTL. After
// EnableMirroredLayout(0), neither the grid nor the top heading keeps the style.
TEST(GridAttach, RightToLeftPlaceholderMirrorsTheGrid)
{
    TestDialog dialog(IDD_GRID_RTL);
    RecordingGrid grid;
    ASSERT_EQ(1, grid.AttachToDialogItem(dialog.Wnd(), IDC_GRID));
    EXPECT_TRUE(grid.GetExStyle() & WS_EX_LAYOUTRTL);
    EXPECT_TRUE(GetWindowLongA(grid.m_CUGGrid->m_hWnd, GWL_EXSTYLE) & WS_EX_LAYOUTRTL);
    EXPECT_EQ(1, grid.EnableMirroredLayout(1));
    EXPECT_EQ(0, grid.EnableMirroredLayout(0));
    EXPECT_FALSE(grid.GetExStyle() & WS_EX_LAYOUTRTL);
    EXPECT_FALSE(GetWindowLongA(grid.m_CUGTopHdg->m_hWnd, GWL_EXSTYLE) & WS_EX_LAYOUTRTL);
}

// CreateGridWindow runs all three hooks, grid, then window, then sheet 0, and sets WS_CLIPCHILDREN
// even though the caller did not ask for it.
TEST(GridCreate, CreatedWindowRunsEveryCreationHook)
{
    TestDialog dialog(IDD_GRID);
    RecordingGrid grid;
    const RECT rect = {10, 10, 210, 160};
    ASSERT_TRUE(grid.CreateGridWindow(WS_CHILD | WS_VISIBLE, rect, dialog.Wnd(), 3001));
    EXPECT_EQ((std::vector<std::string>{"grid", "window", "sheet0"}), grid.calls);
    EXPECT_TRUE(grid.GetStyle() & WS_CLIPCHILDREN);
    EXPECT_EQ(grid.m_hWnd, GetDlgItem(dialog.hwnd, 3001));
    EXPECT_NE(nullptr, GetDlgItem(grid.m_hWnd, UG_ID_GRID));
    // The sizes were taken at creation.
    EXPECT_EQ(3u, grid.m_GI->m_savedColWidths.size());
    EXPECT_EQ(4u, grid.m_GI->m_savedRowHeights.size());
    grid.SetColumnWidth(0, 5);
    grid.RestoreInitialSizes();
    EXPECT_EQ(75, grid.ColumnWidth(0));
}

namespace
{
// One layout scenario: a client size, one width per column, and a row count sharing a single row
// height.
struct LayoutCase
{
    const char* what;
    int width;
    int height;
    std::vector<int> columns;
    int rows;
    int rowHeight;
};

// What the layout must give for a sheet without tabs.
struct Expected
{
    RECT grid, top, side, corner, vbar, hbar, tabs;
};

// TH, SW, VW and HH are the top heading height, side heading width, vertical bar width and
// horizontal bar height. Columns are tested first without a vertical bar; the horizontal bar
// reduces the row room only when they overflow; if the rows then overflow, the columns are tested
// again against the narrower width.
Expected Arithmetic(const LayoutCase& c, int TH, int SW, int VW, int HH)
{
    const int W = c.width;
    const int H = c.height;
    int columnsWidth = 0;
    for (int w : c.columns)
        columnsWidth += w;
    const int rowsHeight = c.rows * c.rowHeight;
    bool columnsFit = columnsWidth <= W - SW;
    const int h = H - TH - (columnsFit ? 0 : HH);
    const bool rowsFit = rowsHeight <= h;
    if (!rowsFit)
        columnsFit = columnsWidth <= W - SW - VW;
    const int vw = rowsFit ? 0 : VW;
    const int hh = columnsFit ? 0 : HH;
    // Keeps right ≥ left and bottom ≥ top. In the 20 by 12 case the top heading would run from 30
    // to 4, so it collapses to zero width instead of turning inside out.
    auto clamp = [](RECT r) {
        r.right = std::max(r.left, r.right);
        r.bottom = std::max(r.top, r.bottom);
        return r;
    };
    Expected e;
    e.vbar = clamp({W - vw, 0, W, H - hh});
    e.hbar = clamp({0, H - hh, W - vw, H});
    // With no tabs, the tab strip is zero width at the left of the horizontal bar's row.
    e.tabs = clamp({0, H - hh, 0, H});
    e.top = clamp({SW, 0, W - vw, TH});
    e.side = clamp({0, TH, SW, H - hh});
    e.corner = clamp({0, 0, SW, TH});
    e.grid = clamp({SW, TH, W - vw, H - hh});
    return e;
}
} // namespace

TEST(GridLayout, ChildrenFollowTheLayoutArithmeticAfterASize)
{
    TestDialog dialog(IDD_GRID);
    RecordingGrid grid;
    ASSERT_EQ(1, grid.AttachToDialogItem(dialog.Wnd(), IDC_GRID));
    // These fixed sizes match the 22, 30, 16, 14 passed to Arithmetic, so the expected rectangles
    // do not depend on the system's metrics.
    grid.SetVScrollBarWidth(16);
    grid.SetHScrollBarHeight(14);
    grid.SetTopHeadingHeight(22);
    grid.SetSideHeadingWidth(30);

    const LayoutCase cases[] = {
        {"everything fits", 300, 200, {75, 75, 75}, 5, 20},
        {"too wide", 300, 200, {100, 100, 100}, 5, 20},
        {"too tall", 300, 200, {75, 75, 75}, 12, 20},
        {"too wide and tall", 300, 200, {150, 150}, 12, 20},
        {"the vertical bar pushes the columns out", 300, 200, {130, 130}, 12, 20},
        {"the horizontal bar pushes the rows out", 300, 200, {300}, 8, 21},
        {"exactly filled", 300, 200, {135, 135}, 2, 89},
        {"smaller than the headings", 20, 12, {75}, 3, 20},
        {"no cells", 150, 100, {}, 0, 20},
    };
    int picture = 0;
    for (const LayoutCase& c : cases)
    {
        grid.SetColumnCount(static_cast<int>(c.columns.size()), 0);
        for (size_t i = 0; i < c.columns.size(); ++i)
            grid.SetColumnWidth(static_cast<int>(i), c.columns[i]);
        grid.SetRowCount(c.rows, 0);
        for (int r = 0; r < c.rows; ++r)
            grid.SetRowHeight(r, c.rowHeight);
        // A real resize: WM_SIZE lays the children out (a size that does not
        // change sends none, so each case starts from another one).
        SetWindowPos(grid.m_hWnd, nullptr, 0, 0, c.width + 1, c.height, SWP_NOMOVE | SWP_NOZORDER);
        SetWindowPos(grid.m_hWnd, nullptr, 0, 0, c.width, c.height, SWP_NOMOVE | SWP_NOZORDER);
        RECT client;
        GetClientRect(grid.m_hWnd, &client);
        // The arithmetic uses the requested size, so the grid's client area must come out exactly
        // that size.
        ASSERT_EQ(c.width, client.right) << c.what;
        ASSERT_EQ(c.height, client.bottom) << c.what;

        const Expected e = Arithmetic(c, 22, 30, 16, 14);
        EXPECT_EQ(Text(e.grid), Text(ChildRect(grid, UG_ID_GRID))) << c.what;
        EXPECT_EQ(Text(e.top), Text(ChildRect(grid, UG_ID_TOPHDG))) << c.what;
        EXPECT_EQ(Text(e.side), Text(ChildRect(grid, UG_ID_SIDEHDG))) << c.what;
        EXPECT_EQ(Text(e.corner), Text(ChildRect(grid, UG_ID_CNRBTN))) << c.what;
        EXPECT_EQ(Text(e.vbar), Text(ChildRect(grid, UG_ID_VSCROLL))) << c.what;
        EXPECT_EQ(Text(e.hbar), Text(ChildRect(grid, UG_ID_HSCROLL))) << c.what;
        EXPECT_EQ(Text(e.tabs), Text(ChildRect(grid, UG_ID_TAB))) << c.what;
        // The grid records the cell area's size in m_gridWidth and m_gridHeight, which must match
        // the grid rectangle.
        EXPECT_EQ(e.grid.right - e.grid.left, grid.m_GI->m_gridWidth) << c.what;
        EXPECT_EQ(e.grid.bottom - e.grid.top, grid.m_GI->m_gridHeight) << c.what;
        Pump();
        afxtest::CaptureWindow(grid.m_hWnd).Save("grid_layout_" + std::to_string(picture++));
    }
}

TEST(GridLayout, ProgramMayMoveTheComputedRectangles)
{
    class WideCorner : public CUGCtrl
    {
    public:
        // Called with the computed rectangles before the children are placed. Widening the corner
        // and moving the heading's left edge by 10 both show up in the final child positions.
        void OnLayoutComputed(RECT* gridRect, RECT* topHdgRect, RECT* sideHdgRect, RECT* cnrBtnRect, RECT*, RECT*,
                              RECT*) override
        {
            cnrBtnRect->right += 10;
            topHdgRect->left += 10;
        }
    };
    TestDialog dialog(IDD_GRID);
    WideCorner grid;
    ASSERT_EQ(1, grid.AttachToDialogItem(dialog.Wnd(), IDC_GRID));
    SendMessageA(grid.m_hWnd, WM_SIZE, 0, 0);
    const RECT corner = ChildRect(grid, UG_ID_CNRBTN);
    EXPECT_EQ(grid.GetSideHeadingWidth() + 10, corner.right);
    EXPECT_EQ(corner.right, ChildRect(grid, UG_ID_TOPHDG).left);
}

namespace
{
class AnsweringType : public CUGCellType
{
public:
    // Answers twice its parameter, so 21 coming back as 42 proves the message reached this type.
    int OnCustomMessage(LPARAM param) override { return static_cast<int>(param) * 2; }
};

class MenuGrid : public CUGCtrl
{
public:
    // Keeps column, row, section and command id for every popup command the grid reports.
    void OnPopupMenuCommand(int column, int row, int section, UINT id) override
    {
        commands.push_back({column, row, section, static_cast<int>(id)});
    }
    std::vector<std::vector<int>> commands;
};
} // namespace

TEST(GridMessages, CellTypeMessagesAndMenuCommandsReachTheirHandlers)
{
    TestDialog dialog(IDD_GRID);
    MenuGrid grid;
    ASSERT_EQ(1, grid.AttachToDialogItem(dialog.Wnd(), IDC_GRID));
    AnsweringType type;
    const int index = grid.RegisterCellType(&type);
    EXPECT_EQ(42, SendMessageA(grid.m_hWnd, GRID_MSG_CELLTYPE, index, 21));
    // An unknown type number is the normal type, which answers 0.
    EXPECT_EQ(0, SendMessageA(grid.m_hWnd, GRID_MSG_CELLTYPE, 77, 21));

    // The command handler reports the cell held in these three fields. Id 999 is not reported at
    // all; GRID_MENU_FIRST_COMMAND + 3 is reported with that cell and the id 1003 the test
    // expects.
    grid.m_menuColumn = 2;
    grid.m_menuRow = 5;
    grid.m_menuSection = GRIDAREA_CELLS;
    SendMessageA(grid.m_hWnd, WM_COMMAND, 999, 0);
    SendMessageA(grid.m_hWnd, WM_COMMAND, GRID_MENU_FIRST_COMMAND + 3, 0);
    EXPECT_EQ((std::vector<std::vector<int>>{{2, 5, GRIDAREA_CELLS, 1003}}), grid.commands);
    // An erase is answered without drawing.
    EXPECT_EQ(1, SendMessageA(grid.m_hWnd, WM_ERASEBKGND, 0, 0));
}

namespace
{
class ColourCountingType : public CUGCellType
{
public:
    int OnSysColorChange() override
    {
        ++changes;
        return 0;
    }
    int changes = 0;
};
} // namespace

// WM_SYSCOLORCHANGE calls OnSysColorChange once on each registered type and resets the heading
// default fill from RGB(1,2,3) to the button-face colour.
TEST(GridMessages, ColourChangesReachEveryRegisteredType)
{
    TestDialog dialog(IDD_GRID);
    CUGCtrl grid;
    ASSERT_EQ(1, grid.AttachToDialogItem(dialog.Wnd(), IDC_GRID));
    ColourCountingType first;
    ColourCountingType second;
    grid.RegisterCellType(&first);
    grid.RegisterCellType(&second);
    CUGCell heading;
    heading.SetFillColor(RGB(1, 2, 3));
    grid.SetHeadingDefaultCell(&heading);
    SendMessageA(grid.m_hWnd, WM_SYSCOLORCHANGE, 0, 0);
    EXPECT_EQ(1, first.changes);
    EXPECT_EQ(1, second.changes);
    grid.GetHeadingDefaultCell(&heading);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), heading.GetFillColor());
}

// A null window is refused with 1. A new one gets its own window under UG_ID_TOPHDG, is bound to
// this grid and its m_GI, and is laid out between the corner and the right edge.
TEST(GridChildren, ReplacedChildGetsAWindowInItsPlace)
{
    TestDialog dialog(IDD_GRID);
    CUGCtrl grid;
    ASSERT_EQ(1, grid.AttachToDialogItem(dialog.Wnd(), IDC_GRID));
    CUGTopHdg* headings = new CUGTopHdg;
    EXPECT_EQ(1, grid.SetTopHeadingWindow(nullptr));
    EXPECT_EQ(0, grid.SetTopHeadingWindow(headings));
    EXPECT_EQ(headings, grid.m_CUGTopHdg);
    ASSERT_NE(nullptr, headings->m_hWnd);
    EXPECT_EQ(headings->m_hWnd, GetDlgItem(grid.m_hWnd, UG_ID_TOPHDG));
    EXPECT_EQ(&grid, headings->GetGridCtrl());
    EXPECT_EQ(grid.m_GI, headings->GetGridInfo());
    const RECT r = ChildRect(grid, UG_ID_TOPHDG);
    EXPECT_EQ(grid.GetSideHeadingWidth(), r.left);
    EXPECT_EQ(grid.GetTopHeadingHeight(), r.bottom);
}
