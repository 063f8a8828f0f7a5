// Help and tooltips of the grid's windows under Wine: help requests (F1,
// the help hit test) name the cell under the point and open only real
// topics; tooltips ask the cell under the pointer for their text and show
// it in the thread's real tooltip control once the pointer rests on a cell.
// The tooltip tests move the desktop's cursor (one desktop: run alone).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "AfxTestDriver.h"
#include "UGCtrl.h"
#include "afxcmn.h"

#include <commctrl.h>

namespace
{
CWinApp theTestApp;

using afxtest::Pump;
using afxtest::PumpUntil;

struct HelpCall
{
    HWND wnd;
    UINT command;
    DWORD_PTR data;
};
std::vector<HelpCall> g_helpCalls;

BOOL RecordHelp(HWND hWnd, const char*, UINT nCmd, DWORD_PTR dwData)
{
    g_helpCalls.push_back({hWnd, nCmd, dwData});
    return TRUE;
}

// Topics name their cell and section; column 4 and a chosen section have
// none. Column 4 has no tip either.
class TipGrid : public CUGCtrl
{
public:
    int OnHelpTopicRequest(int column, int row, int section) override
    {
        asked.push_back({column, row, section});
        if (column == 4 || section == sectionWithoutTopics)
            return 0;
        return section * 1000 + (column + 1) * 100 + row + 1;
    }
    int OnToolTipText(int column, int row, int section, CString* text) override
    {
        tipsAsked.push_back({column, row, section});
        if (column == 4)
            return 0;
        return CUGCtrl::OnToolTipText(column, row, section, text);
    }
    void OnCellMouseMove(int, int, POINT* point, UINT, int) override { lastMove = *point; }
    std::vector<std::vector<int>> asked, tipsAsked;
    POINT lastMove = {-1, -1};
    int sectionWithoutTopics = 0;
};

// The visible tooltip controls of this thread.
struct TipFinder
{
    static BOOL CALLBACK Visit(HWND hWnd, LPARAM lParam)
    {
        char cls[64] = {};
        ::GetClassNameA(hWnd, cls, sizeof cls);
        if (_stricmp(cls, TOOLTIPS_CLASSA) == 0)
            reinterpret_cast<TipFinder*>(lParam)->all.push_back(hWnd);
        return TRUE;
    }
    static std::vector<HWND> All()
    {
        TipFinder finder;
        ::EnumThreadWindows(::GetCurrentThreadId(), &TipFinder::Visit, reinterpret_cast<LPARAM>(&finder));
        return finder.all;
    }
    static HWND Shown()
    {
        for (HWND tip : All())
            if (::IsWindowVisible(tip))
                return tip;
        return nullptr;
    }
    // The tools the controls hold: a tip shows only for one of them.
    static LRESULT Tools()
    {
        LRESULT tools = 0;
        for (HWND tip : All())
            tools += ::SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0);
        return tools;
    }
    std::vector<HWND> all;
};

std::string TextOf(HWND hWnd)
{
    char text[256] = {};
    ::GetWindowTextA(hWnd, text, sizeof text);
    return text;
}
} // namespace

class TipsHelp : public ::testing::Test
{
public:
    void SetUp() override
    {
        g_helpCalls.clear();
        m_previousHook = AfxSetWinHelpHook(&RecordHelp);
        const char* cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW),
                                              reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)));
        // Topmost, so that nothing else of the desktop lies under the cursor.
        ASSERT_TRUE(host.CreateEx(WS_EX_TOPMOST, cls, "Podpowiedzi", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 40, 40,
                                  500, 320, nullptr, nullptr));
        const RECT rect = {0, 0, 500, 320};
        ASSERT_TRUE(grid.CreateGridWindow(WS_CHILD | WS_VISIBLE, rect, &host, 1));
        grid.SetColumnCount(8, 0);
        grid.SetRowCount(40, 0);
        grid.LayoutChildWindows();
        ::SetForegroundWindow(host.m_hWnd);
        Pump();
    }
    void TearDown() override
    {
        if (grid.m_hWnd)
            grid.DestroyWindow();
        if (host.m_hWnd)
            host.DestroyWindow();
        AfxSetWinHelpHook(m_previousHook);
        Pump();
    }

    // The middle of a cell in the cell area's coordinates.
    POINT CellPoint(int column, int row)
    {
        RECT rect = {};
        EXPECT_EQ(0, grid.GetCellRectangle(column, row, &rect));
        return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }
    // A point of a child window in that window's and the screen's terms.
    struct Spot
    {
        CWnd* wnd;
        POINT client;
        POINT Screen() const
        {
            POINT p = client;
            wnd->ClientToScreen(&p);
            return p;
        }
    };
    Spot CellSpot(int column, int row) { return {grid.m_CUGGrid, CellPoint(column, row)}; }
    Spot TopHeadingSpot(int column)
    {
        return {grid.m_CUGTopHdg, {CellPoint(column, 0).x, grid.GetTopHeadingHeight() / 2}};
    }
    Spot SideHeadingSpot(int row) { return {grid.m_CUGSideHdg, {grid.GetSideHeadingWidth() / 2, CellPoint(0, row).y}}; }
    Spot CornerSpot() { return {grid.m_CUGCnrBtn, {2, 2}}; }

    static LRESULT Help(CWnd* wnd, POINT screen, int context = HELPINFO_WINDOW)
    {
        HELPINFO info = {};
        info.cbSize = sizeof info;
        info.iContextType = context;
        info.hItemHandle = wnd->m_hWnd;
        info.MousePos = screen;
        return wnd->SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    }

    CWnd host;
    TipGrid grid;

