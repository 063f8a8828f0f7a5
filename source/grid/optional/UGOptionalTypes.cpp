// The shared pieces of the optional cell types.
#include "UGOptionalTypes.h"

#include <algorithm>
#include <cmath>

#include "UGCtrl.h"

namespace
{
// The base's identifier, for the types that keep the base's answers.
const GUID kBaseGuid = {0x78a705c1, 0xf3e9, 0x11d0, {0x9c, 0x7b, 0x00, 0x80, 0xc8, 0x3f, 0x71, 0x2f}};

// Indexed by UGOptionalTypeId, so the rows must stay in the enum's order and number UGOPT_COUNT;
// rows with a null name use the base's identifier.
const UGOptionalTypeIdentity kIdentities[UGOPT_COUNT] = {
    {"CUGAutoFontType", "Auto Font", {0x45858880, 0xd9eb, 0x11d5, {0x9b, 0x37, 0x00, 0x50, 0xba, 0xd4, 0x4b, 0xcd}}},
    {"CUGCTAutoSize", nullptr, kBaseGuid},
    {"CUGCTDropGrid", "Drop down grid", {0xfd332181, 0xd183, 0x428a, {0xb5, 0xc5, 0x90, 0x3c, 0x92, 0x01, 0xc6, 0xf1}}},
    {"CUGCTDateTimePicker",
     "Date-Time Picker",
     {0x1667a6a0, 0xf746, 0x11d0, {0x9c, 0x7f, 0x00, 0x80, 0xc8, 0x3f, 0x71, 0x2f}}},
    {"CUGEllipsisType",
     "Ellipsis Text",
     {0x45858885, 0xd9eb, 0x11d5, {0x9b, 0x37, 0x00, 0x50, 0xba, 0xd4, 0x4b, 0xcd}}},
    {"CUGLabeledType", "Labeled", {0x10f07b47, 0xdcde, 0x11d5, {0x9b, 0x3a, 0x00, 0x50, 0xba, 0xd4, 0x4b, 0xcd}}},
    {"CUGCTMail", nullptr, kBaseGuid},
    {"CUGCTMailSort", nullptr, kBaseGuid},
    {"CUGMarqueeType", "Marquee Text", {0xb05fa28b, 0xdcaa, 0x11d5, {0x9b, 0x39, 0x00, 0x50, 0xba, 0xd4, 0x4b, 0xcd}}},
    {"CUGMultiFontType", "Multi-Font", {0x45858888, 0xd9eb, 0x11d5, {0x9b, 0x37, 0x00, 0x50, 0xba, 0xd4, 0x4b, 0xcd}}},
    {"CUGNoteType", "Note", {0x5b379535, 0xdcbf, 0x11d5, {0x9b, 0x39, 0x00, 0x50, 0xba, 0xd4, 0x4b, 0xcd}}},
    {"CUGCTOutlookHeader", nullptr, kBaseGuid},
    {"CUGPieChartType", "Pie Chart", {0x4585888b, 0xd9eb, 0x11d5, {0x9b, 0x37, 0x00, 0x50, 0xba, 0xd4, 0x4b, 0xcd}}},
    {"CUGAdvProgressType",
     "Advanced Progress Bar",
     {0x4585887f, 0xd9eb, 0x11d5, {0x9b, 0x37, 0x00, 0x50, 0xba, 0xd4, 0x4b, 0xcd}}},
    {"CUGProgressType", "Progress Bar", {0x4585888d, 0xd9eb, 0x11d5, {0x9b, 0x37, 0x00, 0x50, 0xba, 0xd4, 0x4b, 0xcd}}},
    {"CUGRadioType", "Radio Button", {0x4585888f, 0xd9eb, 0x11d5, {0x9b, 0x37, 0x00, 0x50, 0xba, 0xd4, 0x4b, 0xcd}}},
    {"CUGSortArrowType", "Sort Arrow", {0x45858895, 0xd9eb, 0x11d5, {0x9b, 0x37, 0x00, 0x50, 0xba, 0xd4, 0x4b, 0xcd}}},
    {"CUGSliderType", "Slider Control", {0x45858892, 0xd9eb, 0x11d5, {0x9b, 0x37, 0x00, 0x50, 0xba, 0xd4, 0x4b, 0xcd}}},
    {"CUGSpinButtonType",
     "Spin Button",
     {0x45858899, 0xd9eb, 0x11d5, {0x9b, 0x37, 0x00, 0x50, 0xba, 0xd4, 0x4b, 0xcd}}},
};
} // namespace

