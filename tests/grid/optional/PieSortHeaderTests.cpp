// The pie chart with its swatch, the sort arrow and the header band, drawn
// into memory DCs.
#include <gtest/gtest.h>

#include <string>

#include "DrawnTypeGrid.h"
#include "UGCTOutlookHeader.h"
#include "UGMsImg32.h"
#include "UGPieChartType.h"
#include "UGSortArrowType.h"
#include "ThreadCpuTime.h"

using drawtest::Canvas;
using drawtest::InkBox;
using drawtest::Text;
using namespace drawntest;

namespace
{
// Four colours reused in turn: row n gets kSliceColours[n % 4].
const COLORREF kSliceColours[] = {RGB(200, 0, 0), RGB(0, 0, 200), RGB(0, 160, 0), RGB(120, 60, 0)};

// Column 0 holds the values (each with its slice colour), column 1 the pie.
struct PieGrid : DrawGrid
{
    CUGPieChartType type;
    int index;
    explicit PieGrid(std::initializer_list<double> values) : DrawGrid(2, 6)
    {
        // The type is a member, so it stays alive as long as the grid that holds its index.
        index = RegisterCellType(&type);
        int row = 0;
        for (double v : values)
        {
            SetCellNumber(0, row, v);
            SetCellSelectedFillColor(0, row, kSliceColours[row % 4]);
            ++row;
        }
        SetCellTypeAt(1, 0, index);
        // Four numbers, each ended by a line break: first column, first row, last column and last
        // row. For three values this gives column 0, rows 0 to 2.
        SetCellText(1, 0, ("0\n0\n0\n" + std::to_string(row - 1) + "\n").c_str());
    }
    std::string Slices(const char* text = nullptr)
    {
        if (text)
            SetCellText(1, 0, text);
        CUGCell cell;
        ReadCell(1, 0, &cell);
        std::string out;
        // A slice's start and end are whole degrees, formatted as "(start,end)" with nothing
        // between slices, so no slices gives "".
        for (const auto& s : type.ComputeSlices(&cell))
            out += "(" + std::to_string(s.start) + "," + std::to_string(s.end) + ")";
        return out;
    }
};

std::string GuidText(const GUID& g)
{
    char text[40];
    // The usual braced GUID text: 38 characters plus the terminator fit the 40-character buffer.
    snprintf(text, sizeof text, "{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
             static_cast<unsigned long>(g.Data1), g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3],
             g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return text;
}
} // namespace

// ------------------------------------------------------------------- pie --

TEST(PieSlices, AnglesFollowTheValuesAndTheLastClosesTheCircle)
{
    struct Case
    {
        const char* name;
        std::initializer_list<double> values;
        const char* slices;
    } cases[] = {
        {"1 1 2", {1, 1, 2}, "(0,90)(90,180)(180,360)"},
        {"thirds cut to whole degrees", {1, 1, 1}, "(0,120)(120,240)(240,360)"},
        {"too small for a degree", {1000, 1, 500}, "(0,239)(239,360)"},
        {"too small at the start", {1, 1000}, "(0,360)"},
        {"nothing or less has no slice", {-5, 2, 0, 2}, "(0,180)(180,360)"},
        {"one value", {7}, "(0,360)"},
        {"all zero", {0, 0}, ""},
    };
    for (const Case& c : cases)
    {
        PieGrid grid(c.values);
        EXPECT_EQ(c.slices, grid.Slices()) << c.name;
    }
}

