// Text fitted by its font height or by the column and row sizes, captions
// above values, and inline font and colour tags.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "DrawnTypeGrid.h"
#include "UGAutoFontType.h"
#include "UGCTAutoSize.h"
#include "UGLabeledType.h"
#include "UGMultiFontType.h"
#include "ThreadCpuTime.h"

using drawtest::Canvas;
using drawtest::InkBox;
using drawtest::Text;
using namespace drawntest;

namespace
{
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);

// Reads the font's LOGFONTA; if GetObjectA fails, the result stays all zeros.
LOGFONTA FontOf(HFONT font)
{
    LOGFONTA log = {};
    ::GetObjectA(font, sizeof log, &log);
    return log;
}

// Measures text at a given height in a weight-600 font of the given face, the weight the fitted
// fonts carry. The DC's old font is put back and the temporary font deleted.
int WidthAt(HDC dc, int height, const char* face, const char* text)
{
    HFONT font = ::CreateFontA(height, 0, 0, 0, 600, 0, 0, 0, 0, 0, 0, 0, 0, face);
    HGDIOBJ old = ::SelectObject(dc, font);
    SIZE size = {0, 0};
    ::GetTextExtentPointA(dc, text, static_cast<int>(std::strlen(text)), &size);
    ::SelectObject(dc, old);
    ::DeleteObject(font);
    return size.cx;
}

// Registers one cell type of its own, with index holding its number. Set gives a cell that type,
// its text and, if given, its auxiliary text.
template <typename Type>
struct TypedGrid : DrawGrid
{
    Type type;
    int index;
    explicit TypedGrid(int width = 120) : DrawGrid(2, 4, width) { index = RegisterCellType(&type); }
    void Set(int column, int row, const char* text, const char* aux = nullptr)
    {
        SetCellTypeAt(column, row, index);
        SetCellText(column, row, text);
        if (aux)
            SetCellAuxText(column, row, aux);
    }
};
} // namespace

// -------------------------------------------------------------- auto font --

TEST(AutoFontFitting, HeightFillsTheWidthWithinItsLimits)
{
    struct Case
    {
        const char* text;
        RECT rect;
        int height; // 0: fitted to the width
    } cases[] = {
        {"i", {0, 0, 3000, 1000}, 499},   // a short text in a wide cell stops below 500
        {"i", {0, 0, 3000, 300}, 300},    // and never stands higher than the cell
        {"Przedmiar", {0, 0, 200, 1}, 2}, // a 1-pixel cell still gets 2
        {"Przedmiar", {0, 0, 200, 500}, 0}, {"Ab", {0, 0, 90, 500}, 0},
        {"", {0, 0, 90, 40}, 40},        // nothing to fit: as high as the cell
        {"Przedmiar", {0, 0, 0, 40}, 1}, // no width at all: the smallest font
    };
    Canvas canvas(10, 10);
    CUGAutoFontType type;
    // The DC's current face; each fitted font must keep it rather than fall back to another face.
    char face[61] = {};
    ::GetTextFaceA(canvas.hdc, sizeof face, face);
    for (const Case& c : cases)
    {
        RECT rect = c.rect;
        // A CPU-time bound of 5 seconds catches a height search that runs away, as with a
        // zero-width cell.
        const double start = ThreadCpuSeconds();
        // FitFont may change the rectangle, so the width for the fitted cases is read back from it
        // afterwards.
        HFONT font = type.FitFont(canvas.hdc, &rect, c.text);
        EXPECT_LT(ThreadCpuSeconds() - start, 5.0) << c.text;
        ASSERT_NE(nullptr, font) << c.text;
        const LOGFONTA log = FontOf(font);
        EXPECT_EQ(600, log.lfWeight) << c.text;
        EXPECT_STREQ(face, log.lfFaceName) << c.text;
        if (c.height)
            EXPECT_EQ(c.height, log.lfHeight) << c.text;
        else
        {
            const int w = rect.right - rect.left;
            // The fitted height must fit the width. A font 3 units taller must reach at least that
            // width, which keeps the chosen height within 3 of the tallest that fits.
            EXPECT_LE(WidthAt(canvas.hdc, log.lfHeight, face, c.text), w) << c.text;
            EXPECT_GE(WidthAt(canvas.hdc, log.lfHeight + 3, face, c.text), w) << c.text;
        }
        ::DeleteObject(font);
        // The DC keeps its font.
        EXPECT_EQ(canvas.font.GetSafeHandle(), ::GetCurrentObject(canvas.hdc, OBJ_FONT)) << c.text;
    }
}

