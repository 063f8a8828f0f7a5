// What the built-in, button and expand types do to cells through their
// slots, with a grid that records every notification; the drop list's popup
// runs modally over a real grid window and is driven by posted messages.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "AfxTestDriver.h"
#include "UGButtonType.h"
#include "UGCtrl.h"
#include "UGExpandType.h"

namespace
{
// MFC expects one application object to exist before any window is made; the window-grid and popup
// tests rely on it.
CWinApp theTestApp;

// Resource identifier of the dialog template that WindowGrid loads from the test executable's own
// module.
const UINT IDD_GRID = 2000;

// One call to OnCellTypeEvent as recorded by RecordingGrid; it has equality and printing so a
// whole vector of calls can be checked with one EXPECT_EQ.
struct Event
{
    int type, column, row, message;
    std::string text; // the choice for 101 and 103, the value otherwise
    bool operator==(const Event& o) const
    {
        return type == o.type && column == o.column && row == o.row && message == o.message && text == o.text;
    }
};

// Formats all four edges so a placement mismatch prints both rectangles in full instead of a raw
// struct.
std::string Text(const RECT& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

// Renders a GUID in braced, upper-case hex form so it can be compared with a string literal; the
// result is 38 characters plus the terminator, which fits in 40.
std::string GuidText(const GUID& g)
{
    char text[40];
    snprintf(text, sizeof text, "{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
             static_cast<unsigned long>(g.Data1), g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3],
             g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return text;
}

// Lets gtest print Event values, and so whole vectors of them, in failure messages.
std::ostream& operator<<(std::ostream& out, const Event& e)
{
    return out << "{" << e.type << "," << e.column << "," << e.row << "," << e.message << ",\"" << e.text << "\"}";
}

// A CUGCtrl that records every cell-type notification and row resize, and answers with values the
// tests set; it needs no window unless a test creates one.
class RecordingGrid : public CUGCtrl
{
public:
    RecordingGrid(int columns = 3, int rows = 8)
    {
        SetColumnCount(columns, 0);
        SetRowCount(rows, 0);
    }
    // The meaning of param depends on the message: for list selecting and selected it points at a
    // CString, for list opening at the CStringList of choices (only its count is recorded), and
    // otherwise its numeric value is recorded.
    int OnCellTypeEvent(int typeIndex, int column, int row, int message, LONG_PTR param) override
    {
        std::string text;
        if (message == CELLTYPE_EVENT_LIST_SELECTING || message == CELLTYPE_EVENT_LIST_SELECTED)
            text = static_cast<const char*>(*reinterpret_cast<CString*>(param));
        else if (message == CELLTYPE_EVENT_LIST_OPENING)
            text = std::to_string(reinterpret_cast<CStringList*>(param)->GetCount());
        else
            text = std::to_string(param);
        // Recorded before answering, so a notification the grid refuses still appears in events.
        events.push_back({typeIndex, column, row, message, text});
        // Returning answerOpening lets a test stop the list from opening: with 0 no popup runs.
        if (message == CELLTYPE_EVENT_LIST_OPENING)
            return answerOpening;
        if (message == CELLTYPE_EVENT_LIST_SELECTING)
        {
            // Writing through param changes the text the drop list goes on to store; the
            // replacement test expects the cell and the later event to carry the new text.
            if (!replacement.empty())
                *reinterpret_cast<CString*>(param) = replacement.c_str();
            return answerSelecting;
        }
        // Every other notification is accepted.
        return 1;
    }
    // The answer to a move of the current cell comes from allowMoves, which stays 1 in these
    // tests.
    int OnCanChangeCurrentCell(int, int, int, int) override { return allowMoves; }
    // Only the row is recorded; the proposed height is left as it is.
    void OnRowResizing(int row, int* height) override { resizes.push_back(row); }

    // Reads the cell as the grid resolves it and returns its number; the check-box tests read the
    // box state this way.
    double Number(int column, int row)
    {
        CUGCell cell;
        ReadCell(column, row, &cell);
        return cell.GetNumberValue();
    }
    std::string CellText(int column, int row)
    {
        CString text;
        CopyCellText(column, row, &text);
        return static_cast<const char*>(text);
    }

    // Notifications in the order they arrived; tests clear or inspect it between steps.
    std::vector<Event> events;
    // Rows passed to OnRowResizing, used to check that expanding lets the program see each new
    // height.
    std::vector<int> resizes;
    // Returned for a list-opening notification.
    int answerOpening = 1;
    // Returned for a list-selecting notification.
    int answerSelecting = 1;
    int allowMoves = 1;
    // When non-empty, replaces the chosen text during the selecting notification.
    std::string replacement;
};

// --------------------------------------------------------- check box --

struct ToggleCase
{
    // The number stored in the cell before the space bar is typed.
    double value;
    // Cell-type style set on the cell; 0 leaves the default.
    int style;
    // The number the cell must hold after one toggle.
    int expected;
};

// The cases fit taking the whole part of the value, finding its remainder in the number of states
// and stepping one: -7 with style 0x2000 (three states) leaves 2 and steps to 0, while -2 with the
// default two states leaves 0 and steps to 1.
TEST(CheckBoxToggling, ValuesWrapIntoTheStates)
{
    const double huge = 1e300;
    const ToggleCase cases[] = {
        {0, 0, 1},
        {1, 0, 0},
        {1.7, 0, 0},
        {-1, 0, 0},
        // Negative and huge values stay inside the states.
        {-2, 0, 1},
        {-2, 0x2000, 2},
        {-7, 0x2000, 0},
        {huge, 0, 1},
        {-huge, 0, 1},
        {0, 0x2000, 1},
        {1, 0x2000, 2},
        {2, 0x2000, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0, 0},
    };
    for (const ToggleCase& c : cases)
    {
        RecordingGrid grid;
        // Slot 2 is the check box, as the registration test below confirms.
        grid.SetCellTypeAt(0, 0, 2);
        if (c.style)
            grid.SetCellTypeStyleAt(0, 0, c.style);
        grid.SetCellNumber(0, 0, c.value);
        UINT space = ' ';
        // A toggle from the space bar answers 1; the message stream is left to the test.
        EXPECT_EQ(1, grid.GetCellTypeAt(2)->OnCharTyped(0, 0, &space)) << c.value;
        EXPECT_EQ(c.expected, grid.Number(0, 0)) << c.value << " style " << c.style;
        // Exactly one notification per toggle, carrying the new state as its value.
        ASSERT_EQ(1u, grid.events.size());
        EXPECT_EQ((Event{2, 0, 0, 53, std::to_string(c.expected)}), grid.events[0]);
    }
}

// Only a press inside the box toggles; the label area, the release and points on or past the box's
// right and top limits leave the value alone.
TEST(CheckBoxToggling, ClicksInTheBoxOnlyAndOnlyOnTheWayDown)
{
    RecordingGrid grid;
    grid.SetCellTypeAt(1, 2, 2);
    grid.SetCellText(1, 2, "0");
    grid.SetCellAuxText(1, 2, "Label");
    CUGCellType* type = grid.GetCellTypeAt(2);
    RECT cell = {75, 40, 150, 60}; // height 20: the box is (78, 44, 90, 56)
    struct Step
    {
        const char* what;
        int down;
        POINT point;
        int answer;
        double value;
    } steps[] = {
        {"label", 1, {120, 50}, 0, 0},   {"box", 1, {80, 50}, 1, 1},       {"release", 0, {80, 50}, 0, 1},
        {"box edge", 1, {89, 55}, 1, 0}, {"past edge", 1, {90, 50}, 0, 0}, {"above", 1, {80, 43}, 0, 0},
    };
    for (const Step& s : steps)
    {
        POINT point = s.point;
        // Each step runs on the same cell, so the expected values carry over from step to step.
        EXPECT_EQ(s.answer, type->OnClick(1, 2, s.down, &cell, &point)) << s.what;
        EXPECT_EQ(s.value, grid.Number(1, 2)) << s.what;
    }
    // A double click toggles once more after its first press.
    POINT inBox = {80, 50};
    // This press toggles 0 to 1; the double click then toggles back to 0, bringing the total to
    // four notifications.
    type->OnClick(1, 2, 1, &cell, &inBox);
    EXPECT_EQ(1, type->OnDoubleClick(1, 2, &cell, &inBox));
    EXPECT_EQ(0, grid.Number(1, 2));
    EXPECT_EQ(4u, grid.events.size());
    // A number given as text counts as well: "0" became 1 on the first toggle.
    EXPECT_EQ((Event{2, 1, 2, 53, "1"}), grid.events.front());
}

// Typing space must not toggle in any case; the click column shows that only the plain cell
// toggles on a click.
TEST(CheckBoxToggling, ReadOnlyDisabledAndOtherKeysAreIgnored)
{
    struct Case
    {
        const char* what;
        int style;
        int readOnly;
        UINT key;
        int clickToggles;
    } cases[] = {{"read-only", 0, 1, ' ', 0}, {"disabled", 0x4000, 0, ' ', 0}, {"other key", 0, 0, 'x', 1}};
    for (const Case& c : cases)
    {
        RecordingGrid grid;
        grid.SetCellTypeAt(0, 0, 2);
        if (c.style)
            grid.SetCellTypeStyleAt(0, 0, c.style);
        grid.SetCellNumber(0, 0, 1);
        // The read-only flag lives in the stored cell, so it is read, changed and written back
        // before the type is asked to act.
        if (c.readOnly)
        {
            CUGCell cell;
            grid.ReadCell(0, 0, &cell);
            cell.SetReadOnlyFlag(1);
            grid.WriteCell(0, 0, &cell);
        }
        UINT key = c.key;
        // (5, 10) lies inside the box of a 20-high cell at the left edge, so a click here would
        // toggle a writable cell.
        RECT rect = {0, 0, 75, 20};
        POINT point = {5, 10};
        EXPECT_EQ(0, grid.GetCellTypeAt(2)->OnCharTyped(0, 0, &key)) << c.what;
        EXPECT_EQ(1, grid.Number(0, 0)) << c.what;
        EXPECT_EQ(c.clickToggles, grid.GetCellTypeAt(2)->OnClick(0, 0, 1, &rect, &point)) << c.what;
        EXPECT_EQ(static_cast<size_t>(c.clickToggles), grid.events.size()) << c.what;
    }
}

// Built-in types occupy slots 1 to 3, and slot 0 reports the same name and GUID pointer as a
// freshly made CUGButtonType.
TEST(BuiltinTypes, ConstructorRegistersThemAtOneToThree)
{
    RecordingGrid grid;
    EXPECT_STREQ("DropList", grid.GetCellTypeAt(1)->GetTypeName());
    EXPECT_STREQ("CheckBox", grid.GetCellTypeAt(2)->GetTypeName());
    EXPECT_STREQ("Side Arrows", grid.GetCellTypeAt(3)->GetTypeName());
    // The identifiers stored drawings and program grids know the types by.
    struct Known
    {
        CUGCellType* type;
        const char* guid;
    } known[] = {{grid.GetCellTypeAt(1), "{1667A6A0-F746-11D0-9C7F-0080C83F712F}"},
                 {grid.GetCellTypeAt(2), "{93AAB8D0-F749-11D0-9C7F-0080C83F712F}"},
                 {grid.GetCellTypeAt(3), "{F5C12593-D930-11D5-9B36-0050BAD44BCD}"}};
    CUGExpandType expand;
    CUGButtonType button;
    EXPECT_STREQ("Expand Button", expand.GetTypeName());
    EXPECT_STREQ(grid.GetCellTypeAt(0)->GetTypeName(), button.GetTypeName());
    EXPECT_EQ(grid.GetCellTypeAt(0)->GetTypeGuid(), button.GetTypeGuid());
    for (const Known& k : known)
        EXPECT_EQ(k.guid, GuidText(*k.type->GetTypeGuid()));
    EXPECT_EQ("{03ED578E-BE0C-11DA-B012-B622A1EF5492}", GuidText(*expand.GetTypeGuid()));
    // Of the three built-ins, only the drop list takes an editor.
    EXPECT_EQ(0, grid.GetCellTypeAt(2)->IsEditable());
    EXPECT_EQ(0, grid.GetCellTypeAt(3)->IsEditable());
    EXPECT_EQ(1, grid.GetCellTypeAt(1)->IsEditable());
}

// ---------------------------------------------------------- drop list --

TEST(DropListChoices, AuxTextLinesEndedByANewline)
{
    // Choices are the lines of the auxiliary text, each ending in a newline.
    struct Case
    {
        const char* aux;
        std::vector<std::string> choices;
    } cases[] = {
        {"a\nb\nc\n", {"a", "b", "c"}}, {"a\nb\nc", {"a", "b"}}, {"\n", {""}}, {"", {}}, {"a\n\nb\n", {"a", "", "b"}},
    };
    for (const Case& c : cases)
    {
        CStringList list;
        CUGDropListType::SplitChoices(c.aux, &list);
        std::vector<std::string> got;
        for (POSITION p = list.GetHeadPosition(); p;)
            got.push_back(static_cast<const char*>(list.GetNext(p)));
        EXPECT_EQ(c.choices, got) << c.aux;
    }
}

// The editor's rectangle loses a scroll-bar width plus one pixel on the right, so 100 wide becomes
// 100 - SM_CXVSCROLL - 1; Enter is taken by the type and a letter is not.
TEST(DropListInput, EditorLeavesTheButtonFreeAndEnterIsTaken)
{
    RecordingGrid grid;
    CUGCellType* type = grid.GetCellTypeAt(1);
    RECT rect = {0, 0, 100, 20};
    EXPECT_EQ(0, type->ShrinkEditRect(&rect));
    EXPECT_EQ(100 - GetSystemMetrics(SM_CXVSCROLL) - 1, rect.right);
    UINT enter = 13, letter = 'a';
    EXPECT_EQ(1, type->OnCharTyped(0, 0, &enter));
    EXPECT_EQ(0, type->OnCharTyped(0, 0, &letter));
}

// A grid window in a modeless dialog, with drop-list cells in column 0.
class WindowGrid
{
public:
    // Column 0 of every row is a drop list with three choices, and row 1 starts on "beta" so its
    // popup opens highlighting the second line.
    WindowGrid()
    {
        dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_GRID), nullptr,
                                    afxtest::PlainDialogProc, 0);
        const RECT rect = {0, 0, 300, 200};
        // Tests that need the window check created before relying on it.
        created = grid.CreateGridWindow(WS_CHILD | WS_VISIBLE, rect, CWnd::FromHandle(dialog), 3001);
        grid.SetColumnCount(3, 0);
        grid.SetRowCount(8, 0);
        for (int row = 0; row < 8; ++row)
        {
            grid.SetCellTypeAt(0, row, 1);
            grid.SetCellAuxText(0, row, "alpha\nbeta\ngamma\n");
        }
        grid.SetCellText(0, 1, "beta");
        ShowWindow(dialog, SW_SHOW);
    }
    // The grid is destroyed before the dialog that parents it.
    ~WindowGrid()
    {
        grid.DestroyWindow();
        DestroyWindow(dialog);
    }
    // Slot 1 holds the drop list the grid registered, so the cast matches the registration test.
    CUGDropListType* Type() { return static_cast<CUGDropListType*>(grid.GetCellTypeAt(1)); }
    // The popup runs modally inside OnKeyPressed, so a test must give the driver its script before
    // calling; the key must come back as 0, consumed by the type.
    int PressEnter(int column, int row)
    {
        grid.GotoCell(column, row);
        UINT key = VK_RETURN;
        const int answer = Type()->OnKeyPressed(column, row, &key);
        EXPECT_EQ(0u, key);
        return answer;
    }

