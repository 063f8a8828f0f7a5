// The cell area under Wine driven by real messages: clicks, drags with
// automatic scrolling, keys with acceleration, the wheel and the focus; and
// in-cell edits on a real EDIT control.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AfxTestDriver.h"
#include "UGCtrl.h"
#include "UGSystemServicesWin32.h"
#include "ThreadCpuTime.h"

namespace
{
CWinApp theTestApp;

const UINT IDD_GRID = 2000;

using afxtest::Pump;

std::string Args(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s += (s.empty() ? "" : ",") + std::to_string(v);
    return s;
}

class RecordingType : public CUGCellType
{
public:
    explicit RecordingType(std::vector<std::string>* log) : log(log) {}
    int OnClick(int column, int row, int down, RECT*, POINT*) override
    {
        log->push_back("type.click(" + Args({column, row, down}) + ")");
        return 0;
    }
    std::vector<std::string>* log;
};

// Three columns of 60 and 40 rows of 20 in a grid of 240 by 200, recording
// what the user's messages cause.
class InputGrid : public CUGCtrl
{
public:
    InputGrid() : type(&log) {}
    void OnGridCreated() override
    {
        SetColumnCount(3, 0);
        SetRowCount(40, 0);
        for (int c = 0; c < 3; ++c)
            SetColumnWidth(c, 60);
        SetSideHeadingWidth(30);
        const int index = RegisterCellType(&type);
        CUGCell cell;
        for (int c = 0; c < 3; ++c)
        {
            GetColumnDefaultCell(c, &cell);
            cell.SetCellTypeIndex(index);
            SetColumnDefaultCell(c, &cell);
        }
    }
    int IsKeyHeld(int key) override { return key == VK_CONTROL && control; }
    void OnCellClick(int column, int row, int down, RECT*, POINT*, int processed) override
    {
        log.push_back("click(" + Args({column, row, down}) + ")");
    }
    void OnCellRightClick(int column, int row, int down, RECT*, POINT*, int) override
    {
        log.push_back("rclick(" + Args({column, row, down}) + ")");
    }
    void OnCellDoubleClick(int column, int row, RECT*, POINT*, int) override
    {
        log.push_back("dblclick(" + Args({column, row}) + ")");
    }
    void OnCurrentCellChanged(int oc, int nc, int orow, int nr) override
    {
        log.push_back("cell(" + Args({oc, nc, orow, nr}) + ")");
        ++moves;
    }
    void OnCellAreaKeyDown(UINT* key, int) override { log.push_back("key(" + std::to_string(*key) + ")"); }
    void OnCellAreaChar(UINT* character, int) override { log.push_back("char(" + std::to_string(*character) + ")"); }
    void OnCellAreaFocusGained(int section) override { log.push_back("focus(" + std::to_string(section) + ")"); }
    void OnCellAreaFocusLost(int section, CWnd* newFocus) override
    {
        log.push_back("blur(" + std::to_string(section) + ")");
        lostTo = newFocus ? newFocus->GetSafeHwnd() : nullptr;
    }
    int OnEditBegin(int column, int row, CWnd** editor) override
    {
        log.push_back("editBegin(" + Args({column, row}) + ")");
        return allowEdit;
    }
    int OnEditEnd(int column, int row, CWnd*, const char* text, int cancelled) override
    {
        log.push_back("editEnd(" + Args({column, row}) + "," + text + "," + std::to_string(cancelled) + ")");
        return allowEnd;
    }
    int OnEditMoveOn(int oc, int orow, int* nc, int* nr) override
    {
        log.push_back("moveOn(" + Args({oc, orow, *nc, *nr}) + ")");
        return 1;
    }
    void OnTrackingWindowMoved(RECT* oldRect, RECT* newRect) override
    {
        log.push_back("tracking(" + Args({oldRect->left, oldRect->top, newRect->left, newRect->top}) + ")");
    }
    void OnCellWrite(int column, int row, CUGCell*) override { log.push_back("write(" + Args({column, row}) + ")"); }
    // Every row or column a drag's automatic scroll moves on is asked for
    // here first: a test acts at a counted step, never after a time.
    int OnCanChangeCurrentCell(int, int, int, int) override
    {
        if (onDragStep)
            onDragStep(++dragSteps);
        return 1;
    }

    HWND Cells() const { return ::GetDlgItem(m_hWnd, UG_ID_GRID); }
    HWND Editor() const { return m_editCtrl ? m_editCtrl->GetSafeHwnd() : nullptr; }
    std::string EditorText() const
    {
        char text[256] = {};
        ::GetWindowTextA(Editor(), text, sizeof text);
        return text;
    }

