// The radio and slider types: what clicks, Space and drags do to the cell
// and tell the grid, and how the options and the thumb are drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DrawCanvas.h"
#include "OptionalTestGrid.h"
#include "UGRadioType.h"
#include "UGSliderType.h"

namespace
{
// The CWinApp object MFC expects, created before the tests run.
CWinApp theTestApp;

using drawtest::Canvas;
using drawtest::InkBox;
using opttest::Ev;
using opttest::RecordingGrid;

// The cell colours that DrawGrid below sets as defaults. The drawing tests look for them in the
// picture.
const COLORREF kFill = RGB(255, 255, 200);
const COLORREF kInk = RGB(0, 0, 160);
const COLORREF kBlack = RGB(0, 0, 0);

// The line height the radio type finds for a grid without a window or a
// font: the height of "X" on the screen's DC.
int ScreenLineHeight()
{
    // The screen DC is taken because the grid has no window. Each GetDC(nullptr) has to be paired
    // with ReleaseDC.
    HDC dc = GetDC(nullptr);
    SIZE size = {};
    GetTextExtentPoint32A(dc, "X", 1, &size);
    ReleaseDC(nullptr, dc);
    return size.cy;
}

// A RecordingGrid that owns a registered radio type. Set places the type, then the options text
// when one is given, then the number of the chosen option.
struct RadioGrid : RecordingGrid
{
    CUGRadioType radio;
    int index;
    RadioGrid() { index = RegisterCellType(&radio); }
    void Set(int column, int row, const char* aux, double number)
    {
        SetCellTypeAt(column, row, index);
        // A null aux text is left unset, which is the "no aux text" case.
        if (aux)
            SetCellAuxText(column, row, aux);
        SetCellNumber(column, row, number);
    }
};

// -------------------------------------------------------------- radio --

TEST(RadioInput, ClickOnAnOptionsLineChoosesIt)
{
    const int h = ScreenLineHeight();
    ASSERT_GT(h, 0);
    // The cell is four lines tall and starts at y = 100, so each case's y is added to rect.top.
    RECT rect = {0, 100, 120, 100 + 4 * h};
    struct Case
    {
        const char* what;
        const char* aux;
        double number;
        int down;
        int y; // from the cell's top
        bool readOnly;
        int answer;
        double after;
        int told; // the index told, -1 none
    } cases[] = {
        {"second line", "A\nB\nC\n", 0, 1, h + h / 2, false, 1, 1, 1},
        {"first pixel of the third", "A\nB\nC\n", 0, 1, 2 * h, false, 1, 2, 2},
        {"the chosen one again", "A\nB\nC\n", 1, 1, h + 1, false, 1, 1, 1},
        {"below the last option", "A\nB\nC\n", 0, 1, 3 * h + 1, false, 0, 0, -1},
        {"text after the last break is no option", "A\nB", 0, 1, h + 1, false, 0, 0, -1},
        {"no line break at all", "A only", 0, 1, 1, false, 0, 0, -1},
        {"no aux text", nullptr, 0, 1, 1, false, 0, 0, -1},
        {"release", "A\nB\n", 0, 0, h + 1, false, 0, 0, -1},
        {"read-only", "A\nB\n", 0, 1, h + 1, true, 0, 0, -1},
    };
    for (const Case& c : cases)
    {
        RadioGrid grid;
        grid.Set(1, 2, c.aux, c.number);
        if (c.readOnly)
            grid.SetReadOnly(1, 2);
        // x = 40 is past the button, so any point across the line counts.
        POINT point = {40, rect.top + c.y};
        EXPECT_EQ(c.answer, grid.radio.OnClick(1, 2, c.down, &rect, &point)) << c.what;
        EXPECT_EQ(c.after, grid.Number(1, 2)) << c.what;
        std::vector<std::string> told;
        if (c.told >= 0)
            told.push_back(Ev(grid.index, 1, 2, 100, c.told));
        EXPECT_EQ(told, grid.events) << c.what;
    }
}

TEST(RadioInput, SpaceChoosesTheNextOptionAndWraps)
{
    struct Case
    {
        const char* what;
        const char* aux;
        double number;
        UINT key;
        bool readOnly;
        int answer;
        double after;
    } cases[] = {
        {"first to second", "A\nB\nC\n", 0, VK_SPACE, false, 1, 1},
        {"two options, last wraps", "A\nB\n", 1, VK_SPACE, false, 1, 0},
        {"a fraction counts as its whole part", "A\nB\nC\n", 1.9, VK_SPACE, false, 1, 2},
        {"beyond the options", "A\nB\n", 7, VK_SPACE, false, 1, 0},
        {"none chosen yet", "A\nB\n", -1, VK_SPACE, false, 1, 0},
        {"a number no index can be", "A\nB\n", 1e300, VK_SPACE, false, 1, 0},
        {"no options", "no break", 0, VK_SPACE, false, 0, 0},
        {"read-only", "A\nB\n", 0, VK_SPACE, true, 0, 0},
        {"another key", "A\nB\n", 0, VK_RETURN, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        RadioGrid grid;
        grid.Set(0, 3, c.aux, c.number);
        if (c.readOnly)
            grid.SetReadOnly(0, 3);
        grid.GotoCell(0, 3);
        UINT key = c.key;
        EXPECT_EQ(c.answer, grid.radio.OnKeyPressed(0, 3, &key)) << c.what;
        // A refused key leaves the number as it was.
        EXPECT_EQ(c.answer ? c.after : c.number, grid.Number(0, 3)) << c.what;
        std::vector<std::string> told;
        if (c.answer)
            told.push_back(Ev(grid.index, 0, 3, 100, static_cast<int>(c.after)));
        EXPECT_EQ(told, grid.events) << c.what;
    }
}

TEST(RadioInput, NeitherEditableNorOverflowingAndMeasuredByItsWidestOption)
{
    CUGRadioType radio;
    EXPECT_EQ(0, radio.IsEditable());
    EXPECT_STREQ("Radio Button", radio.GetTypeName());
    EXPECT_EQ(0, CUGRadioType::CountOptions(nullptr));
    // Each line break counts, so the empty line in "a\n\n" makes a second option.
    EXPECT_EQ(2, CUGRadioType::CountOptions("a\n\n"));

    Canvas canvas(10, 10);
    CUGCell cell;
    cell.SetAuxText("Tak\nZdecydowanie nie\nMoże\n");
    SIZE size = {10, 33};
    radio.MeasureBestSize(&canvas.dc, &size, &cell);
    const int widest = canvas.dc.GetTextExtent(CString("Zdecydowanie nie")).cx;
    const int x = canvas.dc.GetTextExtent(CString("X")).cx;
    // The width is the widest option plus one "X" plus 8. The height passed in, 33, is kept.
    EXPECT_EQ(widest + x + 8, size.cx);
    EXPECT_EQ(33, size.cy);
}

// A grid of one 120-wide column whose cells are drawn at the canvas's top left.
template <typename Base>
class DrawGrid : public Base
{
public:
    // Cells get kInk on kFill by default, on both the grid and column 0, so every cell drawn picks
    // them up.
    DrawGrid()
    {
        this->SetColumnWidth(0, 120);
        CUGCell defaults;
        this->GetGridDefaultCell(&defaults);
        defaults.SetForeColor(kInk);
        defaults.SetFillColor(kFill);
        this->SetGridDefaultCell(&defaults);
        this->SetColumnDefaultCell(0, &defaults);
    }
    // Draw calls the type's OnDrawCell directly, with the cell's rectangle at the canvas's origin,
    // column 0 and the given selected flag.
    void Draw(CDC& dc, CUGCellType* type, int row, int height, int width = 120, int selected = 0)
    {
        RECT rect = {0, 0, width, height};
        CUGCell cell;
        this->ReadCell(0, row, &cell);
        type->OnDrawCell(&dc, &rect, 0, row, &cell, selected, 0);
    }
};

TEST(RadioDrawing, OneButtonALineAndTheChosenOneFilled)
{
    // Chosen index 5 lies past both options, so neither button is filled.
    for (int chosen : {0, 1, 5})
    {
        Canvas canvas(130, 60);
        DrawGrid<RadioGrid> grid;
        grid.Set(0, 0, "Tak\nNie\n", chosen);
        grid.Draw(canvas.dc, &grid.radio, 0, 50);
        const auto picture = canvas.Picture();
        if (chosen == 1)
            picture.Save("radio-cell");
        // The canvas's font is the DC's: its "X" gives the line height.
        const int h = canvas.dc.GetTextExtent(CString("X")).cy;
        for (int line = 0; line < 2; ++line)
        {
            // Line k starts at 1 + k * h. Its button spans x from 3 to h and y from 2 below the
            // line's top to 2 above its end. The middle box shrinks that by 3 on each side.
            const int top = 1 + line * h;
            const RECT button = {3, top + 2, 3 + h - 3, top + h - 2};
            const RECT middle = {button.left + 3, button.top + 3, button.right - 3, button.bottom - 3};
            EXPECT_GT(picture.Count(0, button), 0) << chosen << " line " << line;
            // Count(0, ...) counts black pixels. The middle is filled when every one of its pixels
            // is black.
            const bool filled = picture.Count(0, middle) == (middle.right - middle.left) * (middle.bottom - middle.top);
            EXPECT_EQ(line == chosen, filled) << chosen << " line " << line;
            // The caption follows the button on its own line.
            const RECT caption = InkBox(picture, kInk, {3 + h, top, 130, top + h});
            EXPECT_EQ(3 + h + 3, caption.left) << chosen << " line " << line;
        }
        // Nothing below the last option.
        EXPECT_EQ(0, picture.Count(0, {0, 1 + 2 * h, 119, 49}));
    }
}

TEST(RadioDrawing, CaptionsFollowTheAlignmentAndTheCellsColours)
{
    struct Case
    {
        short alignment;
        int selected;
    } cases[] = {{0, 0}, {4, 0}, {2, 0}, {0, 1}};
    for (const Case& c : cases)
    {
        Canvas canvas(130, 40);
        DrawGrid<RadioGrid> grid;
        grid.Set(0, 0, "Nie\n", 0);
        grid.SetCellAlignment(0, 0, c.alignment);
        grid.SetCellSelectedFillColor(0, 0, RGB(0, 90, 0));
        grid.SetCellSelectedForeColor(0, 0, RGB(255, 0, 255));
        grid.Draw(canvas.dc, &grid.radio, 0, 30, 120, c.selected);
        const auto picture = canvas.Picture();
        const int h = canvas.dc.GetTextExtent(CString("X")).cy;
        const int width = canvas.dc.GetTextExtent(CString("Nie")).cx;
        const COLORREF ink = c.selected ? RGB(255, 0, 255) : kInk;
        const RECT caption = InkBox(picture, ink, {3 + h, 0, 130, 30});
        ASSERT_GT(caption.right, caption.left) << c.alignment;
        const int left = 3 + h;
        if (c.alignment == 4)
            EXPECT_NEAR(left + (120 - left - width) / 2, caption.left, 2);
        else if (c.alignment == 2)
            EXPECT_NEAR(120 - 3 - width, caption.left, 2);
        else
            EXPECT_EQ(left + 3, caption.left);
        if (c.selected)
        {
            // When selected, the cell's selected fill shows below the caption at (100, 25).
            EXPECT_EQ(afxtest::Rgb(RGB(0, 90, 0)), picture.At(100, 25));
        }
    }
}

// ------------------------------------------------------------- slider --

TEST(SliderValue, TextReadAsAWholeNumberHeldToTheRange)
{
    struct Case
    {
        const char* text;
        int value;
    } cases[] = {{"42", 42},
                 {"150", 100},
                 {"-5", 0},
                 {"abc", 0},
                 {"", 0},
                 {"7.9", 7},
                 {"100", 100},
                 {"0", 0},
                 {"99999999999999999999", 100},
                 {"-99999999999999999999", 0}};
    for (const Case& c : cases)
    {
        CUGCell cell;
        cell.SetString(c.text);
        EXPECT_EQ(c.value, CUGSliderType::ValueOf(&cell)) << c.text;
    }
    CUGCell empty;
    EXPECT_EQ(0, CUGSliderType::ValueOf(&empty));
    CUGSliderType slider;
    EXPECT_EQ(0, slider.IsEditable());
    EXPECT_STREQ("Slider Control", slider.GetTypeName());
}

struct SliderGrid : RecordingGrid
{
    CUGSliderType slider;
    int index;
    // Puts the slider on cell (0, 0).
    SliderGrid() : RecordingGrid(2, 3)
    {
        index = RegisterCellType(&slider);
        // The cell (0, 0) is 106 wide: its track is 100 pixels from x = 3.
        SetColumnWidth(0, 106);
        SetCellTypeAt(0, 0, index);
    }
    RECT Rect()
    {
        RECT rect = {};
        // The rectangle comes from the grid, so the points below match what it lays out.
        GetCellRectangle(0, 0, &rect);
        return rect;
    }
};

TEST(SliderInput, APressOnTheThumbStartsADrag)
{
    struct Case
    {
        const char* text;
        int x; // from the cell's left
        int answer;
    } cases[] = {
        // The value 50 puts t at 50: the thumb answers strictly inside (47, 59).
        {"50", 48, 1}, {"50", 58, 1},   {"50", 47, 0}, {"50", 59, 0}, {"50", 10, 0},
        {"0", 0, 1},   {"150", 101, 1}, {"-5", 2, 1},  {"abc", 5, 1}, {"abc", 60, 0},
    };
    for (const Case& c : cases)
    {
        SliderGrid grid;
        grid.SetCellText(0, 0, c.text);
        RECT rect = grid.Rect();
        POINT point = {rect.left + c.x, rect.top + 5};
        EXPECT_EQ(c.answer, grid.slider.OnClick(0, 0, 1, &rect, &point)) << c.text << " at " << c.x;
        // IsDragging follows the press answer.
        EXPECT_EQ(c.answer, grid.slider.IsDragging()) << c.text << " at " << c.x;
    }
}

TEST(SliderInput, DraggingSetsTheValueClampedToTheTrack)
{
    SliderGrid grid;
    grid.SetCellText(0, 0, "50");
    RECT rect = grid.Rect();
    POINT press = {rect.left + 53, rect.top + 5};
    ASSERT_EQ(1, grid.slider.OnClick(0, 0, 1, &rect, &press));
    struct Step
    {
        int x; // from the cell's left
        UINT flags;
        int answer;
        double value;
    } steps[] = {
        {3 + 25, MK_LBUTTON, 1, 25}, {3 + 25, MK_LBUTTON, 1, 25}, {-40, MK_LBUTTON, 1, 0},
        {500, MK_LBUTTON, 1, 100},   {3 + 99, MK_LBUTTON, 1, 99}, {3 + 10, 0, 0, 99},
    };
    for (const Step& s : steps)
    {
        POINT point = {rect.left + s.x, rect.top + 5};
        EXPECT_EQ(s.answer, grid.slider.OnPointerMove(0, 0, &point, s.flags)) << s.x;
        EXPECT_EQ(s.value, grid.Number(0, 0)) << s.x;
    }
    // Told once per change: the repeated 25 is not told again.
    const int i = grid.index;
    // Each stored change is told once. The repeated 25 still answers 1 but adds no event.
    EXPECT_EQ((std::vector<std::string>{Ev(i, 0, 0, 100, 25), Ev(i, 0, 0, 100, 0), Ev(i, 0, 0, 100, 100),
                                        Ev(i, 0, 0, 100, 99)}),
              grid.events);
    // A new press away from the thumb ends the drag.
    POINT away = {rect.left + 5, rect.top + 5};
    // The thumb is at 102, so x = 5 misses it. The press answers 0, and the next move changes
    // nothing.
    EXPECT_EQ(0, grid.slider.OnClick(0, 0, 1, &rect, &away));
    POINT point = {rect.left + 50, rect.top + 5};
    EXPECT_EQ(0, grid.slider.OnPointerMove(0, 0, &point, MK_LBUTTON));
    EXPECT_EQ(99, grid.Number(0, 0));
}

TEST(SliderInput, ReadOnlyAndTooShortTracksChangeNothing)
{
    struct Case
    {
        const char* what;
        int width;
        bool readOnly;
    } cases[] = {{"read-only", 106, true}, {"track of 6", 12, false}, {"zero wide", 0, false}};
    for (const Case& c : cases)
    {
        SliderGrid grid;
        grid.SetColumnWidth(0, c.width);
        grid.SetCellText(0, 0, "0");
        if (c.readOnly)
            grid.SetReadOnly(0, 0);
        RECT rect = grid.Rect();
        POINT press = {rect.left + 1, rect.top + 5};
        grid.slider.OnClick(0, 0, 1, &rect, &press);
        POINT point = {rect.left + 80, rect.top + 5};
        // The move answers 0 whether or not the earlier press started anything. The text stays "0"
        // and nothing is told.
        EXPECT_EQ(0, grid.slider.OnPointerMove(0, 0, &point, MK_LBUTTON)) << c.what;
        EXPECT_EQ("0", grid.CellText(0, 0)) << c.what;
        EXPECT_TRUE(grid.events.empty()) << c.what;
        Canvas canvas(20, 30);
        DrawGrid<SliderGrid> drawn;
        drawn.SetCellText(0, 0, "50");
        // The drawing at the same widths is only run. Nothing is checked on its picture.
        drawn.Draw(canvas.dc, &drawn.slider, 0, 20, c.width);
    }
}

TEST(SliderDrawing, ThumbSitsAtTheValueAlongTheTrack)
{
    struct Case
    {
        const char* text;
        int thumbCentre; // x of the thumb: 3 + 100 * value / 100 on a 106 cell's 100 track
    } cases[] = {{"50", 3 + 50}, {"150", 3 + 100}, {"-5", 3}, {"abc", 3}, {"25", 3 + 25}};
    for (const Case& c : cases)
    {
        Canvas canvas(130, 30);
        DrawGrid<SliderGrid> grid;
        grid.SetCellText(0, 0, c.text);
        // 107 wide with the grid line: the inside is 106, its track 100.
        grid.Draw(canvas.dc, &grid.slider, 0, 21, 107);
        const auto picture = canvas.Picture();
        if (std::string(c.text) == "50")
            picture.Save("slider-cell");
        // The thumb's black outline runs from x - 2 to x + 3 and starts on row 2.
        const RECT outline = InkBox(picture, kBlack, {0, 0, 130, 8});
        // For a centre of 53 the expected box is (51, 2, 57, 8).
        EXPECT_EQ(drawtest::Text({c.thumbCentre - 2, 2, c.thumbCentre + 4, 8}), drawtest::Text(outline)) << c.text;
        // The track: black above and below the dark middle line, across the cell.
        const int y = 20 / 2;
        // The sample column is 20 or 90, whichever lies away from the thumb.
        EXPECT_EQ(afxtest::Rgb(kBlack), picture.At(c.thumbCentre > 60 ? 20 : 90, y - 1)) << c.text;
        EXPECT_EQ(afxtest::Rgb(RGB(100, 100, 100)), picture.At(c.thumbCentre > 60 ? 20 : 90, y)) << c.text;
        EXPECT_EQ(afxtest::Rgb(kBlack), picture.At(c.thumbCentre > 60 ? 20 : 90, y + 1)) << c.text;
        // Row 4 at that column lies between the track and the cell's top and keeps the fill
        // colour.
        EXPECT_EQ(afxtest::Rgb(kFill), picture.At(c.thumbCentre > 60 ? 20 : 90, 4)) << c.text;
    }
}
} // namespace
