// The normal cell type drawing into a 32-bit memory DC, checked by where
// pixels of which colour land (never by glyph shapes), and the sizes it
// measures for cells and columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AfxTestDriver.h"
#include "DrawCanvas.h"
#include "UGCtrl.h"
#include "UGPaintRangeList.h"

namespace
{
const COLORREF kFill = RGB(255, 255, 200);
const COLORREF kInk = RGB(0, 0, 160);
const COLORREF kSelFill = RGB(0, 90, 0);
const COLORREF kSelInk = RGB(250, 250, 0);
const COLORREF kPaper = RGB(255, 255, 255);
const COLORREF kGridLine = RGB(220, 220, 220);

using drawtest::Canvas;
using drawtest::InkBox;
using drawtest::Text;

// A grid without a window whose cell area's repaint list the tests can see.
class DrawGrid : public CUGCtrl
{
public:
    DrawGrid(int columns, int rows, int width = 60, int height = 20)
    {
        SetColumnCount(columns, 0);
        SetRowCount(rows, 0);
        for (int c = 0; c < columns; ++c)
            SetColumnWidth(c, width);
        for (int r = 0; r < rows; ++r)
            SetRowHeight(r, height);
        CUGCell defaults;
        GetGridDefaultCell(&defaults);
        defaults.SetForeColor(kInk);
        defaults.SetFillColor(kFill);
        defaults.SetSelectedForeColor(kSelInk);
        defaults.SetSelectedFillColor(kSelFill);
        SetGridDefaultCell(&defaults);
        for (int c = 0; c < columns; ++c)
            SetColumnDefaultCell(c, &defaults);
    }
    CUGPaintRangeList* GetRepaintRangeList() override { return &repaint; }

    // Reads the cell and draws it with its own type at the column's place in
    // a row of cells starting at x = 0; answers the rectangle it had.
    RECT Draw(CDC& dc, int column, int row, int selected = 0, int current = 0)
    {
        RECT rect = {0, 0, 0, RowHeight(row)};
        for (int c = 0; c < column; ++c)
            rect.left += ColumnWidth(c);
        rect.right = rect.left + ColumnWidth(column);
        RECT given = rect;
        CUGCell cell;
        ReadCell(column, row, &cell);
        GetCellTypeAt(cell.TestProperty(CELLPROP_CELLTYPE) ? cell.GetCellTypeIndex() : 0)
            ->OnDrawCell(&dc, &rect, column, row, &cell, selected, current);
        return given;
    }
    CUGCellType* NormalType() { return GetCellTypeAt(0); }

    CUGPaintRangeList repaint;
};

// A bitmap of one colour, in the screen's format; its right half may have
// another.
struct SolidBitmap
{
    CBitmap bitmap;
    SolidBitmap(int w, int h, COLORREF colour, COLORREF rightHalf = CLR_INVALID)
    {
        HDC screen = GetDC(nullptr);
        bitmap.Attach(CreateCompatibleBitmap(screen, w, h));
        HDC memory = CreateCompatibleDC(screen);
        HGDIOBJ old = SelectObject(memory, bitmap.m_hObject);
        HBRUSH brush = CreateSolidBrush(colour);
        RECT all = {0, 0, w, h};
        FillRect(memory, &all, brush);
        DeleteObject(brush);
        if (rightHalf != CLR_INVALID)
        {
            brush = CreateSolidBrush(rightHalf);
            RECT half = {w / 2, 0, w, h};
            FillRect(memory, &half, brush);
            DeleteObject(brush);
        }
        SelectObject(memory, old);
        DeleteDC(memory);
        ReleaseDC(nullptr, screen);
    }
};
} // namespace

// ---------------------------------------------------------------- borders --

TEST(CellBorder, GridLinesAloneDrawTheRightAndBottomLinesInLightGrey)
{
    for (int gridLines : {1, 0})
    {
        DrawGrid grid(1, 1);
        grid.EnableGridLines(gridLines);
        Canvas canvas(80, 30);
        CUGCell cell;
        grid.ReadCell(0, 0, &cell);
        RECT rect = {10, 5, 50, 25}, inner = {};
        grid.NormalType()->DrawCellBorder(&canvas.dc, &rect, &inner, &cell);
        const afxtest::Picture picture = canvas.Picture();
        const RECT expected = gridLines ? RECT{10, 5, 49, 24} : rect;
        EXPECT_EQ(Text(expected), Text(inner)) << gridLines;
        const RECT lines = InkBox(picture, kGridLine, CRect(0, 0, 80, 30));
        if (gridLines)
        {
            EXPECT_EQ(picture.Count(afxtest::Rgb(kGridLine), CRect(49, 5, 50, 25)), 20);
            EXPECT_EQ(picture.Count(afxtest::Rgb(kGridLine), CRect(10, 24, 50, 25)), 40);
            EXPECT_EQ(Text(RECT{10, 5, 50, 25}), Text(lines));
        }
        else
        {
            EXPECT_EQ(Text(RECT{0, 0, 0, 0}), Text(lines));
        }
    }
}

