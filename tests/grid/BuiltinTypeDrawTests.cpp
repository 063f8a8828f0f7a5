// The built-in check-box, arrow and drop-list types and the button and
// expand types drawing into a 32-bit memory DC, checked by where pixels of
// which colour land.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>

#include "AfxTestDriver.h"
#include "DrawCanvas.h"
#include "UGButtonType.h"
#include "UGCtrl.h"
#include "UGExpandType.h"

namespace
{
// Fill, ink and selection fill differ from one another and from black and white, so a pixel's
// colour shows which drawing step put it there.
const COLORREF kFill = RGB(255, 255, 200);
const COLORREF kInk = RGB(0, 0, 160);
const COLORREF kSelFill = RGB(0, 90, 0);
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kWhite = RGB(255, 255, 255);

using drawtest::Canvas;
using drawtest::InkBox;
using drawtest::Text;

// A windowless grid whose first column is 120 wide; cells are drawn at x = 0.
class DrawGrid : public CUGCtrl
{
public:
    // The grid default and both columns' defaults get the same colours, so a cell is drawn with
    // kInk on kFill whichever default it takes them from.
    explicit DrawGrid(int rows = 4)
    {
        SetColumnCount(2, 0);
        SetRowCount(rows, 0);
        SetColumnWidth(0, 120);
        CUGCell defaults;
        GetGridDefaultCell(&defaults);
        defaults.SetForeColor(kInk);
        defaults.SetFillColor(kFill);
        defaults.SetSelectedFillColor(kSelFill);
        SetGridDefaultCell(&defaults);
        SetColumnDefaultCell(0, &defaults);
        SetColumnDefaultCell(1, &defaults);
    }
    // Draws cell (0, row) into a rectangle of the given height at the top.
    void Draw(CDC& dc, int row, int height, int current = 0, CUGCellType* type = nullptr, int top = 0)
    {
        // Setting the row height first makes the cell type see the same height as the rectangle it
        // draws into.
        SetRowHeight(row, height);
        RECT rect = {0, top, 120, top + height};
        CUGCell cell;
        ReadCell(0, row, &cell);
        // With no type given, the cell is drawn by the type its own type index names.
        if (!type)
            type = GetCellTypeAt(cell.GetCellTypeIndex());
        type->OnDrawCell(&dc, &rect, 0, row, &cell, 0, current);
    }
    // A style of 0 leaves the cell's style as it was. The aux text is the label the check box
    // draws.
    void Set(int row, int type, int style, double value, const char* aux = nullptr)
    {
        SetCellTypeAt(0, row, type);
        if (style)
            SetCellTypeStyleAt(0, row, style);
        SetCellNumber(0, row, value);
        if (aux)
            SetCellAuxText(0, row, aux);
    }
};

COLORREF Sys(int index)
{
    // Only the low 24 bits are kept, so the value compares equal to an RGB() colour.
    return GetSysColor(index) & 0xFFFFFF;
}
} // namespace

// ------------------------------------------------------------ check box --

TEST(CheckBoxDrawing, BoxSizeFollowsTheRowHeight)
{
    struct Case
    {
        int rowHeight;
        // Traced for height 20: inner 19, box 12, top (19 − 12) / 2 = 3, so the outline runs from
        // (3, 3) to (16, 16). Height 13: inner 12, box 6, top 3.
        int box; // s; 0: no box at all
    } cases[] = {{20, 12}, {30, 12}, {15, 8}, {13, 6}, {12, 0}, {8, 0}};
    for (const Case& c : cases)
    {
        Canvas canvas(130, 40);
        DrawGrid grid;
        grid.Set(0, 2, 0, 0, "Label");
        grid.Draw(canvas.dc, 0, c.rowHeight);
        const auto picture = canvas.Picture();
        // Grid lines take the last row and column: the inner height is one less.
        const int inner = c.rowHeight - 1;
        // Only the first 16 columns are searched, enough to hold the largest box drawn from x = 3.
        const RECT outline = InkBox(picture, kBlack, {0, 0, 12 + 4, 40});
        if (c.box == 0)
        {
            EXPECT_EQ("(0,0,0,0)", Text(outline)) << c.rowHeight;
            continue;
        }
        // The outline joins the box's corners, so it covers s + 1 pixels a side.
        const int top = (inner - c.box) / 2;
        EXPECT_EQ(Text({3, top, 3 + c.box + 1, top + c.box + 1}), Text(outline)) << c.rowHeight;
    }
}