    // The log without the focus coming and going.
    std::vector<std::string> Edits() const
    {
        std::vector<std::string> out;
        for (const std::string& s : log)
            if (s.rfind("focus", 0) != 0 && s.rfind("blur", 0) != 0)
                out.push_back(s);
        return out;
    }

    RecordingType type;
    std::vector<std::string> log;
    int moves = 0;
    std::function<void(int step)> onDragStep;
    int dragSteps = 0;
    int allowEdit = 1;
    int allowEnd = 1;
    bool control = false;
    HWND lostTo = nullptr;
};

class GridInput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_GRID), nullptr,
                                    afxtest::PlainDialogProc, 0);
        ASSERT_NE(nullptr, dialog);
        const RECT rect = {0, 0, 240, 200};
        ASSERT_TRUE(grid.CreateGridWindow(WS_CHILD | WS_VISIBLE, rect, CWnd::FromHandle(dialog), 3001));
        // Let the dialog's activation settle first: it moves the focus when it comes.
        SetForegroundWindow(dialog);
        SetActiveWindow(dialog);
        for (int i = 0; i < 10; ++i)
        {
            Pump();
            Sleep(10);
        }
        SetFocus(grid.Cells());
        Pump();
        grid.log.clear();
        grid.moves = 0;
    }
    void TearDown() override
    {
        if (dialog)
            DestroyWindow(dialog);
    }
    // A point inside a cell of the cell area (20-pixel rows, 60-pixel columns).
    static LPARAM At(int column, int row) { return MAKELPARAM(column * 60 + 10, row * 20 + 5); }
    void Post(UINT message, WPARAM wParam, LPARAM lParam)
    {
        PostMessageA(grid.Cells(), message, wParam, lParam);
        Pump();
    }
    void Key(UINT vk)
    {
        Post(WM_KEYDOWN, vk, 1);
        Post(WM_KEYUP, vk, 0xC0000001);
    }
    std::string Current() { return Args({grid.GetCurrentColumn(), grid.GetCurrentRow()}); }
    void Picture(const std::string& name) { afxtest::CaptureWindow(grid.m_hWnd).Save(name); }
    // From now on the drag's steps are counted, and the one numbered `step`
    // does what is asked besides.
    void AtDragStep(int step, std::function<void()> action)
    {
        grid.dragSteps = 0;
        grid.onDragStep = [step, action](int n) {
            if (n == step)
                action();
        };
    }
    void ReleaseAt(int step, LPARAM at)
    {
        const HWND cells = grid.Cells();
        AtDragStep(step, [cells, at] { PostMessageA(cells, WM_LBUTTONUP, 0, at); });
    }

    HWND dialog = nullptr;
    InputGrid grid;
};

} // namespace

TEST_F(GridInput, ClickMovesFirstThenTellsTheTypeThenTheGrid)
{
    Post(WM_LBUTTONDOWN, MK_LBUTTON, At(2, 3));
    EXPECT_EQ((std::vector<std::string>{"cell(0,2,0,3)", "type.click(2,3,1)", "click(2,3,1)"}), grid.Edits());
    EXPECT_EQ(grid.Cells(), GetCapture());
    grid.log.clear();
    // Released beyond the last column: still reported, with no cell.
    Post(WM_LBUTTONUP, 0, MAKELPARAM(200, 5));
    EXPECT_EQ((std::vector<std::string>{"click(-1,-1,0)"}), grid.Edits());
    EXPECT_EQ(nullptr, GetCapture());
    // A release without a press of this window is not reported.
    grid.log.clear();
    Post(WM_LBUTTONUP, 0, At(1, 1));
    EXPECT_TRUE(grid.Edits().empty());
    // A double click reports without moving.
    Post(WM_LBUTTONDBLCLK, MK_LBUTTON, At(1, 1));
    EXPECT_EQ((std::vector<std::string>{"dblclick(1,1)"}), grid.Edits());
    EXPECT_EQ("2,3", Current());
    Picture("grid_input_click");

    // The right button moves too, and is reported down and up.
    grid.log.clear();
    Post(WM_RBUTTONDOWN, MK_RBUTTON, At(0, 4));
    Post(WM_RBUTTONUP, 0, At(0, 4));
    EXPECT_EQ("0,4", Current());
    EXPECT_EQ((std::vector<std::string>{"cell(2,0,3,4)", "rclick(0,4,1)", "rclick(0,4,0)"}), grid.Edits());
}