private:
    AFX_WINHELP_HOOK m_previousHook = nullptr;
};

TEST_F(TipsHelp, HelpNamesTheCellUnderThePointAndOpensOnlyRealTopics)
{
    struct Case
    {
        const char* what;
        Spot spot;
        std::vector<int> asked; // column, row, section
        LRESULT answer;
        DWORD_PTR opened; // 0: no help opened
    };
    const Case cases[] = {
        {"a cell", CellSpot(2, 5), {2, 5, GRIDAREA_CELLS}, 1, 1306},
        {"a cell without a topic", CellSpot(4, 1), {4, 1, GRIDAREA_CELLS}, 0, 0},
        {"a column heading", TopHeadingSpot(3), {3, -1, GRIDAREA_TOPHEADING}, 1, 2400},
        // The headings answer for the request, but topic 0 opens nothing.
        {"a column heading without a topic", TopHeadingSpot(4), {4, -1, GRIDAREA_TOPHEADING}, 1, 0},
        {"a row heading", SideHeadingSpot(7), {-1, 7, GRIDAREA_SIDEHEADING}, 1, 3008},
        {"the corner", CornerSpot(), {-1, -1, GRIDAREA_CORNER}, 1, 4000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        grid.asked.clear();
        g_helpCalls.clear();
        EXPECT_EQ(c.answer, Help(c.spot.wnd, c.spot.Screen()));
        EXPECT_EQ(std::vector<std::vector<int>>{c.asked}, grid.asked);
        if (c.opened)
        {
            ASSERT_EQ(1u, g_helpCalls.size());
            EXPECT_EQ(grid.m_hWnd, g_helpCalls[0].wnd);
            EXPECT_EQ(static_cast<UINT>(HELP_CONTEXT), g_helpCalls[0].command);
            EXPECT_EQ(c.opened, g_helpCalls[0].data);
        }
        else
        {
            EXPECT_TRUE(g_helpCalls.empty());
        }
    }

    // The corner, tab bar and scroll bars open nothing for topic 0 either.
    for (int section : {GRIDAREA_CORNER, GRIDAREA_TABS, GRIDAREA_VSCROLL, GRIDAREA_HSCROLL})
    {
        SCOPED_TRACE(section);
        grid.sectionWithoutTopics = section;
        g_helpCalls.clear();
        CWnd* wnd = section == GRIDAREA_CORNER    ? static_cast<CWnd*>(grid.m_CUGCnrBtn)
                    : section == GRIDAREA_TABS    ? static_cast<CWnd*>(grid.m_CUGTab)
                    : section == GRIDAREA_VSCROLL ? static_cast<CWnd*>(grid.m_CUGVScroll)
                                                  : static_cast<CWnd*>(grid.m_CUGHScroll);
        EXPECT_EQ(1, Help(wnd, CornerSpot().Screen()));
        EXPECT_TRUE(g_helpCalls.empty());
    }

    // Help about a menu item, or beside the cells, is no cell's.
    grid.sectionWithoutTopics = 0;
    grid.asked.clear();
    g_helpCalls.clear();
    EXPECT_EQ(0, Help(grid.m_CUGGrid, CellSpot(2, 5).Screen(), HELPINFO_MENUITEM));
    EXPECT_EQ(0, Help(grid.m_CUGTopHdg, TopHeadingSpot(2).Screen(), HELPINFO_MENUITEM));
    RECT area;
    grid.m_CUGGrid->GetClientRect(&area);
    grid.SetColumnCount(2, 0);
    grid.LayoutChildWindows();
    EXPECT_EQ(0, Help(grid.m_CUGGrid, Spot{grid.m_CUGGrid, {area.right - 3, 5}}.Screen()));
    EXPECT_TRUE(grid.asked.empty());
    EXPECT_TRUE(g_helpCalls.empty());
}

TEST_F(TipsHelp, F1AsksAboutTheCurrentCellWhereverThePointerIs)
{
    ASSERT_EQ(0, grid.GotoCell(1, 3));
    BYTE keys[256] = {};
    ASSERT_TRUE(::GetKeyboardState(keys));
    keys[VK_F1] = 0x80;
    ASSERT_TRUE(::SetKeyboardState(keys));
    EXPECT_EQ(1, Help(grid.m_CUGGrid, CellSpot(5, 9).Screen()));
    keys[VK_F1] = 0;
    ::SetKeyboardState(keys);
    EXPECT_EQ((std::vector<std::vector<int>>{{1, 3, GRIDAREA_CELLS}}), grid.asked);
    ASSERT_EQ(1u, g_helpCalls.size());
    EXPECT_EQ(1204u, g_helpCalls[0].data);
}

TEST_F(TipsHelp, TheHelpHitTestAnswersTheTopicAtAPoint)
{
    const UINT hitTest = 0x0366;
    auto at = [&](const Spot& spot) {
        return spot.wnd->SendMessage(hitTest, 0, MAKELPARAM(spot.client.x, spot.client.y));
    };
    EXPECT_EQ(1306, at(CellSpot(2, 5)));
    EXPECT_EQ(0, at(CellSpot(4, 5)));
    EXPECT_EQ(2100, at(TopHeadingSpot(0)));
    EXPECT_EQ(3012, at(SideHeadingSpot(11)));
    EXPECT_EQ(4000, at(CornerSpot()));
    // Nothing is opened by asking.
    EXPECT_TRUE(g_helpCalls.empty());
    // Beside the last column there is no cell and so no topic.
    grid.SetColumnCount(2, 0);
    grid.LayoutChildWindows();
    RECT area;
    grid.m_CUGGrid->GetClientRect(&area);
    grid.asked.clear();
    EXPECT_EQ(0, at(Spot{grid.m_CUGGrid, {area.right - 3, 5}}));
    EXPECT_TRUE(grid.asked.empty());
}

TEST_F(TipsHelp, TheTipTextIsAskedOfTheCellUnderTheCursor)
{
    // A real tooltip control asks, as it would before showing a tip.
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(&host));
    struct Case
    {
        const char* what;
        Spot spot;
        std::vector<int> asked;
        const char* text; // null: no text given
    };
    const Case cases[] = {
        {"a cell", CellSpot(2, 5), {2, 5, GRIDAREA_CELLS}, "Col:2 Row:5"},
        {"a column heading", TopHeadingSpot(3), {3, -1, GRIDAREA_TOPHEADING}, "Col:3 Row:-1"},
        {"a row heading", SideHeadingSpot(12), {-1, 12, GRIDAREA_SIDEHEADING}, "Col:-1 Row:12"},
        {"the corner", CornerSpot(), {-1, -1, GRIDAREA_CORNER}, "Col:-1 Row:-1"},
        {"a cell whose tip is refused", CellSpot(4, 2), {4, 2, GRIDAREA_CELLS}, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        grid.tipsAsked.clear();
        // Fresh delays, so that only an answered request sets them.
        tip.SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, MAKELPARAM(-1, 0));
        tip.SetMaxTipWidth(-1);
        const POINT screen = c.spot.Screen();
        ::SetCursorPos(screen.x, screen.y);
        NMTTDISPINFOA info = {};
        info.hdr.hwndFrom = tip.m_hWnd;
        info.hdr.idFrom = 1;
        info.hdr.code = TTN_NEEDTEXTA;
        char untouched[] = "untouched";
        info.lpszText = untouched;
        c.spot.wnd->SendMessage(WM_NOTIFY, 1, reinterpret_cast<LPARAM>(&info));
        EXPECT_EQ(std::vector<std::vector<int>>{c.asked}, grid.tipsAsked);
        const LRESULT autoPop = tip.SendMessage(TTM_GETDELAYTIME, TTDT_AUTOPOP);
        if (c.text)
        {
            EXPECT_STREQ(c.text, info.lpszText);
            EXPECT_EQ(0x7FFF, tip.SendMessage(TTM_GETMAXTIPWIDTH));
            EXPECT_EQ(0x7FFF, autoPop);
            EXPECT_EQ(200, tip.SendMessage(TTM_GETDELAYTIME, TTDT_INITIAL));
            EXPECT_EQ(200, tip.SendMessage(TTM_GETDELAYTIME, TTDT_RESHOW));
        }
        else
        {
            EXPECT_EQ(untouched, info.lpszText);
            EXPECT_NE(0x7FFF, tip.SendMessage(TTM_GETMAXTIPWIDTH));
            EXPECT_NE(0x7FFF, autoPop);
        }
    }
    tip.DestroyWindow();
}