TEST(PieSlices, IncompleteReversedAndHugeRangesDrawNoPieAndNeverStall)
{
    struct Case
    {
        const char* text;
        const char* slices;
    } cases[] = {
        {"", ""},
        {"0\n0\n0\n", ""},
        {"0\n0\n0\n2", ""},   // the last number has no line end
        {"0\n2\n0\n0\n", ""}, // rows reversed
        {"1\n0\n0\n2\n", ""}, // columns reversed
        {"0\n1\n0\n2\n", "(0,120)(120,360)"},
        {"0\n0\n0\n2000000000\n", "(0,90)(90,180)(180,360)"},
        {"-7\n-9\n2000000000\n2147483647\n", "(0,90)(90,180)(180,360)"},
        {"0\n0\n0\n99999999999999999999\n", "(0,90)(90,180)(180,360)"},
    };
    for (const Case& c : cases)
    {
        PieGrid grid({1, 1, 2});
        // Uses CPU time rather than wall time, so a busy machine does not fail the bound, while a
        // loop over two billion rows would.
        const double start = ThreadCpuSeconds();
        EXPECT_EQ(c.slices, grid.Slices(c.text)) << c.text;
        // no walk as long as the values: a few milliseconds against seconds
        EXPECT_LT(ThreadCpuSeconds() - start, 2.0) << c.text;
        Canvas canvas(50, 30);
        // Drawing the same bad text must also finish; the picture is not checked.
        grid.Draw(canvas.dc, 1, 0, {0, 0, 40, 20});
    }
}

TEST(PieDrawing, SquarePieCentredInAWideCell)
{
    Canvas canvas(60, 30);
    PieGrid grid({5});
    grid.EnableGridLines(0);
    grid.Draw(canvas.dc, 1, 0, {0, 0, 40, 20});
    const auto picture = canvas.Picture();
    picture.Save("pie-square");
    // Worked: the 40 by 20 cell is deflated by 2 to 16 pixels high. The square side is then 16,
    // and (40 - 16) / 2 = 12 places it from x 12 to 28.
    EXPECT_EQ("(12,2,28,18)", Text(grid.type.PieRect({0, 0, 40, 20}, 0)));
    const RECT red = InkBox(picture, kSliceColours[0], {0, 0, 60, 30});
    const RECT outline = InkBox(picture, kBlack, {0, 0, 60, 30});
    EXPECT_EQ("(12,2,28,18)", Text(outline));
    EXPECT_GE(red.left, 12);
    EXPECT_LE(red.right, 28);
    // The background in the fill colour around it.
    EXPECT_EQ(afxtest::Rgb(kFill), picture.At(5, 10));
    EXPECT_EQ(afxtest::Rgb(kFill), picture.At(35, 10));
}

TEST(PieDrawing, SlicesRunCounterClockwiseFromThreeOClockAndOffsetsPushThemOut)
{
    for (int offset : {0, 4})
    {
        Canvas canvas(80, 80);
        PieGrid grid({1, 1});
        grid.EnableGridLines(0);
        // 0 means the offset was accepted.
        ASSERT_EQ(0, grid.type.SetSliceOffset(static_cast<unsigned>(offset)));
        grid.Draw(canvas.dc, 1, 0, {0, 0, 80, 80});
        const auto picture = canvas.Picture();
        picture.Save("pie-halves-offset-" + std::to_string(offset));
        // The first half (0 to 180 degrees) is the upper one on the screen.
        const RECT first = InkBox(picture, kSliceColours[0], {0, 0, 80, 80});
        const RECT second = InkBox(picture, kSliceColours[1], {0, 0, 80, 80});
        EXPECT_LT(first.top, second.top) << offset;
        // The halves meet at the centre, at y 40 of the 80-pixel cell, with a pixel of slack for
        // the outline.
        EXPECT_LE(first.bottom, 41) << offset;
        EXPECT_GE(second.top, 39) << offset;
        // Pushed apart from the centre by the offset.
        EXPECT_EQ(offset > 0, second.top - first.bottom > 2) << offset;
    }
}

