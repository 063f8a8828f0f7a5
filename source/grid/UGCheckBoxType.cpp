// The check-box cell type: geometry, toggling and drawing of the box, its
// marks and its label.
#include "UGCheckBoxType.h"

#include <algorithm>
#include <cmath>

#include "UGCtrl.h"

namespace
{
// {93AAB8D0-F749-11D0-9C7F-0080C83F712F}
const GUID kCheckBoxGuid = {0x93aab8d0, 0xf749, 0x11d0, {0x9c, 0x7f, 0x00, 0x80, 0xc8, 0x3f, 0x71, 0x2f}};

// Yields the cell's type style bits, or 0 when the cell sets no style, so every bit test on the
// result reads as off for such a cell.
int Style(CUGCell* cell)
{
    return cell->TestProperty(CELLPROP_CELLTYPESTYLE) ? cell->GetCellTypeStyle() : 0;
}

// Yields the cell's alignment bits, or 0 when none are set, which leaves BoxRect at its left,
// vertically centred default.
int Alignment(CUGCell* cell)
{
    return cell->TestProperty(CELLPROP_ALIGNMENT) ? cell->GetTextAlignment() : 0;
}

// A cell counts as read-only only when it both carries the property and has the flag set.
int ReadOnly(CUGCell* cell)
{
    return cell->TestProperty(CELLPROP_READONLY) && cell->GetReadOnlyFlag();
}

// Moves to the first point and draws to each later one, leaving the pen's current position at the
// last point; OnDrawCell relies on that when it follows a call with bare LineTo calls. The list
// must not be empty.
void Polyline(HDC dc, std::initializer_list<POINT> points)
{
    auto it = points.begin();
    ::MoveToEx(dc, it->x, it->y, nullptr);
    for (++it; it != points.end(); ++it)
        ::LineTo(dc, it->x, it->y);
}

// Builds an 8x8 one-bit brush whose pixels alternate between the button face and highlight
// colours; the box is filled with it for the third state and for read-only cells.
HBRUSH MakeDitherBrush()
{
    // One-bit rows alternate 0xAA and 0x55, each padded to a word.
    static const WORD rows[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    // A packed DIB is the header immediately followed by its two-entry colour table, so this
    // struct's layout is the front of the block handed to the brush call.
    struct
    {
        BITMAPINFOHEADER header;
        RGBQUAD colours[2];
    } info = {};
    info.header.biSize = sizeof info.header;
    info.header.biWidth = 8;
    // A negative height makes the rows run top-down.
    info.header.biHeight = -8;
    info.header.biPlanes = 1;
    info.header.biBitCount = 1;
    info.header.biCompression = BI_RGB;
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    info.colours[0] = {GetBValue(face), GetGValue(face), GetRValue(face), 0};
    info.colours[1] = {GetBValue(light), GetGValue(light), GetRValue(light), 0};
    // Each row is stored in a DWORD because DIB rows are padded to 32 bits; on little-endian the
    // pattern byte lands first.
    DWORD bits[8];
    for (int i = 0; i < 8; ++i)
        bits[i] = rows[i];
    // A DIB pattern keeps its own colours whatever the DC's text and
    // background colours are.
    const size_t headerSize = sizeof info;
    // The header, colour table and pixel rows are copied into one contiguous block because the
    // brush call takes them as a single packed DIB.
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, headerSize + sizeof bits);
    if (!block)
        return nullptr;
    void* data = ::GlobalLock(block);
    if (!data)
    {
        ::GlobalFree(block);
        return nullptr;
    }
    memcpy(data, &info, headerSize);
    memcpy(static_cast<char*>(data) + headerSize, bits, sizeof bits);
    HBRUSH brush = ::CreateDIBPatternBrushPt(data, DIB_RGB_COLORS);
    ::GlobalUnlock(block);
    ::GlobalFree(block);
    return brush;
}
} // namespace

// Check boxes are not edited as text and never let their text run into neighbouring cells.
CUGCheckBoxType::CUGCheckBoxType()
{
    m_editable = 0;
    m_mayOverflow = 0;
    // The pens take the system colours current at construction.
    m_shadowPen.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    m_lightPen.CreatePen(PS_SOLID, 1, RGB(225, 225, 225));
    m_facePen.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNFACE));
    m_ditherBrush = MakeDitherBrush();
}