    HWND dialog = nullptr;
    RecordingGrid grid;
    BOOL created = FALSE;
};

// Script for the popup dialog; every popup test hands one to DialogDriver::Expect before the list
// opens.
afxtest::DialogScript Popup()
{
    return afxtest::DialogScript(0);
}

// Two downs from "beta" reach "gamma" and stop there, and Enter stores it; the events are the
// opening count, then 102, then the choice as selecting and as selected.
TEST(DropListPopup, KeysMoveTheHighlightAndEnterChooses)
{
    WindowGrid w;
    ASSERT_TRUE(w.created);
    afxtest::DialogDriver driver;
    // -2 is not a valid highlight, so a Do step that never ran would show up here.
    int initial = -2;
    driver.Expect(Popup()
                      .Do([&](CDialog&) { initial = w.grid.m_CUGPopupBox.GetHighlighted(); })
                      .Capture("droplist-popup")
                      .Key(VK_DOWN)
                      .Key(VK_DOWN) // already on the last line: stays
                      .Key(VK_RETURN));
    // PressEnter returns only after the modal popup has closed.
    EXPECT_EQ(1, w.PressEnter(0, 1));
    EXPECT_TRUE(driver.Failures().empty()) << driver.Failures().front();
    EXPECT_TRUE(driver.AllScriptsUsed());
    EXPECT_EQ(1, initial); // the cell's text is the second choice
    EXPECT_EQ("gamma", w.grid.CellText(0, 1));
    const std::vector<Event> expected = {
        {1, 0, 1, 100, "3"}, {1, 0, 1, 102, "2"}, {1, 0, 1, 101, "gamma"}, {1, 0, 1, 103, "gamma"}};
    EXPECT_EQ(expected, w.grid.events);
    // GetListColumn reads -1 after a choice and -2 after a cancel, as the cancel tests below
    // expect.
    EXPECT_EQ(-1, w.Type()->GetListColumn());
    EXPECT_FALSE(w.grid.m_CUGPopupBox.IsActive());
}