TEST(CheckBoxDrawing, CrossTickAndDotMarkTheValue)
{
    struct Case
    {
        const char* name;
        int style;
        int height;
        bool runsOutRight; // the tick passes the box's right edge
    } cases[] = {
        {"cross", 0, 20, false}, {"small cross", 0, 15, false}, {"tick", 0x1000, 20, true}, {"dot", 0x400, 20, false}};
    for (const Case& c : cases)
    {
        for (int value = 0; value <= 1; ++value)
        {
            Canvas canvas(130, 30);
            DrawGrid grid;
            grid.Set(0, 2, c.style, value);
            grid.Draw(canvas.dc, 0, c.height);
            const auto picture = canvas.Picture();
            // For height 15: inner 14, s = min(12, 8) = 8, top 3, so the middle tested is (6, 6,
            // 9, 9).
            const int inner = c.height - 1, s = std::min(12, inner - 6), top = (inner - s) / 2;
            // The middle of the box, clear of its outline.
            const RECT inside = {3 + 3, top + 3, 3 + s - 2, top + s - 2};
            // A set value must put more than s / 2 black pixels in the box's middle; a clear one
            // must put none there.
            const int marked = picture.Count(afxtest::Rgb(kBlack), inside);
            if (value == 0)
                EXPECT_EQ(0, marked) << c.name;
            else
                EXPECT_GT(marked, s / 2) << c.name;
            // This strip lies 2 to 6 pixels right of the box, and only a set tick may reach it.
            const int beyond = picture.Count(afxtest::Rgb(kBlack), {3 + s + 2, 0, 3 + s + 6, 30});
            EXPECT_EQ(value && c.runsOutRight, beyond > 0) << c.name << " " << value;
        }
    }
}

TEST(CheckBoxDrawing, SunkenAndRaisedEdgesUseTheirPens)
{
    struct Case
    {
        int style;
        COLORREF topLeft, bottom;
    } cases[] = {{0x100, Sys(COLOR_BTNSHADOW), RGB(225, 225, 225)}, {0x200, RGB(225, 225, 225), kBlack}};
    for (const Case& c : cases)
    {
        Canvas canvas(130, 30);
        DrawGrid grid;
        grid.Set(0, 2, c.style, 0);
        grid.Draw(canvas.dc, 0, 20);
        const auto picture = canvas.Picture();
        // Box (3, 3, 15, 15) in an inner height of 19.
        EXPECT_EQ(afxtest::Rgb(c.topLeft), picture.At(3, 8)) << c.style;
        EXPECT_EQ(afxtest::Rgb(c.bottom), picture.At(8, 15)) << c.style;
    }
}

TEST(CheckBoxDrawing, ThirdStateIsDitheredWithAShadowMark)
{
    Canvas canvas(130, 30);
    DrawGrid grid;
    // A value of 2 with this style draws the third state.
    grid.Set(0, 2, 0x2000, 2);
    grid.Draw(canvas.dc, 0, 20);
    const auto picture = canvas.Picture();
    // Save writes the capture out for viewing. The check uses the capture taken one line earlier.
    canvas.Picture().Save("checkbox-third-state");
    const RECT inside = {4, 4, 15, 15};
    const uint32_t face = afxtest::Rgb(Sys(COLOR_BTNFACE)), light = afxtest::Rgb(Sys(COLOR_BTNHIGHLIGHT));
    EXPECT_GT(picture.Count(face, inside) + picture.Count(light, inside), 20);
    // Where the face and highlight colours are the same, no checkerboard can show, so only their
    // sum is checked.
    if (face != light)
    {
        // A checkerboard: neighbours on a row differ where the mark is absent.
        EXPECT_GT(picture.Count(face, inside), 5);
        EXPECT_GT(picture.Count(light, inside), 5);
    }
    EXPECT_GT(picture.Count(afxtest::Rgb(Sys(COLOR_BTNSHADOW)), inside), 6);
    // No black inside the box: the third state draws no cross.
    EXPECT_EQ(0, picture.Count(afxtest::Rgb(kBlack), inside));
}

