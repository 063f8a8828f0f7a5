// The sort arrow: lines on the screen, an outlined triangle on paper.
#include "UGSortArrowType.h"

#include <algorithm>

#include "UGCtrl.h"
#include "UGTypeDrawing.h"
#include "UGXPThemes.h"

namespace
{
void Line(CDC* dc, int x1, int y1, int x2, int y2)
{
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
}
} // namespace

// m_arrowWidth is fixed at construction and is used unscaled for measuring and scaled for drawing.
CUGSortArrowType::CUGSortArrowType() : m_arrowWidth(OptionalButtonWidth())
{
}

const char* CUGSortArrowType::GetTypeName()
{
    return OptionalTypeName(UGOPT_SORTARROW);
}

const GUID* CUGSortArrowType::GetTypeGuid()
{
    return OptionalTypeGuid(UGOPT_SORTARROW);
}

void CUGSortArrowType::MeasureBestSize(CDC* dc, SIZE* size, CUGCell* cell)
{
    CUGCellType::MeasureBestSize(dc, size, cell);
    // The base size is widened by the arrow's width so the text does not run under the arrow.
    if (size && cell)
        size->cx += m_arrowWidth;
}

// m_textOnly is set only around the DrawCellText call in OnDrawCell. While it is set nothing is
// filled; only transparent mode is set, so what OnDrawCell has painted stays.
void CUGSortArrowType::DrawCellBackground(CDC* dc, RECT* rect, COLORREF color, int row, int column, CUGCell* cell,
                                          int current, int selected)
{
    if (m_textOnly)
    {
        if (dc)
            dc->SetBkMode(TRANSPARENT);
        return;
    }
    CUGCellType::DrawCellBackground(dc, rect, color, row, column, cell, current, selected);
}

void CUGSortArrowType::OnDrawCell(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current)
{
    if (!dc || !rect || !cell)
        return;
    if (!m_fixedVisualStyle)
        m_useVisualStyle = cell->GetUseVisualStyle();
    DrawCellBorder(dc, rect, rect, cell);
    // The whole cell is filled with the plain fill colour, whatever the selection.
    ugdraw::FillSolid(dc, *rect, cell->GetFillColor());

    const bool printing = dc->IsPrinting() != 0;
    const double s = ugdraw::PaperScale(dc, m_printScale);
    const int height = ugdraw::Height(*rect);
    RECT area = *rect;
    const int scaledWidth = static_cast<int>(m_arrowWidth * s);
    // The arrow normally occupies the cell's right end, scaledWidth wide. For example, with width
    // 16 and scale 1, a 100-wide cell gives 84 to 100. A cell narrower than that uses the unscaled
    // width from its left edge instead.
    if (ugdraw::Width(*rect) < scaledWidth)
        area.right = area.left + m_arrowWidth;
    else
        area.left = area.right - scaledWidth;
    // l is a quarter of the arrow width, held below the cell's height. The triangle is 2l tall and
    // centred on the cell's middle, which is why y0 = middle - l.
    int l = m_arrowWidth / 4;
    if (l >= height)
        l = height - static_cast<int>(s);
    const int y0 = rect->top + height / 2 - l;
    const bool up = (ugdraw::Style(cell) & UGCT_SORTARROWUP) != 0;

    CPen white(PS_SOLID, 1, RGB(255, 255, 255));
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* oldPen = dc->SelectObject(&black);
    if (!printing)
    {
        // Here selected takes precedence over current when picking the spin state.
        const int state = selected ? 3 : current ? 2 : 1;
        if (!(m_useVisualStyle && UGXPThemes::CanUseThemes() &&
              UGXPThemes::DrawClassBackground(ugdraw::WindowOf(dc), dc->m_hDC, "SPIN", up ? 1 : 2, state, &area,
                                              nullptr, false)))
        {
            if (up)
            {
                dc->SelectObject(&white);
                // The up arrow: a white base and white right side, then a black left side back to
                // the start. The apex is at left + 2l.
                Line(dc, area.left + l, y0 + 2 * l, area.right - l, y0 + 2 * l);
                dc->LineTo(area.left + 2 * l, y0);
                dc->SelectObject(&black);
                dc->LineTo(area.left + l, y0 + 2 * l);
            }
            else
            {
                // The down arrow: a black top edge and black left side down to the apex, then a
                // white right side back up.
                Line(dc, area.right - l, y0, area.left + l, y0);
                dc->LineTo(area.left + 2 * l, y0 + 2 * l);
                dc->SelectObject(&white);
                dc->LineTo(area.right - l, y0);
            }
        }
    }
    else
    {
        // On paper the triangle has fixed sides of 4, 8 and 12 units, scaled to the printer and
        // set against the cell's right edge.
        const int right = rect->right, middle = rect->top + height / 2;
        const int u4 = static_cast<int>(4 * s), u8 = static_cast<int>(8 * s), u12 = static_cast<int>(12 * s);
        if (up)
        {
            Line(dc, right - u8, middle - u4, right - u12, middle + u4);
            dc->SelectObject(&white);
            dc->LineTo(right - u4, middle + u4);
            dc->LineTo(right - u8, middle - u4);
        }
        else
        {
            Line(dc, right - u4, middle - u4, right - u12, middle - u4);
            dc->LineTo(right - u8, middle + u4);
            dc->SelectObject(&white);
            dc->LineTo(right - u4, middle - u4);
        }
    }
    dc->SelectObject(oldPen);

    RECT rest = *rect;
    // The text goes left of the arrow area; max keeps the width from going negative when the area
    // starts left of the cell.
    rest.right = std::max(rest.left, area.left);
    // The flag makes this class's DrawCellBackground skip its fill during the text pass. It is
    // cleared right after.
    m_textOnly = true;
    DrawCellText(dc, &rest, 0, column, row, cell, selected, current);
    m_textOnly = false;
}