// Each side's line is as thick as its bit says, the insets follow the
// thickest side, and grid lines fill in the sides the mask leaves out.
TEST(CellBorder, MasksDrawTheirSidesAndInsetTheInnerRectangle)
{
    struct Case
    {
        short mask;
        int gridLines;
        int left, top, right, bottom; // thickness in the cell's pen
        int greyRight, greyBottom;    // grid-line sides in the grid's pen
    };
    const Case cases[] = {
        {0x1, 0, 1, 0, 0, 0, 0, 0},   {0x2, 0, 0, 1, 0, 0, 0, 0},   {0x4, 0, 0, 0, 1, 0, 0, 0},
        {0x8, 0, 0, 0, 0, 1, 0, 0},   {0xF, 0, 1, 1, 1, 1, 0, 0},   {0x10, 0, 2, 0, 0, 0, 0, 0},
        {0x20, 0, 0, 2, 0, 0, 0, 0},  {0x40, 0, 0, 0, 2, 0, 0, 0},  {0x80, 0, 0, 0, 0, 2, 0, 0},
        {0x100, 0, 3, 0, 0, 0, 0, 0}, {0x200, 0, 0, 3, 0, 0, 0, 0}, {0x400, 0, 0, 0, 3, 0, 0, 0},
        {0x800, 0, 0, 0, 0, 3, 0, 0}, {0x111, 0, 3, 0, 0, 0, 0, 0}, {0x1, 1, 1, 0, 0, 0, 1, 1},
        {0x4, 1, 0, 0, 1, 0, 0, 1},   {0xF0, 1, 2, 2, 2, 2, 0, 0},
    };
    const COLORREF red = RGB(255, 0, 0);
    CPen pen(PS_SOLID, 1, red);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mask);
        DrawGrid grid(1, 1);
        grid.EnableGridLines(c.gridLines);
        Canvas canvas(60, 40);
        CUGCell cell;
        grid.ReadCell(0, 0, &cell);
        cell.SetBorderMask(c.mask);
        cell.SetBorderPen(&pen);
        RECT rect = {10, 10, 50, 30}, inner = {};
        grid.NormalType()->DrawCellBorder(&canvas.dc, &rect, &inner, &cell);
        const afxtest::Picture picture = canvas.Picture();
        const uint32_t r = afxtest::Rgb(red), g = afxtest::Rgb(kGridLine);
        // Thickness measured across the middle of each side.
        auto run = [&](int x, int y, int dx, int dy, uint32_t colour) {
            int n = 0;
            while (picture.At(x + n * dx, y + n * dy) == colour)
                ++n;
            return n;
        };
        EXPECT_EQ(c.left, run(10, 20, 1, 0, r));
        EXPECT_EQ(c.top, run(30, 10, 0, 1, r));
        EXPECT_EQ(c.right, run(49, 20, -1, 0, r));
        EXPECT_EQ(c.bottom, run(30, 29, 0, -1, r));
        EXPECT_EQ(c.greyRight, run(49, 20, -1, 0, g));
        EXPECT_EQ(c.greyBottom, run(30, 29, 0, -1, g));
        const int ri = std::max(c.right, c.greyRight), bi = std::max(c.bottom, c.greyBottom);
        EXPECT_EQ(Text(RECT{10 + c.left, 10 + c.top, 50 - ri, 30 - bi}), Text(inner));
        // Nothing outside the cell.
        EXPECT_EQ(0, picture.Count(r, CRect(0, 0, 60, 10)) + picture.Count(r, CRect(0, 30, 60, 40)) +
                         picture.Count(r, CRect(0, 0, 10, 40)) + picture.Count(r, CRect(50, 0, 60, 40)));
    }
}

// Raised and sunken frames as wide as the sheet's 3-D frame width, lit from
// the top left (raised) or the bottom right (sunken), with no grid lines.
TEST(CellBorder, ThreeDFramesFollowTheFrameWidth)
{
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF dark = GetSysColor(COLOR_BTNSHADOW);
    ASSERT_NE(light, dark);
    struct Case
    {
        short mask;
        int width;
    };
    for (const Case& c : {Case{0x2000, 1}, Case{0x2000, 3}, Case{0x1000, 1}, Case{0x1000, 3}})
    {
        SCOPED_TRACE(std::to_string(c.mask) + " width " + std::to_string(c.width));
        DrawGrid grid(1, 1);
        ASSERT_EQ(0, grid.Set3DFrameWidth(c.width));
        Canvas canvas(60, 40);
        CUGCell cell;
        grid.ReadCell(0, 0, &cell);
        cell.SetBorderMask(c.mask);
        RECT rect = {10, 10, 50, 30}, inner = {};
        grid.NormalType()->DrawCellBorder(&canvas.dc, &rect, &inner, &cell);
        const afxtest::Picture picture = canvas.Picture();
        const uint32_t topLeft = afxtest::Rgb(c.mask == 0x2000 ? light : dark);
        const uint32_t bottomRight = afxtest::Rgb(c.mask == 0x2000 ? dark : light);
        for (int i = 0; i < c.width; ++i)
        {
            EXPECT_EQ(topLeft, picture.At(10 + i, 20)) << i;
            EXPECT_EQ(topLeft, picture.At(30, 10 + i)) << i;
            EXPECT_EQ(bottomRight, picture.At(49 - i, 20)) << i;
            EXPECT_EQ(bottomRight, picture.At(30, 29 - i)) << i;
        }
        EXPECT_EQ(afxtest::Rgb(kPaper), picture.At(10 + c.width, 20));
        EXPECT_EQ(afxtest::Rgb(kPaper), picture.At(49 - c.width, 20));
        EXPECT_EQ(0, picture.Count(afxtest::Rgb(kGridLine), CRect(0, 0, 60, 40)));
        EXPECT_EQ(Text(RECT{10 + c.width, 10 + c.width, 50 - c.width, 30 - c.width}), Text(inner));
        picture.Save("celltype_frame_" + std::to_string(c.mask) + "_" + std::to_string(c.width));
    }
}

// ------------------------------------------------------------------- text --