// VK_UP first moves the highlight to "alpha", so a cancel that still stored the highlight would
// show up as a changed cell.
TEST(DropListPopup, EscapeAndAClickOutsideCancel)
{
    struct Case
    {
        const char* what;
        std::function<void(afxtest::DialogScript&)> close;
    } cases[] = {
        {"escape", [](afxtest::DialogScript& s) { s.Key(VK_ESCAPE); }},
        {"click outside", [](afxtest::DialogScript& s) { s.Mouse(0, WM_LBUTTONDOWN, -20, -20, MK_LBUTTON); }},
    };
    for (const Case& c : cases)
    {
        WindowGrid w;
        afxtest::DialogDriver driver;
        // The script is built in parts so each case can append its own closing step after the
        // common key.
        afxtest::DialogScript script = Popup();
        script.Key(VK_UP);
        c.close(script);
        driver.Expect(script);
        w.PressEnter(0, 1);
        EXPECT_TRUE(driver.AllScriptsUsed()) << c.what;
        EXPECT_TRUE(driver.Failures().empty()) << c.what;
        EXPECT_EQ("beta", w.grid.CellText(0, 1)) << c.what;
        ASSERT_EQ(1u, w.grid.events.size()) << c.what;
        EXPECT_EQ(100, w.grid.events[0].message);
        // The press that closed the list does not reopen it.
        EXPECT_EQ(-2, w.Type()->GetListColumn()) << c.what;
    }
}

