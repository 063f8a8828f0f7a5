// Cells that make room for themselves.
#include "UGCTAutoSize.h"

#include "UGCtrl.h"

namespace
{
// The cell is drawn by the paint that the new size brings.
void InvalidateGrid(CUGCtrl* grid)
{
    // Nothing is invalidated while the grid has no window.
    if (grid->GetSafeHwnd())
        ::RedrawWindow(grid->GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}
} // namespace

void CUGCTAutoSize::OnDrawCell(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current)
{
    // Widening is tried before raising, and only one of them per paint; when the grid takes the
    // new size the drawing is skipped, since the invalidated grid paints again, and that paint may
    // then raise the row.
    if (m_grid && dc && cell)
    {
        const int width = m_grid->ColumnWidth(column), height = m_grid->RowHeight(row);
        SIZE best = {width, height};
        MeasureBestSize(dc, &best, cell);
        // A size the grid does not take is drawn as it is rather than asked for again.
        if (width < best.cx)
        {
            m_grid->SetColumnWidth(column, best.cx);
            if (m_grid->ColumnWidth(column) >= best.cx)
            {
                InvalidateGrid(m_grid);
                return;
            }
        }
        else if (height < best.cy)
        {
            m_grid->SetRowHeight(row, best.cy);
            if (m_grid->RowHeight(row) >= best.cy)
            {
                InvalidateGrid(m_grid);
                return;
            }
        }
    }
    CUGCellType::OnDrawCell(dc, rect, column, row, cell, selected, current);
}

// Starts from the present column width and row height, so that MeasureBestSize works from the
// current size; without a grid it gives 0 by 0.
SIZE CUGCTAutoSize::BestSize(int column, int row)
{
    SIZE best = {0, 0};
    if (!m_grid)
        return best;
    CUGCell cell;
    m_grid->ReadCell(column, row, &cell);
    best = {m_grid->ColumnWidth(column), m_grid->RowHeight(row)};
    CClientDC dc(m_grid);
    MeasureBestSize(&dc, &best, &cell);
    return best;
}

void CUGCTAutoSize::OnColumnWidthSet(int column, int row, int* width)
{
    if (!width)
        return;
    // A width smaller than the cell's best width is raised to it; a larger one is left as asked.
    const SIZE best = BestSize(column, row);
    if (*width < best.cx)
        *width = best.cx;
}

void CUGCTAutoSize::OnRowHeightSet(int column, int row, int* height)
{
    if (!height)
        return;
    const SIZE best = BestSize(column, row);
    if (*height < best.cy)
        *height = best.cy;
}