// Left and right text keep the margin from their edge, centred text
// ignores it; top, bottom and middle place it vertically.
TEST(CellText, AlignmentPlacesTheTextByTheMargin)
{
    struct Case
    {
        short alignment;
        int margin;
    };
    const Case cases[] = {{0x1, 4},  {0x1, 10}, {0x2, 4},  {0x2, 10}, {0x4, 4},
                          {0x4, 20}, {0x11, 4}, {0x21, 4}, {0x12, 6}, {0x24, 4}};
    const char* text = "HIH";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.alignment) + " margin " + std::to_string(c.margin));
        DrawGrid grid(1, 1, 100, 40);
        grid.EnableGridLines(0);
        grid.SetTextMargin(c.margin);
        grid.SetCellText(0, 0, text);
        grid.SetCellAlignment(0, 0, c.alignment);
        Canvas canvas(100, 40);
        grid.Draw(canvas.dc, 0, 0);
        const CSize extent = canvas.dc.GetTextExtent(text, 3);
        int x = 0 + c.margin;
        if (c.alignment & 0x4)
            x = (100 - extent.cx) / 2;
        else if (c.alignment & 0x2)
            x = 100 - c.margin - extent.cx;
        int y = 1;
        if (c.alignment & 0x20)
            y = (40 - extent.cy) / 2;
        else if (c.alignment & 0x10)
            y = 40 - extent.cy - 1;
        const afxtest::Picture picture = canvas.Picture();
        const RECT ink = InkBox(picture, kInk, CRect(0, 0, 100, 40));
        // The glyphs' ink lies inside the text's cell box and reaches near
        // both its ends.
        EXPECT_GE(ink.left, x);
        EXPECT_LE(ink.left, x + 2);
        EXPECT_LE(ink.right, x + extent.cx);
        EXPECT_GE(ink.right, x + extent.cx - 4); // the last glyph's right bearing
        EXPECT_GE(ink.top, y);
        EXPECT_LE(ink.bottom, y + extent.cy);
        EXPECT_EQ(afxtest::Rgb(kFill), picture.At(0, 0));
        EXPECT_EQ(afxtest::Rgb(kFill), picture.At(99, 39));
    }
}

// Which colours a cell shows: its own, the selected ones when selected or
// current under mode bit 2, and always grey on its own fill when disabled.
TEST(CellText, ColoursFollowSelectionCurrentModeAndDisabledLook)
{
    const COLORREF grey = RGB(140, 140, 140);
    struct Case
    {
        int selected, current, mode, disabled;
        COLORREF ink, fill;
    };
    const Case cases[] = {
        {0, 0, 1, 0, kInk, kFill},       {1, 0, 1, 0, kSelInk, kSelFill}, {0, 1, 1, 0, kInk, kFill},
        {0, 1, 2, 0, kSelInk, kSelFill}, {0, 1, 3, 0, kSelInk, kSelFill}, {0, 0, 2, 0, kInk, kFill},
        {0, 0, 1, 1, grey, kFill},       {1, 0, 1, 1, grey, kFill},       {0, 1, 2, 1, grey, kFill},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.selected) + std::to_string(c.current) + std::to_string(c.mode) +
                     std::to_string(c.disabled));
        DrawGrid grid(1, 1, 80, 24);
        grid.EnableGridLines(0);
        grid.SetCurrentCellMode(c.mode);
        grid.SetCellText(0, 0, "HHHH");
        if (c.disabled)
            grid.SetCellTypeStyleAt(0, 0, 0x4000);
        Canvas canvas(80, 24);
        grid.Draw(canvas.dc, 0, 0, c.selected, c.current);
        const afxtest::Picture picture = canvas.Picture();
        EXPECT_EQ(afxtest::Rgb(c.fill), picture.At(79, 23));
        EXPECT_GT(picture.Count(afxtest::Rgb(c.ink), CRect(0, 0, 80, 24)), 10);
        const int pixels = 80 * 24;
        EXPECT_EQ(pixels, picture.Count(afxtest::Rgb(c.ink), CRect(0, 0, 80, 24)) +
                              picture.Count(afxtest::Rgb(c.fill), CRect(0, 0, 80, 24)));
    }
}

