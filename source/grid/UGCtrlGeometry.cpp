// Where cells lie in the cell area, which cell is under a point, and the
// repaints that the cell area carries out for the grid.
#include "UGCtrl.h"

#include <algorithm>

namespace
{
// Checks only for a pointer with a window handle; unlike IsUsable in the other files, it does not
// ask IsWindow.
bool HasWindow(CWnd* wnd)
{
    return wnd && wnd->GetSafeHwnd();
}

// Invalidates without erasing the background, then paints at once rather than waiting for the
// message queue.
void Refresh(CWnd* wnd)
{
    if (HasWindow(wnd))
    {
        wnd->Invalidate(FALSE);
        wnd->UpdateWindow();
    }
}
} // namespace

// ------------------------------------------------------- positions --

int CUGCtrl::ColumnLeft(int column)
{
    // The result is relative to the cell area's left edge. Locked columns are summed from 0, and
    // the other columns start right after the locked block at m_leftCol, or at the lock count when
    // that is larger. Columns scrolled off to the left get a negative x. Example: widths 50, two
    // locked, leftCol 5: column 7 gives 100+50+50 = 200, and column 3 gives 100−50−50 = 0.
    CUGGridInfo* gi = m_GI;
    const int locked = std::min(gi->m_numLockCols, gi->m_numberCols);
    int x = 0;
    if (column < locked)
    {
        for (int c = 0; c < column; ++c)
            x += ColumnWidth(c);
        return x;
    }
    for (int c = 0; c < locked; ++c)
        x += ColumnWidth(c);
    const int first = std::max(gi->m_leftCol, locked);
    if (column >= first)
        for (int c = first; c < column; ++c)
            x += ColumnWidth(c);
    else
        for (int c = column; c < first; ++c)
            x -= ColumnWidth(c);
    return x;
}

int CUGCtrl::RowTop(int row)
{
    CUGGridInfo* gi = m_GI;
    const int locked = std::min(gi->m_numLockRows, gi->m_numberRows);
    int y = 0;
    if (row < locked)
    {
        for (int r = 0; r < row; ++r)
            y += RowHeight(r);
        return y;
    }
    for (int r = 0; r < locked; ++r)
        y += RowHeight(r);
    const int first = std::max(gi->m_topRow, locked);
    // With uniform heights a product replaces the walk. It also goes negative for rows above the
    // first shown row, as the loop would.
    if (gi->m_uniformRowHeightFlag)
        return y + (row - first) * gi->m_defRowHeight;
    if (row >= first)
        for (int r = first; r < row; ++r)
            y += RowHeight(r);
    else
        for (int r = row; r < first; ++r)
            y -= RowHeight(r);
    return y;
}

int CUGCtrl::ColumnAtX(int x)
{
    // Returns −1 for negative x and m_numberCols past the last column. Columns between the lock
    // and m_leftCol are never returned, since the search jumps from the locked block straight to
    // m_leftCol.
    CUGGridInfo* gi = m_GI;
    if (x < 0)
        return -1;
    const int locked = std::min(gi->m_numLockCols, gi->m_numberCols);
    int right = 0;
    for (int c = 0; c < locked; ++c)
    {
        right += ColumnWidth(c);
        if (x < right)
            return c;
    }
    for (int c = std::max(gi->m_leftCol, locked); c < gi->m_numberCols; ++c)
    {
        right += ColumnWidth(c);
        if (x < right)
            return c;
    }
    return gi->m_numberCols;
}

int CUGCtrl::RowAtY(int y)
{
    CUGGridInfo* gi = m_GI;
    if (y < 0)
        return -1;
    const int locked = std::min(gi->m_numLockRows, gi->m_numberRows);
    int bottom = 0;
    for (int r = 0; r < locked; ++r)
    {
        bottom += RowHeight(r);
        if (y < bottom)
            return r;
    }
    const int first = std::max(gi->m_topRow, locked);
    if (gi->m_uniformRowHeightFlag)
    {
        // A zero or negative default height would divide by zero, so the point is reported as past
        // the last row.
        if (gi->m_defRowHeight <= 0)
            return gi->m_numberRows;
        // Example: locked rows end at 20, default height 20, first row 10, y 65: 10 + 45/20 = 12.
        // The result is capped at the row count, which callers read as "past the end".
        const int r = first + (y - bottom) / gi->m_defRowHeight;
        return std::min(r, gi->m_numberRows);
    }
    for (int r = first; r < gi->m_numberRows; ++r)
    {
        bottom += RowHeight(r);
        if (y < bottom)
            return r;
    }
    return gi->m_numberRows;
}

