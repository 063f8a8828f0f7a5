// The XP toolbar over the system's toolbar control: loading, hosted controls
// in a row and a column, the drop-down arrow's command through the real
// control's notification, and its flat picture.
#include <gtest/gtest.h>

#include <vector>

#include "AfxTestDriver.h"
#include "ColorHls.h"
#include "ToolBarXP.h"

namespace
{
// The application object MFC expects to exist before any of its windows are created in this test
// program.
CWinApp theTestApp;

// Resource ID of the toolbar loaded in SetUp; 3999 is used further down as an ID that is expected
// not to load.
const UINT IDR_TEST_TOOLBAR = 3000;
// Control ID given to each hosted edit field; once the field is inserted, the bar's separator slot
// for it is expected to carry this ID as its command.
const UINT IDC_HOSTED_EDIT = 4000;

// The window that carries the bar; it records its commands and answers them.
class BarHost : public CWnd
{
public:
    // A WM_COMMAND whose lParam is 0 did not come from a child control's notification. Each such
    // command is recorded in arrival order and answered with answer. Every other message goes to
    // CWnd's normal handling.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND && lParam == 0)
        {
            commands.push_back(wParam);
            return answer;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    // The wParam of each recorded command, oldest first; the drop-down test clears it between
    // cases.
    std::vector<WPARAM> commands;
    // Value returned for each recorded command; the drop-down test varies it to see how the
    // notification result follows it.
    LRESULT answer = 0;
};

class ToolBarWindow : public ::testing::Test
{
protected:
    // Order matters: the host popup comes first, then the bar as its child, resized to 400 by 40,
    // then the toolbar resource, then an edit parented on the bar but not yet inserted. Pump lets
    // the new windows handle their pending messages before the test body runs.
    void SetUp() override
    {
        ASSERT_TRUE(host.CreateEx(
            0, AfxRegisterWndClass(0, LoadCursor(nullptr, IDC_ARROW), reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)),
            "Pasek", WS_POPUP | WS_VISIBLE, 50, 50, 400, 120, nullptr, nullptr));
        ASSERT_TRUE(bar.Create(&host, WS_CHILD | WS_VISIBLE));
        bar.MoveWindow(0, 0, 400, 40);
        // LoadToolBar returns an int here; 1 means the resource was found and the buttons were
        // built.
        ASSERT_EQ(1, bar.LoadToolBar(IDR_TEST_TOOLBAR));
        // The edit is the bar's child window but not one of its buttons until a test calls
        // InsertControl with it.
        ASSERT_TRUE(edit.CreateEx(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 80, 20, bar.m_hWnd,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_HOSTED_EDIT))));
        afxtest::Pump();
    }
    void TearDown() override
    {
        // Destroying the host also destroys its child bar and the edit. Pump drains the messages
        // this produces so the next test starts with none left over.
        host.DestroyWindow();
        afxtest::Pump();
    }
    // Asks for the button with a TB_GETBUTTON message rather than reading the bar's data, so the
    // answer passes through the bar's window procedure. The hidden-slot test depends on that.
    TBBUTTON Button(int index)
    {
        TBBUTTON button = {};
        bar.SendMessage(TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&button));
        return button;
    }
    // Item rectangle in the bar's client coordinates; stays all zeros if GetItemRect fails, since
    // rect starts cleared.
    RECT Item(int index)
    {
        RECT rect = {};
        bar.GetItemRect(index, &rect);
        return rect;
    }

    BarHost host;
    CToolBarXP bar;
    CWnd edit;
};

TEST_F(ToolBarWindow, LoadsItsButtonsBordersAndDropDownArrows)
{
    // The resource gives two buttons, a separator with command 0, and a third button, in that
    // order.
    ASSERT_EQ(4, bar.GetCount());
    const int ids[] = {3001, 3002, 0, 3003};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ids[i], Button(i).idCommand) << i;
    EXPECT_TRUE(Button(2).fsStyle & TBSTYLE_SEP);
    // CRect's arguments are left, top, right and bottom, so the expected borders are 1, 3, 6 and 4
    // pixels.
    EXPECT_EQ(CRect(1, 3, 6, 4), bar.GetBorders());
    EXPECT_TRUE(bar.SendMessage(TB_GETEXTENDEDSTYLE) & TBSTYLE_EX_DRAWDDARROWS);
    // A second bar, never made visible, checks that an ID with no toolbar resource makes
    // LoadToolBar return 0.
    CToolBarXP missing;
    ASSERT_TRUE(missing.Create(&host, WS_CHILD));
    EXPECT_EQ(0, missing.LoadToolBar(3999));
}

