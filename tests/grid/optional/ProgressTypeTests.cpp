// The plain and segmented progress bars: where their colours land, the
// number a press or a drag stores, and their setters.
#include <gtest/gtest.h>

#include <functional>

#include "DrawnTypeGrid.h"
#include "UGAdvProgressType.h"
#include "UGProgressType.h"

using drawtest::Canvas;
using drawtest::InkBox;
using drawtest::Text;
using namespace drawntest;

namespace
{
// The single CWinApp object MFC expects; it is built at namespace scope, so it exists before any
// test runs.
CWinApp theTestApp;

// The three colours of the segmented bar's default scheme. The setter tests show its limits are
// 50, 90 and 100, with segment 2 in kRed. The drawings below find green up to 50 % and yellow from
// there on.
const COLORREF kGreen = RGB(0, 128, 0);
const COLORREF kYellow = RGB(200, 200, 0);
const COLORREF kRed = RGB(255, 0, 0);

// A DrawGrid that owns one registered advanced bar. The type is a member, so it lives as long as
// the grid that holds its index.
struct AdvGrid : DrawGrid
{
    CUGAdvProgressType type;
    int index;
    // RegisterCellType answers the index that SetCellTypeAt needs in Set.
    AdvGrid() { index = RegisterCellType(&type); }
    // Puts the bar on column 0 of the row, then stores the number it shows.
    void Set(int row, double value)
    {
        SetCellTypeAt(0, row, index);
        SetCellNumber(0, row, value);
    }
};

// Returns the display text that MeasureBestSize leaves in the cell, or "" when it leaves none. The
// size it computes is thrown away. The 10 x 10 canvas only supplies a DC.
std::string MeasuredText(CUGCellType& type, CUGCell& cell)
{
    Canvas canvas(10, 10);
    SIZE size = {0, 0};
    type.MeasureBestSize(&canvas.dc, &size, &cell);
    const char* text = cell.GetDisplayText();
    return text ? text : "";
}
} // namespace

// ------------------------------------------------------------- segmented --

TEST(AdvProgressDrawing, FiftySevenIsGreenToFiftyAndYellowToFiftySeven)
{
    // The canvas is larger than the 120 x 30 cell, so pixels outside the cell stay untouched.
    Canvas canvas(130, 40);
    AdvGrid grid;
    // Worked numbers: the bar runs over 119 pixels. 119 * 50 / 100 = 59.5 ends green at 59, and
    // 119 * 57 / 100 = 67.83 ends yellow at 67.
    grid.Set(0, 57);
    grid.Draw(canvas.dc, 0, 0, {0, 0, 120, 30});
    const auto picture = canvas.Picture();
    // Writes the picture out under that name, for looking at by eye.
    picture.Save("adv-progress-57");
    // Grid lines take the last column and row: the bar runs over 0..119,
    // inset by 4 across (rows 4 to 25).
    EXPECT_EQ("(0,4,59,25)", Text(InkBox(picture, kGreen, {0, 0, 130, 40})));
    EXPECT_EQ("(59,4,67,25)", Text(InkBox(picture, kYellow, {0, 0, 130, 40})));
    // 57 is below the second limit of 90, so no red is drawn.
    EXPECT_EQ(0, picture.Count(afxtest::Rgb(kRed), {0, 0, 130, 40}));
    // Unfilled to the end, and the inset strips in the fill colour.
    EXPECT_EQ(afxtest::Rgb(kFill), picture.At(100, 10));
    EXPECT_EQ(afxtest::Rgb(kFill), picture.At(30, 2));
    EXPECT_EQ(afxtest::Rgb(kFill), picture.At(30, 27));
    // The percentage is written in the selected text colour over the segments.
    EXPECT_GT(picture.Count(afxtest::Rgb(kSelInk), {0, 4, 59, 25}), 5);

    CUGCell cell;
    grid.ReadCell(0, 0, &cell);
    // The measured text puts the sign before the whole number.
    EXPECT_EQ("% 57", MeasuredText(grid.type, cell));
}

