// The ellipsis and spin button types: what their presses, releases, double
// clicks and pointer moves tell the grid, and how they draw, checked by
// where pixels of which colour land.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DrawCanvas.h"
#include "OptionalTestGrid.h"
#include "UGCTDateTimePicker.h"
#include "UGCTDropGrid.h"
#include "UGEllipsisType.h"
#include "UGSpinButtonType.h"

namespace
{
// MFC expects one application object, and this global is constructed before any test runs.
CWinApp theTestApp;

using drawtest::Canvas;
using drawtest::InkBox;
using opttest::Ev;
using opttest::RecordingGrid;

// DrawGrid makes these the cells' default colours, so text ink and fill can be told apart from
// black button marks and the button face.
const COLORREF kFill = RGB(255, 255, 200);
const COLORREF kInk = RGB(0, 0, 160);
const COLORREF kBlack = RGB(0, 0, 0);
// The on-screen width every test expects of a cell's button, taken from the system's vertical
// scroll bar width.
const int kWidth = GetSystemMetrics(SM_CXVSCROLL);

// One input of a sequence given to a type's slots, and what it answers.
struct Input
{
    enum Kind
    {
        Press,
        Release,
        DoubleClick,
        Move, // with the left button down
        Hover // without
    } kind;
    // Client coordinates of the input, and the value the slot is expected to return.
    int x, y;
    int answer;
};

// Feeds the inputs to cell (1, 2) of 120 by 20 at (100, 40).
void Feed(CUGCellType* type, const std::vector<Input>& inputs, const std::string& what)
{
    // The cell spans x 100 to 220 and y 40 to 60, so the button column sits just left of x 220.
    RECT rect = {100, 40, 220, 60};
    for (size_t i = 0; i < inputs.size(); ++i)
    {
        const Input& in = inputs[i];
        POINT point = {in.x, in.y};
        // Starts at -1 so an input whose kind no case handles fails its check.
        int answer = -1;
        switch (in.kind)
        {
        case Input::Press:
            // OnClick's third argument is 1 for a press and 0 for a release.
            answer = type->OnClick(1, 2, 1, &rect, &point);
            break;
        case Input::Release:
            answer = type->OnClick(1, 2, 0, &rect, &point);
            break;
        case Input::DoubleClick:
            answer = type->OnDoubleClick(1, 2, &rect, &point);
            break;
        case Input::Move:
            // MK_LBUTTON is the only difference between Move and Hover.
            answer = type->OnPointerMove(1, 2, &point, MK_LBUTTON);
            break;
        case Input::Hover:
            answer = type->OnPointerMove(1, 2, &point, 0);
            break;
        }
        // The failure message names the case and the input's position in it.
        EXPECT_EQ(in.answer, answer) << what << ", input " << i;
    }
}

// A type whose printing scale a test sets, as a print job does.
template <typename Type>
class Printed : public Type
{
public:
    // The scale is reached through this-> because it belongs to a dependent base class, whose
    // names a template does not see unqualified.
    void SetScale(double scale) { this->m_printScale = scale; }
};

// ----------------------------------------------------------- ellipsis --

TEST(EllipsisInput, ReleaseOverTheButtonIsTheOnlyClick)
{
    // The middle of the button column: with kWidth 17 it is 220 - 8 = 212.
    const int onButton = 220 - kWidth / 2;
    struct Case
    {
        const char* what;
        std::vector<Input> inputs;
        // How many click messages the grid should record.
        int messages;
        // What IsPressed should return after the last input.
        int pressedAfter;
    } cases[] = {
        {"press and release on the button", {{Input::Press, onButton, 50, 1}, {Input::Release, onButton, 50, 1}}, 1, 0},
        {"moved off and released off",
         {{Input::Press, onButton, 50, 1}, {Input::Move, 150, 50, 0}, {Input::Release, 150, 50, 0}},
         0,
         0},
        {"moved off and back before the release",
         {{Input::Press, onButton, 50, 1},
          {Input::Move, 150, 50, 0},
          {Input::Move, onButton, 45, 1},
          {Input::Release, onButton, 45, 1}},
         1,
         0},
        // The button's edges count as on it.
        {"released on the button's edge",
         {{Input::Press, onButton, 50, 1}, {Input::Move, 220, 60, 1}, {Input::Release, 220, 60, 1}},
         1,
         0},
        // A release elsewhere with no move before it is still no click.
        {"released elsewhere without a move", {{Input::Press, onButton, 50, 1}, {Input::Release, 120, 50, 1}}, 0, 0},
        {"press on the text", {{Input::Press, 150, 50, 0}, {Input::Release, 150, 50, 0}}, 0, 0},
        {"pressed, still held", {{Input::Press, onButton, 50, 1}, {Input::Move, onButton, 52, 1}}, 0, 1},
        // The double click's own press does nothing more.
        {"double click",
         {{Input::Press, onButton, 50, 1},
          {Input::Release, onButton, 50, 1},
          {Input::DoubleClick, onButton, 50, 1},
          {Input::Release, onButton, 50, 0}},
         1,
         0},
        {"moves without a press", {{Input::Move, onButton, 50, 0}, {Input::Hover, onButton, 50, 0}}, 0, 0},
    };
    // A fresh grid and type for each case, so press state from one case never carries into the
    // next.
    for (const Case& c : cases)
    {
        RecordingGrid grid;
        CUGEllipsisType type;
        const int index = grid.RegisterCellType(&type);
        Feed(&type, c.inputs, c.what);
        // Each click is expected to reach the grid as message 100 for cell (1, 2) under the type's
        // own index.
        EXPECT_EQ(std::vector<std::string>(c.messages, Ev(index, 1, 2, 100)), grid.events) << c.what;
        EXPECT_EQ(c.pressedAfter, type.IsPressed()) << c.what;
    }
}

TEST(EllipsisInput, EditorAndBestSizeLeaveRoomForTheButton)
{
    CUGEllipsisType type;
    RECT editor = {10, 0, 200, 20};
    // The ellipsis answers 0 but still narrows the editor: with kWidth 17 the right edge moves
    // from 200 to 182.
    EXPECT_EQ(0, type.ShrinkEditRect(&editor));
    EXPECT_EQ(200 - kWidth - 1, editor.right);

    Canvas canvas(10, 10);
    // Once with no style and once with the button drawn on the current cell only.
    for (int style : {0, static_cast<int>(UGCT_BUTTONONCURRENTONLY)})
    {
        CUGCell cell;
        cell.SetString("abc");
        if (style)
            cell.SetCellTypeStyle(style);
        SIZE plain = {75, 20}, sized = {75, 20};
        // A temporary base CUGCellType measures the same cell as a plain one, giving the baseline
        // width.
        CUGCellType().MeasureBestSize(&canvas.dc, &plain, &cell);
        type.MeasureBestSize(&canvas.dc, &sized, &cell);
        // A plain width of 30 with kWidth 17 must give 47 without the style, and 30 with it.
        EXPECT_EQ(plain.cx + (style ? 0 : kWidth), sized.cx) << style;
    }
    EXPECT_STREQ("Ellipsis Text", type.GetTypeName());
}

// --------------------------------------------------------------- spin --

TEST(SpinInput, EachPressOfAHalfTellsOnce)
{
    const int onButton = 220 - kWidth / 2;
    struct Case
    {
        const char* what;
        std::vector<Input> inputs;
        // The messages the grid should record in order; in these cases the upper half sends 16 and
        // the lower half 17.
        std::vector<int> messages;
        // GetPressedPart afterwards: the cases show 0 for none, 1 for the upper half and 2 for the
        // lower.
        int partAfter;
    } cases[] = {
        {"upper half", {{Input::Press, onButton, 44, 1}, {Input::Release, onButton, 44, 1}}, {16}, 0},
        {"lower half", {{Input::Press, onButton, 56, 1}, {Input::Release, onButton, 56, 1}}, {17}, 0},
        // The middle line belongs to the lower half.
        {"middle", {{Input::Press, onButton, 50, 1}}, {17}, 2},
        {"held and moved within",
         {{Input::Press, onButton, 42, 1}, {Input::Move, onButton, 45, 0}, {Input::Move, onButton + 1, 41, 0}},
         {16},
         1},
        {"double click",
         {{Input::Press, onButton, 44, 1},
          {Input::Release, onButton, 44, 1},
          {Input::DoubleClick, onButton, 44, 1},
          {Input::Release, onButton, 44, 1}},
         {16, 16},
         0},
        {"press on the text", {{Input::Press, 150, 44, 0}, {Input::Release, 150, 44, 0}}, {}, 0},
        {"release with nothing pressed", {{Input::Release, onButton, 44, 0}}, {}, 0},
    };
    // Fresh objects per case, as in the ellipsis test.
    for (const Case& c : cases)
    {
        RecordingGrid grid;
        CUGSpinButtonType type;
        const int index = grid.RegisterCellType(&type);
        Feed(&type, c.inputs, c.what);
        std::vector<std::string> expected;
        for (int m : c.messages)
            expected.push_back(Ev(index, 1, 2, m));
        EXPECT_EQ(expected, grid.events) << c.what;
        EXPECT_EQ(c.partAfter, type.GetPressedPart()) << c.what;
    }
}

// One grid and type serve every step, so each step starts from the state the previous one left.
TEST(SpinInput, LeavingThePressedHalfRaisesItAndComingBackPressesIt)
{
    const int onButton = 220 - kWidth / 2;
    RecordingGrid grid;
    CUGSpinButtonType type;
    grid.RegisterCellType(&type);
    struct Step
    {
        const char* what;
        Input input;
        // Expected IsUpPressed and IsDownPressed after the step.
        int up, down;
    } steps[] = {
        {"press lower", {Input::Press, onButton, 55, 1}, 0, 1},
        {"onto the upper half", {Input::Move, onButton, 44, 0}, 0, 0},
        {"back on the lower", {Input::Move, onButton, 58, 0}, 0, 1},
        {"off the cell", {Input::Move, 300, 58, 0}, 0, 0},
        {"back again", {Input::Move, onButton, 52, 0}, 0, 1},
        {"button no longer down", {Input::Hover, onButton, 52, 0}, 0, 0},
        {"released", {Input::Release, onButton, 52, 0}, 0, 0},
        // A later drag over the half without a press of its own leaves it up.
        {"dragged over after the release", {Input::Move, onButton, 55, 0}, 0, 0},
    };
    for (const Step& s : steps)
    {
        // Each step feeds a single input, so the answer check and both state checks run after
        // every move.
        Feed(&type, {s.input}, s.what);
        EXPECT_EQ(s.up, type.IsUpPressed()) << s.what;
        EXPECT_EQ(s.down, type.IsDownPressed()) << s.what;
    }
    // Only the press told the grid.
    EXPECT_EQ(1u, grid.events.size());
    RECT editor = {0, 0, 100, 20};
    // Unlike the ellipsis, the spin type answers 1, though it narrows the editor by the same
    // kWidth + 1.
    EXPECT_EQ(1, type.ShrinkEditRect(&editor));
    EXPECT_EQ(100 - kWidth - 1, editor.right);
}

// ------------------------------------------------------------ drawing --

// A grid of one 120-wide column whose cells are drawn at the canvas's top left.
class DrawGrid : public RecordingGrid
{
public:
    // The defaults go to both the grid and column 0, so cells read during Draw carry kInk on
    // kFill.
    DrawGrid() : RecordingGrid(2, 4)
    {
        SetColumnWidth(0, 120);
        CUGCell defaults;
        GetGridDefaultCell(&defaults);
        defaults.SetForeColor(kInk);
        defaults.SetFillColor(kFill);
        SetGridDefaultCell(&defaults);
        SetColumnDefaultCell(0, &defaults);
    }
    // Sets the row to the drawn height, reads the cell through ReadCell and draws it into a
    // rectangle at the canvas's origin, passing current as OnDrawCell's last argument.
    void Draw(CDC& dc, CUGCellType* type, int row, int height, int current = 0, int width = 120)
    {
        SetRowHeight(row, height);
        RECT rect = {0, 0, width, height};
        CUGCell cell;
        ReadCell(0, row, &cell);
        type->OnDrawCell(&dc, &rect, 0, row, &cell, 0, current);
    }
};

COLORREF Face()
{
    // Only the low 24 bits are kept, so the value compares directly with picture colours.
    return GetSysColor(COLOR_BTNFACE) & 0xFFFFFF;
}

TEST(EllipsisDrawing, ButtonDotsAndTextBesideIt)
{
    Canvas canvas(130, 30);
    DrawGrid grid;
    CUGEllipsisType type;
    grid.RegisterCellType(&type);
    grid.SetCellText(0, 0, "Wybierz");
    grid.Draw(canvas.dc, &type, 0, 20);
    const auto picture = canvas.Picture();
    picture.Save("ellipsis-cell");
    // The grid lines take the last column and row: the button ends at 119.
    const RECT button = {119 - kWidth, 0, 119, 19};
    // The button has kWidth * 19 pixels, so face colour must cover more than about half of them.
    EXPECT_GT(picture.Count(afxtest::Rgb(Face()), button), kWidth * 10);
    // Three dots of two pixels, three apart, centred, a quarter above the bottom.
    const RECT dots = InkBox(picture, kBlack, button);
    // The dots span 7 pixels, centred in the button: with kWidth 17 they start 5 pixels in.
    // Vertically 19 / 4 * 3 is 12 in integer arithmetic, so the dots fill rows 12 and 13.
    const int x0 = button.left + (kWidth - 7) / 2;
    EXPECT_EQ(drawtest::Text({x0, 19 / 4 * 3, x0 + 7, 19 / 4 * 3 + 2}), drawtest::Text(dots));
    // Exactly the six dot pixels are black anywhere in the button.
    EXPECT_EQ(6, picture.Count(0, button));
    // The text stays left of the button.
    const RECT ink = InkBox(picture, kInk, {0, 0, 130, 30});
    EXPECT_GT(ink.right, ink.left);
    EXPECT_LT(ink.right, button.left);
}

TEST(EllipsisDrawing, ButtonOnCurrentOnlyAndPressedLook)
{
    const COLORREF dark = GetSysColor(COLOR_BTNSHADOW) & 0xFFFFFF;
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT) & 0xFFFFFF;
    struct Case
    {
        const char* what;
        int style, current;
        bool pressed;
        bool button;
        // The expected colour at the button's left edge: the highlight when raised, the shadow
        // when pressed.
        COLORREF topLeft;
    } cases[] = {
        {"plain", 0, 0, false, true, light},
        {"current only, not current", UGCT_BUTTONONCURRENTONLY, 0, false, false, 0},
        {"current only, current", UGCT_BUTTONONCURRENTONLY, 1, false, true, light},
        {"pressed, current", 0, 1, true, true, dark},
        // The pressed look belongs to the current cell.
        {"pressed, not current", 0, 0, true, true, light},
    };
    for (const Case& c : cases)
    {
        Canvas canvas(130, 30);
        DrawGrid grid;
        CUGEllipsisType type;
        grid.RegisterCellType(&type);
        grid.SetCellText(0, 0, "x");
        if (c.style)
            grid.SetCellTypeStyleAt(0, 0, c.style);
        if (c.pressed)
        {
            RECT rect = {0, 0, 120, 20};
            POINT point = {115, 10};
            // x 115 falls in the button column of the 120-wide cell, so the press leaves the type
            // pressed.
            type.OnClick(0, 0, 1, &rect, &point);
        }
        grid.Draw(canvas.dc, &type, 0, 20, c.current);
        const auto picture = canvas.Picture();
        const RECT button = {119 - kWidth, 0, 119, 19};
        // The button exists only where face colour shows in its column.
        EXPECT_EQ(c.button, picture.Count(afxtest::Rgb(Face()), button) > 0) << c.what;
        if (c.button)
        {
            EXPECT_EQ(afxtest::Rgb(c.topLeft), picture.At(button.left, 10)) << c.what;
        }
    }
}