// Without style bits long text is clipped at the cell; with 0x4 it ends in an
// ellipsis drawn 3 pixels in; with 0x2 it wraps onto further lines.
TEST(CellText, LongTextIsClippedEllipsizedOrWrapped)
{
    const char* text = "HHHH HHHH HHHH HHHH HHHH";
    auto draw = [&](int style, Canvas& canvas, DrawGrid& grid) {
        grid.EnableGridLines(0);
        grid.EnableOverflow(0);
        grid.SetCellText(0, 0, text);
        if (style)
            grid.SetCellTypeStyleAt(0, 0, style);
        grid.Draw(canvas.dc, 0, 0);
        return canvas.Picture();
    };
    // Clipped: ink up to the very edge, none past it, one line.
    {
        DrawGrid grid(2, 1, 60, 60);
        Canvas canvas(120, 60);
        const afxtest::Picture picture = draw(0, canvas, grid);
        const RECT ink = InkBox(picture, kInk, CRect(0, 0, 120, 60));
        EXPECT_GE(ink.right, 58);
        EXPECT_LE(ink.right, 60);
        EXPECT_LE(ink.bottom, 1 + canvas.dc.GetTextExtent("H", 1).cy);
        picture.Save("celltype_text_clipped");
    }
    // Ellipsis: the same pixels as the system's own end ellipsis at 3 pixels in.
    {
        DrawGrid grid(2, 1, 60, 60);
        Canvas canvas(120, 60);
        const afxtest::Picture picture = draw(0x4, canvas, grid);
        Canvas reference(120, 60);
        reference.dc.FillSolidRect(0, 0, 60, 60, kFill);
        reference.dc.SetTextColor(kInk);
        reference.dc.SetBkMode(TRANSPARENT);
        RECT box = {3, 1, 60, 60};
        reference.dc.DrawText(text, -1, &box, DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        EXPECT_TRUE(picture.pixels == reference.Picture().pixels);
        // The ellipsis stops the text short of where clipping would run.
        Canvas clipped(120, 60);
        DrawGrid other(2, 1, 60, 60);
        const afxtest::Picture plain = draw(0, clipped, other);
        EXPECT_NE(plain.pixels, picture.pixels);
        picture.Save("celltype_text_ellipsis");
    }
    // Word break: more than one line of ink, all inside the cell.
    {
        DrawGrid grid(2, 1, 60, 60);
        Canvas canvas(120, 60);
        const afxtest::Picture picture = draw(0x2, canvas, grid);
        const int lineHeight = canvas.dc.GetTextExtent("H", 1).cy;
        const RECT ink = InkBox(picture, kInk, CRect(0, 0, 120, 60));
        EXPECT_GT(ink.bottom - ink.top, 2 * lineHeight);
        EXPECT_LE(ink.right, 60);
        EXPECT_GE(ink.left, 4);
        picture.Save("celltype_text_wrapped");
    }
}

// Wrapped text is aligned left, right or centred inside the margins but
// always starts at the top; an ellipsis line follows the vertical alignment.
TEST(CellText, WrappedAndEllipsisTextKeepTheirAlignment)
{
    struct Case
    {
        int style;
        short alignment;
        int inkLeftMin, inkLeftMax, inkRightMin, inkRightMax; // -1: not checked
        bool atTop;
    };
    const int lineHeight = [] {
        Canvas c(1, 1);
        return static_cast<int>(c.dc.GetTextExtent("H", 1).cy);
    }();
    const Case cases[] = {
        {0x2, 0x1, 4, 6, -1, 96, true},    // left: the margin in from the left
        {0x2, 0x2, -1, -1, 84, 96, true},  // right: the margin in from the right
        {0x2, 0x12, -1, -1, 84, 96, true}, // bottom alignment is not applied
        {0x4, 0x1, 3, 5, -1, 100, true},   // ellipsis: 3 pixels in
        {0x4, 0x11, 3, 5, -1, 100, false}, // at the bottom when bottom-aligned
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.style) + "/" + std::to_string(c.alignment));
        DrawGrid grid(1, 1, 100, 60);
        grid.EnableGridLines(0);
        grid.SetCellText(0, 0, "HHHH HHHH HHHH HHHH HHHH HHHH");
        grid.SetCellTypeStyleAt(0, 0, c.style);
        grid.SetCellAlignment(0, 0, c.alignment);
        Canvas canvas(100, 60);
        grid.Draw(canvas.dc, 0, 0);
        const RECT ink = InkBox(canvas.Picture(), kInk, CRect(0, 0, 100, 60));
        if (c.inkLeftMin >= 0)
        {
            EXPECT_GE(ink.left, c.inkLeftMin);
            EXPECT_LE(ink.left, c.inkLeftMax);
        }
        if (c.inkRightMin >= 0)
        {
            EXPECT_GE(ink.right, c.inkRightMin);
        }
        EXPECT_LE(ink.right, c.inkRightMax);
        if (c.atTop)
        {
            EXPECT_LE(ink.top, 1 + lineHeight / 2);
        }
        else
        {
            EXPECT_GE(ink.top, 60 - 1 - lineHeight);
        }
    }
}

TEST(CellText, AuxTextShownWithStyleBitOrTypeFlag)
{
    for (int how : {0, 1, 2})
    {
        DrawGrid grid(1, 1, 80, 24);
        grid.EnableGridLines(0);
        grid.SetCellText(0, 0, "");
        grid.SetCellAuxText(0, 0, "HHH");
        if (how == 1)
            grid.SetCellTypeStyleAt(0, 0, 0x8);
        if (how == 2)
            grid.NormalType()->SetShowAuxText(1);
        Canvas canvas(80, 24);
        grid.Draw(canvas.dc, 0, 0);
        const int ink = canvas.Picture().Count(afxtest::Rgb(kInk), CRect(0, 0, 80, 24));
        if (how == 0)
            EXPECT_EQ(0, ink);
        else
            EXPECT_GT(ink, 10) << how;
    }
}

// ---------------------------------------------------------------- bitmaps --