TEST_F(ToolBarWindow, HostedControlsShowInARowAndHideInAColumn)
{
    // Index 2 lands in the middle. Both 17, past the end, and -1 append after the four loaded
    // buttons, so both land at index 4.
    struct Case
    {
        const char* what;
        int index;
        int at; // where its separator lands
    } cases[] = {{"into the middle", 2, 2}, {"beyond the end", 17, 4}, {"negative", -1, 4}};
    for (const Case& c : cases)
    {
        // A fresh bar for each case, so every insertion starts from the same four buttons.
        CToolBarXP other;
        ASSERT_TRUE(other.Create(&host, WS_CHILD | WS_VISIBLE));
        ASSERT_EQ(1, other.LoadToolBar(IDR_TEST_TOOLBAR));
        CWnd field;
        ASSERT_TRUE(field.CreateEx(0, "EDIT", "", WS_CHILD, 0, 0, 60, 18, other.m_hWnd,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_HOSTED_EDIT))));
        // Cleared first, so the check after InsertControl proves that the insertion itself asks
        // for a delayed layout.
        other.m_bDelayedButtonLayout = FALSE;
        ASSERT_TRUE(other.InsertControl(c.index, &field)) << c.what;
        EXPECT_TRUE(other.m_bDelayedButtonLayout) << c.what;
        TBBUTTON slot = {};
        other.SendMessage(TB_GETBUTTON, static_cast<WPARAM>(c.at), reinterpret_cast<LPARAM>(&slot));
        EXPECT_EQ(static_cast<int>(IDC_HOSTED_EDIT), slot.idCommand) << c.what;
        EXPECT_TRUE(slot.fsStyle & TBSTYLE_SEP) << c.what;
        // A separator's iBitmap holds its width; 60 is the field's width from its CreateEx.
        EXPECT_EQ(60, slot.iBitmap) << c.what;
        other.DestroyWindow();
    }

    // On the fixture's bar the edit goes in at index 2, which pushes the loaded separator to index
    // 3 and the last button to 4.
    ASSERT_TRUE(bar.InsertControl(2, &edit));
    // In a row: the edit fills its slot, one pixel in.
    const CSize row = bar.CalcDynamicLayout(-1, LM_HORZ | LM_COMMIT);
    EXPECT_TRUE(edit.IsWindowVisible());
    RECT slot = Item(2);
    RECT placed = {};
    edit.GetWindowRect(&placed);
    // GetWindowRect gives screen coordinates; converting them to the bar's client coordinates
    // makes them comparable with the item rectangle.
    bar.ScreenToClient(&placed);
    ::InflateRect(&slot, -1, -1);
    EXPECT_TRUE(::EqualRect(&slot, &placed))
        << placed.left << "," << placed.top << "," << placed.right << "," << placed.bottom;
    EXPECT_FALSE(Button(2).fsState & TBSTATE_HIDDEN);
    // Repaints at once, children included, so the saved capture shows the edit inside its slot.
    RedrawWindow(bar.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    afxtest::CaptureWindow(host.m_hWnd).Save("toolbar-xp-with-edit");

    // In a column: the edit and its slot hide, and the column is narrower.
    const CSize column = bar.CalcDynamicLayout(-1, LM_VERTDOCK | LM_COMMIT);
    EXPECT_FALSE(edit.IsWindowVisible());
    EXPECT_TRUE(Button(2).fsState & TBSTATE_HIDDEN);
    // Hiding the edit's slot and stacking the buttons makes the column narrower and taller than
    // the row.
    EXPECT_LT(column.cx, row.cx);
    EXPECT_GT(column.cy, row.cy);
    // Back in a row it shows again.
    bar.CalcDynamicLayout(-1, LM_HORZ | LM_COMMIT);
    EXPECT_TRUE(edit.IsWindowVisible());
    EXPECT_FALSE(Button(2).fsState & TBSTATE_HIDDEN);
}

TEST_F(ToolBarWindow, SlotsAreReportedHiddenOnlyWhileAColumnIsLaidOut)
{
    // Inserting at index 1 gives button, hosted slot, button, plain separator, button, so
    // Button(3) is the loaded separator.
    ASSERT_TRUE(bar.InsertControl(1, &edit));
    struct Case
    {
        BYTE state;
        bool hostedHidden;
    } cases[] = {{1, true}, {2, false}, {0, false}};
    for (const Case& c : cases)
    {
        // Set directly with no layout in between, so any change in the reported state comes from
        // how TB_GETBUTTON is answered.
        bar.m_layoutState = c.state;
        EXPECT_EQ(c.hostedHidden, (Button(1).fsState & TBSTATE_HIDDEN) != 0) << int(c.state);
        // A plain separator and the buttons are reported as they are.
        EXPECT_FALSE(Button(3).fsState & TBSTATE_HIDDEN) << int(c.state);
        EXPECT_FALSE(Button(0).fsState & TBSTATE_HIDDEN) << int(c.state);
    }
    // Put back to 0 so later calls and TearDown see normal reporting.
    bar.m_layoutState = 0;
}