// Each line takes GetLineHeight() + 4 pixels, so y = 3 falls in the first band, "alpha"; the move
// comes before the press so the line under the pointer is highlighted first.
TEST(DropListPopup, ClickOnALineChoosesIt)
{
    WindowGrid w;
    afxtest::DialogDriver driver;
    driver.Expect(Popup().Do([&](CDialog& popup) {
        const int band = w.grid.m_CUGPopupBox.GetLineHeight() + 4;
        ::PostMessageA(popup.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(5, band * 0 + 3));
        ::PostMessageA(popup.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, band * 0 + 3));
    }));
    w.PressEnter(0, 1);
    EXPECT_EQ("alpha", w.grid.CellText(0, 1));
}

// Three grids: one refusing to open, one refusing the selection, and one rewriting the chosen
// text.
TEST(DropListPopup, GridAnswersZeroToOpeningOrSelecting)
{
    {
        WindowGrid w;
        w.grid.answerOpening = 0;
        afxtest::DialogDriver driver;
        w.PressEnter(0, 1);
        // The driver has no script here, so no failures means no popup ran.
        EXPECT_TRUE(driver.Failures().empty()); // no popup came up
        EXPECT_EQ(1u, w.grid.events.size());
        // Called directly while the grid still refuses, ShowPopup is expected to answer 1.
        EXPECT_EQ(-1, w.Type()->ShowPopup() == 1 ? -1 : 0);
    }
    {
        WindowGrid w;
        w.grid.answerSelecting = 0;
        afxtest::DialogDriver driver;
        driver.Expect(Popup().Key(VK_RETURN));
        w.PressEnter(0, 1);
        EXPECT_EQ("beta", w.grid.CellText(0, 1));
        // With the selection refused, the notifications stop after 101 and the popup is gone.
        ASSERT_EQ(3u, w.grid.events.size());
        EXPECT_EQ(101, w.grid.events.back().message);
        EXPECT_FALSE(w.grid.m_CUGPopupBox.IsActive());
    }
    {
        // The grid may change the chosen text before it is stored.
        WindowGrid w;
        w.grid.replacement = "BETA!";
        afxtest::DialogDriver driver;
        driver.Expect(Popup().Key(VK_RETURN));
        w.PressEnter(0, 1);
        EXPECT_EQ("BETA!", w.grid.CellText(0, 1));
        EXPECT_EQ("BETA!", w.grid.events.back().text);
    }
}