// A small bitmap keeps its size and sits 2 pixels in, vertically centred; a
// tall one is shrunk to the cell height less 4, keeping its proportions, 2
// pixels from the top; the text starts after it.
TEST(CellBitmap, BitmapsAreCentredOrShrunkAndPushTheTextRight)
{
    const COLORREF red = RGB(255, 0, 0);
    struct Case
    {
        int bitmapWidth, bitmapHeight, rowHeight;
        RECT expected;
    };
    const Case cases[] = {
        {10, 10, 20, {2, 5, 12, 15}},     {10, 16, 20, {2, 2, 12, 18}},
        {30, 30, 20, {2, 2, 2 + 15, 18}}, // 16 high, (16*100/30)*30/100 = 15 wide
        {20, 40, 24, {2, 2, 2 + 10, 22}}, // 20 high, (20*100/40)*20/100 = 10 wide
        {200, 10, 20, {2, 5, 98, 15}},    // never wider than the cell less the margins
        {400, 40, 24, {2, 2, 98, 22}},    // shrunk to 200 wide, then cut, not squeezed
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.bitmapWidth) + "x" + std::to_string(c.bitmapHeight));
        SolidBitmap bitmap(c.bitmapWidth, c.bitmapHeight, red, c.bitmapWidth >= 400 ? RGB(0, 0, 255) : CLR_INVALID);
        DrawGrid grid(1, 1, 100, c.rowHeight);
        grid.EnableGridLines(0);
        grid.SetCellText(0, 0, "HH");
        grid.SetCellBitmapObject(0, 0, &bitmap.bitmap);
        Canvas canvas(100, c.rowHeight);
        grid.Draw(canvas.dc, 0, 0);
        const afxtest::Picture picture = canvas.Picture();
        EXPECT_EQ(Text(c.expected), Text(InkBox(picture, red, CRect(0, 0, 100, c.rowHeight))));
        const int width = c.expected.right - c.expected.left;
        EXPECT_EQ(width * (c.expected.bottom - c.expected.top),
                  picture.Count(afxtest::Rgb(red), CRect(0, 0, 100, c.rowHeight)));
        if (width < 90)
        {
            const RECT ink = InkBox(picture, kInk, CRect(0, 0, 100, c.rowHeight));
            const int textStart = width + 4 + 4; // bitmap, its margins, the text margin
            EXPECT_GE(ink.left, textStart);
            EXPECT_LE(ink.left, textStart + 2);
        }
        picture.Save("celltype_bitmap_" + std::to_string(c.bitmapWidth) + "x" + std::to_string(c.bitmapHeight));
    }
}

// A cell lower than the bitmap's margins shows no bitmap and takes no room
// for it, instead of drawing at a negative size.
TEST(CellBitmap, CellsTooSmallForTheMarginsSkipTheBitmap)
{
    const COLORREF red = RGB(255, 0, 0);
    SolidBitmap bitmap(10, 10, red);
    struct Case
    {
        int width, height;
    };
    for (const Case& c : {Case{60, 4}, Case{60, 3}, Case{60, 0}, Case{4, 20}, Case{3, 20}})
    {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        DrawGrid grid(1, 1);
        Canvas canvas(80, 30);
        RECT rect = {10, 5, 10 + c.width, 5 + c.height};
        EXPECT_EQ(0, grid.NormalType()->DrawCellBitmap(&canvas.dc, &bitmap.bitmap, &rect, kFill));
        EXPECT_EQ(0, canvas.Picture().Count(afxtest::Rgb(red), CRect(0, 0, 80, 30)));
    }
    // One pixel more and it fits again.
    DrawGrid grid(1, 1);
    Canvas canvas(80, 30);
    RECT rect = {10, 5, 70, 10};
    EXPECT_EQ(1 + 4, grid.NormalType()->DrawCellBitmap(&canvas.dc, &bitmap.bitmap, &rect, kFill));
    EXPECT_EQ(1, canvas.Picture().Count(afxtest::Rgb(red), CRect(0, 0, 80, 30)));
}

// --------------------------------------------------------------- overflow --

namespace
{
const COLORREF kRed = RGB(200, 0, 0);
const char* kLong = "HHHHHHHHHHHHHHHHHHHHHHHH";

// Three 40-pixel columns; a long red text in column 0, columns 1 and 2 empty
// but stored; drawn left to right as the cell area paints a row.
struct OverflowRow
{
    DrawGrid grid{4, 1, 40, 20};
    Canvas canvas{160, 20};
    OverflowRow()
    {
        grid.EnableGridLines(0);
        grid.SetCellText(0, 0, kLong);
        grid.SetCellForeColor(0, 0, kRed);
        for (int c = 1; c < 4; ++c)
            grid.SetCellText(c, 0, "");
    }
    afxtest::Picture DrawRow()
    {
        for (int c = 0; c < 4; ++c)
            grid.Draw(canvas.dc, c, 0);
        return canvas.Picture();
    }
    int RedIn(const afxtest::Picture& picture, int column)
    {
        return picture.Count(afxtest::Rgb(kRed), CRect(column * 40, 0, column * 40 + 40, 20));
    }
};
} // namespace

TEST(CellOverflow, LeftAlignedTextRunsOnIntoEmptyNeighbours)
{
    OverflowRow row;
    const afxtest::Picture picture = row.DrawRow();
    picture.Save("celltype_overflow");
    for (int c = 0; c < 4; ++c)
        EXPECT_GT(row.RedIn(picture, c), 10) << c;
    // The continued text lines up with the origin: drawn as one run.
    Canvas reference(160, 20);
    reference.dc.SetTextColor(kRed);
    reference.dc.SetBkMode(TRANSPARENT);
    reference.dc.TextOut(4, 1, kLong, static_cast<int>(strlen(kLong)));
    const afxtest::Picture whole = reference.Picture();
    for (int x = 0; x < 160; ++x)
        for (int y = 0; y < 20; ++y)
            ASSERT_EQ(whole.At(x, y) == afxtest::Rgb(kRed), picture.At(x, y) == afxtest::Rgb(kRed)) << x << "," << y;
    // Each cell with text or continued text asks for its right neighbour to
    // be painted after it.
    for (int c = 1; c < 4; ++c)
        EXPECT_TRUE(row.grid.repaint.Contains(c, 0)) << c;
}