TEST(AdvProgressDrawing, ValuesAreClampedToNoneAndAll)
{
    struct Case
    {
        double value;
        const char* text;
        int redRight;   // right edge of the red segment, 0 when none
        int greenRight; // right edge of the green segment, 0 when none
    } cases[] = {{130, "% 100", 119, 59}, {-3, "% 0", 0, 0}, {100, "% 100", 119, 59}, {0.5, "% 0", 0, 0}};
    for (const Case& c : cases)
    {
        Canvas canvas(130, 40);
        AdvGrid grid;
        grid.Set(0, c.value);
        grid.Draw(canvas.dc, 0, 0, {0, 0, 120, 30});
        const auto picture = canvas.Picture();
        EXPECT_EQ(c.redRight, InkBox(picture, kRed, {0, 0, 130, 40}).right) << c.value;
        EXPECT_EQ(c.greenRight, InkBox(picture, kGreen, {0, 0, 130, 40}).right) << c.value;
        CUGCell cell;
        grid.ReadCell(0, 0, &cell);
        EXPECT_EQ(c.text, MeasuredText(grid.type, cell)) << c.value;
    }
}

TEST(AdvProgressDrawing, DirectionsFillFromTheirStartEdge)
{
    struct Case
    {
        int direction;
        const char* green; // 50 % of a 99 x 99 inner cell, inset 4 across
    } cases[] = {{1, "(4,0,95,49)"}, {2, "(0,4,49,95)"}, {3, "(50,4,99,95)"}, {4, "(4,50,95,99)"}};
    for (const Case& c : cases)
    {
        Canvas canvas(110, 110);
        AdvGrid grid;
        grid.type.SetTickStep(0);
        // SetDirection answers 0 when it accepts and 1 when it refuses, as the setter tests show.
        ASSERT_EQ(0, grid.type.SetDirection(c.direction));
        grid.Set(0, 50);
        grid.Draw(canvas.dc, 0, 0, {0, 0, 100, 100});
        const auto picture = canvas.Picture();
        picture.Save("adv-progress-direction-" + std::to_string(c.direction));
        EXPECT_EQ(c.green, Text(InkBox(picture, kGreen, {0, 0, 110, 110}))) << c.direction;
    }
}

TEST(AdvProgressDrawing, TicksOnlyAcrossHorizontalBars)
{
    // The value is 0, so no segment covers the ticks. The counting box stops at 119 x 29 and
    // leaves out the grid lines.
    for (int direction = 1; direction <= 4; ++direction)
    {
        Canvas canvas(130, 40);
        AdvGrid grid;
        grid.type.SetDirection(direction);
        grid.Set(0, 0);
        grid.Draw(canvas.dc, 0, 0, {0, 0, 120, 30});
        const auto picture = canvas.Picture();
        const int ticks = picture.Count(afxtest::Rgb(kBlack), {0, 0, 119, 29});
        // Directions 2 and 3 are the two that fill sideways in the test above.
        EXPECT_EQ(direction == 2 || direction == 3, ticks > 0) << direction;
    }
    // Step 5 on a bar 21 high: a quarter (5) for most, a third (7) and two
    // pixels wide every 25 %.
    Canvas canvas(130, 40);
    AdvGrid grid;
    grid.Set(0, 0);
    grid.Draw(canvas.dc, 0, 0, {0, 0, 120, 30});
    const auto picture = canvas.Picture();
    // Worked numbers: 119 * 50 / 100 puts the 50 % tick at x = 59, two pixels wide. It stands 7
    // high, a third of 21, from row 18 to 25.
    EXPECT_EQ("(59,18,61,25)", Text(InkBox(picture, kBlack, {55, 0, 62, 29}))); // 50 %
    // 119 * 55 / 100 = 65.45 gives x = 65, one pixel wide. It stands 5 high, 21 / 4, from row 20
    // to 25. The search boxes keep neighbouring ticks apart.
    EXPECT_EQ("(65,20,66,25)", Text(InkBox(picture, kBlack, {62, 0, 69, 29}))); // 55 %
}

// ----------------------------------------------------------------- input --

TEST(AdvProgressInput, PressesSetThePercentageAlongTheBar)
{
    struct Case
    {
        int direction;
        POINT point;
        double stored;
    } cases[] = {
        {2, {1, 5}, 0},   {2, {50, 5}, 50}, {2, {98, 5}, 98}, {2, {99, 5}, 100}, {3, {99, 5}, 0},
        {3, {10, 5}, 90}, {1, {5, 25}, 25}, {4, {5, 25}, 75}, {4, {5, 99}, 0},   {2, {-20, 5}, 0},
    };
    for (const Case& c : cases)
    {
        AdvGrid grid;
        grid.type.SetDirection(c.direction);
        // The starting 40 differs from every expected value, so each case shows that the press
        // stored something.
        grid.Set(1, 40);
        RECT rect = {0, 0, 100, 100};
        POINT point = c.point;
        EXPECT_EQ(1, grid.type.OnClick(0, 1, 1, &rect, &point)) << c.direction;
        CUGCell cell;
        grid.ReadStoredCell(0, 1, &cell);
        EXPECT_DOUBLE_EQ(c.stored, cell.GetNumberValue()) << c.direction << " " << c.point.x << "," << c.point.y;
        EXPECT_EQ(0, grid.type.OnClick(0, 1, 0, &rect, &point));
    }
}