TEST(CheckBoxDrawing, LabelFollowsTheBoxUnlessAlignedAlone)
{
    struct Case
    {
        int style;
        short alignment;
        int boxLeft; // -1: whatever; label ink expected right of the box
        bool label;
    } cases[] = {{0, 0, 3, true}, {0x800, 4, 119 / 2 - 12 / 2, false}, {0x800, 2, 120 - 1 - 12 - 6, false}};
    for (const Case& c : cases)
    {
        Canvas canvas(130, 30);
        DrawGrid grid;
        grid.Set(0, 2, c.style, 1, "Label");
        if (c.alignment)
            grid.SetCellAlignment(0, 0, c.alignment);
        grid.Draw(canvas.dc, 0, 20);
        const auto picture = canvas.Picture();
        const RECT outline = InkBox(picture, kBlack, {0, 0, 130, 30});
        EXPECT_EQ(c.boxLeft, outline.left) << c.style << "/" << c.alignment;
        // The label is looked for from x = 21 (3 + 12 + 6), right of a box at 3.
        const int label = picture.Count(afxtest::Rgb(kInk), {3 + 12 + 6, 0, 120, 19});
        EXPECT_EQ(c.label, label > 0) << c.style;
    }
}

TEST(CheckBoxDrawing, SamplerOfStylesAndValuesIsPictured)
{
    // Eight style combinations, each drawn for values 0, 1 and 2 into its own 120 × 20 tile of one
    // canvas.
    const int styles[] = {0, 0x100, 0x200, 0x400, 0x1000, 0x2000, 0x2000 | 0x1000, 0x2000 | 0x400};
    const int count = sizeof styles / sizeof styles[0];
    Canvas canvas(3 * 120, count * 20);
    DrawGrid grid(count);
    for (int i = 0; i < count; ++i)
        for (int value = 0; value < 3; ++value)
        {
            grid.SetCellTypeAt(0, i, 2);
            grid.SetCellTypeStyleAt(0, i, styles[i]);
            grid.SetCellNumber(0, i, value);
            grid.SetCellAuxText(0, i, "Tak");
            grid.SetRowHeight(i, 20);
            RECT rect = {value * 120, i * 20, value * 120 + 120, i * 20 + 20};
            CUGCell cell;
            grid.ReadCell(0, i, &cell);
            // Calling the type directly lets each tile's rectangle sit anywhere on the canvas.
            grid.GetCellTypeAt(2)->OnDrawCell(&canvas.dc, &rect, 0, i, &cell, 0, 0);
        }
    const auto picture = canvas.Picture();
    picture.Save("checkbox-sampler");
    for (int i = 0; i < count; ++i)
        for (int value = 0; value < 3; ++value)
        {
            // Every box has its outline and every label its text.
            const RECT box = {value * 120, i * 20, value * 120 + 17, i * 20 + 19};
            const RECT label = {value * 120 + 21, i * 20, value * 120 + 119, i * 20 + 19};
            EXPECT_GT(picture.Count(afxtest::Rgb(kBlack), box) + picture.Count(afxtest::Rgb(Sys(COLOR_BTNSHADOW)), box),
                      10)
                << styles[i] << "/" << value;
            EXPECT_GT(picture.Count(afxtest::Rgb(kInk), label), 5) << styles[i] << "/" << value;
        }
}

TEST(CheckBoxMeasuring, AlignedBoxIsEighteenWideAndALabelAddsItsWidth)
{
    Canvas canvas(10, 10);
    DrawGrid grid;
    grid.Set(0, 2, 0x800, 1, "Label");
    grid.Set(1, 2, 0, 1, "Label");
    CUGCell cell;
    // Starting at 99 shows that the measuring overwrites both sides of the size.
    SIZE size = {99, 99};
    grid.ReadCell(0, 0, &cell);
    grid.GetCellTypeAt(2)->MeasureBestSize(&canvas.dc, &size, &cell);
    EXPECT_EQ(18, size.cx);
    EXPECT_EQ(2, size.cy);
    grid.ReadCell(0, 1, &cell);
    size = {99, 99};
    grid.GetCellTypeAt(2)->MeasureBestSize(&canvas.dc, &size, &cell);
    RECT text = {0, 0, 0, 0};
    canvas.dc.DrawText("Label", 5, &text, DT_CALCRECT | DT_SINGLELINE);
    // With a label, the best width is the label's DrawText width plus 24.
    EXPECT_EQ(text.right + 24, size.cx);
}

