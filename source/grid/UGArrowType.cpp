// The arrow cell type: a right, left or doubled arrow in the cell's centre.
#include "UGArrowType.h"

#include <algorithm>
#include <initializer_list>

#include "UGCtrl.h"

namespace
{
// {F5C12593-D930-11D5-9B36-0050BAD44BCD}
const GUID kArrowGuid = {0xf5c12593, 0xd930, 0x11d5, {0x9b, 0x36, 0x00, 0x50, 0xba, 0xd4, 0x4b, 0xcd}};

int Style(CUGCell* cell)
{
    // Cells without a style answer 0, which OnDrawCell draws as a right arrow.
    return cell->TestProperty(CELLPROP_CELLTYPESTYLE) ? cell->GetCellTypeStyle() : 0;
}

// Points are offsets from (dx, dy), and the first one only moves the pen, so the list needs at
// least one point.
void Polyline(HDC dc, int dx, int dy, std::initializer_list<POINT> points)
{
    auto it = points.begin();
    ::MoveToEx(dc, dx + it->x, dy + it->y, nullptr);
    for (++it; it != points.end(); ++it)
        ::LineTo(dc, dx + it->x, dy + it->y);
}

// One arrow pointing right (direction 1) or left (-1) whose shaft is at x.
void Arrow(HDC dc, int x, int cy, int direction)
{
    const int d = direction;
    Polyline(dc, x, cy, {{0, -3}, {0, 4}});
    // For d = 1 the head is the offsets (1,-2), (1,2), (3,0), (2,-1), (2,1), which narrow toward
    // the tip 3 pixels right of the shaft; d = -1 mirrors it.
    Polyline(dc, x, cy, {{d, -2}, {d, 2}, {3 * d, 0}, {2 * d, -1}, {2 * d, 1}});
}

// The printer's arrow: a filled triangle, scaled.
void FilledArrow(CDC* dc, int x, int cy, int direction, double scale)
{
    const int d = direction;
    // The base runs along the shaft from cy-3s to cy+4s and the tip sits 3s away. For x = 10, cy =
    // 20, d = 1 and scale 2 that gives (10,14), (10,28), (16,20).
    POINT points[3] = {{x, cy - static_cast<int>(3 * scale)},
                       {x, cy + static_cast<int>(4 * scale)},
                       {x + static_cast<int>(3 * d * scale), cy}};
    CRgn region;
    // If the region cannot be made, the arrow is skipped and the border and background are left as
    // drawn.
    if (!region.CreatePolygonRgn(points, 3, ALTERNATE))
        return;
    // Printed arrows are always black, whatever the cell's fore colour.
    CBrush black(RGB(0, 0, 0));
    dc->FillRgn(&region, &black);
}
} // namespace

CUGArrowType::CUGArrowType()
{
    m_editable = 0;
}

const char* CUGArrowType::GetTypeName()
{
    return "Side Arrows";
}

const GUID* CUGArrowType::GetTypeGuid()
{
    return &kArrowGuid;
}

void CUGArrowType::OnDrawCell(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current)
{
    if (!dc || !rect || !cell)
        return;
    // Unless the type fixes the visual style, each draw takes it from the cell being drawn.
    if (!m_fixedVisualStyle)
        m_useVisualStyle = cell->GetUseVisualStyle();
    DrawCellBorder(dc, rect, rect, cell);
    CUGGridInfo* gi = m_grid ? m_grid->m_GI : nullptr;
    // The current cell is highlighted only when bit 2 of the grid's current-cell mode is set.
    const bool highlighted = selected || (current && gi && (gi->m_currentCellMode & 2));
    DrawCellBackground(dc, rect, highlighted ? cell->GetSelectedFillColor() : cell->GetFillColor(), row, column, cell,
                       current > 0 ? current : 0, selected);
    // A cell narrower than 4 pixels gets its border and background but no arrow.
    if (rect->right - rect->left < 4)
        return;

    const int style = Style(cell);
    const int cx = rect->left + (rect->right - rect->left) / 2;
    const int cy = rect->top + (rect->bottom - rect->top) / 2;
    // The pair's shafts, each with its direction; none for an unknown style.
    int shafts[2][2] = {{0, 0}, {0, 0}};
    int count = 0;
    // Only the first matching bit counts: a style of 0x30 carries both the right and left bits and
    // draws right.
    if (style == 0 || (style & UGCT_ARROWRIGHT))
        shafts[count++][0] = cx - 1, shafts[0][1] = 1;
    else if (style & UGCT_ARROWLEFT)
        shafts[count++][0] = cx + 1, shafts[0][1] = -1;
    else if (style & UGCT_ARROWDRIGHT)
    {
        // For cx = 50 the shafts are at 52 and 46, with tips at 55 and 49, so the pair sits about
        // the centre.
        shafts[0][0] = cx + 2, shafts[0][1] = 1;
        shafts[1][0] = cx - 4, shafts[1][1] = 1;
        count = 2;
    }
    else if (style & UGCT_ARROWDLEFT)
    {
        shafts[0][0] = cx + 4, shafts[0][1] = -1;
        shafts[1][0] = cx - 2, shafts[1][1] = -1;
        count = 2;
    }
    if (count == 0)
        return;
    // Printing uses filled triangles scaled by m_printScale; the screen uses one-pixel lines in
    // the cell's fore colour.
    if (dc->IsPrinting())
    {
        for (int i = 0; i < count; ++i)
            FilledArrow(dc, shafts[i][0], cy, shafts[i][1], m_printScale);
        return;
    }
    CPen pen(PS_SOLID, 1, cell->GetForeColor());
    CPen* oldPen = dc->SelectObject(&pen);
    for (int i = 0; i < count; ++i)
        Arrow(dc->m_hDC, shafts[i][0], cy, shafts[i][1]);
    // The old pen goes back into the DC before the local pen is destroyed.
    dc->SelectObject(oldPen);
}

void CUGArrowType::MeasureBestSize(CDC* dc, SIZE* size, CUGCell* cell)
{
    if (!size || !cell)
        return;
    const int style = Style(cell);
    // Only a style equal to one of the two double bits gets the wider 14; cx alone is set and the
    // height is left as passed in.
    size->cx = (style == UGCT_ARROWDRIGHT || style == UGCT_ARROWDLEFT) ? 14 : 10;
}