TEST(PieDrawing, OffsetSetterAndTheSmallOffsetStyle)
{
    CUGPieChartType type;
    EXPECT_EQ(0, type.SetSliceOffset(10));
    // 65 is refused with 1 and the previous 10 stays; 64 is the largest accepted value.
    EXPECT_EQ(1, type.SetSliceOffset(65));
    EXPECT_EQ(10, type.GetSliceOffset());
    EXPECT_EQ(0, type.SetSliceOffset(64));
    EXPECT_EQ(64, type.GetSliceOffset());
    // Minus one as unsigned is a very large value, refused like 65.
    EXPECT_EQ(1, type.SetSliceOffset(static_cast<unsigned>(-1)));
    EXPECT_EQ(64, type.GetSliceOffset());

    // Style 0x10: the pie is deflated by 2 + 2 and its slices pushed out by
    // 3 (whole pixels): a full circle's middle lies at 180 degrees, left.
    Canvas canvas(60, 60);
    PieGrid grid({3});
    grid.EnableGridLines(0);
    grid.SetCellTypeStyleAt(1, 0, UGCT_PIESMALLOFFSET);
    grid.Draw(canvas.dc, 1, 0, {0, 0, 50, 50});
    const RECT outline = InkBox(canvas.Picture(), kBlack, {0, 0, 60, 60});
    EXPECT_EQ(42, outline.right - outline.left);
    EXPECT_EQ(4 - 2, outline.left);
    EXPECT_EQ(4, outline.top);
}

TEST(PieSwatch, ColourSampleBesideTheText)
{
    const int width = GetSystemMetrics(SM_CXVSCROLL);
    // The first style puts the swatch on the right; adding the left flag moves it to the left
    // edge.
    for (int style : {int(UGCT_PIESWATCH), UGCT_PIESWATCH | UGCT_PIESWATCHLEFT})
    {
        Canvas canvas(130, 40);
        DrawGrid grid;
        CUGPieChartType type;
        const int index = grid.RegisterCellType(&type);
        grid.EnableGridLines(0);
        grid.SetCellTypeAt(0, 0, index);
        grid.SetCellTypeStyleAt(0, 0, style);
        grid.SetCellText(0, 0, "Kolor");
        grid.SetCellSelectedFillColor(0, 0, RGB(0, 0, 255));
        grid.Draw(canvas.dc, 0, 0, {0, 0, 120, 30});
        const auto picture = canvas.Picture();
        picture.Save("pie-swatch-" + std::to_string(style));
        const bool left = (style & UGCT_PIESWATCHLEFT) != 0;
        const int x0 = left ? 0 : 120 - width;
        // The swatch is the scroll-bar width wide, inset 2 on each side and centred in height. If
        // the width were 17, down would be 1 + 13 / 2 = 7, so the swatch spans rows 7 to 23 of the
        // 30.
        const int down = 1 + (30 - width) / 2;
        EXPECT_EQ(Text({x0 + 2, down, x0 + width - 2, 30 - down}),
                  Text(InkBox(picture, RGB(0, 0, 255), {0, 0, 130, 40})))
            << style;
        // The text on the other side of it.
        const RECT ink = InkBox(picture, kInk, {0, 0, 130, 40});
        EXPECT_GT(ink.right, ink.left) << style;
        if (left)
            EXPECT_GE(ink.left, width) << style;
        else
            EXPECT_LE(ink.right, 120 - width) << style;

        SIZE size = {0, 0};
        CUGCell cell;
        grid.ReadCell(0, 0, &cell);
        SIZE plain = {0, 0};
        // The best width equals a plain cell's measure plus one swatch width.
        CUGCellType().MeasureBestSize(&canvas.dc, &plain, &cell);
        type.MeasureBestSize(&canvas.dc, &size, &cell);
        EXPECT_EQ(plain.cx + width, size.cx);
    }
}

TEST(PieSwatch, EditorLeavesTheSwatchFree)
{
    const int width = GetSystemMetrics(SM_CXVSCROLL);
    for (int style : {0, int(UGCT_PIESWATCH), UGCT_PIESWATCH | UGCT_PIESWATCHLEFT})
    {
        DrawGrid grid;
        CUGPieChartType type;
        grid.RegisterCellType(&type);
        grid.SetCellTypeStyleAt(0, 1, style);
        grid.GotoCell(0, 1);
        RECT rect = {10, 10, 110, 30};
        // The editor rectangle loses a swatch width on the swatch's side and keeps its full width
        // with style 0; 1 is returned in all three styles.
        EXPECT_EQ(1, type.ShrinkEditRect(&rect));
        const RECT expected =
            (style & UGCT_PIESWATCHLEFT) ? RECT{10 + width, 10, 110, 30} : RECT{10, 10, 110 - width, 30};
        EXPECT_EQ(Text(expected), Text(rect)) << style;
    }
}