// ---------------------------------------------------------------- arrow --

TEST(ArrowDrawing, GlyphsSitAroundTheCentre)
{
    struct Case
    {
        int style;
        int left, right; // ink columns relative to the centre x
    } cases[] = {{0, -1, 3}, {0x10, -1, 3}, {0x20, -2, 2}, {0x40, -4, 6}, {0x80, -5, 5}};
    for (const Case& c : cases)
    {
        Canvas canvas(130, 30);
        DrawGrid grid;
        grid.Set(0, 3, c.style, 0);
        grid.Draw(canvas.dc, 0, 21);
        const auto picture = canvas.Picture();
        // Inner rectangle (0, 0, 119, 20): centre (59, 10).
        const RECT ink = InkBox(picture, kInk, {0, 0, 130, 30});
        // The glyph spans rows 7 to 14 (10 − 3 to 10 + 4). For style 0x40 the columns run from 55
        // to 65.
        EXPECT_EQ(Text({59 + c.left, 10 - 3, 59 + c.right, 10 + 4}), Text(ink)) << c.style;
    }
}

TEST(ArrowDrawing, NarrowCellAndUnknownStyleShowOnlyTheBackground)
{
    // Style 0 is drawn into a 4-pixel-wide cell; 0x100 is drawn at full width. Each case must
    // leave no ink at all.
    for (int style : {0x100, 0})
    {
        Canvas canvas(130, 30);
        DrawGrid grid;
        grid.Set(0, 3, style, 0);
        if (style == 0)
            grid.SetColumnWidth(0, 4);
        RECT rect = {0, 0, style == 0 ? 4 : 120, 20};
        CUGCell cell;
        grid.ReadCell(0, 0, &cell);
        grid.GetCellTypeAt(3)->OnDrawCell(&canvas.dc, &rect, 0, 0, &cell, 0, 0);
        EXPECT_EQ(0, canvas.Picture().Count(afxtest::Rgb(kInk), {0, 0, 130, 30})) << style;
    }
}

// ------------------------------------------------------------ drop list --

TEST(DropListDrawing, ButtonRaisedSunkenAndGreyWhenReadOnly)
{
    Canvas canvas(130, 70);
    DrawGrid grid;
    grid.SetCellTypeAt(0, 0, 1);
    grid.SetCellText(0, 0, "abc");
    grid.Draw(canvas.dc, 0, 20, 1);
    grid.SetCellTypeAt(0, 1, 1);
    grid.SetCellText(0, 1, "abc");
    CUGCell cell;
    grid.ReadCell(0, 1, &cell);
    cell.SetReadOnlyFlag(1);
    grid.WriteCell(0, 1, &cell);
    // Row 1 is drawn 25 pixels lower, at top = 25, so the two cells do not overlap.
    grid.Draw(canvas.dc, 1, 20, 0, nullptr, 25);
    const auto picture = canvas.Picture();
    picture.Save("droplist-buttons");
    // The button is as wide as a vertical scroll bar and ends at 119, left of the grid line.
    const int w = GetSystemMetrics(SM_CXVSCROLL);
    const RECT button = {119 - w, 0, 119, 19};
    // The triangle is centred in the button. For w = 17: left 102, x0 = 102 + 6 = 108, y0 = 8. Its
    // rows of 5, 3 and 1 pixels give the 9 counted below.
    const int x0 = button.left + (w - 5) / 2, y0 = (19 - 3) / 2;
    // A 5-pixel downward triangle of 5 + 3 + 1 pixels.
    EXPECT_EQ(Text({x0, y0, x0 + 5, y0 + 3}), Text(InkBox(picture, kBlack, {button.left + 2, 2, 117, 17})));
    EXPECT_EQ(9, picture.Count(afxtest::Rgb(kBlack), {button.left + 2, 2, 117, 17}));
    EXPECT_GT(picture.Count(afxtest::Rgb(Sys(COLOR_BTNFACE)), button), 30);
    // The read-only arrow is grey with a white etch.
    const RECT second = {button.left + 2, 27, 117, 42};
    EXPECT_EQ(0, picture.Count(afxtest::Rgb(kBlack), second));
    EXPECT_GE(picture.Count(afxtest::Rgb(RGB(128, 128, 128)), second), 8);
    // The text stays left of the button.
    EXPECT_LT(InkBox(picture, kInk, {0, 0, 130, 20}).right, button.left);
}