TEST(SpinDrawing, ArrowsOnlyWhenTheCellIsTallerThanNine)
{
    // Heights on both sides of the threshold of 9.
    for (int height : {20, 10, 9, 6})
    {
        Canvas canvas(130, 30);
        DrawGrid grid;
        CUGSpinButtonType type;
        grid.RegisterCellType(&type);
        grid.Draw(canvas.dc, &type, 0, height);
        const auto picture = canvas.Picture();
        if (height == 20)
            picture.Save("spin-cell");
        // The bottom row, height - 1, is taken by the grid line.
        const RECT buttons = {119 - kWidth, 0, 119, height - 1};
        EXPECT_GT(picture.Count(afxtest::Rgb(Face()), buttons), 0) << height;
        const int black = picture.Count(0, buttons);
        // Two arrows of 1 + 3 + 5 pixels give 18 black pixels; at height 9 or less there are none.
        EXPECT_EQ(height > 9 ? 18 : 0, black) << height;
        if (height != 20)
            continue;
        // Up: 1, 3, 5 in the upper half; down: 5, 3, 1 in the lower.
        const int middle = (height - 1) / 2;
        const RECT up = InkBox(picture, kBlack, {buttons.left, 0, buttons.right, middle});
        const RECT down = InkBox(picture, kBlack, {buttons.left, middle, buttons.right, buttons.bottom});
        const int x0 = buttons.left + (kWidth - 5) / 2;
        // The up arrow is 5 wide, and (9 - 3) / 2 puts its three rows at 3 to 5.
        EXPECT_EQ(drawtest::Text({x0, (middle - 3) / 2, x0 + 5, (middle - 3) / 2 + 3}), drawtest::Text(up));
        // The up arrow's top row holds only its one-pixel tip.
        EXPECT_EQ(1, picture.Count(0, {buttons.left, up.top, buttons.right, up.top + 1}));
        const int lowerHeight = buttons.bottom - middle;
        // The lower half is 19 - 9 = 10 rows, so the down arrow starts at 9 + 3 + 1 = 13.
        const int downTop = middle + (lowerHeight - 3) / 2 + 1;
        EXPECT_EQ(drawtest::Text({x0, downTop, x0 + 5, downTop + 3}), drawtest::Text(down));
        // The down arrow's top row is its five-pixel base.
        EXPECT_EQ(5, picture.Count(0, {buttons.left, down.top, buttons.right, down.top + 1}));
    }
}