TEST_F(GridInput, KeysMoveTheCurrentCell)
{
    struct Case
    {
        UINT key;
        bool control;
        const char* expected;
    };
    // 200 - 20 (heading) - bar: a page of the cell area is at least 8 rows.
    const Case cases[] = {
        {VK_DOWN, false, "0,1"}, {VK_RIGHT, false, "1,1"}, {VK_END, false, "2,1"}, {VK_HOME, false, "0,1"},
        {VK_END, true, "0,39"},  {VK_UP, false, "0,38"},   {VK_HOME, true, "0,0"}, {VK_LEFT, false, "0,0"},
    };
    for (const Case& c : cases)
    {
        grid.control = c.control;
        Key(c.key);
        EXPECT_EQ(c.expected, Current()) << c.key << (c.control ? " with Ctrl" : "");
    }
    grid.control = false;
    Key(VK_NEXT);
    const int page = grid.GetCurrentRow();
    EXPECT_GE(page, 7);
    EXPECT_LE(page, 9);
    Key(VK_PRIOR);
    EXPECT_EQ("0,0", Current());
    // The program sees the key; other keys do not move.
    grid.log.clear();
    Key('A');
    EXPECT_EQ((std::vector<std::string>{"key(65)", "char(97)"}), grid.Edits());
    EXPECT_EQ("0,0", Current());
    Picture("grid_input_keys");
}

TEST_F(GridInput, HeldKeysSpeedUpWithTheDivisor)
{
    // Without a divisor every press moves one row.
    for (int i = 0; i < 5; ++i)
        Post(WM_KEYDOWN, VK_DOWN, 1);
    EXPECT_EQ(5, grid.GetCurrentRow());
    Post(WM_KEYUP, VK_DOWN, 0xC0000001);

    // Divisor 4: repeats 1-3 move 1, 4-7 move 2, the 8th moves 9.
    grid.GotoRow(0);
    grid.SetKeyBallisticDivisor(4);
    const int expected[] = {1, 2, 3, 5, 7, 9, 11, 20};
    for (int i = 0; i < 8; ++i)
    {
        Post(WM_KEYDOWN, VK_DOWN, 1);
        EXPECT_EQ(expected[i], grid.GetCurrentRow()) << "repeat " << i + 1;
    }
    // Releasing the key starts over.
    Post(WM_KEYUP, VK_DOWN, 0xC0000001);
    Post(WM_KEYDOWN, VK_DOWN, 1);
    EXPECT_EQ(21, grid.GetCurrentRow());

    // A very long hold (q^3 + 1 would pass the int range after 1,290
    // repeats with divisor 1) keeps moving the same way, within the grid.
    Post(WM_KEYUP, VK_DOWN, 0xC0000001);
    grid.SetKeyBallisticDivisor(1);
    for (int i = 0; i < 3000; ++i)
    {
        SendMessageA(grid.Cells(), WM_KEYDOWN, VK_DOWN, 1);
        ASSERT_GE(grid.GetCurrentRow(), 22) << "repeat " << i + 1;
    }
    EXPECT_EQ(39, grid.GetCurrentRow());
    Post(WM_KEYUP, VK_DOWN, 0xC0000001);
    for (int i = 0; i < 3000; ++i)
    {
        SendMessageA(grid.Cells(), WM_KEYDOWN, VK_UP, 1);
        ASSERT_LE(grid.GetCurrentRow(), 38) << "repeat " << i + 1;
    }
    EXPECT_EQ(0, grid.GetCurrentRow());
}

TEST_F(GridInput, WheelNotchesScrollThreeRows)
{
    struct Case
    {
        short delta;
        int top;
    };
    const Case cases[] = {{-120, 3}, {-240, 9}, {60, 9}, {-60, 9}, {120, 6}, {1200, 0}};
    for (const Case& c : cases)
    {
        Post(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(c.delta)), MAKELPARAM(50, 50));
        EXPECT_EQ(c.top, grid.GetFirstVisibleRow()) << c.delta;
    }
    EXPECT_EQ("0,0", Current()) << "the wheel scrolls without moving the current cell";
}