const UGOptionalTypeIdentity& OptionalTypeIdentity(UGOptionalTypeId id)
{
    // An id out of range falls back to row 0 instead of reading past the table.
    return kIdentities[id >= 0 && id < UGOPT_COUNT ? id : 0];
}

const char* OptionalTypeName(UGOptionalTypeId id)
{
    const char* name = OptionalTypeIdentity(id).name;
    // Types that keep the base's answers have a null name and get the base's default name.
    return name ? name : "Normal Cell Type (default)";
}

const GUID* OptionalTypeGuid(UGOptionalTypeId id)
{
    return &OptionalTypeIdentity(id).guid;
}

int OptionalButtonWidth()
{
    // Tied to the system's vertical scroll-bar width, so it follows the user's metrics settings.
    return ::GetSystemMetrics(SM_CXVSCROLL);
}

int OptionalCellStyle(CUGCell* cell)
{
    // The style is read only when the cell has the property set, so a cell without one gives 0 and
    // shows its button everywhere.
    return cell && cell->TestProperty(CELLPROP_CELLTYPESTYLE) ? cell->GetCellTypeStyle() : 0;
}

bool OptionalShowsButton(CUGCell* cell, int current)
{
    return current || !(OptionalCellStyle(cell) & UGCT_BUTTONONCURRENTONLY);
}

bool OptionalInsideWithEdges(const RECT& r, const POINT& p)
{
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

void CreateOptionalButtonTools(CPen* pen, CBrush* brush)
{
    pen->CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNFACE));
    brush->CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
}

void OptionalShrinkForButton(RECT* rect, int buttonWidth)
{
    // Leaves the button plus a one-pixel gap; for example, right 100 with a width of 17 becomes
    // 82.
    if (rect)
        rect->right -= buttonWidth + 1;
}

void OptionalAddButtonWidth(SIZE* size, CUGCell* cell, int buttonWidth)
{
    if (size && !(OptionalCellStyle(cell) & UGCT_BUTTONONCURRENTONLY))
        size->cx += buttonWidth;
}

bool OptionalOnButton(const RECT& cell, const POINT& point, int buttonWidth)
{
    // Only the x coordinate is tested against the button's left edge.
    return point.x > cell.right - buttonWidth;
}

bool OptionalOpensOnKey(CUGCtrl* grid, const UINT* key)
{
    if (!key)
        return false;
    const bool ctrl = grid && grid->IsKeyHeld(VK_CONTROL);
    // Enter alone opens the list; Down opens it only while Ctrl is held, and a null grid counts as
    // Ctrl not held.
    return *key == VK_RETURN || (*key == VK_DOWN && ctrl);
}

int OptionalOpeningCharacter(const UINT* character)
{
    // Returns 1 for either of the two listed character codes and 0 for a null pointer or any other
    // code.
    return character && (*character == 13 || *character == 0x28) ? 1 : 0;
}

void OptionalRepaintPressedCell(CUGCtrl* grid, int column, int row)
{
    // Column and row both -1 mean no cell is remembered, so nothing is repainted.
    if (grid && (column != -1 || row != -1))
        grid->RepaintCell(column, row);
}

void OptionalButtonPress::Repaint(CUGCtrl* grid) const
{
    OptionalRepaintPressedCell(grid, column, row);
}

void OptionalButtonPress::Press(CUGCtrl* grid, int pressedColumn, int pressedRow, const RECT& cell, int buttonWidth)
{
    // The button is the cell's right buttonWidth pixels over its full height; Follow later tests
    // against this rectangle.
    button = {cell.right - buttonWidth, cell.top, cell.right, cell.bottom};
    column = pressedColumn;
    row = pressedRow;
    pressed = 1;
    Repaint(grid);
}

void OptionalButtonPress::Raise(CUGCtrl* grid)
{
    pressed = 0;
    Repaint(grid);
}

bool OptionalButtonPress::Follow(CUGCtrl* grid, const POINT& point)
{
    const bool inside = OptionalInsideWithEdges(button, point);
    // Repaints only when the pressed state changes, not on every pointer move.
    if (inside != (pressed != 0))
    {
        pressed = inside ? 1 : 0;
        Repaint(grid);
    }
    return inside;
}