// ---------------------------------------------------------- rectangles --

int CUGCtrl::GetCellRectangle(int column, int row, RECT* rect)
{
    return GetCellRectangleEx(&column, &row, rect);
}

int CUGCtrl::GetCellRectangleEx(int* column, int* row, RECT* rect)
{
    // Column and row are written back: after a join lookup they hold the block's origin, not the
    // cell that was asked for.
    if (!column || !row || !rect)
        return 1;
    *rect = RECT{0, 0, 0, 0};
    // Heading cells are placed by their heading windows, in those windows' coordinates.
    if (*column < 0)
        return m_CUGSideHdg ? m_CUGSideHdg->GetCellRect(column, row, rect) : 1;
    if (*row < 0)
        return m_CUGTopHdg ? m_CUGTopHdg->GetCellRect(column, row, rect) : 1;
    CUGGridInfo* gi = m_GI;
    // A joined cell moves to its block's first cell; others stay a block of one.
    int lastColumn = *column;
    int lastRow = *row;
    GetJoinRange(column, row, &lastColumn, &lastRow);
    // A cell scrolled out of view keeps to the edge of the locked part.
    const int lockedColumns = std::min(gi->m_numLockCols, gi->m_numberCols);
    const int lockedRows = std::min(gi->m_numLockRows, gi->m_numberRows);
    const int firstColumn = std::max(gi->m_leftCol, lockedColumns);
    const int firstRow = std::max(gi->m_topRow, lockedRows);
    // The x where the locked columns end: the right edge of the last locked column, or 0 with none
    // locked. Example: two locked columns of 50 give 100.
    const int lockEdgeX = ColumnLeft(lockedColumns > 0 ? lockedColumns - 1 : 0) +
                          (lockedColumns > 0 ? ColumnWidth(lockedColumns - 1) : 0);
    const int lockEdgeY =
        RowTop(lockedRows > 0 ? lockedRows - 1 : 0) + (lockedRows > 0 ? RowHeight(lockedRows - 1) : 0);
    const auto hiddenColumn = [&](int col) { return col >= lockedColumns && col < firstColumn; };
    const auto hiddenRow = [&](int rw) { return rw >= lockedRows && rw < firstRow; };
    // An edge on a column scrolled out of view collapses to the lock edge, so a join that is
    // partly scrolled away covers only its visible part. Example: join over columns 3 to 6, lock
    // edge 100, leftCol 5: left is 100 and right is the end of column 6.
    rect->left = hiddenColumn(*column) ? lockEdgeX : ColumnLeft(*column);
    rect->right = hiddenColumn(lastColumn) ? lockEdgeX : ColumnLeft(lastColumn) + ColumnWidth(lastColumn);
    rect->top = hiddenRow(*row) ? lockEdgeY : RowTop(*row);
    rect->bottom = hiddenRow(lastRow) ? lockEdgeY : RowTop(lastRow) + RowHeight(lastRow);
    return 0;
}

int CUGCtrl::GetRangeRectangle(int firstColumn, int firstRow, int lastColumn, int lastRow, RECT* rect)
{
    if (!rect)
        return 1;
    CUGGridInfo* gi = m_GI;
    *rect = RECT{-10, -10, gi->m_gridWidth + 10, gi->m_gridHeight + 10};
    const int lockedColumns = std::min(gi->m_numLockCols, gi->m_numberCols);
    const int lockedRows = std::min(gi->m_numLockRows, gi->m_numberRows);
    const auto shownColumn = [&](int c) {
        return c >= 0 && c < gi->m_numberCols && (c < lockedColumns || c >= gi->m_leftCol) &&
               ColumnLeft(c) < gi->m_gridWidth;
    };
    const auto shownRow = [&](int r) {
        return r >= 0 && r < gi->m_numberRows && (r < lockedRows || r >= gi->m_topRow) && RowTop(r) < gi->m_gridHeight;
    };
    if (shownColumn(firstColumn))
        rect->left = ColumnLeft(firstColumn);
    if (shownColumn(lastColumn))
        rect->right = ColumnLeft(lastColumn) + ColumnWidth(lastColumn);
    if (shownRow(firstRow))
        rect->top = RowTop(firstRow);
    if (shownRow(lastRow))
        rect->bottom = RowTop(lastRow) + RowHeight(lastRow);
    return 0;
}