TEST(ButtonDrawing, PrintedButtonsGrowWithTheScaleButTheDatePickers)
{
    // Printed at twice the size: the button column is two button widths,
    // inset by two pixels; the date picker's keeps its screen width.
    struct Case
    {
        const char* what;
        std::function<CUGCellType*()> make;
        int width; // of the button on paper
        int inset;
    } cases[] = {
        {"ellipsis",
         [] {
             auto* t = new Printed<CUGEllipsisType>;
             t->SetScale(2.0);
             return t;
         },
         2 * kWidth, 2},
        {"spin",
         [] {
             auto* t = new Printed<CUGSpinButtonType>;
             t->SetScale(2.0);
             return t;
         },
         2 * kWidth, 2},
        {"drop grid",
         [] {
             auto* t = new Printed<CUGCTDropGrid>;
             t->SetScale(2.0);
             return t;
         },
         2 * kWidth, 2},
        {"date picker",
         [] {
             auto* t = new Printed<CUGCTDateTimePicker>;
             t->SetScale(2.0);
             return t;
         },
         kWidth, 0},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<CUGCellType> type(c.make());
        Canvas canvas(300, 60);
        // Printing is switched on only for the draw and reset before the picture is taken.
        canvas.dc.m_bPrinting = TRUE;
        DrawGrid grid;
        grid.RegisterCellType(type.get());
        grid.SetColumnWidth(0, 240);
        grid.Draw(canvas.dc, type.get(), 0, 40, 0, 240);
        canvas.dc.m_bPrinting = FALSE;
        const auto picture = canvas.Picture();
        picture.Save(std::string("printed-") + c.what);
        // The button ends the inset before the cell's right (239); its frame
        // is one pixel.
        const int right = 239 - c.inset, left = 239 - c.width + c.inset;
        const uint32_t face = afxtest::Rgb(Face());
        // Just inside both ends the face shows; at the right end and 4 pixels left of the left end
        // it does not.
        EXPECT_EQ(face, picture.At(left + 3, 10)) << c.what;
        EXPECT_EQ(face, picture.At(right - 2, 10)) << c.what;
        EXPECT_NE(face, picture.At(right, 10)) << c.what;
        EXPECT_NE(face, picture.At(left - 4, 10)) << c.what;
    }
}