TEST(CellOverflow, StopsAtTextAndIsAbsentForUnalignedStyledOrJoinedCells)
{
    struct Case
    {
        const char* name;
        void (*change)(DrawGrid&);
        int reachesColumn; // last column with red ink
    };
    const Case cases[] = {
        {"next has text", [](DrawGrid& g) { g.SetCellText(2, 0, "I"); }, 1},
        {"origin centred", [](DrawGrid& g) { g.SetCellAlignment(0, 0, 0x4); }, 0},
        {"origin right", [](DrawGrid& g) { g.SetCellAlignment(0, 0, 0x2); }, 0},
        {"origin styled", [](DrawGrid& g) { g.SetCellTypeStyleAt(0, 0, 0x1); }, 0},
        {"joined", [](DrawGrid& g) { g.JoinCells(0, 0, 1, 0); }, -1},
        {"overflow off", [](DrawGrid& g) { g.EnableOverflow(0); }, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        OverflowRow row;
        c.change(row.grid);
        const afxtest::Picture picture = row.DrawRow();
        if (c.reachesColumn < 0)
        {
            // A joined origin is drawn by the cell area as one block; drawn
            // cell by cell it never spills into column 2.
            EXPECT_EQ(0, row.RedIn(picture, 2));
            continue;
        }
        for (int col = 0; col < 4; ++col)
        {
            const int ink = row.RedIn(picture, col);
            if (col <= c.reachesColumn)
                EXPECT_GT(ink, 0) << col;
            else
                EXPECT_EQ(0, ink) << col;
        }
    }
}

// Continued text is drawn over the grid lines between the cells it covers,
// so an underline runs on unbroken.
TEST(CellOverflow, ContinuedTextCoversTheGridLinesItCrosses)
{
    OverflowRow row;
    row.grid.EnableGridLines(1);
    row.grid.SetCellText(0, 0, std::string(40, '_').c_str());
    const afxtest::Picture picture = row.DrawRow();
    picture.Save("celltype_overflow_gridlines");
    int underline = -1;
    for (int y = 0; y < 20 && underline < 0; ++y)
        if (picture.At(10, y) == afxtest::Rgb(kRed))
            underline = y;
    ASSERT_GE(underline, 0);
    for (int x = 5; x < 159; ++x)
        EXPECT_EQ(afxtest::Rgb(kRed), picture.At(x, underline)) << x;
}

// An empty cell the text does not reach keeps its own look, even when every
// column before it is covered.
TEST(CellOverflow, TextEndingBeforeACellLeavesItAlone)
{
    DrawGrid grid(3, 1, 40, 20);
    grid.EnableGridLines(0);
    grid.SetCellText(0, 0, "HHHHHHH"); // a little over one column
    grid.SetCellFillColor(0, 0, kSelFill);
    grid.SetCellText(1, 0, "");
    grid.SetCellText(2, 0, "");
    Canvas canvas(120, 20);
    CUGCell scratch;
    int origin = -1;
    const int width = canvas.dc.GetTextExtent("HHHHHHH", 7).cx;
    ASSERT_GT(width + 6, 40);
    ASSERT_LT(width + 6, 80);
    EXPECT_EQ(-40, grid.NormalType()->FindOverflowOrigin(&canvas.dc, 1, 0, &origin, &scratch));
    EXPECT_EQ(0, origin);
    origin = -1;
    EXPECT_EQ(0, grid.NormalType()->FindOverflowOrigin(&canvas.dc, 2, 0, &origin, &scratch));
    EXPECT_EQ(-1, origin);
    for (int c = 0; c < 3; ++c)
        grid.Draw(canvas.dc, c, 0);
    const afxtest::Picture picture = canvas.Picture();
    EXPECT_EQ(afxtest::Rgb(kSelFill), picture.At(79, 19));
    EXPECT_EQ(afxtest::Rgb(kFill), picture.At(80, 19));
}

// ----------------------------------------------------------- measurements --

namespace
{
// The extent the system measures for a text in a font, as a single line.
SIZE Measure(CFont* font, const char* text)
{
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, font->m_hObject);
    RECT box = {0, 0, 0, 0};
    DrawTextA(screen, text, -1, &box, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    return {box.right, box.bottom};
}
} // namespace

TEST(CellMeasure, BestSizeIsTheTextExtentPlusMarginsAndTheBitmap)
{
    DrawGrid grid(1, 1);
    const int font = grid.AddFontByFace("Tahoma", 16, FW_NORMAL);
    ASSERT_GE(font, 0);
    ASSERT_EQ(0, grid.SetDefaultFontIndex(font));
    CFont* face = grid.GetFontAt(font);
    Canvas canvas(10, 10);
    CUGCellType* type = grid.NormalType();
    struct Case
    {
        const char* text;
        int bitmapWidth, bitmapHeight; // 0: no bitmap
        int cellHeight;
    };
    const Case cases[] = {
        {nullptr, 0, 0, 20},   {"", 0, 0, 20},    {"Wide text", 0, 0, 20},
        {"R&D", 0, 0, 20},     {"x", 10, 10, 20}, {"D\xb3ugo\x9c\x9c", 16, 8, 20},
        {nullptr, 10, 20, 30},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text ? c.text : "(none)");
        CUGCell cell;
        if (c.text)
            cell.SetString(c.text);
        SolidBitmap bitmap(std::max(1, c.bitmapWidth), std::max(1, c.bitmapHeight), kRed);
        if (c.bitmapWidth)
            cell.SetBitmapObject(&bitmap.bitmap);
        SIZE size = {75, c.cellHeight};
        type->MeasureBestSize(&canvas.dc, &size, &cell);
        const SIZE text = c.text && *c.text ? Measure(face, c.text) : SIZE{0, 0};
        const int bitmapPart = c.bitmapWidth ? c.bitmapWidth * c.cellHeight / c.bitmapHeight : 0;
        EXPECT_EQ(text.cx + 6 + bitmapPart, size.cx);
        EXPECT_EQ(text.cy + 2, size.cy);
    }
}