TEST_F(TipsHelp, AToolIsAnsweredOnlyOnceThePointerRestsOnACell)
{
    TTTOOLINFOA info = {};
    CWnd* area = grid.m_CUGGrid;
    const POINT a = CellPoint(1, 1);
    const POINT b = CellPoint(2, 1);
    // Onto a cell: no tool yet; again on it: one tool, the whole window,
    // text on demand.
    EXPECT_EQ(-1, area->OnToolHitTest(CPoint(a.x, a.y), &info));
    const INT_PTR tool = area->OnToolHitTest(CPoint(a.x + 1, a.y), &info);
    EXPECT_NE(-1, tool);
    EXPECT_EQ(area->m_hWnd, info.hwnd);
    EXPECT_EQ(static_cast<UINT_PTR>(tool), info.uId);
    RECT client;
    area->GetClientRect(&client);
    EXPECT_TRUE(::EqualRect(&client, &info.rect));
    EXPECT_EQ(LPSTR_TEXTCALLBACKA, info.lpszText);
    // Another cell starts again; no cell is never a tool.
    EXPECT_EQ(-1, area->OnToolHitTest(CPoint(b.x, b.y), &info));
    EXPECT_EQ(tool, area->OnToolHitTest(CPoint(b.x, b.y), &info));
    grid.SetColumnCount(2, 0);
    grid.LayoutChildWindows();
    EXPECT_EQ(-1, area->OnToolHitTest(CPoint(client.right - 2, 3), &info));
    EXPECT_EQ(-1, area->OnToolHitTest(CPoint(client.right - 2, 3), &info));
    // The corner is one cell.
    CWnd* corner = grid.m_CUGCnrBtn;
    EXPECT_EQ(-1, corner->OnToolHitTest(CPoint(1, 1), &info));
    EXPECT_NE(-1, corner->OnToolHitTest(CPoint(3, 2), &info));
}