TEST(AutoFontDrawing, TextGrowsWithTheCellAndTheCellKeepsItsFont)
{
    Canvas canvas(420, 100);
    TypedGrid<CUGAutoFontType> grid(400);
    grid.Set(0, 0, "Ab");
    // A 400 by 90 cell for "Ab". The ink must be taller than 40 to show it grew, and must end by
    // 89 to show it stays inside the cell.
    grid.Draw(canvas.dc, 0, 0, {0, 0, 400, 90});
    const auto picture = canvas.Picture();
    picture.Save("auto-font");
    const RECT ink = InkBox(picture, kInk, {0, 0, 420, 100});
    EXPECT_GT(ink.bottom - ink.top, 40);
    EXPECT_LE(ink.bottom, 89);
    // Drawing restores the canvas font it found.
    EXPECT_EQ(canvas.font.GetSafeHandle(), ::GetCurrentObject(canvas.hdc, OBJ_FONT));
    EXPECT_STREQ("Auto Font", grid.type.GetTypeName());
}

// -------------------------------------------------------------- auto size --

TEST(AutoSizeDrawing, WidensTheColumnOrRaisesTheRowBeforeDrawing)
{
    Canvas canvas(300, 100);
    TypedGrid<CUGCTAutoSize> grid(75);
    // The text is measured, not fitted: its best width must exceed the 75-pixel column.
    const char* text = "Powierzchnia pod\xb3ogi w kuchni";
    grid.Set(0, 0, text);
    grid.SetRowHeight(0, 20);
    CUGCell cell;
    grid.ReadCell(0, 0, &cell);
    SIZE best = {75, 20};
    grid.type.MeasureBestSize(&canvas.dc, &best, &cell);
    ASSERT_GT(best.cx, 75);

    // The draw only resizes: the column becomes best.cx and no ink appears.
    grid.Draw(canvas.dc, 0, 0, {0, 0, 75, 20});
    EXPECT_EQ(best.cx, grid.ColumnWidth(0));
    // Left to the next paint: nothing drawn now.
    EXPECT_EQ(0, canvas.Picture().Count(afxtest::Rgb(kInk), {0, 0, 300, 100}));

    // A row too short is raised to best.cy in the same way as the column.
    grid.SetRowHeight(0, 4);
    grid.Draw(canvas.dc, 0, 0, {0, 0, best.cx, 4});
    EXPECT_EQ(best.cy, grid.RowHeight(0));

    grid.Draw(canvas.dc, 0, 0, {0, 0, best.cx, best.cy});
    // Once the cell is as large as best, the same draw produces ink.
    EXPECT_GT(canvas.Picture().Count(afxtest::Rgb(kInk), {0, 0, 300, 100}), 10);
}

TEST(AutoSizeHooks, OfferedSizesAreRaisedToTheBest)
{
    TypedGrid<CUGCTAutoSize> grid(75);
    grid.Set(0, 1, "Powierzchnia pod\xb3ogi w kuchni");
    CUGCell cell;
    grid.ReadCell(0, 1, &cell);
    // A DC for the whole screen, as no canvas is needed to measure.
    CClientDC dc(nullptr);
    SIZE best = {75, 20};
    grid.type.MeasureBestSize(&dc, &best, &cell);
    struct Case
    {
        // A width below the best is raised to best.cx; the best itself and a wider 500 pass
        // unchanged.
        int offered, width;
    } widths[] = {{10, best.cx}, {best.cx, best.cx}, {500, 500}};
    for (const Case& c : widths)
    {
        int width = c.offered;
        grid.type.OnColumnWidthSet(0, 1, &width);
        EXPECT_EQ(c.width, width) << c.offered;
    }
    // Heights behave alike: 3 is raised to best.cy, and 90 is kept.
    int height = 3;
    grid.type.OnRowHeightSet(0, 1, &height);
    EXPECT_EQ(best.cy, height);
    height = 90;
    grid.type.OnRowHeightSet(0, 1, &height);
    EXPECT_EQ(90, height);
}