// Columns fit the widest measured cell + 2 within the rows asked for,
// headings only when asked, never past the limit.
TEST(AutoFit, ColumnsTakeTheWidestMeasuredTextPlusTwo)
{
    DrawGrid grid(3, 30);
    const int font = grid.AddFontByFace("Tahoma", 16, FW_NORMAL);
    ASSERT_EQ(0, grid.SetDefaultFontIndex(font));
    CFont* face = grid.GetFontAt(font);
    grid.SetCellText(0, 0, "short");
    grid.SetCellText(0, 5, "a somewhat longer text");
    grid.SetCellText(0, 25, "the longest text of them all, far down");
    grid.SetCellText(1, -1, "A heading wider than its cells");
    grid.SetCellText(1, 2, "cell");
    grid.SetCellText(2, 1, std::string(80, 'W').c_str());

    ASSERT_EQ(0, grid.AutoFitColumns(0, 2, 20, 0));
    EXPECT_EQ(Measure(face, "a somewhat longer text").cx + 6 + 2, grid.ColumnWidth(0));
    EXPECT_EQ(Measure(face, "cell").cx + 6 + 2, grid.ColumnWidth(1));
    // Without a cell area the limit is 300.
    EXPECT_EQ(300, grid.ColumnWidth(2));

    ASSERT_EQ(0, grid.AutoFitColumns(0, 1, 30, 1));
    EXPECT_EQ(Measure(face, "the longest text of them all, far down").cx + 6 + 2, grid.ColumnWidth(0));
    EXPECT_EQ(Measure(face, "A heading wider than its cells").cx + 6 + 2, grid.ColumnWidth(1));
}

// A number keeps no text of its own: its column fits what it shows, as the
// same text would.
TEST(AutoFit, NumberColumnsFitTheNumbersTheyShow)
{
    DrawGrid grid(2, 3);
    const int font = grid.AddFontByFace("Tahoma", 16, FW_NORMAL);
    ASSERT_EQ(0, grid.SetDefaultFontIndex(font));
    CFont* face = grid.GetFontAt(font);
    grid.SetCellNumber(0, 1, 123456789.5);
    const std::string shown = grid.GetCellText(0, 1);
    ASSERT_GE(shown.size(), 11u) << shown;
    grid.SetCellText(1, 1, shown.c_str());
    ASSERT_EQ(0, grid.AutoFitColumns(0, 1, 3, 0));
    EXPECT_EQ(Measure(face, shown.c_str()).cx + 6 + 2, grid.ColumnWidth(0));
    EXPECT_EQ(grid.ColumnWidth(1), grid.ColumnWidth(0));
}

TEST(AutoFit, JoinedCellsAreNotMeasured)
{
    DrawGrid grid(2, 3);
    grid.SetCellText(0, 0, std::string(40, 'W').c_str());
    grid.JoinCells(0, 0, 1, 0);
    grid.SetCellText(0, 1, "x");
    ASSERT_EQ(0, grid.AutoFitColumns(0, 0, 3, 0));
    EXPECT_LT(grid.ColumnWidth(0), 40);
}

TEST(AutoFit, BadRangesAreRefused)
{
    DrawGrid grid(3, 3);
    struct Case
    {
        int first, last, expected;
    };
    for (const Case& c : {Case{-2, 1, 1}, Case{0, 3, 2}, Case{2, 1, 3}, Case{-1, -1, 0}})
    {
        EXPECT_EQ(c.expected, grid.AutoFitColumns(c.first, c.last, 3, 0)) << c.first << ".." << c.last;
        for (int col = 0; col < 3; ++col)
            EXPECT_EQ(60, grid.ColumnWidth(col));
    }
    // The fitted side-heading column gives the side heading its width.
    EXPECT_EQ(grid.m_GI->m_sideHdgWidths[0], grid.GetSideHeadingWidth());
}

// Every type a cell names is asked for its own best size; the column takes
// what its type answers.
TEST(AutoFit, EachCellIsMeasuredByItsOwnType)
{
    class WideType : public CUGCellType
    {
    public:
        void MeasureBestSize(CDC*, SIZE* size, CUGCell*) override { size->cx = 123; }
    };
    DrawGrid grid(2, 3);
    WideType wide;
    const int index = grid.RegisterCellType(&wide);
    ASSERT_GT(index, 0);
    grid.SetCellText(1, 1, "x");
    grid.SetCellTypeAt(1, 1, index);
    ASSERT_EQ(0, grid.AutoFitColumns(1, 1, 3, 0));
    EXPECT_EQ(125, grid.ColumnWidth(1));
}

// ------------------------------------------------------ slots and identity --