// The pens are CPen members and release their handles themselves; only the raw brush handle needs
// deleting here.
CUGCheckBoxType::~CUGCheckBoxType()
{
    if (m_ditherBrush)
        ::DeleteObject(m_ditherBrush);
}

const char* CUGCheckBoxType::GetTypeName()
{
    return "CheckBox";
}

const GUID* CUGCheckBoxType::GetTypeGuid()
{
    return &kCheckBoxGuid;
}

// Places the box within a cell rectangle; size receives the box side. For a cell 20 high: s =
// min(12, 14) = 12 and o = (20 - 12) / 2 = 4, giving a box from L+3, T+4 to L+15, T+16. Cells
// under 12 pixels high give a side under 6, which the drawing code skips.
RECT CUGCheckBoxType::BoxRect(const RECT& rect, int style, int alignment, int* size)
{
    const int L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
    const int h = B - T;
    const int s = std::min(12, h - 6);
    const int o = (h - s) / 2;
    if (size)
        *size = s;
    // Only with the align style do the alignment bits move the box: 0x4 centres it, 0x2 puts it at
    // the right, 0x8 at the top and 0x10 at the bottom; otherwise it sits at the left, centred
    // vertically.
    if (style & UGCT_CHECKBOXUSEALIGN)
    {
        int x = L + 3;
        if (alignment & 0x4)
            x = L + (R - L) / 2 - s / 2;
        else if (alignment & 0x2)
            x = R - s - 6;
        int y = T + o;
        if (alignment & 0x8)
            y = T + 3;
        else if (alignment & 0x10)
            y = B - s - 6;
        return {x, y, x + s, y + s};
    }
    // Round boxes are one pixel wider.
    if (style & UGCT_CHECKBOXROUND)
        return {L + 3, T + o, L + 3 + s + 1, T + o + s};
    return {L + 3, T + o, L + 3 + s, T + o + s};
}

// Returns the value after the given one, wrapping within 0..states - 1; fractions are truncated
// first. With 3 states, 2.7 becomes 2, then 3, then 0; -5 becomes -4, then -4 % 3 = -1, then (-1 +
// 3) % 3 = 2. NaN or fewer than one state gives 0.
int CUGCheckBoxType::NextValue(double value, int states)
{
    if (states < 1 || std::isnan(value))
        return 0;
    // Clamped before the conversion so that no value overflows the int, and
    // wrapped so that negative values land in 0..states - 1 as well.
    const double limited = std::max(-1e9, std::min(1e9, value));
    const long long next = static_cast<long long>(limited) + 1;
    return static_cast<int>(((next % states) + states) % states);
}

// Uses m_cell as the caller read it, so the caller must read the cell into m_cell first; writes
// the new value back to the grid and returns it.
int CUGCheckBoxType::Toggle(int column, int row)
{
    const int states = (Style(&m_cell) & UGCT_CHECKBOX3STATE) ? 3 : 2;
    const int value = NextValue(m_cell.GetNumberValue(), states);
    m_cell.SetNumberValue(value);
    m_grid->WriteCell(column, row, &m_cell);
    return value;
}

// Toggles only on a press (not the release) that lands inside the box, and only for writable,
// enabled cells; returns 1 when it toggled.
int CUGCheckBoxType::OnClick(int column, int row, int down, RECT* rect, POINT* point)
{
    if (!m_grid || !rect || !point)
        return 0;
    // m_cell is shared scratch for every handler; resetting clears properties left over from the
    // previous cell read.
    m_cell.Reset();
    m_grid->ReadCell(column, row, &m_cell);
    if (ReadOnly(&m_cell) || (Style(&m_cell) & UGCT_CHECKBOXDISABLED) || !down)
        return 0;
    const RECT box = BoxRect(*rect, Style(&m_cell), Alignment(&m_cell), nullptr);
    if (!::PtInRect(&box, *point))
        return 0;
    const int value = Toggle(column, row);
    NotifyGrid(m_typeIndex, column, row, CELLTYPE_EVENT_CHECK_CHANGED, value);
    m_grid->RepaintCell(column, row);
    return 1;
}

// A double click acts as one more press, so it toggles the box once more.
int CUGCheckBoxType::OnDoubleClick(int column, int row, RECT* rect, POINT* point)
{
    return OnClick(column, row, 1, rect, point);
}

