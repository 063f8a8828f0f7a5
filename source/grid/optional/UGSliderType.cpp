// The slider cell type: a thumb on a track for a value from 0 to 100.
#include "UGSliderType.h"

#include <algorithm>
#include <cstdlib>

#include "UGCtrl.h"
#include "UGXPThemes.h"

namespace
{
// The value under x on a cell's track; -1 when the track is too short.
int ValueAt(const RECT& cell, int x)
{
    // The track is the cell's width less a 3-pixel margin on each side. For example, a 106-wide
    // cell gives a 100-pixel track, and x at left + 53 gives 50. The 64-bit arithmetic keeps
    // offset * 100 from overflowing.
    const long long track = static_cast<long long>(cell.right) - cell.left - 6;
    if (track <= 6)
        return -1;
    // Points left of the track give 0, and the clamp turns points right of it into 100.
    const long long offset = std::max(0LL, static_cast<long long>(x) - cell.left - 3);
    return static_cast<int>(std::clamp(offset * 100 / track, 0LL, 100LL));
}

void Line(CDC* dc, int x1, int y1, int x2, int y2)
{
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
}
} // namespace

CUGSliderType::CUGSliderType()
{
    m_editable = 0;
    // Both pens are created once and reused on every draw: the dark one for the track's middle
    // line and thumb shadow, the light one for the thumb's inner bar.
    m_lightPen.CreatePen(PS_SOLID, 1, RGB(200, 200, 200));
    m_darkPen.CreatePen(PS_SOLID, 1, RGB(100, 100, 100));
}

CUGSliderType::~CUGSliderType() = default;

int CUGSliderType::ValueOf(CUGCell* cell)
{
    if (!cell || !cell->TestProperty(CELLPROP_TEXT))
        return 0;
    const char* text = cell->GetDisplayText();
    if (!text)
        return 0;
    // A whole number as atol reads it; out of range, it stops at the end.
    const long value = std::strtol(text, nullptr, 10);
    return static_cast<int>(std::clamp(value, 0L, 100L));
}

int CUGSliderType::OnClick(int column, int row, int down, RECT* rect, POINT* point)
{
    // A press always ends an earlier drag. A release that misses the thumb leaves m_dragging as it
    // was.
    if (down)
        m_dragging = 0;
    if (!rect || !point || !m_grid)
        return 0;
    CUGCell cell;
    // The hit test reads the stored cell, while OnPointerMove reads the cell through ReadCell.
    m_grid->ReadStoredCell(column, row, &cell);
    const long long value = ValueOf(&cell);
    // t is the thumb's pixel offset, using the same formula as drawing. For example, a 106-wide
    // cell at value 50 gives t = 50, so x must lie strictly between left + 47 and left + 59.
    const long long t = (static_cast<long long>(rect->right) - rect->left - 6) * value / 100;
    if (point->x > rect->left + t - 3 && point->x < rect->left + t + 9)
    {
        m_dragging = 1;
        return 1;
    }
    return 0;
}

int CUGSliderType::OnPointerMove(int column, int row, POINT* point, UINT keyFlags)
{
    // Values change only while the left button is held after a hit on the thumb.
    if (!(keyFlags & MK_LBUTTON) || !m_dragging || !point || !m_grid)
        return 0;
    RECT rect = {};
    m_grid->GetCellRectangle(column, row, &rect);
    const int value = ValueAt(rect, point->x);
    if (value < 0)
        return 0;
    CUGCell cell;
    m_grid->ReadCell(column, row, &cell);
    if (cell.GetReadOnlyFlag() == 1)
        return 0;
    // The new value is written as the cell's number. Writing, repainting and notifying happen only
    // when it differs from the current number.
    if (value != cell.GetNumberValue())
    {
        cell.SetNumberValue(value);
        m_grid->WriteCell(column, row, &cell);
        m_grid->RepaintCell(column, row);
        NotifyGrid(m_typeIndex, column, row, CELLTYPE_EVENT_SLIDER_MOVED, value);
    }
    return 1;
}

void CUGSliderType::OnDrawCell(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current)
{
    if (!dc || !rect || !cell)
        return;
    if (!m_fixedVisualStyle)
        m_useVisualStyle = cell->GetUseVisualStyle();
    RECT r = *rect;
    DrawCellBorder(dc, rect, &r, cell);
    // The track has no selected look: the fill colour always.
    DrawCellBackground(dc, &r, cell->GetFillColor(), row, column, cell, 0, 0);

    // Cells whose track would be 6 pixels or less get their background only, with no track or
    // thumb.
    const int w = r.right - r.left - 6;
    if (w <= 6)
        return;
    const int value = ValueOf(cell);
    // x is the thumb's centre: the track start plus the value's share of w.
    const int x = r.left + 3 + static_cast<int>(static_cast<long long>(w) * value / 100);
    const int y = r.top + (r.bottom - r.top) / 2;

    const HWND wnd = ::WindowFromDC(dc->m_hDC);
    // Current takes precedence over selected for the themed state.
    const int state = current ? 2 : selected ? 4 : 1;
    const RECT thumb = {x - 4, r.top, x + 4, r.bottom};
    // Track and thumb are themed separately. Any part the theme cannot draw is drawn by hand
    // below.
    const bool themedTrack =
        m_useVisualStyle && UGXPThemes::DrawClassBackground(wnd, dc->m_hDC, "TRACKBAR", 3, state, &r, nullptr, false);
    const bool themedThumb = m_useVisualStyle && UGXPThemes::DrawClassBackground(wnd, dc->m_hDC, "TRACKBAR", 4, state,
                                                                                 &thumb, nullptr, false);

    CPen* oldPen = static_cast<CPen*>(dc->SelectStockObject(BLACK_PEN));
    if (!themedTrack)
    {
        // The hand-drawn track is two black lines one pixel above and below the middle, with a
        // dark-grey line between them.
        Line(dc, r.left + 1, y - 1, r.right, y - 1);
        Line(dc, r.left + 1, y + 1, r.right, y + 1);
        dc->SelectObject(&m_darkPen);
        Line(dc, r.left + 1, y, r.right, y);
    }
    if (!themedThumb)
    {
        const int top = r.top, bottom = r.bottom;
        dc->SelectStockObject(BLACK_PEN);
        // The thumb is a black outline 5 wide, a white highlight on the upper-left, a dark shadow
        // on the lower-right and a light-grey inner bar.
        const POINT outline[] = {
            {x + 3, top + 2}, {x - 2, top + 2}, {x - 2, bottom - 2}, {x + 3, bottom - 2}, {x + 3, top + 2}};
        dc->Polyline(outline, 5);
        dc->SelectStockObject(WHITE_PEN);
        const POINT highlight[] = {{x + 2, top + 3}, {x - 1, top + 3}, {x - 1, bottom - 3}};
        dc->Polyline(highlight, 3);
        dc->SelectObject(&m_darkPen);
        const POINT shadow[] = {{x - 1, bottom - 3}, {x + 2, bottom - 3}, {x + 2, top + 3}};
        dc->Polyline(shadow, 3);
        dc->SelectObject(&m_lightPen);
        const POINT bar[] = {{x + 1, top + 4}, {x, top + 4}, {x, bottom - 4}, {x + 1, bottom - 4}, {x + 1, top + 4}};
        dc->Polyline(bar, 5);
    }
    dc->SelectObject(oldPen);
}