// With no choices, a click inside the popup stores nothing and only the opening notification is
// recorded.
TEST(DropListPopup, EmptyListChoosesNothing)
{
    WindowGrid w;
    w.grid.SetCellAuxText(0, 2, "");
    w.grid.SetCellText(0, 2, "kept");
    afxtest::DialogDriver driver;
    driver.Expect(Popup().Mouse(0, WM_LBUTTONDOWN, 3, 1, MK_LBUTTON));
    w.PressEnter(0, 2);
    EXPECT_TRUE(driver.AllScriptsUsed());
    EXPECT_EQ("kept", w.grid.CellText(0, 2));
    ASSERT_EQ(1u, w.grid.events.size());
    EXPECT_EQ(100, w.grid.events[0].message);
}

TEST(DropListPopup, ButtonOfACellTheGridWouldNotMoveToOpensNothing)
{
    WindowGrid w;
    // The grid refused the click's move: (0, 1) stays current.
    w.grid.GotoCell(0, 1);
    afxtest::DialogDriver driver;
    RECT rect;
    w.grid.GetCellRectangle(0, 3, &rect);
    // Two pixels inside the cell's right edge, where the drop button sits.
    POINT onButton = {rect.right - 2, rect.top + 5};
    // Row 3 is not the current cell, so the press answers 0 and raises no notification.
    EXPECT_EQ(0, w.Type()->OnClick(0, 3, 1, &rect, &onButton));
    EXPECT_TRUE(w.grid.events.empty());
    EXPECT_EQ("beta", w.grid.CellText(0, 1));
}

// The first press opens the popup modally; a press on the same button while it runs answers 0 and
// ends it, and the button stays pressed until its release arrives.
TEST(DropListPopup, ButtonOpensAndASecondPressClosesTheList)
{
    WindowGrid w;
    w.grid.GotoCell(0, 1);
    afxtest::DialogDriver driver;
    RECT rect;
    w.grid.GetCellRectangle(0, 1, &rect);
    POINT onButton = {rect.right - 2, rect.top + 5};
    // -1 marks that the Do step never ran.
    int pressedInside = -1, answerSecond = -1;
    driver.Expect(Popup().Do([&](CDialog&) {
        pressedInside = w.Type()->IsPressed();
        // The same button again while the list is open.
        answerSecond = w.Type()->OnClick(0, 1, 1, &rect, &onButton);
    }));
    EXPECT_EQ(1, w.Type()->OnClick(0, 1, 1, &rect, &onButton));
    EXPECT_TRUE(driver.AllScriptsUsed());
    EXPECT_EQ(1, pressedInside);
    EXPECT_EQ(0, answerSecond);
    EXPECT_FALSE(w.grid.m_CUGPopupBox.IsActive());
    EXPECT_EQ(1, w.Type()->IsPressed());
    POINT release = onButton;
    // Releasing over the button answers 1 and clears the pressed state.
    EXPECT_EQ(1, w.Type()->OnClick(0, 1, 0, &rect, &release));
    EXPECT_EQ(0, w.Type()->IsPressed());
}

// The child list box replaces the popup: Enter behaves like a choice (four notifications, column
// -1) and Escape like a cancel (one notification, column -2), and either way the list window is
// destroyed.
TEST(DropListBox, ChildListChoosesOnEnterAndClosesOnEscape)
{
    struct Case
    {
        const char* what;
        UINT key;
        std::string text;
        int listColumn;
        size_t events;
    } cases[] = {{"enter", VK_RETURN, "gamma", -1, 4}, {"escape", VK_ESCAPE, "beta", -2, 1}};
    for (const Case& c : cases)
    {
        WindowGrid w;
        w.grid.GotoCell(0, 1);
        // Focus starts on the grid area so that after ShowListBox the focused window is the new
        // list.
        SetFocus(w.grid.m_CUGGrid->GetSafeHwnd());
        auto* type = w.Type();
        ASSERT_EQ(0, type->ShowListBox()) << c.what;
        ASSERT_EQ(1u, w.grid.events.size());
        EXPECT_EQ(100, w.grid.events[0].message);
        HWND list = GetFocus();
        ASSERT_NE(nullptr, list);
        EXPECT_EQ(w.grid.m_CUGGrid->GetSafeHwnd(), GetParent(list));
        EXPECT_EQ(3, SendMessageA(list, LB_GETCOUNT, 0, 0));
        EXPECT_EQ(1, SendMessageA(list, LB_GETCURSEL, 0, 0));
        RECT cell, box;
        w.grid.GetCellRectangle(0, 1, &cell);
        GetWindowRect(list, &box);
        // Maps the list's screen rectangle into grid-area client coordinates to compare it with
        // the cell rectangle.
        MapWindowPoints(nullptr, w.grid.m_CUGGrid->GetSafeHwnd(), reinterpret_cast<POINT*>(&box), 2);
        EXPECT_EQ(cell.bottom, box.top) << c.what;
        SendMessageA(list, WM_KEYDOWN, VK_DOWN, 0);
        SendMessageA(list, WM_KEYDOWN, c.key, 0);
        MSG msg;
        // The list's key handling may post messages; pumping them lets the choice or the close
        // finish before the checks.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        EXPECT_EQ(c.text, w.grid.CellText(0, 1)) << c.what;
        EXPECT_EQ(c.events, w.grid.events.size()) << c.what;
        EXPECT_EQ(c.listColumn, type->GetListColumn()) << c.what;
        EXPECT_FALSE(IsWindow(list)) << c.what;
    }
}