TEST(AdvProgressInput, DragsFollowThePointerWithinTheCellUntilRelease)
{
    AdvGrid grid;
    grid.Set(2, 10);
    RECT rect = {0, 0, 100, 20};
    POINT press = {30, 5};
    ASSERT_EQ(1, grid.type.OnClick(0, 2, 1, &rect, &press));
    // Reads back the number stored in the pressed cell, row 2, whichever cell the move names.
    auto stored = [&grid] {
        CUGCell cell;
        grid.ReadStoredCell(0, 2, &cell);
        return cell.GetNumberValue();
    };
    // The press stores where it landed, 30 on a 100-wide cell.
    EXPECT_DOUBLE_EQ(30, stored());

    struct Step
    {
        POINT point;
        UINT keys;
        int answer;
        double stored;
    } steps[] = {
        {{99, 5}, MK_LBUTTON, 1, 99},                        // no snapping while dragging
        {{400, 90}, MK_LBUTTON, 1, 100},                     // held to the cell
        {{-5, 5}, MK_LBUTTON, 1, 0},     {{60, 5}, 0, 0, 0}, // the button is up: nothing
        {{60, 5}, MK_LBUTTON, 1, 60},
    };
    for (Step& s : steps)
    {
        // The move may come over any cell: the pressed one takes the number.
        EXPECT_EQ(s.answer, grid.type.OnPointerMove(1, 3, &s.point, s.keys)) << s.point.x;
        EXPECT_DOUBLE_EQ(s.stored, stored()) << s.point.x;
    }
    POINT release = {60, 5};
    // After the release, moves answer 0 even with MK_LBUTTON held, and 60 stays.
    EXPECT_EQ(0, grid.type.OnClick(0, 2, 0, &rect, &release));
    POINT after = {10, 5};
    EXPECT_EQ(0, grid.type.OnPointerMove(0, 2, &after, MK_LBUTTON));
    EXPECT_DOUBLE_EQ(60, stored());
}

TEST(AdvProgressInput, DoubleClickPressesAndFixedBarsIgnoreTheMouse)
{
    AdvGrid grid;
    grid.Set(0, 10);
    RECT rect = {0, 0, 100, 20};
    POINT point = {70, 5};
    // A double click stores the pointer's place just as a press does: 70 of 100.
    EXPECT_EQ(1, grid.type.OnDoubleClick(0, 0, &rect, &point));
    CUGCell cell;
    grid.ReadStoredCell(0, 0, &cell);
    EXPECT_DOUBLE_EQ(70, cell.GetNumberValue());

    // Once adjustment is off, press, double click and move all answer 0, and the 70 stays.
    grid.type.SetAdjustable(0);
    point = {20, 5};
    EXPECT_EQ(0, grid.type.OnClick(0, 0, 1, &rect, &point));
    EXPECT_EQ(0, grid.type.OnDoubleClick(0, 0, &rect, &point));
    EXPECT_EQ(0, grid.type.OnPointerMove(0, 0, &point, MK_LBUTTON));
    grid.ReadStoredCell(0, 0, &cell);
    EXPECT_DOUBLE_EQ(70, cell.GetNumberValue());
}

// --------------------------------------------------------------- setters --