// Only the space character toggles the box, with the same read-only and disabled checks as a
// click.
int CUGCheckBoxType::OnCharTyped(int column, int row, UINT* character)
{
    if (!m_grid || !character)
        return 0;
    m_cell.Reset();
    m_grid->ReadCell(column, row, &m_cell);
    if ((Style(&m_cell) & UGCT_CHECKBOXDISABLED) || *character != 32 || ReadOnly(&m_cell))
        return 0;
    const int value = Toggle(column, row);
    m_grid->RepaintCell(column, row);
    NotifyGrid(m_typeIndex, column, row, CELLTYPE_EVENT_CHECK_CHANGED, value);
    return 1;
}

// Paints the border, the background, the box frame, the mark and the label to the right of the
// box.
void CUGCheckBoxType::OnDrawCell(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current)
{
    if (!dc || !rect || !cell)
        return;
    // Unless fixed, the visual-style flag follows each cell as it is drawn.
    if (!m_fixedVisualStyle)
        m_useVisualStyle = cell->GetUseVisualStyle();
    // Passing rect as both outer and inner shrinks it to the area inside the borders, so
    // everything after draws there.
    DrawCellBorder(dc, rect, rect, cell);

    CUGGridInfo* gi = m_grid ? m_grid->m_GI : nullptr;
    // The current cell counts as highlighted when the grid's current-cell mode has bit 2 set; a
    // highlighted cell is drawn with a white outline and mark instead of black.
    const bool highlighted = selected || (current && gi && (gi->m_currentCellMode & 2));
    if (highlighted)
        DrawCellBackground(dc, rect, cell->GetSelectedFillColor(), row, column, cell, current, selected);
    else
        DrawCellBackground(dc, rect, cell->GetFillColor(), row, column, cell, current, 0);

    const int style = Style(cell);
    // Printing uses a scaled, pen-width-aware drawing path and returns after it.
    if (dc->IsPrinting())
    {
        DrawBoxForPrinter(dc, rect, column, row, cell, style);
        return;
    }
    int s = 0;
    RECT box = BoxRect(*rect, style, Alignment(cell), &s);
    if (s >= 6)
    {
        HDC h = dc->m_hDC;
        HGDIOBJ outline = ::GetStockObject(highlighted ? WHITE_PEN : BLACK_PEN);
        HGDIOBJ oldPen = ::SelectObject(h, outline);
        long &L = box.left, &T = box.top, &R = box.right, &B = box.bottom;
        // Recessed: shadow on the top and left, light on the bottom and right, then one pixel in,
        // face on the bottom and right and black on the top and left, for a two-pixel sunken edge.
        if (style & UGCT_CHECKBOX3DRECESS)
        {
            ::SelectObject(h, m_shadowPen);
            Polyline(h, {{L, B}, {L, T}, {R, T}});
            ::SelectObject(h, m_lightPen);
            ::LineTo(h, R, B);
            ::LineTo(h, L, B);
            // Each inset shrinks the box so the next ring and the fill stay inside what is already
            // drawn.
            ++L, ++T, --R, --B;
            ::SelectObject(h, m_facePen);
            Polyline(h, {{L, B}, {R, B}, {R, T}});
            ::SelectObject(h, ::GetStockObject(BLACK_PEN));
            ::LineTo(h, L, T);
            ::LineTo(h, L, B);
            // Only left and top advance here, because FillRect already leaves out the right and
            // bottom edges.
            ++L, ++T;
        }
        else if (style & UGCT_CHECKBOX3DRAISED)
        {
            ::SelectObject(h, m_lightPen);
            Polyline(h, {{L, B}, {L, T}, {R, T}});
            ::SelectObject(h, ::GetStockObject(BLACK_PEN));
            ::LineTo(h, R, B);
            ::LineTo(h, L, B);
            ++L, ++T, --R, --B;
            ::SelectObject(h, m_shadowPen);
            Polyline(h, {{L, B}, {R, B}, {R, T}});
            ::SelectObject(h, m_facePen);
            ::LineTo(h, L, T);
            ::LineTo(h, L, B);
            ++L, ++T;
        }
        else if (style & UGCT_CHECKBOXROUND)
        {
            ::Arc(h, L, T, R, B, L, T, L, T);
        }
        else
        {
            Polyline(h, {{L, T}, {R, T}, {R, B}, {L, B}, {L, T}});
            ++L, ++T;
        }
        ::SelectObject(h, oldPen);

        double number = cell->GetNumberValue();
        if (std::isnan(number))
            number = 0;
        // A value above 1 (the third state of a three-state box) and any read-only cell get the
        // dithered fill.
        if (number > 1 || ReadOnly(cell))
            ::FillRect(h, &box, m_ditherBrush ? m_ditherBrush : ::GetSysColorBrush(COLOR_WINDOW));
        if (number > 0)
        {
            // The third state draws its mark in the shadow colour; other checked values use the
            // outline pen.
            HGDIOBJ markPen = number > 1 ? static_cast<HGDIOBJ>(static_cast<HPEN>(m_shadowPen)) : outline;
            oldPen = ::SelectObject(h, markPen);
            if (style & UGCT_CHECKBOXCHECKMARK)
            {
                // The tick's long stroke ends three pixels right of R and one above T, so it
                // reaches past the frame.
                Polyline(h, {{L + 2, B - 4}, {L + 4, B - 2}, {R + 3, T - 1}});
                // Boxes over 9 pixels draw extra parallel strokes so the mark appears thicker.
                if (s > 9)
                {
                    Polyline(h, {{L + 2, B - 5}, {L + 4, B - 3}, {R + 3, T - 2}});
                    Polyline(h, {{L + 5, B - 2}, {R + 4, T - 1}});
                    Polyline(h, {{L + 2, B - 6}, {L + 5, B - 3}});
                }
            }
            else if (style & UGCT_CHECKBOXROUND)
            {
                HBRUSH shadow = nullptr;
                HGDIOBJ fill;
                if (number > 1)
                    fill = shadow = ::CreateSolidBrush(::GetSysColor(COLOR_BTNSHADOW));
                else
                    fill = ::GetStockObject(highlighted ? WHITE_BRUSH : BLACK_BRUSH);
                HGDIOBJ oldBrush = ::SelectObject(h, fill);
                ::Ellipse(h, L + 2, T + 2, R - 2, B - 2);
                ::SelectObject(h, oldBrush);
                if (shadow)
                    ::DeleteObject(shadow);
            }
            else
            {
                Polyline(h, {{L + 1, T + 1}, {R - 1, B - 1}});
                Polyline(h, {{L + 1, B - 2}, {R - 1, T}});
                if (s > 9)
                {
                    Polyline(h, {{L + 2, T + 1}, {R - 1, B - 2}});
                    Polyline(h, {{L + 1, B - 3}, {R - 2, T}});
                    Polyline(h, {{L + 1, T + 2}, {R - 2, B - 1}});
                    Polyline(h, {{L + 2, B - 2}, {R - 1, T + 1}});
                }
            }
            ::SelectObject(h, oldPen);
        }
    }

    // With the align style the box stands alone and no label is drawn.
    if (!(style & UGCT_CHECKBOXUSEALIGN))
    {
        const long left = rect->left;
        // The label starts 6 pixels right of the box side, and the original left is restored
        // afterwards because rect belongs to the caller; when the box leaves no room, no text is
        // drawn.
        rect->left += std::max(s, 0) + 6;
        // Forces the auxiliary text to show, so the label is drawn beside the box.
        m_showAuxText = 1;
        if (rect->left < rect->right)
            DrawCellText(dc, rect, 0, column, row, cell, selected, current);
        rect->left = left;
    }
}

