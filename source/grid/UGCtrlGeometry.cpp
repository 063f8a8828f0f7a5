// Cell geometry in the cell area: rectangles of cells and ranges, the cell
// under a point, and the repaints the grid asks of its windows.
#include "UGCtrl.h"

#include <algorithm>

namespace
{
bool IsUsable(const CWnd* wnd)
{
    return wnd && wnd->GetSafeHwnd() && ::IsWindow(wnd->GetSafeHwnd());
}
} // namespace

// -------------------------------------------------------------- geometry --

namespace
{
// Left and right edges of columns first..last in the cell area: the locked
// columns from 0, then the columns from the left column on. A range scrolled
// out of view is empty at the edge of the locked columns.
void ColumnSpan(CUGCtrl* grid, CUGGridInfo* gi, int first, int last, LONG* left, LONG* right)
{
    long long x = 0;
    long long l = -1;
    long long r = -1;
    for (int column = 0; column < gi->m_numberCols; ++column)
    {
        if (column == gi->m_numLockCols && column < gi->m_leftCol)
        {
            // Columns between the locked ones and the view are hidden.
            if (first >= column && first < gi->m_leftCol)
                l = x;
            if (last >= column && last < gi->m_leftCol)
                r = x;
            column = gi->m_leftCol;
            if (column >= gi->m_numberCols)
                break;
        }
        if (column == first)
            l = x;
        x += grid->ColumnWidth(column);
        if (column == last)
        {
            r = x;
            break;
        }
    }
    if (l < 0)
        l = x;
    if (r < l)
        r = l;
    *left = static_cast<LONG>(l);
    *right = static_cast<LONG>(r);
}

void RowSpan(CUGCtrl* grid, CUGGridInfo* gi, int first, int last, LONG* top, LONG* bottom)
{
    long long y = 0;
    long long t = -1;
    long long b = -1;
    const long long limit = static_cast<long long>(gi->m_gridHeight) + 1;
    for (int row = 0; row < gi->m_numberRows; ++row)
    {
        if (row == gi->m_numLockRows && row < gi->m_topRow)
        {
            if (first >= row && first < gi->m_topRow)
                t = y;
            if (last >= row && last < gi->m_topRow)
                b = y;
            row = gi->m_topRow;
            if (row >= gi->m_numberRows)
                break;
        }
        if (row == first)
            t = y;
        y += grid->RowHeight(row);
        if (row >= last)
        {
            b = y;
            break;
        }
        // Far below the view the exact place no longer matters.
        if (t >= 0 && y > limit)
        {
            b = y;
            break;
        }
        if (t < 0 && y > limit && first > row)
        {
            t = y;
            b = y;
            break;
        }
    }
    if (t < 0)
        t = y;
    if (b < t)
        b = t;
    *top = static_cast<LONG>(std::min<long long>(t, 0x3FFFFFFF));
    *bottom = static_cast<LONG>(std::min<long long>(b, 0x3FFFFFFF));
}

void HeadingSpanRows(CUGGridInfo* gi, int row, LONG* top, LONG* bottom)
{
    // Heading row -1 is next to the cells, at the bottom of the top heading.
    long long y = gi->m_topHdgHeight;
    for (int r = -1; r >= -gi->m_numberTopHdgRows; --r)
    {
        const int h = gi->m_topHdgHeights[static_cast<size_t>(-r - 1)];
        if (r == row)
        {
            *top = static_cast<LONG>(y - h);
            *bottom = static_cast<LONG>(y);
            return;
        }
        y -= h;
    }
    *top = *bottom = 0;
}

void HeadingSpanColumns(CUGGridInfo* gi, int column, LONG* left, LONG* right)
{
    long long x = gi->m_sideHdgWidth;
    for (int c = -1; c >= -gi->m_numberSideHdgCols; --c)
    {
        const int w = gi->m_sideHdgWidths[static_cast<size_t>(-c - 1)];
        if (c == column)
        {
            *left = static_cast<LONG>(x - w);
            *right = static_cast<LONG>(x);
            return;
        }
        x -= w;
    }
    *left = *right = 0;
}
} // namespace

int CUGCtrl::GetCellRectangleEx(int* column, int* row, RECT* rect)
{
    if (!column || !row || !rect)
        return 1;
    CUGGridInfo* gi = m_GI;
    int firstColumn = *column;
    int firstRow = *row;
    int lastColumn = firstColumn;
    int lastRow = firstRow;
    if (gi->m_enableJoins)
    {
        int c = firstColumn;
        int r = firstRow;
        int lc = 0;
        int lr = 0;
        if (GetJoinRange(&c, &r, &lc, &lr) == 0)
        {
            firstColumn = c;
            firstRow = r;
            lastColumn = lc;
            lastRow = lr;
        }
    }
    *column = firstColumn;
    *row = firstRow;
    // Heading cells lie in their heading windows: a negative column in the
    // row headings, a negative row in the column headings.
    if (firstColumn < 0)
        HeadingSpanColumns(gi, firstColumn, &rect->left, &rect->right);
    else
        ColumnSpan(this, gi, firstColumn, lastColumn, &rect->left, &rect->right);
    if (firstRow < 0)
        HeadingSpanRows(gi, firstRow, &rect->top, &rect->bottom);
    else
        RowSpan(this, gi, firstRow, lastRow, &rect->top, &rect->bottom);
    return 0;
}