TEST(DropButtonDrawing, ArrowsPlainEngravedAndOnPaper)
{
    struct Case
    {
        const char* what;
        bool readOnly, printing;
        COLORREF ink;
        int inkPixels;
    } cases[] = {
        {"plain", false, false, kBlack, 9},
        {"read-only", true, false, RGB(128, 128, 128), 9},
        {"printed", false, true, kBlack, 0},
    };
    for (const Case& c : cases)
    {
        Canvas canvas(130, 30);
        DrawGrid grid;
        Printed<CUGCTDropGrid> type;
        // Scale 1.0 keeps the printed case the same size as on screen.
        type.SetScale(1.0);
        grid.RegisterCellType(&type);
        if (c.readOnly)
            grid.SetReadOnly(0, 0);
        canvas.dc.m_bPrinting = c.printing ? TRUE : FALSE;
        grid.Draw(canvas.dc, &type, 0, 20);
        canvas.dc.m_bPrinting = FALSE;
        const auto picture = canvas.Picture();
        const RECT button = {119 - kWidth, 0, 119, 19};
        const RECT ink = InkBox(picture, c.ink, button);
        if (c.printing)
        {
            // A filled triangle and a line along the button's top.
            EXPECT_GT(picture.Count(0, button), kWidth) << c.what;
            continue;
        }
        // An arrow of 5 + 3 + 1 pixels in the case's ink.
        EXPECT_EQ(c.inkPixels, picture.Count(afxtest::Rgb(c.ink), button)) << c.what;
        // The arrow is centred: y0 = (19 - 3) / 2 = 8, so it fills rows 8 to 10.
        const int x0 = button.left + (kWidth - 5) / 2, y0 = (19 - 3) / 2;
        EXPECT_EQ(drawtest::Text({x0, y0, x0 + 5, y0 + 3}), drawtest::Text(ink)) << c.what;
        // Engraved: white strokes beside the grey ones.
        EXPECT_EQ(c.readOnly, picture.Count(0xFFFFFF, {x0 + 3, y0, x0 + 7, y0 + 4}) > 0) << c.what;
    }
}