// Lays the box out at screen size and scales each coordinate. At scale 4 a 200x80 cell is treated
// as 50x20, giving a box from 3, 4 to 15, 16, so X(3) = left + 12.
void CUGCheckBoxType::DrawBoxForPrinter(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int style)
{
    const double scale = m_printScale > 0 ? m_printScale : 1.0;
    const long left = rect->left, top = rect->top;
    // The box as the screen lays it out in a cell of the unscaled size.
    const RECT unscaled = {0, 0, static_cast<LONG>((rect->right - rect->left) / scale),
                           static_cast<LONG>((rect->bottom - rect->top) / scale)};
    int s = 0;
    const RECT box = BoxRect(unscaled, style, Alignment(cell), &s);
    auto X = [&](double x) { return static_cast<int>(left + x * scale); };
    auto Y = [&](double y) { return static_cast<int>(top + y * scale); };
    if (s >= 6)
    {
        HDC h = dc->m_hDC;
        const double L = box.left, T = box.top, R = box.right, B = box.bottom;
        // The frame pen is about one screen pixel at the print scale, and never less than 1.
        const int width = std::max(1, static_cast<int>(scale + 0.5));
        CPen frame(PS_SOLID, width, RGB(0, 0, 0));
        HGDIOBJ oldPen = ::SelectObject(h, frame.GetSafeHandle());
        HGDIOBJ oldBrush = ::SelectObject(h, ::GetStockObject(NULL_BRUSH));
        if (style & UGCT_CHECKBOXROUND)
            ::Ellipse(h, X(L), Y(T), X(R), Y(B));
        else
            ::Rectangle(h, X(L), Y(T), X(R), Y(B));

        double number = cell->GetNumberValue();
        if (std::isnan(number))
            number = 0;
        if (number > 1 || ReadOnly(cell))
        {
            const RECT inside = {X(L + 1), Y(T + 1), X(R - 1), Y(B - 1)};
            ::FillRect(h, &inside, m_ditherBrush ? m_ditherBrush : ::GetSysColorBrush(COLOR_WINDOW));
        }
        if (number > 0)
        {
            const COLORREF ink = number > 1 ? ::GetSysColor(COLOR_BTNSHADOW) : RGB(0, 0, 0);
            // The mark pen is about one and a half screen pixels wide when scaled.
            CPen mark(PS_SOLID, std::max(1, static_cast<int>(1.5 * scale + 0.5)), ink);
            ::SelectObject(h, mark.GetSafeHandle());
            if (style & UGCT_CHECKBOXCHECKMARK)
            {
                const POINT tick[3] = {{X(L + 2), Y(B - 5)}, {X(L + 4.5), Y(B - 2.5)}, {X(R + 2), Y(T - 1)}};
                ::Polyline(h, tick, 3);
            }
            else if (style & UGCT_CHECKBOXROUND)
            {
                CBrush dot(ink);
                ::SelectObject(h, dot.GetSafeHandle());
                ::Ellipse(h, X(L + 3), Y(T + 3), X(R - 3), Y(B - 3));
                ::SelectObject(h, ::GetStockObject(NULL_BRUSH));
            }
            else
            {
                const POINT down[2] = {{X(L + 2), Y(T + 2)}, {X(R - 2), Y(B - 2)}};
                const POINT up[2] = {{X(L + 2), Y(B - 2)}, {X(R - 2), Y(T + 2)}};
                ::Polyline(h, down, 2);
                ::Polyline(h, up, 2);
            }
        }
        ::SelectObject(h, oldBrush);
        ::SelectObject(h, oldPen);
    }
    if (!(style & UGCT_CHECKBOXUSEALIGN))
    {
        // The label starts s + 6 unscaled pixels in; the text is drawn unselected and non-current
        // on paper.
        rect->left = X(std::max(s, 0) + 6);
        m_showAuxText = 1;
        if (rect->left < rect->right)
            DrawCellText(dc, rect, 0, column, row, cell, 0, 0);
        rect->left = left;
    }
}