TEST(AdvProgressSetters, RefusalsAnswerOneAndChangeNothing)
{
    // A fresh type has 3 segments with limits 50, 90 and 100, segment 2 in red, tick step 5 and
    // direction 2. Every refused call below answers 1 and leaves all of that in place.
    CUGAdvProgressType type;
    struct Case
    {
        const char* call;
        int answer;
        std::function<int()> run;
    };
    // Each lambda captures the same type by reference, so the cases run in turn on one object.
    // std::function lets calls of different setters share one table.
    const Case cases[] = {
        {"count 0", 1, [&] { return type.SetSegmentCount(0); }},
        {"count -1", 1, [&] { return type.SetSegmentCount(-1); }},
        {"count 101", 1, [&] { return type.SetSegmentCount(101); }},
        {"limit equal to previous", 1, [&] { return type.SetSegmentLimit(1, 50); }},
        {"limit below previous", 1, [&] { return type.SetSegmentLimit(2, 80); }},
        {"limit 101", 1, [&] { return type.SetSegmentLimit(2, 101); }},
        {"limit -1", 1, [&] { return type.SetSegmentLimit(0, -1); }},
        {"limit index 3", 1, [&] { return type.SetSegmentLimit(3, 100); }},
        {"limit index -1", 1, [&] { return type.SetSegmentLimit(-1, 10); }},
        {"colour index 3", 1, [&] { return type.SetSegmentColour(3, RGB(1, 2, 3)); }},
        {"tick step 101", 1, [&] { return type.SetTickStep(101); }},
        {"tick step -1", 1, [&] { return type.SetTickStep(-1); }},
        {"direction 0", 1, [&] { return type.SetDirection(0); }},
        {"direction 5", 1, [&] { return type.SetDirection(5); }},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.answer, c.run()) << c.call;
        // ASSERT stops the loop once the count changes, because the limit checks that follow would
        // read other segments.
        ASSERT_EQ(3, type.GetSegmentCount()) << c.call;
        EXPECT_EQ(50, type.GetSegmentLimit(0)) << c.call;
        EXPECT_EQ(90, type.GetSegmentLimit(1)) << c.call;
        EXPECT_EQ(100, type.GetSegmentLimit(2)) << c.call;
        EXPECT_EQ(RGB(255, 0, 0), type.GetSegmentColour(2)) << c.call;
        EXPECT_EQ(5, type.GetTickStep()) << c.call;
        EXPECT_EQ(2, type.GetDirection()) << c.call;
    }
    // Accepted calls answer 0. 51 is above limit 0 (50) and below limit 2 (100).
    EXPECT_EQ(0, type.SetSegmentLimit(1, 51));
    EXPECT_EQ(51, type.GetSegmentLimit(1));
    EXPECT_EQ(0, type.SetSegmentColour(0, RGB(1, 2, 3)));
    EXPECT_EQ(RGB(1, 2, 3), type.GetSegmentColour(0));
    EXPECT_EQ(0, type.SetTickStep(0));
    EXPECT_EQ(0, type.SetDirection(4));
}

TEST(AdvProgressSetters, SegmentCountsDivideTheBarInShadesOfRed)
{
    CUGAdvProgressType type;
    // Four segments split 100 evenly into 25, 50, 75 and 100. Their reds start at 205 and fall by
    // 50 per segment.
    ASSERT_EQ(0, type.SetSegmentCount(4));
    ASSERT_EQ(4, type.GetSegmentCount());
    const int limits[] = {25, 50, 75, 100};
    const int reds[] = {205, 155, 105, 55};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(limits[i], type.GetSegmentLimit(i)) << i;
        EXPECT_EQ(RGB(reds[i], 0, 0), type.GetSegmentColour(i)) << i;
    }
    ASSERT_EQ(0, type.SetSegmentCount(100));
    // With 100 segments the last one still ends at 100.
    EXPECT_EQ(100, type.GetSegmentLimit(99));
}

TEST(AdvProgressSetters, SchemesOfTheConstructor)
{
    // The default scheme is not editable, is adjustable, and has an inset of 4.
    CUGAdvProgressType plain;
    EXPECT_EQ(0, plain.IsEditable());
    EXPECT_EQ(1, plain.IsAdjustable());
    EXPECT_EQ(4, plain.GetInset());

    // Arguments (0, 10, 0) give a fixed bar with tick step 10 and a single green segment that runs
    // to 100.
    CUGAdvProgressType one(0, 10, 0);
    EXPECT_EQ(0, one.IsAdjustable());
    EXPECT_EQ(10, one.GetTickStep());
    ASSERT_EQ(1, one.GetSegmentCount());
    EXPECT_EQ(100, one.GetSegmentLimit(0));
    EXPECT_EQ(RGB(0, 128, 0), one.GetSegmentColour(0));

    // Arguments (1, 200, 255) give 100 segments of one percent each. Tick step 200 is refused, so
    // the step stays 5.
    CUGAdvProgressType ramp(1, 200, 255);
    EXPECT_EQ(5, ramp.GetTickStep()); // refused by the setter
    ASSERT_EQ(100, ramp.GetSegmentCount());
    EXPECT_EQ(1, ramp.GetSegmentLimit(0));
    EXPECT_EQ(RGB(156, 2, 119), ramp.GetSegmentColour(0));
    EXPECT_EQ(RGB(255, 200, 20), ramp.GetSegmentColour(99));

    // Arguments (1, 5, 7) leave no segments at all.
    CUGAdvProgressType none(1, 5, 7);
    EXPECT_EQ(0, none.GetSegmentCount());
    // Without segments the whole bar is unfilled.
    Canvas canvas(130, 40);
    DrawGrid grid;
    const int index = grid.RegisterCellType(&none);
    grid.SetCellTypeAt(0, 0, index);
    grid.SetCellNumber(0, 0, 80);
    grid.Draw(canvas.dc, 0, 0, {0, 0, 120, 30});
    // Even at 80, x = 60 keeps the fill colour.
    EXPECT_EQ(afxtest::Rgb(kFill), canvas.Picture().At(60, 10));
}