// ---------------------------------------------------------------- labeled --

TEST(LabeledDrawing, CaptionLineAboveTheValue)
{
    Canvas canvas(130, 50);
    TypedGrid<CUGLabeledType> grid;
    // 0 means the label font was accepted. The caption is drawn in red and the selected value in
    // kSelInk, so each can be boxed apart.
    ASSERT_EQ(0, grid.type.SetLabelFont(12, 400, "Arial", kRed));
    grid.Set(0, 0, "125,50", "Powierzchnia");
    grid.Draw(canvas.dc, 0, 0, {0, 0, 120, 40}, 1, 0);
    const auto picture = canvas.Picture();
    picture.Save("labeled");
    const RECT caption = InkBox(picture, kRed, {0, 0, 130, 50});
    const RECT value = InkBox(picture, kSelInk, {0, 0, 130, 50});
    EXPECT_GT(caption.right, caption.left);
    // The caption fits in the 12-pixel label band, and the value starts at or below it.
    EXPECT_LE(caption.bottom, 12);
    EXPECT_GE(value.top, 12);
    // Selected: the whole cell in the selected fill colour.
    EXPECT_EQ(afxtest::Rgb(kSelFill), picture.At(110, 5));
    EXPECT_EQ(afxtest::Rgb(kSelFill), picture.At(110, 30));
}

TEST(LabeledSetters, LabelFontRefusalsChangeNothing)
{
    CUGLabeledType type;
    // Defaults are a 12-high, weight-300 Arial label in colour 0.
    EXPECT_EQ(12, type.GetLabelHeight());
    LOGFONTA log = {};
    type.GetLabelFont()->GetLogFont(&log);
    EXPECT_EQ(12, log.lfHeight);
    EXPECT_EQ(300, log.lfWeight);
    EXPECT_STREQ("Arial", log.lfFaceName);
    EXPECT_EQ(0u, type.GetLabelColour());
    // A height of 0 or below is refused with 1 and leaves the height and colour as they were.
    EXPECT_EQ(1, type.SetLabelFont(0, 700, "Arial", kRed));
    EXPECT_EQ(1, type.SetLabelFont(-5, 700, "Arial", kRed));
    EXPECT_EQ(12, type.GetLabelHeight());
    EXPECT_EQ(0u, type.GetLabelColour());
    // An accepted font changes the height, weight and colour together.
    EXPECT_EQ(0, type.SetLabelFont(16, 700, "Tahoma", kBlue));
    type.GetLabelFont()->GetLogFont(&log);
    EXPECT_EQ(16, log.lfHeight);
    EXPECT_EQ(700, log.lfWeight);
    EXPECT_EQ(16, type.GetLabelHeight());
    EXPECT_EQ(kBlue, type.GetLabelColour());
}

TEST(LabeledEditing, EditorBelowTheCaptionAndTheMeasureTakesTheCaption)
{
    TypedGrid<CUGLabeledType> grid;
    RECT rect = {0, 0, 120, 40};
    // The editor goes below the caption: the rectangle's top moves down by the 12-pixel label
    // height.
    EXPECT_EQ(0, grid.type.ShrinkEditRect(&rect));
    EXPECT_EQ("(0,12,120,40)", Text(rect));

    Canvas canvas(10, 10);
    grid.Set(0, 0, "1", "Bardzo d\xb3ugi podpis pola");
    CUGCell cell;
    grid.ReadCell(0, 0, &cell);
    SIZE plain = {0, 0}, size = {0, 0};
    // Against a plain cell type, the long caption widens the measure but leaves the height
    // unchanged.
    CUGCellType().MeasureBestSize(&canvas.dc, &plain, &cell);
    grid.type.MeasureBestSize(&canvas.dc, &size, &cell);
    EXPECT_GT(size.cx, plain.cx);
    EXPECT_EQ(plain.cy, size.cy);
}

// ------------------------------------------------------------- multi-font --

