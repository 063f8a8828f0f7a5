// stand-in until movement lands: the view scrolls without moving the
// current cell, with just what the scroll bars need.
#include "UGCtrl.h"

#include <algorithm>

namespace
{
// The bars follow the view before the previous positions are taken over.
void CommitScroll(CUGCtrl& grid)
{
    if (grid.m_GI->m_paintMode)
    {
        if (grid.m_CUGVScroll && grid.m_CUGVScroll->GetSafeHwnd())
            grid.m_CUGVScroll->Update();
        if (grid.m_CUGHScroll && grid.m_CUGHScroll->GetSafeHwnd())
            grid.m_CUGHScroll->Update();
    }
    grid.CommitMove();
    grid.RepaintAll();
}
} // namespace

int CUGCtrl::SetTopRow(int row)
{
    CUGGridInfo* gi = m_GI;
    row = std::max(gi->m_numLockRows, std::min(row, gi->m_maxTopRow));
    if (!OnCanScrollView(gi->m_leftCol, gi->m_topRow, gi->m_leftCol, row))
        return 2;
    gi->m_topRow = row;
    CommitScroll(*this);
    return 0;
}

int CUGCtrl::SetLeftColumn(int column)
{
    CUGGridInfo* gi = m_GI;
    column = std::max(gi->m_numLockCols, std::min(column, gi->m_maxLeftCol));
    if (!OnCanScrollView(gi->m_leftCol, gi->m_topRow, column, gi->m_topRow))
        return 2;
    if (column != gi->m_leftCol)
        gi->m_leftCol = column;
    CommitScroll(*this);
    return 0;
}

int CUGCtrl::ScrollTopRow(int code)
{
    CUGGridInfo* gi = m_GI;
    if (gi->m_numberRows < 1)
        return 1;
    int row = gi->m_topRow;
    int rest = gi->m_gridHeight - gi->m_lockRowHeight;
    switch (code)
    {
    case 0:
        for (int r = row - 1; r >= 0; --r)
            if (RowHeight(r) > 0)
            {
                row = r;
                break;
            }
        break;
    case 1:
        for (int r = row + 1; r < gi->m_numberRows; ++r)
            if (RowHeight(r) > 0)
            {
                row = r;
                break;
            }
        break;
    case 2:
        while (row > 0 && rest >= RowHeight(row - 1))
            rest -= RowHeight(--row);
        break;
    case 3:
        while (row < gi->m_numberRows - 1 && rest >= RowHeight(row))
            rest -= RowHeight(row++);
        break;
    case 4:
        row = 0;
        break;
    case 5:
        row = gi->m_numberRows - 1;
        break;
    default:
        return 0;
    }
    return SetTopRow(row);
}

int CUGCtrl::ScrollLeftColumn(int code)
{
    CUGGridInfo* gi = m_GI;
    if (gi->m_numberCols < 1)
        return 1;
    int column = gi->m_leftCol;
    int rest = gi->m_gridWidth - gi->m_lockColWidth;
    switch (code)
    {
    case 0:
        column = std::max(0, column - 1);
        break;
    case 1:
        column = std::min(gi->m_numberCols - 1, column + 1);
        break;
    case 2:
        while (column > 0 && (rest -= ColumnWidth(column - 1)) >= 0)
            --column;
        break;
    case 3:
        while (column < gi->m_numberCols - 1 && (rest -= ColumnWidth(column)) >= 0)
            ++column;
        break;
    case 4:
        column = 0;
        break;
    case 5:
        column = gi->m_numberCols - 1;
        break;
    default:
        return 0;
    }
    return SetLeftColumn(column);
}