TEST_F(TipsHelp, CellToolTipsSwitchTheCellAreaHeadingsAndCorner)
{
    CWnd* windows[] = {grid.m_CUGGrid, grid.m_CUGTopHdg, grid.m_CUGSideHdg, grid.m_CUGCnrBtn};
    for (CWnd* wnd : windows)
        EXPECT_FALSE(wnd->AreToolTipsEnabled());
    EXPECT_EQ(0, grid.EnableCellToolTips(5));
    for (CWnd* wnd : windows)
        EXPECT_TRUE(wnd->AreToolTipsEnabled());
    EXPECT_FALSE(grid.m_CUGVScroll->AreToolTipsEnabled());
    EXPECT_EQ(0, grid.EnableVScrollTips(1));
    EXPECT_TRUE(grid.m_CUGVScroll->AreToolTipsEnabled());
    EXPECT_FALSE(grid.m_CUGHScroll->AreToolTipsEnabled());
    EXPECT_EQ(0, grid.EnableCellToolTips(0));
    for (CWnd* wnd : windows)
        EXPECT_FALSE(wnd->AreToolTipsEnabled());

    // Windows made while the sheet's flag is set have their tips at once.
    TipGrid other;
    other.EnableCellToolTips(1);
    other.EnableHScrollTips(1);
    const RECT rect = {0, 0, 200, 100};
    ASSERT_TRUE(other.CreateGridWindow(WS_CHILD | WS_VISIBLE, rect, &host, 2));
    CWnd* made[] = {other.m_CUGGrid, other.m_CUGTopHdg, other.m_CUGSideHdg, other.m_CUGCnrBtn};
    for (CWnd* wnd : made)
        EXPECT_TRUE(wnd->AreToolTipsEnabled());
    EXPECT_TRUE(other.m_CUGHScroll->AreToolTipsEnabled());
    EXPECT_FALSE(other.m_CUGVScroll->AreToolTipsEnabled());
    other.DestroyWindow();
}

