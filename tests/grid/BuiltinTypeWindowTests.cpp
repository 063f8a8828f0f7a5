// The built-in, button and expand types reached through a real grid window:
// clicks, keys and moves are posted to the cell area, the way the user's
// input arrives, and the cells and the notifications are checked.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AfxTestDriver.h"
#include "UGButtonType.h"
#include "UGCtrl.h"
#include "UGExpandType.h"

namespace
{
// MFC code expects a single application object; declaring it at namespace scope builds it before
// any test creates a window.
CWinApp theTestApp;

// Resource id of the dialog template that SetUp creates to host the grid.
const UINT IDD_GRID = 2000;

using afxtest::Pump;

// "type,column,row,message,value" of every cell type notification.
class EventGrid : public CUGCtrl
{
public:
    // Records every cell type notification as one text line and answers 1 to each, whatever its
    // message, so a test can compare the whole sequence of notifications at once.
    int OnCellTypeEvent(int typeIndex, int column, int row, int message, LONG_PTR param) override
    {
        std::string value;
        // The param means something different for each message: for the two list selection
        // messages it points at a CString holding the entry, for the list opening message it
        // points at a CStringList whose entry count is kept, for message 0 nothing is read and
        // "point" is written, and for any other message the param itself is written as a number.
        if (message == CELLTYPE_EVENT_LIST_SELECTING || message == CELLTYPE_EVENT_LIST_SELECTED)
            value = static_cast<const char*>(*reinterpret_cast<CString*>(param));
        else if (message == CELLTYPE_EVENT_LIST_OPENING)
            value = std::to_string(reinterpret_cast<CStringList*>(param)->GetCount());
        else if (message == 0)
            value = "point";
        else
            value = std::to_string(param);
        // A check box in column 1, row 2, with type index 2, that turns to 1 is kept as
        // "2,1,2,53,1", the first line the check box test expects.
        events.push_back(std::to_string(typeIndex) + "," + std::to_string(column) + "," + std::to_string(row) + "," +
                         std::to_string(message) + "," + value);
        return 1;
    }
    // Copies the cell's text through a CString into a std::string, so the tests can compare it
    // with string literals.
    std::string CellText(int column, int row)
    {
        CString text;
        CopyCellText(column, row, &text);
        return static_cast<const char*>(text);
    }
    // Reads the cell into a local CUGCell and returns its number; the check box state is read back
    // this way.
    double Number(int column, int row)
    {
        CUGCell cell;
        ReadCell(column, row, &cell);
        return cell.GetNumberValue();
    }
    // Grows in arrival order and is never cleared by the grid; tests that repeat an action clear
    // it themselves.
    std::vector<std::string> events;
};

// A grid of three columns of 100 and eight rows of 20 in a dialog.
class TypeWindow : public ::testing::Test
{
protected:
    // The dialog and the grid are built again for every test, so no cell type, text or current
    // cell carries over between tests.
    void SetUp() override
    {
        dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_GRID), nullptr,
                                    afxtest::PlainDialogProc, 0);
        // An assertion in SetUp ends the test before its body runs, so no input is posted to a
        // grid that does not exist.
        ASSERT_NE(nullptr, dialog);
        // Three columns of 100 take 300 of the 360 pixels, leaving a strip past the last column
        // that the button test uses at x 340 as a point off the cells.
        const RECT rect = {0, 0, 360, 220};
        ASSERT_TRUE(grid.CreateGridWindow(WS_CHILD | WS_VISIBLE, rect, CWnd::FromHandle(dialog), 3001));
        grid.SetColumnCount(3, 0);
        grid.SetRowCount(8, 0);
        for (int c = 0; c < 3; ++c)
            grid.SetColumnWidth(c, 100);
        for (int r = 0; r < 8; ++r)
            grid.SetRowHeight(r, 20);
        ShowWindow(dialog, SW_SHOW);
        SetForegroundWindow(dialog);
        // Ten rounds of pumping with 10 ms sleeps let the dialog show and become the foreground
        // window before any input is posted.
        for (int i = 0; i < 10; ++i)
        {
            Pump();
            Sleep(10);
        }
        // The keys posted later then arrive at the window that holds the focus, as typed keys do.
        SetFocus(Cells());
        Pump();
    }
    void TearDown() override
    {
        // The grid window goes first, through its own CWnd. The dialog handle is checked because a
        // failed creation in SetUp leaves it null.
        grid.DestroyWindow();
        if (dialog)
            DestroyWindow(dialog);
    }
    // All input goes to this inner cell area window, not to the outer grid window, which is the
    // one captured for pictures.
    HWND Cells() { return grid.m_CUGGrid->GetSafeHwnd(); }
    RECT CellRect(int column, int row)
    {
        RECT rect = {};
        grid.GetCellRectangle(column, row, &rect);
        return rect;
    }
    // A point at (dx, dy) from the cell's top left, for a message.
    LPARAM At(int column, int row, int dx, int dy)
    {
        const RECT r = CellRect(column, row);
        // For a cell whose rectangle starts at (100, 40), At(column, row, 6, 10) packs (106, 50)
        // into the message's lParam.
        return MAKELPARAM(r.left + dx, r.top + dy);
    }
    void Post(UINT message, WPARAM wParam, LPARAM lParam)
    {
        // Posting rather than sending puts the message in the queue, the way user input arrives.
        // The pump right after has it handled before the caller checks anything.
        PostMessageA(Cells(), message, wParam, lParam);
        Pump();
    }
    void Click(LPARAM at)
    {
        // The press carries MK_LBUTTON and the release carries no button flags, matching what a
        // real click leaves in wParam.
        Post(WM_LBUTTONDOWN, MK_LBUTTON, at);
        Post(WM_LBUTTONUP, 0, at);
    }
    void Key(UINT vk)
    {
        // lParam 1 is a repeat count of one; 0xC0000001 on the release also sets the previous
        // state and transition bits that a key up carries.
        Post(WM_KEYDOWN, vk, 1);
        Post(WM_KEYUP, vk, 0xC0000001);
    }
    void Paint()
    {
        // Asks the cell area to redraw everything, then forces the paint to happen now with
        // RDW_UPDATENOW, so later clicks meet a grid that has actually been painted.
        grid.m_CUGGrid->RedrawAll();
        RedrawWindow(Cells(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        Pump();
    }
    void Picture(const std::string& name)
    {
        // Paints first, so the capture shows the latest state of the cells.
        Paint();
        afxtest::CaptureWindow(grid.m_hWnd).Save(name);
    }

    // Null until SetUp creates the dialog; TearDown checks it before destroying it.
    HWND dialog = nullptr;
    // A member, so the grid's CWnd object lives for the whole test while its window is destroyed
    // in TearDown.
    EventGrid grid;
};

// ---------------------------------------------------------- check box --

TEST_F(TypeWindow, CheckBoxTogglesByClickInTheBoxSpaceAndDoubleClick)
{
    // Type index 2 goes into column 1, row 2; it is the first field of every record this test
    // expects.
    grid.SetCellTypeAt(1, 2, 2);
    // Starts at 0, so the first toggle shows 1.
    grid.SetCellNumber(1, 2, 0);
    // The aux text is drawn beside the box. The first step clicks on it at x 50, and nothing
    // toggles.
    grid.SetCellAuxText(1, 2, "Label");
    // The event counts are totals since the test began, because events is never cleared between
    // steps: the label adds 0, the box 1, space 1 more, the double click two more and another key
    // none.
    struct Step
    {
        const char* what;
        std::function<void()> act;
        double value;
        size_t events;
    } steps[] = {
        {"click on the label", [&] { Click(At(1, 2, 50, 10)); }, 0, 0},
        {"click in the box", [&] { Click(At(1, 2, 6, 10)); }, 1, 1},
        {"space", [&] { Key(VK_SPACE); }, 0, 2},
        // Press, release, double click, release: the first press and the
        // double click each toggle.
        {"double click",
         [&] {
             Click(At(1, 2, 6, 10));
             Post(WM_LBUTTONDBLCLK, MK_LBUTTON, At(1, 2, 6, 10));
             Post(WM_LBUTTONUP, 0, At(1, 2, 6, 10));
         },
         0, 4},
        {"other key", [&] { Key('X'); }, 0, 4},
    };
    // Each step also checks that the current cell stays at column 1, row 2. The first click, on
    // the label, already made it current, which the space key needs.
    for (const Step& s : steps)
    {
        s.act();
        EXPECT_EQ(s.value, grid.Number(1, 2)) << s.what;
        EXPECT_EQ(s.events, grid.events.size()) << s.what;
        EXPECT_EQ(1, grid.GetCurrentColumn()) << s.what;
        EXPECT_EQ(2, grid.GetCurrentRow()) << s.what;
    }
    // Each record holds the value after its toggle, so the records alternate 1, 0, 1, 0 in step
    // with the box.
    EXPECT_EQ((std::vector<std::string>{"2,1,2,53,1", "2,1,2,53,0", "2,1,2,53,1", "2,1,2,53,0"}), grid.events);
    Picture("type-window-checkbox");
}

TEST_F(TypeWindow, ThreeStateCheckBoxCyclesThroughTheThirdState)
{
    grid.SetCellTypeAt(0, 1, 2);
    // With this style value the box goes 1, 2, 0 over three clicks instead of straight back to 0
    // after 1, as checked below.
    grid.SetCellTypeStyleAt(0, 1, 0x2000);
    grid.SetCellNumber(0, 1, 0);
    std::vector<double> seen;
    for (int i = 0; i < 3; ++i)
    {
        Click(At(0, 1, 6, 10));
        seen.push_back(grid.Number(0, 1));
        // The picture is taken after the second click, while the value is 2.
        if (i == 1)
            Picture("type-window-checkbox-third");
    }
    EXPECT_EQ((std::vector<double>{1, 2, 0}), seen);
    EXPECT_EQ((std::vector<std::string>{"2,0,1,53,1", "2,0,1,53,2", "2,0,1,53,0"}), grid.events);
}

// ---------------------------------------------------------- drop list --

afxtest::DialogScript Popup()
{
    // Every popup test starts from this script and adds its own keys or mouse steps before handing
    // it to a driver.
    return afxtest::DialogScript(0);
}

// Column 0 is a drop list in every row, and row 3 starts at "beta" so a choice can be seen to
// change it.
class DropListWindow : public TypeWindow
{
protected:
    void SetUp() override
    {
        TypeWindow::SetUp();
        for (int row = 0; row < 8; ++row)
        {
            grid.SetCellTypeAt(0, row, 1);
            // Three entries, each ended by a newline character.
            grid.SetCellAuxText(0, row, "alpha\nbeta\ngamma\n");
        }
        grid.SetCellText(0, 3, "beta");
    }
    // A point on the cell's drop button, at its right edge.
    LPARAM OnButton(int row)
    {
        // Four pixels in from the right edge and eight down lands on the drop button. A point near
        // the left edge lands on the text instead, as the last drop list test uses.
        const RECT r = CellRect(0, row);
        return MAKELPARAM(r.right - 4, r.top + 8);
    }
};

TEST_F(DropListWindow, ButtonClickOpensThePopupDownAndEnterChoose)
{
    afxtest::DialogDriver driver;
    // The script captures the open popup, moves from beta down to gamma and takes it with Enter,
    // all while the popup runs inside the button press.
    driver.Expect(Popup().Capture("type-window-droplist").Key(VK_DOWN).Key(VK_RETURN));
    Post(WM_LBUTTONDOWN, MK_LBUTTON, OnButton(3));
    Post(WM_LBUTTONUP, 0, OnButton(3));
    // True only if the popup really opened and ran the script.
    EXPECT_TRUE(driver.AllScriptsUsed());
    EXPECT_TRUE(driver.Failures().empty()) << driver.Failures().front();
    EXPECT_EQ(3, grid.GetCurrentRow());
    EXPECT_EQ("gamma", grid.CellText(0, 3));
    EXPECT_EQ((std::vector<std::string>{"1,0,3,100,3", "1,0,3,102,2", "1,0,3,101,gamma", "1,0,3,103,gamma"}),
              grid.events);
    // After closing, the popup is inactive and no window holds the mouse capture, so later input
    // reaches the cells.
    EXPECT_FALSE(grid.m_CUGPopupBox.IsActive());
    EXPECT_EQ(nullptr, GetCapture());
}

TEST_F(DropListWindow, EnterOpensThePopupOfTheCurrentCell)
{
    // Only "down, enter" changes the text. Escape and a click outside both close the popup,
    // leaving "beta" and only the record made on opening.
    struct Case
    {
        const char* what;
        std::function<void(afxtest::DialogScript&)> close;
        std::string text;
        std::vector<std::string> events;
    } cases[] = {
        {"down, enter",
         [](afxtest::DialogScript& s) { s.Key(VK_DOWN).Key(VK_RETURN); },
         "gamma",
         {"1,0,3,100,3", "1,0,3,102,2", "1,0,3,101,gamma", "1,0,3,103,gamma"}},
        {"escape", [](afxtest::DialogScript& s) { s.Key(VK_DOWN).Key(VK_ESCAPE); }, "beta", {"1,0,3,100,3"}},
        {"click outside",
         [](afxtest::DialogScript& s) { s.Mouse(0, WM_LBUTTONDOWN, -20, -20, MK_LBUTTON); },
         "beta",
         {"1,0,3,100,3"}},
    };
    for (const Case& c : cases)
    {
        // An earlier case can leave "gamma" and its records behind, so the text, the records and
        // the current cell are reset before each case.
        grid.SetCellText(0, 3, "beta");
        grid.events.clear();
        grid.GotoCell(0, 3);
        // Each case gets a new driver and a new script, since a script is used up by the popup it
        // drives.
        afxtest::DialogDriver driver;
        afxtest::DialogScript script = Popup();
        c.close(script);
        driver.Expect(script);
        // Enter on the current drop list cell opens its popup, and the script closes it in the
        // case's own way.
        Key(VK_RETURN);
        EXPECT_TRUE(driver.AllScriptsUsed()) << c.what;
        EXPECT_TRUE(driver.Failures().empty()) << c.what;
        EXPECT_EQ(c.text, grid.CellText(0, 3)) << c.what;
        EXPECT_EQ(c.events, grid.events) << c.what;
        // Enter went to the list, not to moving the current cell.
        EXPECT_EQ(3, grid.GetCurrentRow()) << c.what;
        EXPECT_FALSE(grid.m_CUGPopupBox.IsActive()) << c.what;
    }
}

TEST_F(DropListWindow, ClickOnTheTextOfTheCellOpensNothing)
{
    afxtest::DialogDriver driver;
    // x 10 is on the text, far from the drop button at the right edge, so the click opens nothing
    // and row 3 stays current.
    Click(At(0, 3, 10, 10));
    EXPECT_TRUE(driver.Failures().empty());
    EXPECT_TRUE(grid.events.empty());
    EXPECT_EQ(3, grid.GetCurrentRow());
}

// ------------------------------------------------------------- button --

TEST_F(TypeWindow, ButtonPressLeaveReenterAndReleaseOutside)
{
    // The button type is registered at run time, so the index it gets, not a fixed number, starts
    // each record; prefix holds it.
    CUGButtonType button;
    const int index = grid.RegisterCellType(&button);
    grid.SetCellTypeAt(1, 1, index);
    grid.SetCellText(1, 1, "Push");
    const std::string prefix = std::to_string(index) + ",";
    Post(WM_LBUTTONDOWN, MK_LBUTTON, At(1, 1, 50, 10));
    // The press alone shows the button pressed, before any release.
    EXPECT_EQ(1, button.IsPressed());
    Picture("type-window-button-pressed");
    struct Move
    {
        const char* what;
        LPARAM at;
        int pressed;
    } moves[] = {
        {"leave", At(2, 1, 50, 10), 0}, {"re-enter", At(1, 1, 30, 5), 1}, {"leave again", At(1, 4, 50, 10), 0}};
    for (const Move& m : moves)
    {
        Post(WM_MOUSEMOVE, MK_LBUTTON, m.at);
        EXPECT_EQ(m.pressed, button.IsPressed()) << m.what;
    }
    // Released over another cell: the up is told, the click is not.
    Post(WM_LBUTTONUP, 0, At(1, 4, 50, 10));
    EXPECT_EQ(0, button.IsPressed());
    // The first record comes from the press. The second is at column 1, row 4, where the release
    // happened, and no click record follows.
    EXPECT_EQ((std::vector<std::string>{prefix + "1,1,2,0", prefix + "1,4,3,0"}), grid.events);
    EXPECT_EQ(nullptr, GetCapture());

    // Dragged off the cells and released there: the up at its own cell.
    grid.events.clear();
    Post(WM_LBUTTONDOWN, MK_LBUTTON, At(1, 1, 50, 10));
    // x 340 lies past the 300 pixels of the three columns, so both the move and the release are
    // off the cells. The release record still stays at column 1, row 1.
    Post(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(340, 30));
    Post(WM_LBUTTONUP, 0, MAKELPARAM(340, 30));
    EXPECT_EQ(0, button.IsPressed());
    EXPECT_EQ((std::vector<std::string>{prefix + "1,1,2,0", prefix + "1,1,3,0"}), grid.events);

    // Pressed and released on it: up, then clicked.
    grid.events.clear();
    Click(At(1, 1, 50, 10));
    // Pressing and releasing on the same cell gives the same two records as before, plus a third
    // for the click.
    EXPECT_EQ((std::vector<std::string>{prefix + "1,1,2,0", prefix + "1,1,3,0", prefix + "1,1,1,0"}), grid.events);
}

// ------------------------------------------------------------- expand --

TEST_F(TypeWindow, ExpandCaptionClickTogglesOnlyTheCurrentHeader)
{
    CUGExpandType expand;
    const int index = grid.RegisterCellType(&expand);
    grid.SetCellTypeAt(0, 0, index);
    grid.SetCellTypeAt(0, 4, index);
    grid.SetCellText(0, 0, "First");
    grid.SetCellText(0, 4, "Second");
    // Row 0 gets three child rows, rows 1 to 3, which fold away when its caption is clicked; the
    // header at row 4 gets none.
    expand.SetChildRowCount(0, 0, 3);
    // Reads all eight row heights, so a fold that touched any row outside 1 to 3 would show.
    auto heights = [&] {
        std::vector<int> h;
        for (int r = 0; r < 8; ++r)
            h.push_back(grid.RowHeight(r));
        return h;
    };
    // Every row at the height of 20 set in SetUp, with nothing folded.
    const std::vector<int> open(8, 20);
    grid.GotoCell(0, 0);
    // The header is painted twice while current before its caption is clicked, and the same is
    // done before each caption click on row 0 below.
    Paint();
    Paint();
    // The header at row 4 is not current: a caption click only moves there.
    Click(At(0, 4, 60, 10));
    EXPECT_EQ(4, grid.GetCurrentRow());
    EXPECT_EQ(open, heights());
    // Back to row 0 by the keyboard; painted current, its caption folds it.
    Key(VK_UP);
    Key(VK_UP);
    Key(VK_UP);
    Key(VK_UP);
    // Four presses of the up key move from row 4 to row 0. The assertion stops the test if they
    // did not, since the clicks below aim at row 0.
    ASSERT_EQ(0, grid.GetCurrentRow());
    Paint();
    Paint();
    Click(At(0, 0, 60, 10));
    // Rows 1 to 3 drop to height 0 while row 4 and the rows after it keep 20, so only the current
    // header folds.
    EXPECT_EQ((std::vector<int>{20, 0, 0, 0, 20, 20, 20, 20}), heights());
    Picture("type-window-expand-collapsed");
    // Its caption again unfolds it.
    Paint();
    Paint();
    Click(At(0, 0, 60, 10));
    // The second caption click brings every height back to 20.
    EXPECT_EQ(open, heights());
}
} // namespace