// ------------------------------------------------------------ sort arrow --

TEST(SortArrowDrawing, UpAndDownArrowsAtTheRightOverTheFillColour)
{
    const int width = GetSystemMetrics(SM_CXVSCROLL);
    for (bool up : {true, false})
    {
        Canvas canvas(130, 40);
        DrawGrid grid;
        CUGSortArrowType type;
        const int index = grid.RegisterCellType(&type);
        grid.SetCellTypeAt(0, 0, index);
        grid.SetCellText(0, 0, "Nazwa");
        if (up)
            grid.SetCellTypeStyleAt(0, 0, UGCT_SORTARROWUP);
        // Selected: the text keeps the fill colour behind it.
        grid.Draw(canvas.dc, 0, 0, {0, 0, 120, 24}, 1, 0);
        const auto picture = canvas.Picture();
        picture.Save(up ? "sort-arrow-up" : "sort-arrow-down");
        // The arrow's area is the last scroll-bar width inside the 120-pixel cell, whose right
        // edge is at x 119.
        const RECT area = {119 - width, 0, 119, 23};
        const RECT white = InkBox(picture, kWhite, {0, 0, 120, 24});
        const RECT black = InkBox(picture, kBlack, {0, 0, 120, 24});
        // Both strokes lie in the arrow's area; the base is the wide stroke.
        EXPECT_GE(white.left, area.left) << up;
        EXPECT_GE(black.left, area.left) << up;
        EXPECT_LE(std::max(white.right, black.right), area.right) << up;
        // The base is the wide stroke: white for an up arrow, black for a down arrow.
        if (up)
            EXPECT_GT(white.right - white.left, black.right - black.left);
        else
            EXPECT_GT(black.right - black.left, white.right - white.left);
        EXPECT_EQ(0, picture.Count(afxtest::Rgb(kSelFill), {0, 0, 130, 40})) << up;
        const RECT text = InkBox(picture, kSelInk, {0, 0, 130, 40});
        EXPECT_GT(text.right, text.left) << up;
        // The text ends before the arrow's area begins.
        EXPECT_LE(text.right, area.left) << up;
    }
}

TEST(SortArrowDrawing, NarrowCellsAndPaperAndTheMeasure)
{
    const int width = GetSystemMetrics(SM_CXVSCROLL);
    Canvas canvas(130, 40);
    DrawGrid grid;
    CUGSortArrowType type;
    const int index = grid.RegisterCellType(&type);
    grid.SetCellTypeAt(0, 0, index);
    grid.SetCellText(0, 0, "Nazwa");
    // Narrower than the arrow, and only 2 pixels high: no crash, drawn from the left.
    grid.Draw(canvas.dc, 0, 0, {0, 0, width / 2, 3});
    EXPECT_EQ(0, canvas.Picture().Count(afxtest::Rgb(kBlack), {width, 0, 130, 40}));

    // On paper: an outlined triangle 4 to 12 units from the right edge.
    Canvas paper(130, 40);
    // Printing mode is switched on only for this draw and then switched off, since the canvas DC
    // object is reused.
    paper.dc.m_bPrinting = TRUE;
    grid.Draw(paper.dc, 0, 0, {0, 0, 120, 30});
    paper.dc.m_bPrinting = FALSE;
    const RECT black = InkBox(paper.Picture(), kBlack, {0, 0, 130, 40});
    // In the printed form the outlined triangle spans 4 to 12 units in from the right edge at x
    // 119.
    EXPECT_EQ(119 - 12, black.left);
    EXPECT_LE(black.right, 119 - 4 + 1);

    CUGCell cell;
    grid.ReadCell(0, 0, &cell);
    SIZE plain = {0, 0}, size = {0, 0};
    CUGCellType().MeasureBestSize(&canvas.dc, &plain, &cell);
    type.MeasureBestSize(&canvas.dc, &size, &cell);
    // The arrow adds its width to a plain cell's best width but no height.
    EXPECT_EQ(plain.cx + width, size.cx);
    EXPECT_EQ(plain.cy, size.cy);
}