// Overwrites the incoming size. The default of 18 by 2 is used with the align style or with no
// text or data type; otherwise the width is the auxiliary text's width plus 24 and the height is
// its height plus 2.
void CUGCheckBoxType::MeasureBestSize(CDC* dc, SIZE* size, CUGCell* cell)
{
    if (!dc || !size || !cell)
        return;
    size->cx = 18;
    size->cy = 2;
    if (Style(cell) & UGCT_CHECKBOXUSEALIGN)
        return;
    if (!cell->TestProperty(CELLPROP_TEXT) && !cell->TestProperty(CELLPROP_DATATYPE))
        return;
    // Uses the cell's font, else the grid's default font.
    CFont* font = cell->TestProperty(CELLPROP_FONT) ? cell->GetFontObject() : nullptr;
    if (!font && m_grid)
        font = m_grid->m_GI->m_defFont;
    CFont* oldFont = font ? dc->SelectObject(font) : nullptr;
    CString text = cell->TestProperty(CELLPROP_AUXTEXT) ? cell->GetAuxText() : "";
    RECT box = {0, 0, 0, 0};
    dc->DrawText(text, &box, DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE);
    // Empty text measures zero high, so the font's height stands in to keep a row tall enough for
    // one line.
    if (text.IsEmpty())
    {
        TEXTMETRICA metrics = {};
        ::GetTextMetricsA(dc->m_hDC, &metrics);
        box.bottom = metrics.tmHeight;
    }
    size->cx = (box.right - box.left) + 24;
    size->cy = (box.bottom - box.top) + 2;
    if (oldFont)
        dc->SelectObject(oldFont);
}