// Shows a list of the given length for a cell at a screen position; the
// popup's window rectangle while it runs.
RECT PlacePopup(WindowGrid& w, POINT screenCell, int lines, int* visible = nullptr, int* firstShown = nullptr)
{
    CStringList list;
    for (int i = 0; i < lines; ++i)
        list.AddTail(CString("line ") + std::to_string(i).c_str());
    HWND area = w.grid.m_CUGGrid->GetSafeHwnd();
    POINT origin = {0, 0};
    ClientToScreen(area, &origin);
    // The cell is 80 by 20 in grid-area coordinates, placed so that its top-left corner on screen
    // is screenCell.
    RECT cell = {screenCell.x - origin.x, screenCell.y - origin.y, screenCell.x - origin.x + 80,
                 screenCell.y - origin.y + 20};
    RECT placed = {};
    afxtest::DialogDriver driver;
    afxtest::DialogScript script = Popup();
    // Captured while the popup runs, because the window is gone once ShowList returns.
    script.Do([&](CDialog& popup) { GetWindowRect(popup.m_hWnd, &placed); });
    // Moving down lines - 1 times ends on the last line, so GetFirstShown shows how far the list
    // scrolled.
    if (firstShown)
        for (int i = 0; i < lines - 1; ++i)
            script.Key(VK_DOWN);
    script.Do([&](CDialog&) {
        if (visible)
            *visible = w.grid.m_CUGPopupBox.GetVisibleLines();
        if (firstShown)
            *firstShown = w.grid.m_CUGPopupBox.GetFirstShown();
    });
    script.Key(VK_ESCAPE);
    driver.Expect(script);
    // Blocks until the script's Escape closes the popup.
    w.grid.m_CUGPopupBox.ShowList(&list, &cell, w.grid.m_CUGGrid, 0, 0, nullptr, RGB(255, 255, 255));
    EXPECT_TRUE(driver.AllScriptsUsed());
    return placed;
}

TEST(DropListPopup, PlacementAgainstTheDesktop)
{
    WindowGrid w;
    RECT desktop;
    GetWindowRect(GetDesktopWindow(), &desktop);
    // A one-line popup is 2 + (lineHeight + 4) high, so the line height is the window height minus
    // 6; with 16, height3 would be 2 + 3 × 20 = 62.
    const int lineHeight = [&] {
        RECT r = PlacePopup(w, {100, 100}, 1);
        return static_cast<int>(r.bottom - r.top - 2) - 4;
    }();
    ASSERT_GT(lineHeight, 0);
    // Height of a three-line popup, from the same 2 + lines × (line height + 4) rule.
    const int height3 = 2 + 3 * (lineHeight + 4);
    struct Case
    {
        const char* what;
        POINT cell;
        RECT expected;
    } cases[] = {
        {"below", {100, 100}, {100, 120, 100 + 79, 120 + height3}},
        {"above at the bottom",
         {100, desktop.bottom - 30},
         {100, desktop.bottom - 30 - height3, 179, desktop.bottom - 30}},
        {"right edge", {desktop.right - 40, 100}, {desktop.right - 79, 120, desktop.right, 120 + height3}},
        {"left of the screen", {-30, 100}, {0, 120, 79, 120 + height3}},
    };
    for (const Case& c : cases)
    {
        // Below a cell the popup's top is the cell's bottom (100 + 20 = 120); near the screen's
        // bottom it sits above with its bottom at the cell's top; at the right edge it shifts so
        // its right is the desktop's; off the left it starts at 0.
        const RECT placed = PlacePopup(w, c.cell, 3);
        // Never narrower than the cell minus one.
        EXPECT_EQ(Text(c.expected), Text(placed)) << c.what;
    }
}

// 120 lines do not fit, so the popup is clamped to the desktop and shows only some of them; after
// 119 downs the first line shown is 120 - visible, putting the last line at the bottom.
TEST(DropListPopup, LongListStaysOnTheScreenAndScrollsToTheHighlight)
{
    WindowGrid w;
    RECT desktop;
    GetWindowRect(GetDesktopWindow(), &desktop);
    int visible = 0, first = 0;
    const RECT placed = PlacePopup(w, {100, 100}, 120, &visible, &first);
    EXPECT_LE(placed.bottom - placed.top, desktop.bottom - desktop.top);
    EXPECT_GE(placed.top, desktop.top);
    EXPECT_GT(visible, 0);
    EXPECT_LT(visible, 120);
    // Down to the last line: it is among those shown.
    EXPECT_EQ(120 - visible, first);
}

// -------------------------------------------------------------- button --

TEST(ButtonInput, PressLeaveReenterAndRelease)
{
    RecordingGrid grid;
    CUGButtonType button;
    // The returned slot is the type index recorded in the button's events.
    const int index = grid.RegisterCellType(&button);
    RECT rect = {75, 20, 150, 40};
    // edge is the rectangle's right-bottom corner, which the moves below treat as inside.
    POINT in = {100, 30}, out = {200, 30}, edge = {150, 40};
    EXPECT_EQ(1, button.OnClick(1, 1, 1, &rect, &in));
    EXPECT_EQ(1, button.IsPressed());
    struct Move
    {
        POINT point;
        UINT keys;
        int answer, pressed;
    } moves[] = {{out, MK_LBUTTON, 0, 0}, {in, MK_LBUTTON, 1, 1}, {edge, MK_LBUTTON, 1, 1}, {out, 0, 0, 1}};
    for (const Move& m : moves)
    {
        POINT p = m.point;
        EXPECT_EQ(m.answer, button.OnPointerMove(1, 1, &p, m.keys));
        EXPECT_EQ(m.pressed, button.IsPressed());
    }
    // Released over another cell: its up, and no click.
    POINT there = {10, 70};
    RECT other = {0, 60, 75, 80};
    // The release is reported with message 3 for the cell under the pointer, (0, 3), and no click
    // event follows.
    EXPECT_EQ(1, button.OnClick(0, 3, 0, &other, &there));
    std::vector<Event> expected = {{index, 1, 1, 2, "0"}, {index, 0, 3, 3, "0"}};
    EXPECT_EQ(expected, grid.events);
    EXPECT_EQ(0, button.IsPressed());

    // Pressed and released in one cell: up, then clicked.
    grid.events.clear();
    button.OnClick(1, 1, 1, &rect, &in);
    button.OnClick(1, 1, 0, &rect, &in);
    // Down and up in the same cell report 2 and 3 and then 1, all for (1, 1).
    expected = {{index, 1, 1, 2, "0"}, {index, 1, 1, 3, "0"}, {index, 1, 1, 1, "0"}};
    EXPECT_EQ(expected, grid.events);
}