// ----------------------------------------------------------- header band --

TEST(HeaderBandDrawing, GradientWithAWhiteCaptionFromTheCellsCorner)
{
    Canvas canvas(260, 90);
    DrawGrid grid;
    CUGCTOutlookHeader type;
    const int index = grid.RegisterCellType(&type);
    grid.SetCellTypeAt(0, 0, index);
    grid.SetCellText(0, 0, "Skrzynka");
    // A cell away from the surface's origin.
    grid.Draw(canvas.dc, 0, 0, {40, 20, 240, 60});
    const auto picture = canvas.Picture();
    picture.Save("header-band");
    // The top-left pixel is exactly the gradient's start colour.
    EXPECT_EQ(afxtest::Rgb(RGB(89, 135, 214)), picture.At(40, 20));
    const uint32_t bottom = picture.At(40, 59);
    // Per the byte checks, the bottom row must have a blue component under 160 and a red component
    // under 12, so the gradient darkens going down.
    EXPECT_LT(bottom & 0xFF, 160u);
    EXPECT_LT((bottom >> 16) & 0xFF, 12u);
    // Outside the cell nothing is drawn.
    EXPECT_EQ(afxtest::Rgb(kWhite), picture.At(39, 30));
    EXPECT_EQ(afxtest::Rgb(kWhite), picture.At(240, 30));
    const RECT caption = InkBox(picture, kWhite, {40, 20, 240, 60});
    // The caption is inset from the cell's corner by at least 6 across and 4 down.
    EXPECT_GE(caption.left, 46);
    EXPECT_GE(caption.top, 24);
    EXPECT_GT(caption.bottom - caption.top, 8);
    EXPECT_STREQ("Normal Cell Type (default)", type.GetTypeName());
}

TEST(MsImg32, FunctionsAreFoundOnceAndDraw)
{
    Canvas canvas(20, 20);
    TRIVERTEX v[2] = {};
    v[0].x = 0, v[0].y = 0, v[0].Red = 0xFF00;
    v[1].x = 20, v[1].y = 20, v[1].Red = 0xFF00;
    GRADIENT_RECT mesh = {0, 1};
    // Called twice: the first call finds the function and the second uses it again, and both must
    // report success.
    EXPECT_NE(0, CallGradientFill(canvas.dc.m_hDC, v, 2, &mesh, 1, GRADIENT_FILL_RECT_V));
    EXPECT_NE(0, CallGradientFill(canvas.dc.m_hDC, v, 2, &mesh, 1, GRADIENT_FILL_RECT_V));
    // 0xFF00 is full red in TRIVERTEX's 16-bit channels, and both vertices have the same colour,
    // so the middle pixel is pure red.
    EXPECT_EQ(afxtest::Rgb(RGB(255, 0, 0)), canvas.Picture().At(10, 10));
}

TEST(DrawnTypes, NamesAndIdentifiers)
{
    CUGPieChartType pie;
    CUGSortArrowType arrow;
    EXPECT_STREQ("Pie Chart", pie.GetTypeName());
    // The GUID is compared as text through GuidText, so a failure shows both values in readable
    // form.
    EXPECT_EQ("{4585888B-D9EB-11D5-9B37-0050BAD44BCD}", GuidText(*pie.GetTypeGuid()));
    EXPECT_STREQ("Sort Arrow", arrow.GetTypeName());
    EXPECT_EQ("{45858895-D9EB-11D5-9B37-0050BAD44BCD}", GuidText(*arrow.GetTypeGuid()));
}