TEST_F(ToolBarWindow, TheDropDownArrowTellsTheNegatedCommand)
{
    TBBUTTONINFOA info = {};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_STYLE;
    info.fsStyle = BTNS_DROPDOWN;
    // Without TBIF_BYINDEX, wParam is read as a command ID, so this makes button 3001 (index 0) a
    // drop-down button.
    ASSERT_TRUE(bar.SendMessage(TB_SETBUTTONINFOA, 3001, reinterpret_cast<LPARAM>(&info)));
    // Lays the bar out again so item 0's rectangle includes the added arrow area.
    bar.CalcDynamicLayout(-1, LM_HORZ | LM_COMMIT);
    const RECT item = Item(0);
    // Four pixels in from the item's right edge at mid-height, where the drop-down arrow lies
    // rather than the button face.
    const LPARAM arrow = MAKELPARAM(item.right - 4, (item.top + item.bottom) / 2);
    // Posted rather than sent, so the real control handles the press and release in order inside
    // Pump, as it would real input.
    bar.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, arrow);
    bar.PostMessage(WM_LBUTTONUP, 0, arrow);
    afxtest::Pump();
    ASSERT_FALSE(host.commands.empty());
    // The command is the negated button ID cut to 16 bits: -3001 as a WORD is 65536 - 3001 =
    // 62535.
    EXPECT_EQ(static_cast<WPARAM>(static_cast<WORD>(-3001)), host.commands.front());

    // What the notification answers follows the window's answer.
    struct Case
    {
        LRESULT answer;
        LRESULT result;
    } cases[] = {{0, 2}, {1, 0}, {-5, 0}};
    for (const Case& c : cases)
    {
        host.commands.clear();
        host.answer = c.answer;
        NMTOOLBARA notify = {};
        notify.hdr.hwndFrom = bar.m_hWnd;
        notify.hdr.code = TBN_DROPDOWN;
        notify.iItem = 3002;
        // Seeded with -1 so a handler that never writes the result fails the check.
        LRESULT result = -1;
        // Called directly with a hand-made TBN_DROPDOWN notification, so each answer is tested
        // alone. Button 3002 was never made a drop-down, yet its negated ID is still expected as
        // the command.
        bar.OnDropDown(&notify.hdr, &result);
        EXPECT_EQ(c.result, result) << c.answer;
        ASSERT_EQ(1u, host.commands.size());
        EXPECT_EQ(static_cast<WPARAM>(static_cast<WORD>(-3002)), host.commands[0]);
    }
}

TEST_F(ToolBarWindow, PaintsFlatWithTheXpColours)
{
    // Only buttons on this bar: the edit is not hosted here.
    edit.ShowWindow(SW_HIDE);
    // Button 3002 is checked and 3003 disabled, so the capture shows both of those states.
    bar.SendMessage(TB_CHECKBUTTON, 3002, MAKELPARAM(TRUE, 0));
    bar.SendMessage(TB_ENABLEBUTTON, 3003, MAKELPARAM(FALSE, 0));
    bar.CalcDynamicLayout(-1, LM_HORZ | LM_COMMIT);
    // wParam 0 makes the button at index 0 the hot item.
    bar.SendMessage(TB_SETHOTITEM, 0, 0);
    RedrawWindow(bar.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    const afxtest::Picture picture = afxtest::CaptureWindow(bar.m_hWnd);
    picture.Save("toolbar-xp");
    // The expected colours are worked out from the current system colours, so the test follows
    // whatever scheme the machine has.
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    // The bar's background, right of the last button.
    EXPECT_EQ(afxtest::Rgb(ShiftColorHls(face, 20, 0)), picture.At(380, 20));
    // The checked button: a highlight frame around the lighter fill.
    const RECT checked = Item(1);
    // The frame is sampled on the item's left edge at mid-height; the fill is sampled one pixel
    // inside its top-left corner.
    EXPECT_EQ(afxtest::Rgb(highlight), picture.At(checked.left, (checked.top + checked.bottom) / 2));
    EXPECT_EQ(afxtest::Rgb(ShiftColorHls(highlight, 80, -66)), picture.At(checked.left + 1, checked.top + 1));
    // The separator: a line in the darker face.
    const RECT separator = Item(2);
    // The separator is sampled at its centre, where its line is drawn.
    EXPECT_EQ(afxtest::Rgb(ShiftColorHls(face, -15, 0)),
              picture.At((separator.left + separator.right) / 2, (separator.top + separator.bottom) / 2));
    // The disabled picture is a silhouette: none of its own green.
    const RECT disabled = Item(3);
    // Counts pixels of colour 0x008C00 inside the disabled item's rectangle; expects none.
    EXPECT_EQ(0, picture.Count(0x008C00, disabled));
}
} // namespace