TEST(DropListDrawing, PressedButtonOfTheCurrentCellIsSunken)
{
    DrawGrid grid;
    grid.SetCellTypeAt(0, 0, 1);
    grid.GotoCell(0, 0);
    // Type 1 is cast to the drop-list type so the test can call its OnClick.
    auto* type = static_cast<CUGDropListType*>(grid.GetCellTypeAt(1));
    const int w = GetSystemMetrics(SM_CXVSCROLL);
    RECT rect = {0, 0, 120, 20};
    // x = 118 falls inside the button at the cell's right edge.
    POINT onButton = {118, 5};
    const COLORREF light = Sys(COLOR_BTNHIGHLIGHT), shadow = Sys(COLOR_BTNSHADOW);
    struct Case
    {
        const char* what;
        int down, current;
        COLORREF topLeft;
    } cases[] = {{"pressed", 1, 1, shadow}, {"pressed, not current", -1, 0, light}, {"released", 0, 1, light}};
    for (const Case& c : cases)
    {
        // Without a window the list cannot show: the press stays.
        if (c.down >= 0)
            type->OnClick(0, 0, c.down, &rect, &onButton);
        Canvas canvas(130, 30);
        grid.Draw(canvas.dc, 0, 20, c.current);
        // (119 − w, 8) lies on the button's left edge, which is light when raised and shadow when
        // sunken.
        EXPECT_EQ(afxtest::Rgb(c.topLeft), canvas.Picture().At(119 - w, 8)) << c.what;
    }
}

TEST(DropListDrawing, HiddenButtonShowsOnlyOnTheCurrentCell)
{
    for (int current = 0; current <= 1; ++current)
    {
        Canvas canvas(130, 30);
        DrawGrid grid;
        grid.SetCellTypeAt(0, 0, 1);
        // With this style, the button's face colour must fill more than 20 pixels only when the
        // cell is current.
        grid.SetCellTypeStyleAt(0, 0, 0x200);
        grid.Draw(canvas.dc, 0, 20, current);
        const int w = GetSystemMetrics(SM_CXVSCROLL);
        EXPECT_EQ(current ? 1 : 0,
                  canvas.Picture().Count(afxtest::Rgb(Sys(COLOR_BTNFACE)), {119 - w, 0, 119, 19}) > 20 ? 1 : 0);
    }
}

TEST(DropListMeasuring, ButtonWidthJoinsTheBestWidthUnlessHidden)
{
    Canvas canvas(10, 10);
    DrawGrid grid;
    grid.SetCellTypeAt(0, 0, 1);
    grid.SetCellText(0, 0, "Choice");
    CUGCell cell;
    grid.ReadCell(0, 0, &cell);
    SIZE plain = {0, 20}, withButton = {0, 20};
    // The same cell is measured by type 0 and by type 1, so any difference in width comes from the
    // button.
    grid.GetCellTypeAt(0)->MeasureBestSize(&canvas.dc, &plain, &cell);
    grid.GetCellTypeAt(1)->MeasureBestSize(&canvas.dc, &withButton, &cell);
    EXPECT_EQ(plain.cx + GetSystemMetrics(SM_CXVSCROLL), withButton.cx);
    // With this style, the button adds no width.
    cell.SetCellTypeStyle(0x200);
    withButton = {0, 20};
    grid.GetCellTypeAt(1)->MeasureBestSize(&canvas.dc, &withButton, &cell);
    EXPECT_EQ(plain.cx, withButton.cx);
}

// ---------------------------------------------------- button and expand --