// Hit-tests without join expansion. It returns 0 with the cell and that cell's own rectangle.
// Otherwise it returns 1 with −1, −1 and an empty rectangle, which covers points past the last
// column or row, where ColumnAtX or RowAtY return the count.
int CUGCtrl::CellFromPointKeepJoins(int x, int y, int* column, int* row, RECT* rect)
{
    CUGGridInfo* gi = m_GI;
    int c = -1;
    int r = -1;
    int result = 1;
    if (x >= 0 && y >= 0 && x < gi->m_gridWidth && y < gi->m_gridHeight)
    {
        c = ColumnAtX(x);
        r = RowAtY(y);
        result = c < gi->m_numberCols && r < gi->m_numberRows ? 0 : 1;
    }
    if (result)
        c = r = -1;
    if (column)
        *column = c;
    if (row)
        *row = r;
    if (rect)
    {
        *rect = RECT{0, 0, 0, 0};
        if (!result)
            *rect = RECT{ColumnLeft(c), RowTop(r), ColumnLeft(c) + ColumnWidth(c), RowTop(r) + RowHeight(r)};
    }
    return result;
}

int CUGCtrl::CellFromPointWithRect(int x, int y, int* column, int* row, RECT* rect)
{
    int c = -1;
    int r = -1;
    RECT cellRect = {};
    const int result = CellFromPointKeepJoins(x, y, &c, &r, &cellRect);
    // A hit is widened to its whole join: GetCellRectangleEx also moves c and r to the block's
    // origin before they are handed out.
    if (!result)
        GetCellRectangleEx(&c, &r, &cellRect);
    if (column)
        *column = c;
    if (row)
        *row = r;
    if (rect)
        *rect = cellRect;
    return result;
}

int CUGCtrl::CellFromPoint(int x, int y, int* column, int* row)
{
    return CellFromPointWithRect(x, y, column, row, nullptr);
}

// ------------------------------------------------------------ repaints --

CUGPaintRangeList* CUGCtrl::GetRepaintRangeList()
{
    return m_CUGGrid ? m_CUGGrid->GetRepaintRangeList() : nullptr;
}

int CUGCtrl::RepaintCell(int column, int row)
{
    // Heading and corner cells refresh their whole window; only data cells are repainted one by
    // one by the cell area.
    if (column < 0 && row < 0)
        Refresh(m_CUGCnrBtn);
    else if (column < 0)
        Refresh(m_CUGSideHdg);
    else if (row < 0)
        Refresh(m_CUGTopHdg);
    else if (HasWindow(m_CUGGrid))
        m_CUGGrid->RepaintCell(column, row);
    return 0;
}

int CUGCtrl::RepaintRow(int row)
{
    if (HasWindow(m_CUGGrid))
        m_CUGGrid->RepaintRow(row);
    return 0;
}

int CUGCtrl::RepaintColumn(int column)
{
    if (HasWindow(m_CUGGrid))
        m_CUGGrid->RepaintColumn(column);
    return 0;
}

int CUGCtrl::RepaintRange(int firstColumn, int firstRow, int lastColumn, int lastRow)
{
    if (HasWindow(m_CUGGrid))
        m_CUGGrid->RepaintRange(firstColumn, firstRow, lastColumn, lastRow);
    return 0;
}

int CUGCtrl::ForceFullRepaint()
{
    // Tests the pointer alone, not the window handle, unlike the other repaint calls.
    if (m_CUGGrid)
        m_CUGGrid->ForceFullRepaint();
    return 0;
}