TEST(CellTypeSlots, TheBaseAnswersItsDefaultsAndForwardsEventsToTheGrid)
{
    class EventGrid : public DrawGrid
    {
    public:
        EventGrid() : DrawGrid(2, 2) {}
        int OnCellTypeEvent(int typeIndex, int column, int row, int message, LONG_PTR param) override
        {
            events.push_back({typeIndex, column, row, message, static_cast<int>(param)});
            return 42;
        }
        std::vector<std::vector<int>> events;
    };
    EventGrid grid;
    CUGCellType own;
    const int index = grid.RegisterCellType(&own);
    ASSERT_GT(index, 3);
    EXPECT_EQ(index, own.GetTypeIndex());
    EXPECT_STREQ("Normal Cell Type (default)", own.GetTypeName());
    const GUID expected = {0x78a705c1, 0xf3e9, 0x11d0, {0x9c, 0x7b, 0x00, 0x80, 0xc8, 0x3f, 0x71, 0x2f}};
    EXPECT_TRUE(IsEqualGUID(expected, *own.GetTypeGuid()));

    RECT rect = {1, 2, 3, 4};
    POINT point = {5, 6};
    UINT key = VK_RETURN;
    EXPECT_EQ(0, own.ShrinkEditRect(&rect));
    EXPECT_EQ(Text(RECT{1, 2, 3, 4}), Text(rect));
    EXPECT_EQ(-1, own.OnReserved13(0, 0));
    EXPECT_EQ(-1, own.OnReserved14(0, 0));
    EXPECT_EQ(0, own.OnClick(0, 0, 1, &rect, &point) + own.OnRightClick(0, 0, 1, &rect, &point) +
                     own.OnDoubleClick(0, 0, &rect, &point) + own.OnKeyPressed(0, 0, &key) +
                     own.OnKeyReleased(0, 0, &key) + own.OnCharTyped(0, 0, &key) + own.OnPointerMove(0, 0, &point, 0) +
                     own.DrawFocusFrame(nullptr, &rect, 0, 0) + own.OnSysColorChange() + own.OnCustomMessage(7));
    EXPECT_EQ(static_cast<UINT>(VK_RETURN), key);
    int width = 50;
    own.OnColumnWidthSet(0, 0, &width);
    own.OnColumnWidthDragging(0, 0, &width);
    own.OnRowHeightSet(0, 0, &width);
    own.OnRowHeightDragging(0, 0, &width);
    EXPECT_EQ(50, width);

    EXPECT_EQ(42, own.NotifyGrid(index, 1, 0, 7, 99));
    ASSERT_EQ(1u, grid.events.size());
    EXPECT_EQ((std::vector<int>{index, 1, 0, 7, 99}), grid.events[0]);

    EXPECT_EQ(1, own.IsEditable());
    own.SetEditable(5);
    EXPECT_EQ(1, own.IsEditable());
    own.SetEditable(0);
    EXPECT_EQ(0, own.IsEditable());
    // Visual styles are off: the caller always draws the text itself.
    Canvas canvas(20, 20);
    EXPECT_EQ(0, own.DrawVisualText(&canvas.dc, 0, 0, &rect, "x", 1, 0, 16, 1));
    EXPECT_EQ(0, canvas.Picture().Count(afxtest::Rgb(kPaper), CRect(0, 0, 20, 20)) - 400);
}

// Heading cells read with the heading defaults come out raised on the
// button face, with no grid lines.
TEST(CellTypeSlots, HeadingCellsDrawRaisedOnTheButtonFace)
{
    DrawGrid grid(2, 2, 60, 20);
    grid.SetCellText(0, -1, "HH");
    Canvas canvas(60, 20);
    CUGCell cell;
    grid.ReadCell(0, -1, &cell);
    RECT rect = {0, 0, 60, 20};
    grid.NormalType()->OnDrawCell(&canvas.dc, &rect, 0, -1, &cell, 0, 0);
    const afxtest::Picture picture = canvas.Picture();
    EXPECT_EQ(afxtest::Rgb(GetSysColor(COLOR_BTNHIGHLIGHT)), picture.At(0, 10));
    EXPECT_EQ(afxtest::Rgb(GetSysColor(COLOR_BTNSHADOW)), picture.At(59, 10));
    EXPECT_EQ(afxtest::Rgb(GetSysColor(COLOR_BTNFACE)), picture.At(58, 17));
    EXPECT_EQ(0, picture.Count(afxtest::Rgb(kGridLine), CRect(0, 0, 60, 20)));
    // The rectangle is handed back as what is inside the frame.
    EXPECT_EQ(Text(RECT{1, 1, 59, 19}), Text(rect));
}

// Several looks side by side, for a person to look at.
TEST(CellTypeSlots, SamplerPicture)
{
    DrawGrid grid(4, 5, 90, 24);
    const int font = grid.AddFontByFace("Tahoma", 14, FW_BOLD);
    SolidBitmap bitmap(12, 12, RGB(0, 128, 255));
    const char* texts[5][4] = {
        {"Left", "Right", "Centre", "Disabled"},
        {"Overflowing text runs on", "", "", "end"},
        {"Bitmap", "Bold", "Selected", "Current"},
        {"Ellipsis for a long text", "Wrapped words in a cell", "Border", "Frame"},
        {"12.5", "", "", ""},
    };
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 4; ++c)
            grid.SetCellText(c, r, texts[r][c]);
    grid.SetCellAlignment(1, 0, 0x2);
    grid.SetCellAlignment(2, 0, 0x24);
    grid.SetCellTypeStyleAt(3, 0, 0x4000);
    grid.SetCellBitmapObject(0, 2, &bitmap.bitmap);
    grid.SetCellFontObject(1, 2, grid.GetFontAt(font));
    grid.SetCellTypeStyleAt(0, 3, 0x4);
    grid.SetCellTypeStyleAt(1, 3, 0x2);
    grid.SetCellBorderMask(2, 3, 0x111);
    grid.SetCellBorderMask(3, 3, 0x1000);
    grid.SetCellNumber(0, 4, 12.5);
    grid.SetCellAlignment(0, 4, 0x2);
    grid.SetCurrentCellMode(3);
    Canvas canvas(360, 120);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 4; ++c)
        {
            RECT rect = {c * 90, r * 24, c * 90 + 90, r * 24 + 24};
            CUGCell cell;
            grid.ReadCell(c, r, &cell);
            grid.NormalType()->OnDrawCell(&canvas.dc, &rect, c, r, &cell, r == 2 && c == 2, r == 2 && c == 3);
        }
    const afxtest::Picture picture = canvas.Picture();
    EXPECT_FALSE(picture.Save("celltype_sampler").empty());
    EXPECT_GT(picture.Count(afxtest::Rgb(kSelFill), CRect(180, 48, 360, 72)), 1000);
}