TEST(ButtonInput, EnterClicksTheCurrentCell)
{
    RecordingGrid grid;
    CUGButtonType button;
    const int index = grid.RegisterCellType(&button);
    // Enter acts on the current cell (2, 5), not on the coordinates passed, and unlike the drop
    // list it leaves the key unchanged.
    grid.GotoCell(2, 5);
    UINT enter = VK_RETURN, other = 'A';
    EXPECT_EQ(0, button.OnKeyPressed(0, 0, &other));
    EXPECT_EQ(1, button.OnKeyPressed(0, 0, &enter));
    EXPECT_EQ(static_cast<UINT>(VK_RETURN), enter);
    EXPECT_EQ((std::vector<Event>{{index, 2, 5, 1, "0"}}), grid.events);
}

// -------------------------------------------------------------- expand --

// Headers in column 0 at rows 0 and 5 of ten rows, each 20 high.
struct Outline
{
    // Two columns and ten rows, so column 2 is out of range in the tests below.
    RecordingGrid grid{2, 10};
    CUGExpandType expand;
    int index;
    Outline()
    {
        index = grid.RegisterCellType(&expand);
        // A height of 20 keeps folded rows, set to 0, apart from visible ones.
        for (int row = 0; row < 10; ++row)
            grid.SetRowHeight(row, 20);
        grid.SetCellTypeAt(0, 0, index);
        grid.SetCellTypeAt(0, 5, index);
    }
    std::vector<int> Heights()
    {
        std::vector<int> heights;
        for (int row = 0; row < 10; ++row)
            heights.push_back(grid.RowHeight(row));
        return heights;
    }
};

// A count of 3 folds rows 1 to 3; a count of 0 folds up to the next header, rows 1 to 4; in both
// cases row 2's height of 33 is saved and comes back on expanding.
TEST(ExpandRows, ChildCountsFoldTheirRowsAndRestoreTheirHeights)
{
    struct Case
    {
        int count;
        std::vector<int> collapsed;
    } cases[] = {
        {3, {20, 0, 0, 0, 20, 20, 20, 20, 20, 20}},
        // Up to the next header.
        {0, {20, 0, 0, 0, 0, 20, 20, 20, 20, 20}},
    };
    for (const Case& c : cases)
    {
        Outline o;
        // A distinct height shows that expanding restores each saved height and not a default.
        o.grid.SetRowHeight(2, 33);
        o.expand.SetChildRowCount(0, 0, c.count);
        EXPECT_EQ(1, o.expand.IsRowExpanded(0, 0));
        o.expand.CollapseRow(0, 0);
        std::vector<int> collapsed = c.collapsed;
        EXPECT_EQ(collapsed, o.Heights()) << c.count;
        EXPECT_EQ(0, o.expand.IsRowExpanded(0, 0));
        EXPECT_EQ(33, o.expand.GetSavedHeight(2));
        // Collapsing again changes nothing; expanding brings the heights back.
        o.expand.CollapseRow(0, 0);
        EXPECT_EQ(collapsed, o.Heights());
        o.expand.ExpandRow(0, 0);
        EXPECT_EQ((std::vector<int>{20, 20, 33, 20, 20, 20, 20, 20, 20, 20}), o.Heights()) << c.count;
        // The program could adjust every new height.
        EXPECT_FALSE(o.grid.resizes.empty());
    }
}

// Row 10 is added after the fold, so no height was saved for it; expanding gives it the grid's
// default row height while row 9 gets back its saved 20.
TEST(ExpandRows, RowWithNothingRememberedComesBackAtTheDefaultHeight)
{
    Outline o;
    o.expand.SetChildRowCount(0, 5, 0);
    o.expand.CollapseRow(0, 5);
    // A row added to the folded group, hidden by the program.
    o.grid.SetRowCount(11, 0);
    o.grid.SetRowHeight(10, 0);
    o.expand.ExpandRow(0, 5);
    EXPECT_EQ(20, o.grid.RowHeight(9));
    EXPECT_EQ(o.grid.m_GI->m_defRowHeight, o.grid.RowHeight(10));
}

// Each header in the column folds down to the next header or the end; columns -2 and 2 lie outside
// the grid and leave the rows folded.
TEST(ExpandRows, AllInAColumnAndColumnsOutOfRange)
{
    Outline o;
    o.expand.CollapseAllInColumn(0);
    EXPECT_EQ((std::vector<int>{20, 0, 0, 0, 0, 20, 0, 0, 0, 0}), o.Heights());
    o.expand.ExpandAllInColumn(-2);
    o.expand.ExpandAllInColumn(2);
    EXPECT_EQ(0, o.grid.RowHeight(1));
    o.expand.ExpandAllInColumn(0);
    EXPECT_EQ(std::vector<int>(10, 20), o.Heights());

    // The side-heading column holds headers too.
    o.grid.SetCellTypeAt(-1, 7, o.index);
    o.expand.CollapseAllInColumn(-1);
    EXPECT_EQ(0, o.grid.RowHeight(8));
    EXPECT_EQ(0, o.grid.RowHeight(9));
    EXPECT_EQ(20, o.grid.RowHeight(6));
}