TEST_F(GridInput, DragSelectsAndScrollsWhileHeldBelowTheCells)
{
    grid.m_GI->m_multiSelectFlag = 1;
    grid.m_GI->m_multiSelect->SetMode(UG_MULTISELECT_CELL);
    grid.SetBallisticDelay(30);
    Post(WM_LBUTTONDOWN, MK_LBUTTON, At(0, 1));
    // Inside the cells the drag just extends the block and returns.
    Post(WM_MOUSEMOVE, MK_LBUTTON, At(1, 3));
    int left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_EQ(0, grid.m_GI->m_multiSelect->GetTotalRange(&left, &top, &right, &bottom));
    EXPECT_EQ(Args({0, 1, 1, 3}), Args({left, top, right, bottom}));
    const int lastInView = grid.m_GI->m_bottomRow;

    // Held below the cells it keeps moving down, one row per step, until
    // the button comes up: here at the twelfth step, well past the view.
    const int steps = 12;
    ASSERT_GT(3 + steps, lastInView);
    ReleaseAt(steps, MAKELPARAM(70, 400));
    Post(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(70, 400));
    EXPECT_EQ(steps, grid.dragSteps) << "the drag went on after the release";
    EXPECT_EQ(1, grid.GetCurrentRow()) << "the current cell stays at the block's origin";
    ASSERT_EQ(0, grid.m_GI->m_multiSelect->GetTotalRange(&left, &top, &right, &bottom));
    EXPECT_EQ(Args({0, 1, 1, 3 + steps}), Args({left, top, right, bottom}));
    // The view followed: the block's last row is the last one in view.
    EXPECT_EQ(3 + steps, grid.m_GI->m_bottomRow);
    EXPECT_EQ(3 + steps - lastInView, grid.GetFirstVisibleRow());
    EXPECT_EQ(nullptr, GetCapture());
    Picture("grid_input_drag");
}

// Between two steps the drag waits out the delay and serves the thread's
// messages meanwhile. With the longest delay the grid takes, the ticks of a
// timer come and go after the first step and no second step follows; and the
// thread spends next to no processor time on them.
TEST_F(GridInput, HeldDragWaitsOutTheDelayBetweenSteps)
{
    ASSERT_EQ(0, grid.SetBallisticDelay(32000));
    Post(WM_LBUTTONDOWN, MK_LBUTTON, At(0, 1));
    const int ticks = 9;
    const UINT period = 50;
    double firstTick = 0.0, lastTick = 0.0;
    int stepsAtLastTick = -1;
    std::unique_ptr<afxtest::TickSteps> timer;
    const HWND cells = grid.Cells();
    AtDragStep(1, [&] {
        timer = std::make_unique<afxtest::TickSteps>(period, [&](int tick) {
            if (tick == 1)
                firstTick = ThreadCpuSeconds();
            if (tick < ticks)
                return true;
            lastTick = ThreadCpuSeconds();
            stepsAtLastTick = grid.dragSteps;
            PostMessageA(cells, WM_LBUTTONUP, 0, MAKELPARAM(70, 400));
            return false;
        });
    });
    Post(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(70, 400));
    ASSERT_TRUE(timer);
    EXPECT_EQ(ticks, timer->Ticks()) << "the drag ended before its release";
    EXPECT_EQ(1, stepsAtLastTick) << "a step came before the delay was out";
    EXPECT_EQ(1, grid.dragSteps);
    // The ticks span (ticks - 1) periods at least; a loop spinning through
    // them uses about half of that under Wine (the wine server the rest).
    EXPECT_LT(lastTick - firstTick, (ticks - 1) * period / 1000.0 / 4);
    EXPECT_EQ(2, grid.GetCurrentRow());
    EXPECT_EQ(nullptr, GetCapture());
}