namespace
{
// Rests the pointer on a spot: a move onto it, a move within it.
void MoveOnto(POINT screen)
{
    afxtest::MoveCursor({screen.x - 1, screen.y});
    Pump();
    afxtest::MoveCursor(screen);
    Pump();
}

// Rests the pointer on a spot and waits for a tip to show; the shown tooltip
// control, or null when none came.
HWND RestOn(POINT screen)
{
    MoveOnto(screen);
    HWND tip = nullptr;
    PumpUntil([&] { return (tip = TipFinder::Shown()) != nullptr; }, afxtest::kPatience);
    return tip;
}
} // namespace

TEST_F(TipsHelp, ATipShowsTheTextOfTheCellThePointerRestsOn)
{
    grid.EnableCellToolTips(1);
    Pump();
    HWND tip = RestOn(CellSpot(2, 5).Screen());
    ASSERT_NE(nullptr, tip) << "no tip over cell 2, 5";
    EXPECT_EQ("Col:2 Row:5", TextOf(tip));
    afxtest::CaptureWindow(tip).Save("grid_tip_cell");

    // Onto the next cell: the tip goes, and comes back with that cell.
    tip = RestOn(CellSpot(3, 6).Screen());
    ASSERT_NE(nullptr, tip) << "no tip over cell 3, 6";
    EXPECT_EQ("Col:3 Row:6", TextOf(tip));

    tip = RestOn(TopHeadingSpot(1).Screen());
    ASSERT_NE(nullptr, tip) << "no tip over the heading of column 1";
    EXPECT_EQ("Col:1 Row:-1", TextOf(tip));
    afxtest::CaptureWindow(tip).Save("grid_tip_heading");
    // One control serves them all.
    EXPECT_EQ(1u, TipFinder::All().size());
}

TEST_F(TipsHelp, NoTipShowsWhenTipsAreOffOrTheCellRefusesOne)
{
    // Rests the pointer on a cell and waits until the cell area has handled
    // the move onto it: what the window hands the tooltip control is settled.
    auto restOnCell = [this](int column, int row) {
        const Spot spot = CellSpot(column, row);
        grid.lastMove = {-1, -1};
        MoveOnto(spot.Screen());
        return PumpUntil([&] { return grid.lastMove.x == spot.client.x && grid.lastMove.y == spot.client.y; },
                         afxtest::kPatience);
    };
    // Off: resting on a cell gives the tooltip control no tool, so nothing
    // can show, nor is any text asked for.
    ASSERT_TRUE(restOnCell(2, 5));
    EXPECT_EQ(0, TipFinder::Tools());
    EXPECT_EQ(nullptr, TipFinder::Shown());
    EXPECT_TRUE(grid.tipsAsked.empty());

    // A cell that refuses: its text is asked for once the pointer rests, and
    // the control shows nothing with the answer.
    grid.EnableCellToolTips(1);
    ASSERT_TRUE(restOnCell(4, 5));
    ASSERT_TRUE(PumpUntil([&] { return !grid.tipsAsked.empty(); }, afxtest::kPatience));
    EXPECT_EQ((std::vector<int>{4, 5, GRIDAREA_CELLS}), grid.tipsAsked.back());
    Pump();
    EXPECT_EQ(nullptr, TipFinder::Shown());

    // Turned off again, a tip on show goes and no other comes.
    ASSERT_NE(nullptr, RestOn(CellSpot(1, 5).Screen()));
    grid.EnableCellToolTips(0);
    Pump();
    EXPECT_EQ(nullptr, TipFinder::Shown());
    const size_t asked = grid.tipsAsked.size();
    ASSERT_TRUE(restOnCell(2, 7));
    EXPECT_EQ(0, TipFinder::Tools());
    EXPECT_EQ(nullptr, TipFinder::Shown());
    EXPECT_EQ(asked, grid.tipsAsked.size());
}
