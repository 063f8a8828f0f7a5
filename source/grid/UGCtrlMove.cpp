#include "UGCtrl.h"

// stand-in until moving lands: the cell under a point of the cell area,
// locked columns and rows first, then from the left column and top row.
int CUGCtrl::CellFromPointWithRect(int x, int y, int* column, int* row, RECT* rect)
{
    CUGGridInfo* gi = m_GI;
    *column = -1;
    *row = -1;
    int left = 0;
    for (int c = 0; c < gi->m_numberCols; ++c)
    {
        if (c >= gi->m_numLockCols && c < gi->m_leftCol)
            c = gi->m_leftCol;
        if (c >= gi->m_numberCols)
            break;
        const int right = left + ColumnWidth(c);
        if (x >= left && x < right)
        {
            *column = c;
            rect->left = left;
            rect->right = right;
            break;
        }
        left = right;
    }
    int top = 0;
    for (int r = 0; r < gi->m_numberRows; ++r)
    {
        if (r >= gi->m_numLockRows && r < gi->m_topRow)
            r = gi->m_topRow;
        if (r >= gi->m_numberRows)
            break;
        const int bottom = top + RowHeight(r);
        if (y >= top && y < bottom)
        {
            *row = r;
            rect->top = top;
            rect->bottom = bottom;
            break;
        }
        top = bottom;
    }
    return (*column < 0 || *row < 0) ? 1 : 0;
}

// stand-in until moving lands: 0 scrolls one column left, 1 one right.
int CUGCtrl::ScrollLeftColumn(int direction)
{
    CUGGridInfo* gi = m_GI;
    if (gi->m_numberCols < 1)
        return 1;
    const int wanted = gi->m_leftCol + (direction == 0 ? -1 : 1);
    if (wanted < gi->m_numLockCols || wanted > gi->m_maxLeftCol)
        return 1;
    gi->m_leftCol = wanted;
    RepaintAll();
    return 0;
}

// stand-in until the popup menu lands: menus are off.
int CUGCtrl::ShowPopupMenu(int column, int row, POINT* point, int section)
{
    return 1;
}