TEST(DatePickerDrawing, PlaceholderTextIsGreyAndTheButtonFollowsTheStyle)
{
    struct Case
    {
        const char* what;
        // A nonzero user value should make the text draw grey rather than in kInk.
        int userValue;
        int style;
        int current;
        bool button;
    } cases[] = {
        {"a date", 0, 0, 0, true},
        {"a placeholder", 1, 0, 0, true},
        {"button on the current cell only", 1, UGCT_BUTTONONCURRENTONLY, 0, false},
        {"the current one", 0, UGCT_BUTTONONCURRENTONLY, 1, true},
    };
    const COLORREF grey = GetSysColor(COLOR_GRAYTEXT) & 0xFFFFFF;
    for (const Case& c : cases)
    {
        Canvas canvas(130, 30);
        DrawGrid grid;
        CUGCTDateTimePicker type;
        grid.RegisterCellType(&type);
        grid.SetCellText(0, 0, "dd.mm.rrrr");
        if (c.style)
            grid.SetCellTypeStyleAt(0, 0, c.style);
        if (c.userValue)
        {
            CUGCell cell;
            // The stored cell is changed and written back, as in AllTypesGrid's SetReadOnly.
            grid.ReadStoredCell(0, 0, &cell);
            cell.SetUserValue(c.userValue);
            grid.WriteCell(0, 0, &cell);
        }
        grid.Draw(canvas.dc, &type, 0, 20, c.current);
        const auto picture = canvas.Picture();
        // The text area is everything left of the button.
        const RECT text = {0, 0, 119 - kWidth, 19};
        EXPECT_EQ(c.userValue != 0, picture.Count(afxtest::Rgb(grey), text) > 0) << c.what;
        EXPECT_EQ(c.userValue == 0, picture.Count(afxtest::Rgb(kInk), text) > 0) << c.what;
        EXPECT_EQ(c.button, picture.Count(afxtest::Rgb(Face()), {119 - kWidth, 0, 119, 19}) > 0) << c.what;
        // The drawing leaves the cell's colours as they were.
        CUGCell after;
        grid.ReadCell(0, 0, &after);
        EXPECT_EQ(kInk, after.GetForeColor()) << c.what;
    }
    CUGCTDateTimePicker type;
    RECT editor = {0, 0, 100, 20};
    // The date picker answers 1 and the drop grid 0, yet both narrow the editor by kWidth + 1.
    EXPECT_EQ(1, type.ShrinkEditRect(&editor));
    EXPECT_EQ(100 - kWidth - 1, editor.right);
    CUGCTDropGrid drop;
    editor = {0, 0, 100, 20};
    EXPECT_EQ(0, drop.ShrinkEditRect(&editor));
    EXPECT_EQ(100 - kWidth - 1, editor.right);
    // 13 is the Enter character. The drop grid answers 1 for it and 0 for 'a'; the date picker
    // answers 1 for Enter.
    UINT enter = 13, other = 'a';
    EXPECT_EQ(1, drop.OnCharTyped(0, 0, &enter));
    EXPECT_EQ(0, drop.OnCharTyped(0, 0, &other));
    EXPECT_EQ(1, type.OnCharTyped(0, 0, &enter));
}