TEST(ExpandRows, ExtraDataOfAnotherSizeIsNoRecord)
{
    CUGCell cell;
    // Extra data of another size is not a record, so EnsureCellRecord returns null and leaves it.
    cell.AllocateExtraData(16);
    EXPECT_EQ(nullptr, CUGExpandType::EnsureCellRecord(&cell, 2));
    CUGCell fresh;
    // A fresh cell gets a record that starts expanded, not armed, with the given child count; a
    // later call returns that same record and ignores the new count.
    CUGExpandRecord* record = CUGExpandType::EnsureCellRecord(&fresh, 4);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(4, record->childRowCount);
    EXPECT_EQ(1, record->expanded);
    EXPECT_EQ(0, record->armed);
    EXPECT_EQ(record, CUGExpandType::EnsureCellRecord(&fresh, 9));

    Outline o;
    CUGCell stored;
    o.grid.ReadStoredCell(0, 5, &stored);
    // The header's stored extra data is replaced by a 3-byte block, so collapsing finds no record
    // and no height changes.
    stored.AllocateExtraData(3);
    o.grid.WriteCell(0, 5, &stored);
    o.expand.CollapseRow(0, 5);
    EXPECT_EQ(std::vector<int>(10, 20), o.Heights());
}

// Painting with the current flag arms the header: a caption click toggles only after two current
// paints in a row, and a button click toggles whatever the painting.
TEST(ExpandRows, ButtonClickTogglesAtOnceCaptionOnlyWhenCurrentTwice)
{
    Outline o;
    o.expand.SetChildRowCount(0, 0, 2);
    RECT rect = {0, 0, 75, 20};
    POINT onButton = {6, 6}, onCaption = {50, 10};
    // A memory DC compatible with the screen lets OnDrawCell draw without a window.
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CUGCell cell;
    o.grid.ReadCell(0, 0, &cell);
    auto paint = [&](int current) {
        RECT r = rect;
        o.expand.OnDrawCell(&dc, &r, 0, 0, &cell, 0, current);
    };
    // A caption click on a header that was not current makes it current only.
    paint(0);
    EXPECT_EQ(1, o.expand.OnClick(0, 0, 1, &rect, &onCaption));
    EXPECT_EQ(20, o.grid.RowHeight(1));
    paint(1);
    o.expand.OnClick(0, 0, 1, &rect, &onCaption);
    EXPECT_EQ(20, o.grid.RowHeight(1));
    // Painted current twice: the caption toggles.
    paint(1);
    o.expand.OnClick(0, 0, 1, &rect, &onCaption);
    EXPECT_EQ(0, o.grid.RowHeight(1));
    // The release answers 0 and does not toggle again.
    EXPECT_EQ(0, o.expand.OnClick(0, 0, 0, &rect, &onCaption));

    // The button toggles at once, current or not; the hit box is 11 × 11
    // at d = (20 - 11) / 2 = 4 from the top and left.
    paint(0);
    o.expand.OnClick(0, 0, 1, &rect, &onButton);
    EXPECT_EQ(20, o.grid.RowHeight(1));
    paint(0);
    // x = 15 is one past the box that spans 4 to 14, so this press changes nothing.
    POINT pastButton = {4 + 11, 6};
    o.expand.OnClick(0, 0, 1, &rect, &pastButton);
    EXPECT_EQ(20, o.grid.RowHeight(1));
    // The space bar works on an armed header.
    paint(1);
    paint(1);
    UINT space = ' ';
    EXPECT_EQ(1, o.expand.OnKeyPressed(0, 0, &space));
    EXPECT_EQ(0, o.grid.RowHeight(1));
}

TEST(ExpandRows, ReapplyingHeightsHidesAndShowsTheHeaderRows)
{
    Outline o;
    o.grid.SetRowHeight(5, 27);
    // Passing 0 sets the header rows, 0 and 5, to height 0; passing 1 brings them back with row
    // 5's saved 27.
    o.expand.ReapplyRowHeights(0);
    EXPECT_EQ((std::vector<int>{0, 20, 20, 20, 20, 0, 20, 20, 20, 20}), o.Heights());
    o.expand.ReapplyRowHeights(1);
    EXPECT_EQ((std::vector<int>{20, 20, 20, 20, 20, 27, 20, 20, 20, 20}), o.Heights());
    o.expand.ClearSavedHeights();
    // -1 means no height is saved for the row.
    EXPECT_EQ(-1, o.expand.GetSavedHeight(5));
}

TEST(ExpandRows, RightClickReportsEventZeroWithThePoint)
{
    Outline o;
    RECT rect = {0, 0, 75, 20};
    POINT point = {7, 8};
    // Only the press is reported, as event 0 whose value is the address of the point passed in;
    // the release answers 0 and raises nothing.
    EXPECT_EQ(1, o.expand.OnRightClick(0, 0, 1, &rect, &point));
    EXPECT_EQ(0, o.expand.OnRightClick(0, 0, 0, &rect, &point));
    ASSERT_EQ(1u, o.grid.events.size());
    EXPECT_EQ((Event{o.index, 0, 0, 0, std::to_string(reinterpret_cast<LONG_PTR>(&point))}), o.grid.events[0]);
}
} // namespace