TEST(MultiFontTags, ColourTagsColourTheWordsAfterThem)
{
    Canvas canvas(260, 40);
    TypedGrid<CUGMultiFontType> grid(250);
    // Each "<:C,r,g,b>" tag colours the words after it, so the red word must end left of where the
    // blue one begins.
    grid.Set(0, 0, "<:C,255,0,0>Czerwony <:C,0,0,255>Niebieski");
    grid.Draw(canvas.dc, 0, 0, {0, 0, 250, 30});
    const auto picture = canvas.Picture();
    picture.Save("multi-font-colours");
    const RECT red = InkBox(picture, kRed, {0, 0, 260, 40});
    const RECT blue = InkBox(picture, kBlue, {0, 0, 260, 40});
    EXPECT_GT(red.right, red.left);
    EXPECT_GT(blue.right, blue.left);
    EXPECT_LT(red.right, blue.left);
    // No tag text is drawn: nothing in the cell's own text colour.
    EXPECT_EQ(0, picture.Count(afxtest::Rgb(kInk), {0, 0, 260, 40}));
}

TEST(MultiFontTags, ApplyingTagsToADC)
{
    // A colour tag's missing or empty parts become 255, so "C,0" gives (0,255,255). Out-of-range
    // parts keep only their low byte: 256 gives 0, -1 gives 255 and 511 gives 255. An unknown or
    // empty tag answers 1 and leaves the colour. A font tag answers 0 without touching the colour.
    struct Case
    {
        const char* tag;
        int answer;
        COLORREF colour; // the text colour afterwards
    } cases[] = {
        {"C,255,0,0", 0, RGB(255, 0, 0)},      {"C,0", 0, RGB(0, 255, 255)},
        {"c,0,0", 0, RGB(0, 0, 255)},          {"C", 0, RGB(255, 255, 255)},
        {"C,256,-1,511", 0, RGB(0, 255, 255)}, {"C,,5,", 0, RGB(255, 5, 255)},
        {"Q,1,2,3", 1, RGB(1, 2, 3)},          {"", 1, RGB(1, 2, 3)},
        {"F,Arial,20,700", 0, RGB(1, 2, 3)},
    };
    for (const Case& c : cases)
    {
        // A fresh canvas and type for each case, so no earlier tag's font or colour carries over.
        Canvas canvas(10, 10);
        CUGMultiFontType type;
        canvas.dc.SetTextColor(RGB(1, 2, 3));
        EXPECT_EQ(c.answer, type.ApplyTag(&canvas.dc, c.tag)) << c.tag;
        EXPECT_EQ(c.colour, canvas.dc.GetTextColor()) << c.tag;
    }

    Canvas canvas(10, 10);
    CUGMultiFontType type;
    ASSERT_EQ(0, type.ApplyTag(&canvas.dc, "F,Arial,20,700"));
    LOGFONTA log = FontOf(static_cast<HFONT>(::GetCurrentObject(canvas.hdc, OBJ_FONT)));
    EXPECT_EQ(20, log.lfHeight);
    EXPECT_EQ(700, log.lfWeight);
    EXPECT_STRCASEEQ("Arial", log.lfFaceName);
    // A font tag with a face only falls back to height 12 and weight 400, not to the previous
    // tag's 20 and 700.
    ASSERT_EQ(0, type.ApplyTag(&canvas.dc, "f,Tahoma"));
    log = FontOf(static_cast<HFONT>(::GetCurrentObject(canvas.hdc, OBJ_FONT)));
    EXPECT_EQ(12, log.lfHeight);
    EXPECT_EQ(400, log.lfWeight);
    // A colour tag goes back to the font from before the tags.
    ASSERT_EQ(0, type.ApplyTag(&canvas.dc, "C,0,0,0"));
    EXPECT_EQ(canvas.font.GetSafeHandle(), ::GetCurrentObject(canvas.hdc, OBJ_FONT));
}