int CUGCtrl::GetCellRectangle(int column, int row, RECT* rect)
{
    return GetCellRectangleEx(&column, &row, rect);
}

int CUGCtrl::GetRangeRectangle(int firstColumn, int firstRow, int lastColumn, int lastRow, RECT* rect)
{
    if (!rect)
        return 1;
    CUGGridInfo* gi = m_GI;
    *rect = {-10, -10, gi->m_gridWidth + 10, gi->m_gridHeight + 10};
    LONG a = 0;
    LONG b = 0;
    ColumnSpan(this, gi, firstColumn, firstColumn, &a, &b);
    if (firstColumn >= 0 && firstColumn < gi->m_numberCols)
        rect->left = std::max<LONG>(rect->left, a);
    ColumnSpan(this, gi, lastColumn, lastColumn, &a, &b);
    if (lastColumn >= 0 && lastColumn < gi->m_numberCols)
        rect->right = std::min<LONG>(rect->right, b);
    RowSpan(this, gi, firstRow, firstRow, &a, &b);
    if (firstRow >= 0 && firstRow < gi->m_numberRows)
        rect->top = std::max<LONG>(rect->top, a);
    RowSpan(this, gi, lastRow, lastRow, &a, &b);
    if (lastRow >= 0 && lastRow < gi->m_numberRows)
        rect->bottom = std::min<LONG>(rect->bottom, b);
    return 0;
}

int CUGCtrl::CellFromPointWithRect(int x, int y, int* column, int* row, RECT* rect)
{
    CUGGridInfo* gi = m_GI;
    if (!column || !row || x < 0 || y < 0 || x > gi->m_gridWidth || y > gi->m_gridHeight)
        return 1;
    int foundColumn = -1;
    long long left = 0;
    long long sum = 0;
    for (int c = 0; c < gi->m_numberCols; ++c)
    {
        if (c == gi->m_numLockCols && c < gi->m_leftCol)
            c = gi->m_leftCol;
        if (c >= gi->m_numberCols)
            break;
        left = sum;
        sum += ColumnWidth(c);
        if (sum > x)
        {
            foundColumn = c;
            break;
        }
    }
    int foundRow = -1;
    long long top = 0;
    sum = 0;
    for (int r = 0; r < gi->m_numberRows; ++r)
    {
        if (r == gi->m_numLockRows && r < gi->m_topRow)
            r = gi->m_topRow;
        if (r >= gi->m_numberRows)
            break;
        top = sum;
        sum += RowHeight(r);
        if (sum > y)
        {
            foundRow = r;
            break;
        }
    }
    if (foundColumn < 0 || foundRow < 0)
        return 1;
    *column = foundColumn;
    *row = foundRow;
    if (rect)
    {
        rect->left = static_cast<LONG>(left);
        rect->right = static_cast<LONG>(left + ColumnWidth(foundColumn));
        rect->top = static_cast<LONG>(top);
        rect->bottom = static_cast<LONG>(top + RowHeight(foundRow));
    }
    if (gi->m_enableJoins)
    {
        RECT joined = {};
        int c = foundColumn;
        int r = foundRow;
        int lc = 0;
        int lr = 0;
        if (GetJoinRange(&c, &r, &lc, &lr) == 0)
        {
            *column = c;
            *row = r;
            if (rect)
            {
                GetCellRectangle(c, r, &joined);
                *rect = joined;
            }
        }
    }
    return 0;
}

int CUGCtrl::CellFromPoint(int x, int y, int* column, int* row)
{
    return CellFromPointWithRect(x, y, column, row, nullptr);
}

int CUGCtrl::CellFromPointKeepJoins(int x, int y, int* column, int* row, RECT* rect)
{
    return CellFromPointWithRect(x, y, column, row, rect);
}

// ------------------------------------------------------------- repaints --

int CUGCtrl::RepaintCell(int column, int row)
{
    if (column < 0 || row < 0)
    {
        CWnd* heading = column < 0 ? static_cast<CWnd*>(m_CUGSideHdg) : static_cast<CWnd*>(m_CUGTopHdg);
        if (IsUsable(heading))
        {
            heading->Invalidate(FALSE);
            heading->UpdateWindow();
        }
        return 0;
    }
    if (IsUsable(m_CUGGrid))
        m_CUGGrid->RepaintCell(column, row);
    return 0;
}

int CUGCtrl::RepaintRow(int row)
{
    if (IsUsable(m_CUGGrid))
        m_CUGGrid->RepaintRow(row);
    return 0;
}

int CUGCtrl::RepaintColumn(int column)
{
    if (IsUsable(m_CUGGrid))
        m_CUGGrid->RepaintColumn(column);
    return 0;
}

int CUGCtrl::RepaintRange(int firstColumn, int firstRow, int lastColumn, int lastRow)
{
    if (IsUsable(m_CUGGrid))
        m_CUGGrid->RepaintRange(firstColumn, firstRow, lastColumn, lastRow);
    return 0;
}

int CUGCtrl::ForceFullRepaint()
{
    if (IsUsable(m_CUGGrid))
        m_CUGGrid->Invalidate(FALSE);
    return 0;
}