TEST(ButtonDrawing, BestSizeAddsTheButtonUnlessOnTheCurrentCellOnly)
{
    Canvas canvas(10, 10);
    CUGCTDropGrid drop;
    CUGCTDateTimePicker date;
    CUGEllipsisType ellipsis;
    CUGSpinButtonType spin;
    CUGCellType* types[] = {&drop, &date, &ellipsis, &spin};
    // Every button type, each with and without the current-cell-only style.
    for (CUGCellType* type : types)
        for (int style : {0, static_cast<int>(UGCT_BUTTONONCURRENTONLY)})
        {
            CUGCell cell;
            cell.SetString("12.03.2024");
            if (style)
                cell.SetCellTypeStyle(style);
            SIZE plain = {75, 20}, sized = {75, 20};
            CUGCellType().MeasureBestSize(&canvas.dc, &plain, &cell);
            type->MeasureBestSize(&canvas.dc, &sized, &cell);
            // A failure names the type and the style.
            EXPECT_EQ(plain.cx + (style ? 0 : kWidth), sized.cx) << type->GetTypeName() << " " << style;
        }
}

TEST(ButtonDrawing, ZeroWidthCellsDrawWithoutTrouble)
{
    Canvas canvas(130, 30);
    DrawGrid grid;
    CUGEllipsisType ellipsis;
    CUGSpinButtonType spin;
    grid.RegisterCellType(&ellipsis);
    grid.RegisterCellType(&spin);
    grid.SetCellText(0, 0, "text");
    // Both types draw at width 0 as the current cell. The test then expects a press in a zero-wide
    // rectangle still to answer 1.
    grid.Draw(canvas.dc, &ellipsis, 0, 20, 1, 0);
    grid.Draw(canvas.dc, &spin, 0, 20, 1, 0);
    RECT rect = {0, 0, 0, 20};
    POINT point = {0, 10};
    EXPECT_EQ(1, ellipsis.OnClick(0, 0, 1, &rect, &point));
    EXPECT_EQ(1, spin.OnClick(0, 0, 1, &rect, &point));
}
} // namespace