TEST_F(GridInput, DragEndsWhenTheCaptureIsLostOrTheThreadQuits)
{
    grid.SetBallisticDelay(20);
    Post(WM_LBUTTONDOWN, MK_LBUTTON, At(0, 0));
    AtDragStep(3, [] { ReleaseCapture(); });
    Post(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(70, 500));
    EXPECT_EQ(nullptr, GetCapture());
    EXPECT_EQ(3, grid.dragSteps);
    EXPECT_EQ(3, grid.GetCurrentRow());
    // The lost press reports no release.
    grid.log.clear();
    Post(WM_LBUTTONUP, 0, At(0, 0));
    EXPECT_TRUE(grid.Edits().empty());

    // A quit taken by the drag's own loop is posted again for the caller.
    grid.onDragStep = nullptr;
    grid.GotoRow(0);
    SendMessageA(grid.Cells(), WM_LBUTTONDOWN, MK_LBUTTON, At(0, 0));
    AtDragStep(2, [] { PostQuitMessage(7); });
    SendMessageA(grid.Cells(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(70, 500));
    EXPECT_EQ(2, grid.dragSteps);
    MSG msg;
    bool quit = false;
    // The caller's loop: the quit among what the drag left (a paint of its
    // last step, say).
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        if (msg.message == WM_QUIT)
        {
            quit = true;
            EXPECT_EQ(7u, msg.wParam);
        }
        else
            DispatchMessageA(&msg);
    EXPECT_TRUE(quit);
    SendMessageA(grid.Cells(), WM_LBUTTONUP, 0, At(0, 0));

    // At the end of the grid the drag stops scrolling by itself: with no
    // release and nothing else posted, the move comes back.
    grid.onDragStep = nullptr;
    grid.GotoRow(39);
    SendMessageA(grid.Cells(), WM_LBUTTONDOWN, MK_LBUTTON, At(0, 5));
    grid.GotoRow(39);
    SendMessageA(grid.Cells(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(70, 500));
    SendMessageA(grid.Cells(), WM_LBUTTONUP, 0, At(0, 0));
}

// One step of the drag's automatic scroll past each edge: a row or column at
// a time without a ballistic mode; with one, the distance past the edge in
// default column widths or row heights, plus one, to the power of the mode
// (whole units only before the first cell).
TEST_F(GridInput, DragStepPastEachEdge)
{
    grid.SetColumnCount(20, 0);
    for (int c = 0; c < 20; ++c)
        grid.SetColumnWidth(c, 60);
    const int unitWidth = grid.m_GI->m_defColWidth;
    const int unitHeight = grid.m_GI->m_defRowHeight;
    ASSERT_EQ(75, unitWidth);
    ASSERT_EQ(20, unitHeight);
    // one step only: the release comes with it
    grid.SetBallisticDelay(2000);
    struct Case
    {
        const char* name;
        int mode;
        int dx, dy; // past the left or top edge when negative, the right or bottom edge when positive
        int column, row;
    } cases[] = {
        {"left", 0, -30, 0, 9, 20},       {"right", 0, 30, 0, 11, 20},     {"up", 0, 0, -30, 10, 19},
        {"down", 0, 0, 30, 10, 21},       {"far left", 2, -100, 0, 6, 20}, // (1 + 1)^2
        {"far right", 2, 100, 0, 15, 20},                                  // (100/75 + 1)^2 = 5.4
        {"far up", 2, 0, -50, 10, 11},                                     // (2 + 1)^2
        {"far down", 2, 0, 30, 10, 26},                                    // (30/20 + 1)^2 = 6.25
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        grid.SetBallisticMode(c.mode);
        grid.GotoCell(10, 20);
        // the start cell inside the view, not on its last row or column
        grid.SetTopRow(17);
        grid.SetLeftColumn(9);
        ASSERT_LT(20, grid.m_GI->m_bottomRow);
        ASSERT_LT(10, grid.m_GI->m_rightCol);
        RECT cell = {};
        ASSERT_EQ(0, grid.GetCellRectangle(10, 20, &cell));
        Post(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
        ASSERT_EQ("10,20", Current());
        int x = (cell.left + cell.right) / 2;
        int y = (cell.top + cell.bottom) / 2;
        if (c.dx)
            x = c.dx < 0 ? c.dx : grid.m_GI->m_gridWidth + c.dx;
        if (c.dy)
            y = c.dy < 0 ? c.dy : grid.m_GI->m_gridHeight + c.dy;
        const LPARAM outside = MAKELPARAM(static_cast<short>(x), static_cast<short>(y));
        ReleaseAt(1, outside);
        Post(WM_MOUSEMOVE, MK_LBUTTON, outside);
        grid.onDragStep = nullptr;
        EXPECT_EQ(1, grid.dragSteps);
        EXPECT_EQ(Args({c.column, c.row}), Current());
        EXPECT_EQ(nullptr, GetCapture());
    }
}

TEST_F(GridInput, FocusIsReportedBothWays)
{
    HWND ok = GetDlgItem(dialog, IDOK);
    SetFocus(ok);
    Pump();
    EXPECT_EQ((std::vector<std::string>{"blur(1)"}), grid.log);
    EXPECT_EQ(ok, grid.lostTo);
    EXPECT_FALSE(grid.m_CUGGrid->HasFocus());
    grid.log.clear();
    // A click takes the focus first.
    Post(WM_LBUTTONDOWN, MK_LBUTTON, At(1, 1));
    Post(WM_LBUTTONUP, 0, At(1, 1));
    ASSERT_FALSE(grid.log.empty());
    EXPECT_EQ("focus(1)", grid.log.front());
    EXPECT_TRUE(grid.m_CUGGrid->HasFocus());
}

// ------------------------------------------------------------------ edits --

TEST_F(GridInput, HeadingEditLeavesTheCurrentCell)
{
    grid.GotoCell(2, 5);
    grid.log.clear();
    EXPECT_EQ(0, grid.BeginEditAt(1, -1));
    EXPECT_EQ("2,5", Current());
    EXPECT_EQ(1, grid.GetFirstVisibleColumn() >= 0 ? 1 : 0);
    ASSERT_NE(nullptr, grid.Editor());
    EXPECT_EQ(GetDlgItem(grid.m_hWnd, UG_ID_TOPHDG), GetParent(grid.Editor()));
    EXPECT_TRUE(IsWindowVisible(grid.Editor()));
    EXPECT_EQ(1, grid.BeginEditAt(0, 0)) << "one edit at a time";
    EXPECT_EQ(1, grid.EndEdit("Nagłówek", 0, 0, 0, 0));
    EXPECT_STREQ("Nagłówek", grid.GetCellText(1, -1));
    EXPECT_EQ("2,5", Current());
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(0, grid.GetFirstVisibleRow());
}

TEST_F(GridInput, HeadingEditorCoversItsHeadingCell)
{
    const int headingHeight = grid.GetTopHeadingHeight();
    ASSERT_GT(headingHeight, 1);
    const struct
    {
        int column, row;
        UINT section;
        RECT expected; // in the heading window, one pixel in at the right and the bottom
    } cases[] = {
        {1, -1, UG_ID_TOPHDG, {60, 0, 119, headingHeight - 1}},
        {-1, 3, UG_ID_SIDEHDG, {0, 60, 29, 79}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(Args({c.column, c.row}));
        RECT cell = {};
        int column = c.column, row = c.row;
        EXPECT_EQ(0, grid.GetCellRectangleEx(&column, &row, &cell));
        EXPECT_EQ(c.expected.right + 1, cell.right);
        EXPECT_EQ(c.expected.bottom + 1, cell.bottom);
        ASSERT_EQ(0, grid.BeginEditAt(c.column, c.row));
        HWND section = GetDlgItem(grid.m_hWnd, static_cast<int>(c.section));
        EXPECT_EQ(section, GetParent(grid.Editor()));
        RECT placed = {};
        ::GetWindowRect(grid.Editor(), &placed);
        ::MapWindowPoints(nullptr, section, reinterpret_cast<POINT*>(&placed), 2);
        EXPECT_EQ(c.expected.left, placed.left);
        EXPECT_EQ(c.expected.top, placed.top);
        EXPECT_EQ(c.expected.right, placed.right);
        EXPECT_EQ(c.expected.bottom, placed.bottom);
        grid.EndEdit("", 1, 0, 0, 0);
    }
}

TEST_F(GridInput, RestoringCellsEndsAnEditUnsavedAndAsksNobody)
{
    grid.SetCellText(0, 1, "przed");
    grid.SnapshotAllCells();
    grid.SetCellText(0, 1, "po");
    ASSERT_EQ(0, grid.BeginEditAt(0, 1));
    grid.log.clear();
    EXPECT_EQ(0, grid.RestoreCellRange(1, 1, 0, 0));
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_FALSE(IsWindowVisible(grid.Editor()));
    EXPECT_STREQ("przed", grid.GetCellText(0, 1));
    Pump();
    EXPECT_TRUE(grid.Edits().empty()) << grid.Edits().front();
    EXPECT_STREQ("przed", grid.GetCellText(0, 1));
}

TEST_F(GridInput, RefusedEditsShowNoEditorAndKeepTheSelection)
{
    grid.m_GI->m_multiSelectFlag = 1;
    grid.m_GI->m_multiSelect->SetMode(UG_MULTISELECT_CELL);
    grid.m_GI->m_multiSelect->StartBlock(0, 0);
    grid.m_GI->m_multiSelect->ExtendBlock(1, 2);

    grid.allowEdit = 0;
    EXPECT_EQ(1, grid.BeginEditAt(0, 0));
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_TRUE(grid.m_GI->m_multiSelect->IsSelected(1, 2)) << "a refused edit keeps the selection";
    EXPECT_TRUE(grid.Editor() == nullptr || !IsWindowVisible(grid.Editor()));

    grid.allowEdit = 1;
    CUGCell cell;
    grid.ReadStoredCell(2, 4, &cell);
    cell.SetReadOnlyFlag(1);
    grid.WriteCell(2, 4, &cell);
    EXPECT_EQ(1, grid.BeginEditAt(2, 4));
    EXPECT_EQ("2,4", Current()) << "the current cell still moves there";
    EXPECT_FALSE(grid.IsEditing());

    EXPECT_EQ(1, grid.EndEdit("x", 0, 1, 0, 0)) << "no edit: nothing to end";
    EXPECT_EQ(0, grid.BeginEditAt(0, 0));
    EXPECT_FALSE(grid.m_GI->m_multiSelect->IsSelected(1, 2)) << "the edit started: the selection gives way";
    grid.HideEditor();
}

TEST_F(GridInput, EndingWritesOnlyChangedTextConvertedToTheCellsType)
{
    CUGWin32System polish(0x0415);
    CUGSystemServicesScope scope(&polish);
    grid.SetCellNumber(1, 1, 1234.5);
    EXPECT_EQ(0, grid.BeginEditAt(1, 1, 0));
    EXPECT_EQ("1234.5", grid.EditorText()) << "numbers are edited with a point";
    grid.log.clear();
    EXPECT_EQ(1, grid.EndEdit("1234.5", 0, 0, 0, 0));
    EXPECT_EQ((std::vector<std::string>{"editEnd(1,1,1234.5,0)"}), grid.Edits()) << "unchanged text is not written";

    // pl-PL: the point the editor showed reads back, as does the decimal comma.
    EXPECT_EQ(0, grid.BeginEditAt(1, 1, 0));
    EXPECT_EQ(1, grid.EndEdit("1234.6", 0, 0, 0, 0));
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_FALSE(IsWindowVisible(grid.Editor()));
    {
        CUGCell typed;
        grid.ReadCell(1, 1, &typed);
        EXPECT_EQ(CELLVALUE_NUMBER, typed.GetDataType());
        EXPECT_DOUBLE_EQ(1234.6, typed.GetNumberValue());
        EXPECT_STREQ("1\xA0"
                     "234,6",
                     grid.GetCellText(1, 1));
    }
    EXPECT_EQ(0, grid.BeginEditAt(1, 1, 0));
    EXPECT_EQ(1, grid.EndEdit("12,5", 0, 0, 0, 0));
    CUGCell cell;
    grid.ReadCell(1, 1, &cell);
    EXPECT_EQ(CELLVALUE_NUMBER, cell.GetDataType());
    EXPECT_DOUBLE_EQ(12.5, cell.GetNumberValue());

    // Text that is no number stays in the editor.
    EXPECT_EQ(0, grid.BeginEditAt(1, 1, 0));
    EXPECT_EQ(0, grid.EndEdit("dwanaście", 0, 0, 0, 0));
    EXPECT_TRUE(grid.IsEditing());
    EXPECT_TRUE(IsWindowVisible(grid.Editor()));
    // Escape cancels: nothing is written even though the text changed.
    grid.log.clear();
    EXPECT_EQ(1, grid.EndEdit("99", 1, 0, 0, 0));
    EXPECT_EQ((std::vector<std::string>{"editEnd(1,1,99,1)"}), grid.Edits());
    grid.ReadCell(1, 1, &cell);
    EXPECT_DOUBLE_EQ(12.5, cell.GetNumberValue());

    // The program may keep the edit open.
    grid.allowEnd = 0;
    EXPECT_EQ(0, grid.BeginEditAt(0, 2, 0));
    EXPECT_EQ(0, grid.EndEdit("nowy", 0, 0, 0, 0));
    EXPECT_TRUE(grid.IsEditing());
    const char* unwritten = grid.GetCellText(0, 2);
    EXPECT_TRUE(!unwritten || !*unwritten) << unwritten;
    grid.allowEnd = 1;
    EXPECT_EQ(1, grid.EndEdit("nowy", 0, 0, 0, 0));
    EXPECT_STREQ("nowy", grid.GetCellText(0, 2));
}

TEST_F(GridInput, TypedKeyStartsTheEditWithIt)
{
    EXPECT_EQ(0, grid.BeginEditCurrentWithKey('x'));
    EXPECT_EQ(GetFocus(), grid.Editor());
    EXPECT_EQ("x", grid.EditorText());
    Picture("grid_input_editor");
    grid.EndEdit("x", 1, 0, 0, 0);
    EXPECT_EQ(grid.Cells(), GetFocus()) << "the focus returns to the cells";
}

TEST_F(GridInput, MovingOnReportsInOrderAndWrapsAround)
{
    grid.GotoCell(2, 4);
    grid.log.clear();
    ASSERT_EQ(0, grid.BeginEditCurrent());
    // Tab on the last column goes on to column 0 of the same row.
    EXPECT_EQ(1, grid.EndEdit("a", 0, 1, 3, 4));
    EXPECT_EQ((std::vector<std::string>{"editBegin(2,4)", "editEnd(2,4,a,0)", "write(2,4)", "moveOn(2,4,0,4)",
                                        "cell(2,0,4,4)", "editBegin(0,4)"}),
              grid.Edits());
    EXPECT_TRUE(grid.IsEditing());
    EXPECT_EQ("0,4", Current());

    struct Case
    {
        int fromColumn, fromRow, nextColumn, nextRow;
        const char* expected;
    };
    const Case cases[] = {
        {0, 39, 0, 40, "0,0"}, // Enter on the last row
        {0, 0, 0, -1, "0,39"}, // up from the first row
        {0, 7, -1, 7, "2,7"},  // Shift+Tab from the first column
        {1, 7, 1, 8, "1,8"},
    };
    for (const Case& c : cases)
    {
        grid.HideEditor();
        grid.GotoCell(c.fromColumn, c.fromRow);
        ASSERT_EQ(0, grid.BeginEditCurrent());
        EXPECT_EQ(1, grid.EndEdit("", 0, 1, c.nextColumn, c.nextRow));
        EXPECT_EQ(c.expected, Current()) << c.fromColumn << "," << c.fromRow;
    }
    grid.HideEditor();

    // A joined cell is stepped over: from its origin down lands below it.
    grid.JoinCells(1, 10, 2, 12);
    grid.GotoCell(1, 10);
    ASSERT_EQ(0, grid.BeginEditCurrent());
    EXPECT_EQ(1, grid.EndEdit("", 0, 1, 1, 11));
    EXPECT_EQ("1,13", Current());
    grid.HideEditor();
    Picture("grid_input_moved_on");
}

TEST_F(GridInput, TrackingWindowKeepsOffTheCurrentCell)
{
    EXPECT_EQ(1, grid.SetTrackingWindow(nullptr));
    // A small window right over cell (1, 2).
    RECT cell = {};
    grid.GetCellRectangle(1, 2, &cell);
    MapWindowPoints(grid.Cells(), nullptr, reinterpret_cast<POINT*>(&cell), 2);
    HWND popup = CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "", WS_POPUP | WS_VISIBLE, cell.left, cell.top, 40, 15,
                                 dialog, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, popup);
    CWnd* tracking = CWnd::FromHandle(popup);
    EXPECT_EQ(0, grid.SetTrackingWindow(tracking));
    EXPECT_TRUE(GetWindowLongA(popup, GWL_EXSTYLE) & WS_EX_TOPMOST);

    grid.log.clear();
    ASSERT_EQ(0, grid.GotoCell(1, 2));
    RECT now = {};
    GetWindowRect(popup, &now);
    RECT overlap = {};
    EXPECT_FALSE(IntersectRect(&overlap, &now, &cell)) << "moved off the cell";
    EXPECT_EQ(cell.right + 5, now.left) << "to the right first";
    EXPECT_EQ("tracking(" + Args({cell.left, cell.top, cell.right + 5, cell.top}) + ")", grid.log.back());

    // Not covering the new cell: it stays where it is.
    grid.log.clear();
    grid.GotoCell(0, 6);
    RECT after = {};
    GetWindowRect(popup, &after);
    EXPECT_EQ(now.left, after.left);
    EXPECT_EQ(now.top, after.top);
    for (const std::string& s : grid.log)
        EXPECT_NE(0u, s.rfind("tracking", 0)) << s;

    // Mode 1 places it beside the cell every time.
    grid.SetTrackingWindowMode(1);
    grid.GotoCell(0, 7);
    RECT target = {};
    grid.GetCellRectangle(0, 7, &target);
    MapWindowPoints(grid.Cells(), nullptr, reinterpret_cast<POINT*>(&target), 2);
    GetWindowRect(popup, &after);
    EXPECT_EQ(target.right + 30, after.left);
    EXPECT_EQ(target.top, after.top);
    EXPECT_EQ(40, after.right - after.left);
    DestroyWindow(popup);
}

TEST_F(GridInput, ArrowKeysStepOverJoinedCells)
{
    grid.JoinCells(1, 10, 2, 12);
    grid.GotoCell(1, 9);
    struct Step
    {
        UINT key;
        const char* expected;
    };
    const Step steps[] = {
        {VK_DOWN, "1,10"},                                       // onto the block's origin
        {VK_DOWN, "1,13"},                                       // past its last row
        {VK_UP, "1,12"},                                         // back into it from below
        {VK_UP, "1,9"},                                          // out above it
        {VK_RIGHT, "2,9"}, {VK_DOWN, "2,10"}, {VK_LEFT, "0,10"}, // across it sideways
    };
    for (const Step& s : steps)
    {
        Key(s.key);
        EXPECT_EQ(s.expected, Current()) << s.key;
    }
}