TEST(MultiFontTags, FontTagsAndUnknownTagsAsDrawnAndMeasured)
{
    // Draws one text on a fresh canvas and grid, and returns the box of ink in the cell's text
    // colour.
    auto draw = [](const char* text, const char* picture) {
        Canvas canvas(260, 60);
        TypedGrid<CUGMultiFontType> grid(250);
        grid.Set(0, 0, text);
        grid.Draw(canvas.dc, 0, 0, {0, 0, 250, 50});
        if (picture)
            canvas.Picture().Save(picture);
        // The DC as it was.
        EXPECT_EQ(canvas.font.GetSafeHandle(), ::GetCurrentObject(canvas.hdc, OBJ_FONT)) << text;
        return InkBox(canvas.Picture(), kInk, {0, 0, 260, 60});
    };
    const RECT plain = draw("WW", nullptr);
    const RECT big = draw("<:F,Arial,40,700>WW", "multi-font-big");
    // An unknown tag is skipped, and a tag with no closing ">" is ignored; both draw exactly like
    // plain "WW".
    const RECT skipped = draw("<:Q,12>WW", nullptr);
    const RECT open = draw("WW<:F,Arial,40", nullptr);
    EXPECT_GT(big.bottom - big.top, plain.bottom - plain.top + 10);
    EXPECT_GT(big.right - big.left, plain.right - plain.left);
    EXPECT_EQ(Text(plain), Text(skipped));
    EXPECT_EQ(Text(plain), Text(open));

    Canvas canvas(10, 10);
    TypedGrid<CUGMultiFontType> grid;
    grid.Set(0, 0, "WW");
    grid.Set(0, 1, "<:C,255,0,0>W<:Q>W");
    CUGCell cell;
    SIZE a = {0, 0}, b = {0, 0};
    grid.ReadCell(0, 0, &cell);
    grid.type.MeasureBestSize(&canvas.dc, &a, &cell);
    grid.ReadCell(0, 1, &cell);
    grid.type.MeasureBestSize(&canvas.dc, &b, &cell);
    // Tags take no width: "W<:Q>W" with a colour tag measures the same as "WW".
    EXPECT_EQ(a.cx, b.cx);
    // The measured width is the text extent of "WW" plus 6.
    EXPECT_EQ(canvas.dc.GetTextExtent("WW", 2).cx + 6, a.cx);
    EXPECT_GT(a.cy, 2);
}

TEST(MultiFontExtents, ReducedByTheirCommonDivisorAndRefusedWithoutSize)
{
    struct Case
    {
        int wx, wy, vx, vy, answer;
        SIZE window, viewport;
    } cases[] = {
        {100, 50, 300, 150, 0, {1, 1}, {3, 3}},
        {600, 7, 400, 21, 0, {3, 1}, {2, 3}},
        {1, 1000000000, 1000000000, 1, 0, {1, 1000000000}, {1000000000, 1}},
        {0, 5, 10, 5, 1, {9, 9}, {9, 9}},
        {5, 5, 10, -5, 1, {9, 9}, {9, 9}},
    };
    for (const Case& c : cases)
    {
        Canvas canvas(10, 10);
        ::SetMapMode(canvas.hdc, MM_ANISOTROPIC);
        ::SetWindowExtEx(canvas.hdc, 9, 9, nullptr);
        ::SetViewportExtEx(canvas.hdc, 9, 9, nullptr);
        const double start = ThreadCpuSeconds();
        EXPECT_EQ(c.answer, SetReducedExtents(&canvas.dc, c.wx, c.wy, c.vx, c.vy)) << c.wx;
        // The bound of 1 second catches a slow divisor search on the billion-sized values.
        EXPECT_LT(ThreadCpuSeconds() - start, 1.0) << c.wx;
        SIZE window = {}, viewport = {};
        ::GetWindowExtEx(canvas.hdc, &window);
        ::GetViewportExtEx(canvas.hdc, &viewport);
        EXPECT_EQ(c.window.cx, window.cx) << c.wx;
        EXPECT_EQ(c.window.cy, window.cy) << c.wx;
        EXPECT_EQ(c.viewport.cx, viewport.cx) << c.wx;
        EXPECT_EQ(c.viewport.cy, viewport.cy) << c.wx;
    }
    Canvas canvas(10, 10);
    UGPrintingScale scale;
    scale.horizontal = 2.5f;
    // The scale applies only while printing: 1.0 for a screen DC, then the horizontal 2.5.
    EXPECT_EQ(1.0f, GetPrintingScale(scale, &canvas.dc));
    canvas.dc.m_bPrinting = TRUE;
    EXPECT_EQ(2.5f, GetPrintingScale(scale, &canvas.dc));
    // The flag is cleared again so the canvas is released as a plain screen DC.
    canvas.dc.m_bPrinting = FALSE;
}