OptionalButtonLayout DrawOptionalButtonBorder(CUGCellType* type, CDC* dc, RECT* rect, CUGCell* cell, int buttonWidth,
                                              double printScale)
{
    OptionalButtonLayout layout;
    // The scale is computed first because the unit and the button width both derive from it.
    layout.scale = OptionalDrawScale(dc, printScale);
    layout.printing = dc->IsPrinting() != 0;
    layout.unit = OptionalScaled(1, layout.scale);
    layout.width = OptionalScaled(buttonWidth, layout.scale);
    layout.inner = *rect;
    // DrawCellBorder draws the border around rect and leaves the space inside it in layout.inner;
    // the button is then placed against that inner right edge.
    type->DrawCellBorder(dc, rect, &layout.inner, cell);
    layout.button = {layout.inner.right - layout.width, layout.inner.top, layout.inner.right, layout.inner.bottom};
    if (layout.printing)
        ::InflateRect(&layout.button, -layout.unit, -layout.unit);
    return layout;
}

void DrawOptionalButtonEdge(CDC* dc, CPen* pen, int x, int top, int bottom)
{
    CPen* oldPen = dc->SelectObject(pen);
    dc->MoveTo(x, top);
    dc->LineTo(x, bottom);
    dc->SelectObject(oldPen);
}

void DrawOptionalTextBeside(CUGCellType* type, CDC* dc, const RECT& inner, int reserved, int column, int row,
                            CUGCell* cell, int selected, int current)
{
    RECT text = inner;
    text.right -= reserved;
    // Drawn only when the reserved pixels leave a positive width.
    if (text.right > text.left)
        type->DrawCellText(dc, &text, 0, column, row, cell, selected, current);
}

double OptionalDrawScale(CDC* dc, double printScale)
{
    // A scale of 0 or below (or not a number) would draw nothing.
    if (dc && dc->IsPrinting() && printScale > 0)
        return printScale;
    return 1.0;
}

int OptionalScaled(int pixels, double scale)
{
    // Zero and negative counts are returned unchanged, unscaled.
    if (pixels <= 0)
        return pixels;
    const double scaled = pixels * scale;
    // Also true for NaN, so huge or undefined products are capped at one million; otherwise the
    // product is truncated, with 1 as the floor: 17 at 1.5 gives 25, and 1 at 0.3 gives 1.
    if (!(scaled < 1e6))
        return 1000000;
    return std::max(1, static_cast<int>(scaled));
}

void OptionalCellColours(CUGCtrl* grid, CUGCell* cell, int selected, int current, COLORREF* text, COLORREF* back)
{
    if (!cell)
        return;
    // Mode bit value 2 makes the current cell use the selected colours even when it is not
    // selected.
    const bool currentAsSelected = current && grid && grid->m_GI && (grid->m_GI->m_currentCellMode & 2);
    if (selected || currentAsSelected)
    {
        if (text)
            *text = cell->GetSelectedForeColor();
        if (back)
            *back = cell->GetSelectedFillColor();
    }
    else
    {
        if (text)
            *text = cell->GetForeColor();
        if (back)
            *back = cell->GetFillColor();
    }
}

void DrawOptionalButtonFrame(CUGCellType* type, CDC* dc, const RECT& button, RECT* face, CUGCell* cell, bool pressed)
{
    if (!type || !dc || !cell || !face)
        return;
    // This changes the border mask of the cell object passed in, which then draws the 3-D frame.
    cell->SetBorderMask(pressed ? UGCT_FRAMEPRESSED : UGCT_FRAMERAISED);
    // DrawCellBorder takes the frame and face rectangles separately; face gets the area inside the
    // frame.
    RECT frame = button;
    *face = button;
    type->DrawCellBorder(dc, &frame, face, cell);
}

void DrawStrokeArrow(CDC* dc, int x0, int y0, bool down, COLORREF colour)
{
    if (!dc)
        return;
    CPen pen(PS_SOLID, 1, colour);
    CPen* old = dc->SelectObject(&pen);
    for (int i = 0; i < 3; ++i)
    {
        // Down: 5, 3, 1 pixels; up: 1, 3, 5, all centred on the 5-pixel stroke.
        const int k = down ? i : 2 - i;
        // LineTo leaves out the end pixel, so each stroke covers x0+k to x0+4-k; downwards, i=0
        // gives 5 pixels, i=1 gives 3 and i=2 gives 1.
        dc->MoveTo(x0 + k, y0 + i);
        dc->LineTo(x0 + 5 - k, y0 + i);
    }
    dc->SelectObject(old);
}