// ----------------------------------------------------------------- plain --

TEST(ProgressDrawing, BarInSelectedColoursAndTextChangingColourAtItsEnd)
{
    Canvas canvas(130, 40);
    DrawGrid grid;
    CUGProgressType type;
    const int index = grid.RegisterCellType(&type);
    grid.SetCellTypeAt(0, 0, index);
    grid.SetCellNumber(0, 0, 50);
    // Alignment 4 centres the text, so it crosses the bar's end at x = 59.
    grid.SetCellAlignment(0, 0, 4);
    grid.Draw(canvas.dc, 0, 0, {0, 0, 120, 30});
    const auto picture = canvas.Picture();
    picture.Save("progress-50");
    // Inner 119 x 29, worked on without its first and last row.
    EXPECT_EQ("(0,1,59,28)", Text(InkBox(picture, kSelFill, {0, 0, 130, 40})));
    EXPECT_EQ(afxtest::Rgb(kFill), picture.At(100, 10));
    EXPECT_EQ(afxtest::Rgb(kFill), picture.At(30, 0));
    const RECT selectedInk = InkBox(picture, kSelInk, {0, 0, 130, 40});
    const RECT ink = InkBox(picture, kInk, {0, 0, 130, 40});
    EXPECT_GT(selectedInk.right, 0);
    EXPECT_LE(selectedInk.right, 59);
    // Text past the bar's end is drawn in the plain ink, and the part over the bar in the selected
    // ink.
    EXPECT_GE(ink.left, 59);
    EXPECT_GT(ink.right, ink.left);
}

TEST(ProgressDrawing, AuxTextStyleAndMeasuredText)
{
    struct Case
    {
        int style;
        double value;
        const char* aux;
        const char* text;
    } cases[] = {{0, 57.9, nullptr, "% 57"},
                 {0, 130, nullptr, "% 100"},
                 {0, -3, nullptr, "% 0"},
                 {2, 40,
                  "\xa3"
                  "adowanie",
                  "\xa3"
                  "adowanie"}};
    for (const Case& c : cases)
    {
        DrawGrid grid;
        CUGProgressType type;
        const int index = grid.RegisterCellType(&type);
        grid.SetCellTypeAt(0, 0, index);
        // The style is set only when a case names one, so the style 0 cases keep the cell's
        // default.
        if (c.style)
            grid.SetCellTypeStyleAt(0, 0, c.style);
        grid.SetCellNumber(0, 0, c.value);
        if (c.aux)
            grid.SetCellAuxText(0, 0, c.aux);
        CUGCell cell;
        grid.ReadCell(0, 0, &cell);
        EXPECT_EQ(c.text, MeasuredText(type, cell)) << c.value;
    }
}

TEST(ProgressTypes, NamesAndIdentifiers)
{
    CUGProgressType plain;
    CUGAdvProgressType advanced;
    // Each type reports its own fixed name and identifier. The checks compare the identifiers'
    // first field and two of their bytes.
    EXPECT_STREQ("Progress Bar", plain.GetTypeName());
    EXPECT_STREQ("Advanced Progress Bar", advanced.GetTypeName());
    EXPECT_EQ(0x4585888Du, plain.GetTypeGuid()->Data1);
    EXPECT_EQ(0x4585887Fu, advanced.GetTypeGuid()->Data1);
    EXPECT_EQ(0x9B, advanced.GetTypeGuid()->Data4[0]);
    EXPECT_EQ(0xCD, advanced.GetTypeGuid()->Data4[7]);
}