TEST(ButtonDrawing, PressedCurrentCellIsSunken)
{
    DrawGrid grid;
    CUGButtonType button;
    // The type is registered on the grid, and the cell is set to the index that registration
    // answers.
    const int index = grid.RegisterCellType(&button);
    grid.SetCellTypeAt(0, 0, index);
    grid.SetCellText(0, 0, "Go");
    const COLORREF light = Sys(COLOR_BTNHIGHLIGHT), shadow = Sys(COLOR_BTNSHADOW);
    RECT rect = {0, 0, 120, 20};
    POINT point = {10, 10};
    struct Case
    {
        int pressed, current;
        bool sunken;
    } cases[] = {{0, 1, false}, {1, 0, false}, {1, 1, true}};
    for (const Case& c : cases)
    {
        button.OnClick(0, 0, c.pressed, &rect, &point);
        Canvas canvas(130, 30);
        grid.Draw(canvas.dc, 0, 20, c.current, &button);
        const auto picture = canvas.Picture();
        // The top-left edge is light when raised and dark when sunken.
        const uint32_t edge = picture.At(0, 10);
        if (light != shadow)
        {
            EXPECT_EQ(afxtest::Rgb(c.sunken ? shadow : light) == edge || (c.sunken && edge == 0), true)
                << c.pressed << c.current << " " << std::hex << edge;
        }
    }
}

TEST(ExpandDrawing, ButtonFaceCornersAndSigns)
{
    DrawGrid grid;
    CUGExpandType expand;
    const int index = grid.RegisterCellType(&expand);
    grid.SetCellTypeAt(0, 0, index);
    grid.SetCellText(0, 0, "Group");
    grid.SetCellTypeAt(0, 2, index);
    Canvas canvas(130, 30);
    grid.Draw(canvas.dc, 0, 30, 0, &expand);
    auto picture = canvas.Picture();
    picture.Save("expand-header");
    // Inner rectangle (0, 0, 119, 29): button from (3, 29 - 16) 11 × 11.
    const int left = 3, top = 29 - 16;
    // Exact colours at the corners, the middle of the right edge and two points on the top edge.
    EXPECT_EQ(afxtest::Rgb(RGB(231, 235, 239)), picture.At(left, top));
    EXPECT_EQ(afxtest::Rgb(RGB(203, 209, 215)), picture.At(left + 10, top));
    EXPECT_EQ(afxtest::Rgb(RGB(203, 209, 215)), picture.At(left, top + 10));
    EXPECT_EQ(afxtest::Rgb(RGB(203, 209, 215)), picture.At(left + 10, top + 10));
    EXPECT_EQ(afxtest::Rgb(RGB(48, 72, 96)), picture.At(left + 10, top + 5));
    EXPECT_EQ(afxtest::Rgb(RGB(160, 176, 192)), picture.At(left + 1, top));
    EXPECT_EQ(afxtest::Rgb(RGB(144, 160, 192)), picture.At(left + 9, top));
    // Expanded: a minus only.
    EXPECT_EQ(Text({left + 3, top + 5, left + 8, top + 6}),
              Text(InkBox(picture, kBlack, {left + 1, top + 1, left + 10, top + 10})));
    // The caption in the header blue, the underline below.
    EXPECT_GT(picture.Count(afxtest::Rgb(RGB(55, 104, 185)), {left + 19, 0, 119, 29}), 5);
    EXPECT_EQ(afxtest::Rgb(RGB(123, 163, 224)), picture.At(60, 28));

    // Collapsed and current: a plus on the selection blue with white text.
    expand.CollapseRow(0, 0);
    Canvas second(130, 30);
    grid.Draw(second.dc, 0, 30, 1, &expand);
    picture = second.Picture();
    // The plus covers a 5 × 5 square at the button's centre.
    EXPECT_EQ(Text({left + 3, top + 3, left + 8, top + 8}),
              Text(InkBox(picture, kBlack, {left + 1, top + 1, left + 10, top + 10})));
    // (100, 5) lies in the caption area, which the current cell fills with the selection blue.
    EXPECT_EQ(afxtest::Rgb(RGB(49, 106, 197)), picture.At(100, 5));
    EXPECT_GT(picture.Count(afxtest::Rgb(kWhite), {left + 19, 0, 119, 27}), 5);
}
