// The optional types in a grid of a real dialog, driven by the mouse and key
// messages a user's hand gives: what each type tells the grid, in order,
// where the drop-down list opens, and pictures of every type for a person
// to look at (plain, current, pressed and read-only).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TypesWindowFixture.h"

// The single application object MFC expects, so the dialog and its windows can be created inside
// the test process.
CWinApp theTestApp;

namespace
{
using namespace opttest;

// ----------------------------------------------------------- drop grid --

TEST_F(TypesWindow, DropGridSequencesByMouseAndKeys)
{
    const int t = grid.dropGrid;
    // The press point lies 4 pixels in from the cell's right edge and 10 down, which is on the
    // drop button rather than on the text.
    const LPARAM button = FromRight(0, ROW_DROPGRID, 4, 10);
    struct Case
    {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> events;
        std::string text;
    } cases[] = {
        {"button, down, enter",
         [&] {
             // Click posts both button messages; the list then takes the keys directly, so each
             // arrow moves its selection one line from the current "beta".
             Click(button);
             Key(ListCells(), VK_DOWN);
             Key(ListCells(), VK_RETURN);
         },
         {Ev(t, 0, 0, 100, "open"), Ev(t, 0, 0, 102, "beta"), Ev(t, 0, 0, 101)},
         "beta"},
        {"button, down, down, enter",
         [&] {
             Click(button);
             Key(ListCells(), VK_DOWN);
             Key(ListCells(), VK_DOWN);
             Key(ListCells(), VK_RETURN);
         },
         {Ev(t, 0, 0, 100, "open"), Ev(t, 0, 0, 102, "gamma"), Ev(t, 0, 0, 101)},
         "gamma"},
        {"button, escape",
         [&] {
             Click(button);
             Key(ListCells(), VK_DOWN);
             Key(ListCells(), VK_ESCAPE);
         },
         {Ev(t, 0, 0, 100, "open"), Ev(t, 0, 0, 101)},
         "beta"},
        {"enter on the current cell opens it",
         [&] {
             // Enter goes to the grid's own cells with the drop-grid cell current, so no button
             // press is involved. The list therefore opens on its first line and the choice is
             // "alpha".
             grid.GotoCell(0, ROW_DROPGRID);
             Key(VK_RETURN);
             Key(ListCells(), VK_RETURN);
         },
         {Ev(t, 0, 0, 100, "open"), Ev(t, 0, 0, 102, "alpha"), Ev(t, 0, 0, 101)},
         "alpha"},
        {"ctrl and down opens it",
         [&] {
             grid.GotoCell(0, ROW_DROPGRID);
             // Control is held only for the one key and cleared at once, so later keys in this
             // case and in later cases see no modifier.
             grid.heldKeys[VK_CONTROL] = 1;
             Key(VK_DOWN);
             grid.heldKeys.clear();
             Key(ListCells(), VK_ESCAPE);
         },
         {Ev(t, 0, 0, 100, "open"), Ev(t, 0, 0, 101)},
         "beta"},
        {"a double click in the list chooses",
         [&] {
             Click(button);
             RECT r = {};
             // The row-2 rectangle is in the list's own coordinates, so the posted points go to
             // the list window itself rather than to the grid.
             grid.m_dropGrid.GetDropGrid()->GetCellRectangle(0, 2, &r);
             const LPARAM at = MAKELPARAM(r.left + 5, r.top + 5);
             HWND list = ListCells();
             Post(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
             Post(list, WM_LBUTTONUP, 0, at);
             Post(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
             Post(list, WM_LBUTTONUP, 0, at);
         },
         {Ev(t, 0, 0, 100, "open"), Ev(t, 0, 0, 102, "gamma"), Ev(t, 0, 0, 101)},
         "gamma"},
        {"the focus going elsewhere closes it",
         [&] {
             Click(button);
             // Moving the focus to the dialog's OK button must close the list with no key at all;
             // Pump lets the focus messages run before the checks.
             SetFocus(GetDlgItem(dialog, IDOK));
             Pump();
         },
         {Ev(t, 0, 0, 100, "open"), Ev(t, 0, 0, 101)},
         "beta"},
        {"a second press on its button closes it",
         [&] {
             Click(button);
             Click(button);
         },
         {Ev(t, 0, 0, 100, "open"), Ev(t, 0, 0, 101)},
         "beta"},
        {"the grid refuses the choice",
         [&] {
             // The grid turns the choice down. The selection notification is still expected with
             // "gamma", but the cell keeps "beta"; the loop puts the answer back to 1 before the
             // next case.
             grid.answerSelected = 0;
             Click(button);
             Key(ListCells(), VK_DOWN);
             Key(ListCells(), VK_DOWN);
             Key(ListCells(), VK_RETURN);
         },
         {Ev(t, 0, 0, 100, "open"), Ev(t, 0, 0, 102, "gamma"), Ev(t, 0, 0, 101)},
         "beta"},
        {"a read-only cell never gets a choice",
         [&] {
             // Column 1 is the read-only copy. The list opens and closes there, but no selection
             // notification comes and the text stays.
             Click(FromRight(1, ROW_DROPGRID, 4, 10));
             Key(ListCells(), VK_DOWN);
             Key(ListCells(), VK_RETURN);
         },
         {Ev(t, 1, 0, 100, "open"), Ev(t, 1, 0, 101)},
         "beta"},
        {"a click on the text opens nothing", [&] { Click(At(0, ROW_DROPGRID, 10, 10)); }, {}, "beta"},
    };
    // Each case starts from the same state: "beta" in the cell, no events, choices accepted, and
    // focus on the cells with the current cell moved away from the drop-grid row.
    for (const Case& c : cases)
    {
        grid.SetCellText(0, ROW_DROPGRID, "beta");
        grid.events.clear();
        grid.answerSelected = 1;
        grid.GotoCell(0, ROW_PLAIN);
        SetFocus(Cells());
        Pump();
        c.act();
        Pump();
        EXPECT_EQ(c.events, grid.events) << c.what;
        // Chooses column 0 unless the first expected event names another column; it reads the
        // third character, which is the column when the type index has one digit. A case with no
        // events checks column 0.
        EXPECT_EQ(c.text, grid.CellText(c.events.empty() || c.events[0][2] == '0' ? 0 : 1, ROW_DROPGRID)) << c.what;
        // Whatever the route to closing, each case must leave no list grid, no visible popup, no
        // pressed button and no mouse capture.
        EXPECT_EQ(nullptr, grid.m_dropGrid.GetDropGrid()) << c.what;
        EXPECT_FALSE(grid.m_dropGrid.GetPopupWindow()->IsWindowVisible()) << c.what;
        EXPECT_EQ(0, grid.m_dropGrid.IsPressed()) << c.what;
        EXPECT_EQ(nullptr, GetCapture()) << c.what;
    }
}

TEST_F(TypesWindow, DropGridDownAloneMovesAndARefusedOpeningReleasesTheButton)
{
    grid.GotoCell(0, ROW_DROPGRID);
    // Without Control, Down only moves the current row and sends the type nothing.
    Key(VK_DOWN);
    EXPECT_EQ(ROW_DROPGRID + 1, grid.GetCurrentRow());
    EXPECT_TRUE(grid.events.empty());

    // The grid refuses the opening. After the press the button must already be released and
    // nothing shown, and the release adds no second event.
    grid.answerOpening = 0;
    Post(WM_LBUTTONDOWN, MK_LBUTTON, FromRight(0, ROW_DROPGRID, 4, 10));
    EXPECT_EQ(0, grid.m_dropGrid.IsPressed());
    EXPECT_EQ(nullptr, grid.m_dropGrid.GetDropGrid());
    EXPECT_FALSE(grid.m_dropGrid.GetPopupWindow()->IsWindowVisible());
    Post(WM_LBUTTONUP, 0, FromRight(0, ROW_DROPGRID, 4, 10));
    // The refusal still leaves its one opening notification in the record.
    EXPECT_EQ((std::vector<std::string>{Ev(grid.dropGrid, 0, 0, 100, "open")}), grid.events);
    // A later press asks again.
    grid.answerOpening = 1;
    Post(WM_LBUTTONDOWN, MK_LBUTTON, FromRight(0, ROW_DROPGRID, 4, 10));
    EXPECT_TRUE(grid.m_dropGrid.GetPopupWindow()->IsWindowVisible());
    EXPECT_EQ(1, grid.m_dropGrid.IsPressed());
    Post(WM_LBUTTONUP, 0, FromRight(0, ROW_DROPGRID, 4, 10));
    Key(ListCells(), VK_ESCAPE);
    // One opening from the refused press, plus the opening and the closing from the second try.
    EXPECT_EQ(3u, grid.events.size());
}

TEST_F(TypesWindow, DropGridOpensUnderItsCellAndStaysInsideTheGrid)
{
    RECT client = {};
    grid.GetClientRect(&client);
    // The client area in screen coordinates is the bound the popup must stay inside unless the
    // beyond-grid style is set.
    grid.ClientToScreen(&client);
    struct Case
    {
        const char* what;
        int row;
        int style;
        bool movedUp;
    } cases[] = {{"top row", ROW_DROPGRID, 0, false},
                 {"bottom row", ROW_COUNT - 1, 0, true},
                 {"bottom row, allowed beyond the grid", ROW_COUNT - 1, UGCT_DROPGRIDBEYONDGRID, false}};
    for (const Case& c : cases)
    {
        // The style is set per case, so the first case runs with style 0 and the third allows the
        // list to pass the grid's bottom.
        grid.SetCellTypeStyleAt(0, c.row, c.style);
        grid.GotoCell(0, c.row);
        Click(FromRight(0, c.row, 4, 10));
        CWnd* popup = grid.m_dropGrid.GetPopupWindow();
        ASSERT_TRUE(popup->IsWindowVisible()) << c.what;
        RECT shown = {};
        popup->GetWindowRect(&shown);
        RECT cell = CellRect(0, c.row);
        // The cell rectangle is in Cells() coordinates; mapping its two corners to the screen
        // makes it comparable with the popup's window rectangle.
        MapWindowPoints(Cells(), nullptr, reinterpret_cast<POINT*>(&cell), 2);
        // Under the cell's left edge, also with the side heading before it.
        EXPECT_EQ(cell.left, shown.left) << c.what;
        // The popup measures 100 by 100 in every case, so a moved-up popup has its top 100 above
        // the client's bottom edge.
        EXPECT_EQ(100, shown.right - shown.left) << c.what;
        if (c.movedUp)
        {
            // On the last row there is no room below, so the popup sits up against the grid's
            // bottom instead of under the cell.
            EXPECT_EQ(client.bottom, shown.bottom) << c.what;
            EXPECT_EQ(100, shown.bottom - shown.top) << c.what;
        }
        else
        {
            EXPECT_EQ(cell.bottom, shown.top) << c.what;
            EXPECT_EQ(cell.bottom + 100, shown.bottom) << c.what;
        }
        if (c.row == ROW_DROPGRID)
        {
            // Only the top-row case is photographed, once the list and the still-pressed button
            // have painted.
            Paint();
            afxtest::CaptureWindow(popup->GetSafeHwnd()).Save("dropgrid-open-list");
            Picture("dropgrid-pressed");
        }
        // Escape closes the list so the next case starts with no popup.
        Key(ListCells(), VK_ESCAPE);
    }
}

// ------------------------------------------- ellipsis, spin, radio, slider --

TEST_F(TypesWindow, ButtonTypesTellTheGridByMouse)
{
    const int e = grid.ellipsis, s = grid.spin;
    const LPARAM ellipsisButton = FromRight(0, ROW_ELLIPSIS, 4, 10);
    // Both points are 4 pixels in from the right. Rows 4 and 17 fall in the upper and the lower
    // half of the spin button, which send 16 and 17.
    const LPARAM upper = FromRight(0, ROW_SPIN, 4, 4);
    const LPARAM lower = FromRight(0, ROW_SPIN, 4, 17);
    struct Case
    {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> events;
    } cases[] = {
        {"ellipsis click", [&] { Click(ellipsisButton); }, {Ev(e, 0, 1, 100)}},
        {"ellipsis released after moving off",
         [&] {
             // A press on the button and a release away from it must send nothing.
             Post(WM_LBUTTONDOWN, MK_LBUTTON, ellipsisButton);
             Post(WM_MOUSEMOVE, MK_LBUTTON, At(0, ROW_ELLIPSIS, 20, 10));
             Post(WM_LBUTTONUP, 0, At(0, ROW_ELLIPSIS, 20, 10));
         },
         {}},
        {"ellipsis moved off and back",
         [&] {
             Post(WM_LBUTTONDOWN, MK_LBUTTON, ellipsisButton);
             // Leaving and coming back before release counts as one click, even though the pointer
             // passed over another cell.
             Post(WM_MOUSEMOVE, MK_LBUTTON, At(2, ROW_PLAIN, 20, 10));
             Post(WM_MOUSEMOVE, MK_LBUTTON, ellipsisButton);
             Post(WM_LBUTTONUP, 0, ellipsisButton);
         },
         {Ev(e, 0, 1, 100)}},
        {"ellipsis double click",
         [&] {
             Click(ellipsisButton);
             // On the ellipsis the double click adds no second event, so only the first click's
             // event is expected.
             Post(WM_LBUTTONDBLCLK, MK_LBUTTON, ellipsisButton);
             Post(WM_LBUTTONUP, 0, ellipsisButton);
         },
         {Ev(e, 0, 1, 100)}},
        {"ellipsis text", [&] { Click(At(0, ROW_ELLIPSIS, 10, 10)); }, {}},
        {"spin up", [&] { Click(upper); }, {Ev(s, 0, 2, 16)}},
        {"spin down", [&] { Click(lower); }, {Ev(s, 0, 2, 17)}},
        {"spin held and moved",
         [&] {
             // The spin notifies once on press with the part first pressed; moving onto the lower
             // part while held adds nothing.
             Post(WM_LBUTTONDOWN, MK_LBUTTON, upper);
             Post(WM_MOUSEMOVE, MK_LBUTTON, upper);
             Post(WM_MOUSEMOVE, MK_LBUTTON, lower);
             Post(WM_LBUTTONUP, 0, lower);
         },
         {Ev(s, 0, 2, 16)}},
        {"spin double click",
         [&] {
             // Unlike the ellipsis, the spin's double click counts as a second press of the same
             // part.
             Click(lower);
             Post(WM_LBUTTONDBLCLK, MK_LBUTTON, lower);
             Post(WM_LBUTTONUP, 0, lower);
         },
         {Ev(s, 0, 2, 17), Ev(s, 0, 2, 17)}},
    };
    for (const Case& c : cases)
    {
        grid.events.clear();
        c.act();
        EXPECT_EQ(c.events, grid.events) << c.what;
        // Every case must end with both buttons released and no capture, whatever the pointer did.
        EXPECT_EQ(0, grid.m_ellipsis.IsPressed()) << c.what;
        EXPECT_EQ(0, grid.m_spin.GetPressedPart()) << c.what;
        EXPECT_EQ(nullptr, GetCapture()) << c.what;
    }
}

TEST_F(TypesWindow, RadioBySpaceAndClicksSliderByDragging)
{
    const int r = grid.radio, sl = grid.slider;
    HDC dc = GetDC(grid.m_hWnd);
    // Measures "X" in the grid's default font: its height h is taken as the height of one radio
    // option line.
    HGDIOBJ old = SelectObject(dc, grid.m_GI->m_defFont->GetSafeHandle());
    SIZE x = {};
    GetTextExtentPoint32A(dc, "X", 1, &x);
    SelectObject(dc, old);
    ReleaseDC(grid.m_hWnd, dc);
    const int h = x.cy;
    // The slider cell is 140 wide; its inside 139 and its track 133 long.
    const RECT slider = CellRect(0, ROW_SLIDER);
    // Worked for the 140-wide cell: 139 - 6 gives 133. The thumb for the value 40 then stands at 3
    // + 133 * 40 / 100 = 3 + 53 = 56.
    const int track = (slider.right - slider.left - 1) - 6;
    const int thumb = 3 + track * 40 / 100;
    struct Case
    {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> events;
        double radio;
        std::string slider;
    } cases[] = {
        {"radio second line", [&] { Click(At(0, ROW_RADIO, 30, h + h / 2)); }, {Ev(r, 0, 3, 100, "1")}, 1, "40"},
        {"space to the third", [&] { Key(VK_SPACE); }, {Ev(r, 0, 3, 100, "2")}, 2, "40"},
        {"space wraps", [&] { Key(VK_SPACE); }, {Ev(r, 0, 3, 100, "0")}, 0, "40"},
        {"below the options", [&] { Click(At(0, ROW_RADIO, 30, 3 * h + 1)); }, {}, 0, "40"},
        {"read-only radio", [&] { Click(At(1, ROW_RADIO, 30, h + 1)); }, {}, 0, "40"},
        {"slider dragged far left and right",
         [&] {
             // Dragging far past either end clamps the value, so exactly 0 and then 100 are sent;
             // the pointer's move in y does not matter.
             Post(WM_LBUTTONDOWN, MK_LBUTTON, At(0, ROW_SLIDER, thumb, 10));
             Post(WM_MOUSEMOVE, MK_LBUTTON, At(0, ROW_SLIDER, -300, 10));
             Post(WM_MOUSEMOVE, MK_LBUTTON, At(0, ROW_SLIDER, 900, 12));
             Post(WM_LBUTTONUP, 0, At(0, ROW_SLIDER, 900, 12));
         },
         {Ev(sl, 0, 4, 100, "0"), Ev(sl, 0, 4, 100, "100")},
         0,
         "100"},
        {"slider pressed off the thumb",
         [&] {
             // At x = 20 the press is off the thumb at 56, so the later move drags nothing.
             Post(WM_LBUTTONDOWN, MK_LBUTTON, At(0, ROW_SLIDER, 20, 10));
             Post(WM_MOUSEMOVE, MK_LBUTTON, At(0, ROW_SLIDER, 30, 10));
             Post(WM_LBUTTONUP, 0, At(0, ROW_SLIDER, 30, 10));
         },
         {},
         0,
         "100"},
    };
    // The cases run in order and share state: the Space cases act on the radio cell made current
    // here, and each expected value follows from the case before.
    grid.GotoCell(0, ROW_RADIO);
    for (const Case& c : cases)
    {
        grid.events.clear();
        c.act();
        EXPECT_EQ(c.events, grid.events) << c.what;
        EXPECT_EQ(c.radio, grid.Number(0, ROW_RADIO)) << c.what;
        // Only the leading digits are compared, so any text the slider adds after its number is
        // ignored.
        EXPECT_EQ(c.slider, grid.CellText(0, ROW_SLIDER).substr(0, c.slider.size())) << c.what;
        // Turns the expected slider text into its number: "100" gives 100, "40" gives 40.
        EXPECT_EQ(100.0 * (c.slider == "100") + 40.0 * (c.slider == "40"), grid.Number(0, ROW_SLIDER)) << c.what;
    }
}

// ------------------------------------------------------------ pictures --

TEST_F(TypesWindow, PicturesOfEveryTypePlainCurrentPressedAndReadOnly)
{
    // The pixels of one cell in a picture of the grid window.
    auto Cell = [this](const afxtest::Picture& picture, int column, int row) {
        // The cell rectangle is mapped from Cells() coordinates to the screen and then shifted by
        // the grid window's origin, so x and y index the picture of the whole grid window.
        RECT cell = CellRect(column, row);
        ::MapWindowPoints(Cells(), nullptr, reinterpret_cast<POINT*>(&cell), 2);
        RECT window = {};
        ::GetWindowRect(grid.m_hWnd, &window);
        std::vector<uint32_t> pixels;
        for (int y = cell.top - window.top; y < cell.bottom - window.top; ++y)
            for (int x = cell.left - window.left; x < cell.right - window.left; ++x)
                pixels.push_back(picture.At(x, y));
        return pixels;
    };
    // The whole sample: column 0 plain, 1 read-only, 2 button on the current cell only.
    const afxtest::Picture plain = Picture("optional-types-plain");
    struct Shot
    {
        const char* name;
        int row;
        LPARAM press;
        bool shows; // the press changes the picture
    } shots[] = {
        {"ellipsis", ROW_ELLIPSIS, FromRight(0, ROW_ELLIPSIS, 4, 10), true},
        {"spin", ROW_SPIN, FromRight(0, ROW_SPIN, 4, 4), true},
        {"radio", ROW_RADIO, At(0, ROW_RADIO, 20, 20), true},
        // on the thumb, where the slider already stands
        {"slider", ROW_SLIDER, At(0, ROW_SLIDER, 3 + 133 * 40 / 100, 10), false},
    };
    for (const Shot& s : shots)
    {
        grid.GotoCell(0, s.row);
        const afxtest::Picture current = Picture(std::string("optional-") + s.name + "-current");
        Post(WM_LBUTTONDOWN, MK_LBUTTON, s.press);
        const afxtest::Picture pressed = Picture(std::string("optional-") + s.name + "-pressed");
        Post(WM_LBUTTONUP, 0, s.press);
        // The test holds only where a press is expected to redraw; for the slider the two pictures
        // must be equal.
        EXPECT_EQ(s.shows, current.pixels != pressed.pixels) << s.name;
    }
    // The buttons of column 2 show on its current cells only.
    grid.GotoCell(2, ROW_ELLIPSIS);
    const afxtest::Picture buttonShown = Picture("optional-button-on-current-only");
    EXPECT_NE(Cell(plain, 2, ROW_ELLIPSIS), Cell(buttonShown, 2, ROW_ELLIPSIS));
    // A column squeezed to nothing draws without trouble, and the others stay.
    grid.SetColumnWidth(1, 0);
    const afxtest::Picture squeezed = Picture("optional-types-zero-width");
    EXPECT_EQ(plain.width, squeezed.width);
    EXPECT_NE(buttonShown.pixels, squeezed.pixels);
}
} // namespace
