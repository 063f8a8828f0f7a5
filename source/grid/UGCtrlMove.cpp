// The current cell and the view: moves to a cell, row or column, pages,
// scrolling, committing a move with its notifications, cell geometry and the
// tracking window.
#include "UGCtrl.h"

#include <algorithm>

namespace
{
bool IsUsable(const CWnd* wnd)
{
    return wnd && wnd->GetSafeHwnd() && ::IsWindow(wnd->GetSafeHwnd());
}
} // namespace

// GetKeyState sets its high bit, making the SHORT negative, while the key is down.
int CUGCtrl::IsKeyHeld(int virtualKey)
{
    return ::GetKeyState(virtualKey) < 0 ? 1 : 0;
}

// ----------------------------------------------------------- sizes walked --

namespace
{
// Height of a row for walking pages: positions outside the grid count with
// the default height, so that a walk always ends.
int WalkHeight(CUGCtrl* grid, CUGGridInfo* gi, int row)
{
    if (row < 0 || row >= gi->m_numberRows)
        return gi->m_defRowHeight;
    return grid->RowHeight(row);
}

int WalkWidth(CUGCtrl* grid, CUGGridInfo* gi, int column)
{
    if (column < 0 || column >= gi->m_numberCols)
        return gi->m_defColWidth;
    return grid->ColumnWidth(column);
}

// The row reached from a start row by one page in a direction (+1, -1).
int PageRows(CUGCtrl* grid, CUGGridInfo* gi, int start, int step)
{
    // The space left for paging is the view below the locked rows. A row is passed only when it
    // fits whole and within the space left. Example: view 200, locked 20, rows 30: 180 holds six
    // rows, so a page down from row 10 lands on 16.
    long long rest = gi->m_gridHeight - gi->m_lockRowHeight;
    int row = start;
    for (;;)
    {
        const int next = row + step;
        const int height = WalkHeight(grid, gi, next);
        if (rest < height)
            break;
        rest -= height;
        row = next;
        // Beyond the grid one step is enough: the move limits it anyway.
        if (next < 0 || next >= gi->m_numberRows)
            break;
    }
    return row;
}

// Same walk for columns. With stopAtEnds the result stays inside the grid; without it, it may go
// one column past an end, which ClampTargetColumn then pulls back or refuses.
int PageColumns(CUGCtrl* grid, CUGGridInfo* gi, int start, int step, bool stopAtEnds)
{
    long long rest = gi->m_gridWidth - gi->m_lockColWidth;
    int column = start;
    for (;;)
    {
        const int next = column + step;
        if (stopAtEnds && (next < 0 || next >= gi->m_numberCols))
            break;
        rest -= WalkWidth(grid, gi, next);
        if (rest < 0)
            break;
        column = next;
        if (next < 0 || next >= gi->m_numberCols)
            break;
    }
    return column;
}
} // namespace

// The row (column) that reaches the bottom (right) edge, as the cell area's
// painting finds it; the count when the cells end before the edge.
void CUGCtrl::ComputeLastVisible()
{
    // Walks rows in display order: the locked rows, then a jump to m_topRow. It records the first
    // row whose bottom reaches the view height, and that row may be only partly shown. Example:
    // height 100, rows 30, no lock, topRow 4: rows 4 to 6 reach 90, and row 7 reaches 120, so
    // m_bottomRow is 7.
    CUGGridInfo* gi = m_GI;
    gi->m_bottomRow = gi->m_numberRows;
    long long y = 0;
    for (int row = 0; row < gi->m_numberRows; ++row)
    {
        // The jump happens only when the top row lies past the locked rows; otherwise the walk
        // just continues from the lock.
        if (row == gi->m_numLockRows && row < gi->m_topRow)
            row = gi->m_topRow;
        if (row >= gi->m_numberRows)
            break;
        y += RowHeight(row);
        if (y >= gi->m_gridHeight)
        {
            gi->m_bottomRow = row;
            break;
        }
    }
    gi->m_rightCol = gi->m_numberCols;
    long long x = 0;
    for (int column = 0; column < gi->m_numberCols; ++column)
    {
        if (column == gi->m_numLockCols && column < gi->m_leftCol)
            column = gi->m_leftCol;
        if (column >= gi->m_numberCols)
            break;
        x += ColumnWidth(column);
        if (x >= gi->m_gridWidth)
        {
            gi->m_rightCol = column;
            break;
        }
    }
}

// ------------------------------------------------------------- limiting --

int CUGCtrl::ClampTargetRow(int* row)
{
    // Limits a target measured against the drag row. It returns 1 only when the target lies past
    // the last row, no rows were added, and the drag row already is the last row, so there is
    // nowhere to move.
    CUGGridInfo* gi = m_GI;
    int r = *row;
    if (r >= gi->m_numberRows)
    {
        // Rows on demand: the source, then the program, may add rows.
        const int count = gi->m_numberRows;
        const int wanted = r - count + 1;
        int added = 0;
        if (gi->m_defDataSource)
            gi->m_defDataSource->OnRowsNeeded(count, wanted, &added);
        // The program is told even when the source added nothing; m_numberRows is read again
        // afterwards.
        OnReachedLastRow(count, wanted, added);
        if (r >= gi->m_numberRows)
        {
            if (gi->m_dragRow == gi->m_numberRows - 1)
                return 1;
            r = gi->m_numberRows - 1;
        }
    }
    if (r < 0)
        r = 0;
    // When the target falls in a join of several rows at the drag column, the move steps over it.
    // Example, join rows 4 to 6: from row 3 a step down to 5 gives 4, from 4 a step down gives 7,
    // and from 5 a step up to 4 gives 3.
    if (gi->m_enableJoins && gi->m_dragCol >= 0)
    {
        int originColumn = gi->m_dragCol;
        int originRow = r;
        int lastColumn = 0;
        int lastRow = 0;
        if (GetJoinRange(&originColumn, &originRow, &lastColumn, &lastRow) == 0 && lastRow > originRow)
        {
            const int target = gi->m_dragRow;
            if (r > target)
            {
                if (target < originRow)
                    r = originRow;
                else if (lastRow + 1 < gi->m_numberRows)
                    r = lastRow + 1;
                else
                    r = target; // nothing below the last block: stay on it
            }
            else if (target <= lastRow && originRow - 1 >= 0)
            {
                r = originRow - 1;
            }
        }
    }
    *row = r;
    return 0;
}

// Same rules as ClampTargetRow, except that columns are never added on demand and a target equal
// to the drag column returns at once.
int CUGCtrl::ClampTargetColumn(int* column)
{
    CUGGridInfo* gi = m_GI;
    int c = *column;
    if (c == gi->m_dragCol)
        return 0;
    if (c >= gi->m_numberCols)
    {
        if (gi->m_dragCol == gi->m_numberCols - 1)
            return 1;
        c = gi->m_numberCols - 1;
    }
    if (c < 0)
        c = 0;
    if (gi->m_enableJoins && gi->m_dragRow >= 0)
    {
        int originColumn = c;
        int originRow = gi->m_dragRow;
        int lastColumn = 0;
        int lastRow = 0;
        if (GetJoinRange(&originColumn, &originRow, &lastColumn, &lastRow) == 0 && lastColumn > originColumn)
        {
            const int target = gi->m_dragCol;
            if (c > target)
            {
                if (target < originColumn)
                    c = originColumn;
                else if (lastColumn + 1 < gi->m_numberCols)
                    c = lastColumn + 1;
                else
                    c = target;
            }
            else if (target <= lastColumn && originColumn - 1 >= 0)
            {
                c = originColumn - 1;
            }
        }
    }
    *column = c;
    return 0;
}

// ------------------------------------------------------------- scrolling --

void CUGCtrl::ScrollToTargetRow()
{
    // Changes only m_topRow. A locked target changes nothing, and a target above the view becomes
    // the top row. A target below the view gets the smallest top row that still shows it whole.
    // Example: free height 90, rows 30, target 10, top 2: rows 10, 9 and 8 use the 90, row 7
    // overflows, so the top row becomes 8.
    CUGGridInfo* gi = m_GI;
    const int target = gi->m_dragRow;
    if (target < gi->m_numLockRows)
        return;
    if (target < gi->m_topRow)
    {
        gi->m_topRow = target;
        return;
    }
    const int freeHeight = gi->m_gridHeight - gi->m_lockRowHeight;
    int top = gi->m_topRow;
    if (gi->m_uniformRowHeightFlag && gi->m_defRowHeight > 0)
    {
        // The same result as the walk, by arithmetic: 10 − 90/30 + 1 = 8 for the example above.
        const int wanted = target - freeHeight / gi->m_defRowHeight + 1;
        top = std::max(top, wanted);
    }
    else
    {
        long long rest = freeHeight;
        for (int row = target; row >= gi->m_numLockRows; --row)
        {
            rest -= RowHeight(row);
            if (rest < 0)
            {
                top = std::max(top, row + 1);
                break;
            }
        }
    }
    // A row taller than the view still becomes the top row.
    gi->m_topRow = std::max(gi->m_numLockRows, std::min(top, target));
}

void CUGCtrl::ScrollToTargetColumn()
{
    CUGGridInfo* gi = m_GI;
    const int target = gi->m_dragCol;
    if (target < gi->m_numLockCols)
        return;
    if (target < gi->m_leftCol)
    {
        gi->m_leftCol = target;
        return;
    }
    long long rest = gi->m_gridWidth - gi->m_lockColWidth;
    int left = gi->m_leftCol;
    for (int column = target; column >= gi->m_numLockCols; --column)
    {
        rest -= ColumnWidth(column);
        if (rest < 0)
        {
            left = std::max(left, column + 1);
            break;
        }
    }
    left = std::min(left, target);
    // Unlike rows, the left column is also capped at m_maxLeftCol, but never below the lock.
    left = std::min(left, std::max(gi->m_maxLeftCol, gi->m_numLockCols));
    gi->m_leftCol = std::max(gi->m_numLockCols, left);
}

int CUGCtrl::SetTopRow(int row)
{
    CUGGridInfo* gi = m_GI;
    // The lock count is applied last, so it wins when m_maxTopRow is smaller. A veto returns 2.
    // CommitMove runs even when the row did not change, and it notifies only for values that
    // differ.
    row = std::min(row, gi->m_maxTopRow);
    row = std::max(row, gi->m_numLockRows);
    if (!OnCanScrollView(gi->m_leftCol, gi->m_topRow, gi->m_leftCol, row))
        return 2;
    gi->m_topRow = row;
    CommitMove();
    return 0;
}

int CUGCtrl::SetLeftColumn(int column)
{
    CUGGridInfo* gi = m_GI;
    column = std::min(column, gi->m_maxLeftCol);
    column = std::max(column, gi->m_numLockCols);
    if (!OnCanScrollView(gi->m_leftCol, gi->m_topRow, column, gi->m_topRow))
        return 2;
    if (column != gi->m_leftCol)
        gi->m_leftCol = column;
    CommitMove();
    return 0;
}

// Directions: 0 one row up, 1 one row down, 2 page up, 3 page down, 4 first row, 5 last row;
// SetTopRow clamps each. Single steps pass over rows of zero height, and when there is none to
// reach the top row stays as it is.
int CUGCtrl::ScrollTopRow(int direction)
{
    CUGGridInfo* gi = m_GI;
    if (gi->m_numberRows < 1)
        return 1;
    const int top = gi->m_topRow;
    switch (direction)
    {
    case 0: {
        int row = top - 1;
        while (row > 0 && RowHeight(row) <= 0)
            --row;
        return SetTopRow(row < 0 ? top : row);
    }
    case 1: {
        int row = top + 1;
        while (row < gi->m_numberRows && RowHeight(row) <= 0)
            ++row;
        return SetTopRow(row >= gi->m_numberRows ? top : row);
    }
    case 2:
        return SetTopRow(PageRows(this, gi, top, -1));
    case 3:
        return SetTopRow(PageRows(this, gi, top, 1));
    case 4:
        return SetTopRow(0);
    case 5:
        return SetTopRow(gi->m_numberRows - 1);
    default:
        return 0;
    }
}

// The same direction codes as ScrollTopRow. Single steps do not skip zero-width columns, and pages
// stop at the grid's ends.
int CUGCtrl::ScrollLeftColumn(int direction)
{
    CUGGridInfo* gi = m_GI;
    if (gi->m_numberCols < 1)
        return 1;
    const int left = gi->m_leftCol;
    switch (direction)
    {
    case 0:
        return SetLeftColumn(left - 1);
    case 1:
        return SetLeftColumn(left + 1);
    case 2:
        return SetLeftColumn(PageColumns(this, gi, left, -1, true));
    case 3:
        return SetLeftColumn(PageColumns(this, gi, left, 1, true));
    case 4:
        return SetLeftColumn(0);
    case 5:
        return SetLeftColumn(gi->m_numberCols - 1);
    default:
        return 0;
    }
}

// ------------------------------------------------------------------ moves --

namespace
{
// A move that is not part of a selection gesture starts from the origin of
// the block being selected.
void StartFromSelectionOrigin(CUGCtrl* grid, CUGGridInfo* gi)
{
    // Only a key move with neither Shift nor Ctrl held snaps the current and drag cells to the
    // selection's origin, so the step is measured from there.
    if (gi->m_moveType != 0 || grid->IsKeyHeld(VK_SHIFT) || grid->IsKeyHeld(VK_CONTROL))
        return;
    int column = 0;
    int row = 0;
    if (gi->m_multiSelect && gi->m_multiSelect->GetOrigin(&column, &row) == 0)
    {
        gi->m_currentCol = column;
        gi->m_currentRow = row;
        gi->m_dragCol = column;
        gi->m_dragRow = row;
    }
}
} // namespace

// Returns 0 when there is no move or the move is done, 1 when ClampTargetRow refuses, and 2 on a
// veto. The change veto is asked first, and the scroll veto only when the row lies outside the
// view.
int CUGCtrl::GotoRow(int row)
{
    CUGGridInfo* gi = m_GI;
    StartFromSelectionOrigin(this, gi);
    if (row == gi->m_dragRow)
        return 0;
    if (ClampTargetRow(&row) != 0)
        return 1;
    // Clamping or a join step may land back on the drag row, which counts as no move.
    if (row == gi->m_dragRow)
        return 0;
    if (!OnCanChangeCurrentCell(gi->m_dragCol, gi->m_dragRow, gi->m_dragCol, row))
        return 2;
    ComputeLastVisible();
    // The bottom row may be only partly shown, so it counts as outside; locked rows are never
    // outside.
    const bool outside = row >= gi->m_bottomRow || (row < gi->m_topRow && row >= gi->m_numLockRows);
    if (outside && !OnCanScrollView(gi->m_leftCol, gi->m_topRow, gi->m_leftCol, row))
        return 2;
    gi->m_dragRow = row;
    ScrollToTargetRow();
    CommitMove();
    return 0;
}

int CUGCtrl::GotoColumn(int column)
{
    CUGGridInfo* gi = m_GI;
    StartFromSelectionOrigin(this, gi);
    if (column == gi->m_dragCol)
        return 0;
    if (ClampTargetColumn(&column) != 0)
        return 1;
    if (column == gi->m_dragCol)
        return 0;
    CUGDataSource* source = gi->m_defDataSource;
    if (source && source->OnCanChangeCurrentCell(gi->m_dragCol, gi->m_dragRow, column, gi->m_dragRow) != 1)
        return 2;
    if (!OnCanChangeCurrentCell(gi->m_dragCol, gi->m_dragRow, column, gi->m_dragRow))
        return 2;
    ComputeLastVisible();
    const bool outside = column >= gi->m_rightCol || (column < gi->m_leftCol && column >= gi->m_numLockCols);
    if (outside && !OnCanScrollView(gi->m_leftCol, gi->m_topRow, column, gi->m_topRow))
        return 2;
    gi->m_dragCol = column;
    ScrollToTargetColumn();
    CommitMove();
    return 0;
}

int CUGCtrl::GotoCell(int column, int row)
{
    CUGGridInfo* gi = m_GI;
    // Only cells of the grid can become current: a heading cell or a cell
    // past the counts would leave the view walking rows that do not exist.
    if (column < 0 || column >= gi->m_numberCols || row < 0 || row >= gi->m_numberRows)
        return 1;
    if (column == gi->m_dragCol && row == gi->m_dragRow)
    {
        // Clicking the current cell again with Shift held still passes the click to the
        // multi-select, to change the selection.
        if (IsKeyHeld(VK_SHIFT) && gi->m_multiSelectFlag && gi->m_multiSelect)
        {
            gi->m_multiSelect->OnLeftClick(column, row, static_cast<unsigned int>(gi->m_moveFlags));
            RepaintAll();
        }
        return 0;
    }
    // Joins are resolved before the vetoes, so both the source and the program see the block's
    // origin.
    if (gi->m_enableJoins)
        GetJoinOrigin(&column, &row);
    CUGDataSource* source = gi->m_defDataSource;
    if (source && source->OnCanChangeCurrentCell(gi->m_currentCol, gi->m_currentRow, column, row) != 1)
        return 2;
    if (!OnCanChangeCurrentCell(gi->m_currentCol, gi->m_currentRow, column, row))
        return 2;
    ComputeLastVisible();
    const bool rowOutside = row >= gi->m_bottomRow || (row < gi->m_topRow && row >= gi->m_numLockRows);
    const bool columnOutside = column >= gi->m_rightCol || (column < gi->m_leftCol && column >= gi->m_numLockCols);
    if ((rowOutside || columnOutside) && !OnCanScrollView(gi->m_leftCol, gi->m_topRow, column, row))
        return 2;
    gi->m_dragCol = column;
    gi->m_dragRow = row;
    // Both scroll positions are set before the single CommitMove, so the move is notified and
    // painted once.
    ScrollToTargetColumn();
    ScrollToTargetRow();
    CommitMove();
    return 0;
}

int CUGCtrl::MoveCurrentRow(int direction)
{
    CUGGridInfo* gi = m_GI;
    switch (direction)
    {
    case 0:
        return GotoRow(gi->m_dragRow - 1);
    case 1:
        return GotoRow(gi->m_dragRow + 1);
    case 2:
        // Paging starts from the drag row, which during a selection gesture can differ from the
        // current row.
        return GotoRow(PageRows(this, gi, gi->m_dragRow, -1));
    case 3:
        return GotoRow(PageRows(this, gi, gi->m_dragRow, 1));
    case 4:
        return GotoRow(0);
    case 5:
        return GotoRow(gi->m_numberRows - 1);
    default:
        return 0;
    }
}

int CUGCtrl::MoveCurrentColumn(int direction)
{
    CUGGridInfo* gi = m_GI;
    switch (direction)
    {
    case 0:
        return GotoColumn(gi->m_dragCol - 1);
    case 1:
        return GotoColumn(gi->m_dragCol + 1);
    case 2:
        return GotoColumn(PageColumns(this, gi, gi->m_dragCol, -1, false));
    case 3:
        return GotoColumn(PageColumns(this, gi, gi->m_dragCol, 1, false));
    case 4:
        return GotoColumn(0);
    case 5:
        return GotoColumn(gi->m_numberCols - 1);
    default:
        return 0;
    }
}

int CUGCtrl::ResetCurrentCell()
{
    CUGGridInfo* gi = m_GI;
    if (gi->m_multiSelect)
        gi->m_multiSelect->ClearAll();
    // Every value becomes −1, so the next CommitMove reports a change for each one.
    gi->m_currentCol = gi->m_currentRow = -1;
    gi->m_dragCol = gi->m_dragRow = -1;
    gi->m_lastCol = gi->m_lastRow = -1;
    return 0;
}

// ------------------------------------------------------------ committing --

void CUGCtrl::CommitMove()
{
    // Must run after the drag cell, m_topRow and m_leftCol are set. It derives the current cell,
    // notifies by comparing with the m_last values, repaints, and only then stores those values
    // for the next call.
    CUGGridInfo* gi = m_GI;

    if (!gi->m_multiSelectFlag || !gi->m_multiSelect || m_editInProgress)
    {
        // Without a multi-select, or while editing, the drag cell becomes current directly.
        gi->m_currentCol = gi->m_dragCol;
        gi->m_currentRow = gi->m_dragRow;
    }
    else
    {
        CUGMultiSelect* select = gi->m_multiSelect;
        const unsigned int flags = static_cast<unsigned int>(gi->m_moveFlags);
        switch (gi->m_moveType)
        {
        case 0:
            select->OnKeyMove(gi->m_dragCol, gi->m_dragRow);
            break;
        case 1:
            select->OnLeftClick(gi->m_dragCol, gi->m_dragRow, flags);
            break;
        case 2:
            select->OnRightClick(gi->m_dragCol, gi->m_dragRow, flags);
            break;
        case 3:
            select->OnDrag(gi->m_dragCol, gi->m_dragRow, flags);
            break;
        default:
            // The wheel and the scroll bars move the view, not the selection.
            break;
        }
        // For the four selection gestures the current cell becomes the selection's origin. Other
        // move types leave the current cell unchanged.
        if (gi->m_moveType <= 3)
        {
            int column = gi->m_dragCol;
            int row = gi->m_dragRow;
            select->GetOrigin(&column, &row);
            gi->m_currentCol = column;
            gi->m_currentRow = row;
        }
    }

    const int oldColumn = gi->m_lastCol;
    const int oldRow = gi->m_lastRow;
    const int newColumn = gi->m_currentCol;
    const int newRow = gi->m_currentRow;
    CUGDataSource* source = gi->m_defDataSource;
    if (oldColumn != newColumn)
    {
        // The source hears of each change before the program does.
        if (source)
            source->OnCurrentColumnChanged(oldColumn, newColumn);
        OnCurrentColumnChanged(oldColumn, newColumn);
    }
    if (oldRow != newRow)
    {
        if (source)
            source->OnCurrentRowChanged(oldRow, newRow);
        OnCurrentRowChanged(oldRow, newRow);
    }
    const bool cellChanged = oldColumn != newColumn || oldRow != newRow;
    if (cellChanged)
        OnCurrentCellChanged(oldColumn, newColumn, oldRow, newRow);
    if (gi->m_lastLeftCol != gi->m_leftCol)
        OnFirstVisibleColumnChanged(gi->m_lastLeftCol, gi->m_leftCol);
    if (gi->m_lastTopRow != gi->m_topRow)
        OnFirstVisibleRowChanged(gi->m_lastTopRow, gi->m_topRow);

    MoveTrackingWindowClear();

    if (cellChanged)
    {
        CUGCell cell;
        // The old cell is checked against the counts, since rows may have gone, before its cell
        // type is told it is no longer current.
        if (oldColumn >= 0 && oldRow >= 0 && oldColumn < gi->m_numberCols && oldRow < gi->m_numberRows)
        {
            ReadCell(oldColumn, oldRow, &cell);
            GetCellTypeOfCell(oldColumn, oldRow)->OnLeftCurrent(oldColumn, oldRow, &cell);
        }
        if (newColumn >= 0 && newRow >= 0)
        {
            ReadCell(newColumn, newRow, &cell);
            GetCellTypeOfCell(newColumn, newRow)->OnBecameCurrent(newColumn, newRow, &cell);
        }
    }

    // Computed again because the scroll above may have moved the view's ends.
    ComputeLastVisible();
    // A grid still without rows or columns (being set up) has nothing to
    // redraw for a move; its first paint shows it whole.
    if (gi->m_paintMode && m_enableUpdate && gi->m_numberRows > 0 && gi->m_numberCols > 0)
    {
        if (IsUsable(m_CUGGrid))
            m_CUGGrid->RedrawChanged();
        if (IsUsable(m_CUGSideHdg))
            m_CUGSideHdg->OnViewMoved();
        if (IsUsable(m_CUGTopHdg))
            m_CUGTopHdg->OnViewMoved();
        if (IsUsable(m_CUGVScroll))
            m_CUGVScroll->Update();
        if (IsUsable(m_CUGHScroll))
            m_CUGHScroll->Update();
        if (IsUsable(m_CUGCnrBtn))
            m_CUGCnrBtn->Refresh();
    }

    gi->m_lastTopRow = gi->m_topRow;
    gi->m_lastRow = gi->m_currentRow;
    gi->m_lastLeftCol = gi->m_leftCol;
    gi->m_lastCol = gi->m_currentCol;

    // Cell types that keep windows of their own learn which cells came into
    // or left the view.
    const int oldRight = m_lastRightCol;
    const int oldBottom = m_lastBottomRow;
    m_lastRightCol = gi->m_rightCol;
    m_lastBottomRow = gi->m_bottomRow;
    auto tell = [this, gi](int column, int row) {
        if (column < 0 || row < 0 || column >= gi->m_numberCols || row >= gi->m_numberRows)
            return;
        CUGCell cell;
        ReadCell(column, row, &cell);
        GetCellTypeOfCell(column, row)->OnViewScrolled(column, row, &cell);
    };
    auto visibleRows = [gi](auto each) {
        for (int row = 0; row < gi->m_numberRows && row <= gi->m_bottomRow; ++row)
        {
            if (row == gi->m_numLockRows && row < gi->m_topRow)
                row = gi->m_topRow;
            if (row > gi->m_bottomRow || row >= gi->m_numberRows)
                break;
            each(row);
        }
    };
    auto visibleColumns = [gi](auto each) {
        for (int column = 0; column < gi->m_numberCols && column <= gi->m_rightCol; ++column)
        {
            if (column == gi->m_numLockCols && column < gi->m_leftCol)
                column = gi->m_leftCol;
            if (column > gi->m_rightCol || column >= gi->m_numberCols)
                break;
            each(column);
        }
    };
    // Cell types with windows of their own are told about edges that moved. When only the right
    // edge moved, each visible row hears of the left column and of the nearer of the old and new
    // right edges. When the bottom shrank, the top row's cells hear; when it grew, the top row and
    // the old bottom row hear.
    if (gi->m_bottomRow == oldBottom && gi->m_rightCol != oldRight)
    {
        const int edge = gi->m_rightCol > oldRight ? oldRight : gi->m_rightCol;
        visibleRows([&](int row) {
            tell(gi->m_leftCol, row);
            tell(edge, row);
        });
    }
    else if (gi->m_bottomRow < oldBottom)
    {
        visibleColumns([&](int column) { tell(column, gi->m_topRow); });
    }
    else if (gi->m_bottomRow > oldBottom)
    {
        visibleColumns([&](int column) {
            tell(column, gi->m_topRow);
            tell(column, oldBottom);
        });
    }
    // The current cell is always told, whatever the view did.
    tell(gi->m_currentCol, gi->m_currentRow);
}

// -------------------------------------------------------- tracking window --

int CUGCtrl::SetTrackingWindow(CWnd* window)
{
    if (!window)
        return 1;
    m_trackingWnd = window;
    // Kept above other windows without being moved, resized or activated.
    if (IsUsable(window))
        ::SetWindowPos(window->GetSafeHwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return 0;
}

int CUGCtrl::SetTrackingWindowMode(int mode)
{
    m_GI->m_trackingWndMode = mode;
    return 0;
}

int CUGCtrl::MoveTrackingWindowClear()
{
    if (!IsUsable(m_trackingWnd) || !IsUsable(m_CUGGrid))
        return 0;
    CUGGridInfo* gi = m_GI;
    RECT cell = {};
    GetCellRectangle(gi->m_dragCol, gi->m_dragRow, &cell);
    ::MapWindowPoints(m_CUGGrid->GetSafeHwnd(), nullptr, reinterpret_cast<POINT*>(&cell), 2);
    RECT old = {};
    ::GetWindowRect(m_trackingWnd->GetSafeHwnd(), &old);
    RECT moved = old;
    const LONG width = old.right - old.left;
    const LONG height = old.bottom - old.top;
    bool placed = false;
    // Mode 1 places the window 30 pixels right of the drag cell on each move.
    if (gi->m_trackingWndMode == 1)
    {
        moved = {cell.right + 30, cell.top, cell.right + 30 + width, cell.top + height};
        placed = true;
    }
    RECT overlap = {};
    bool shifted = false;
    if (::IntersectRect(&overlap, &moved, &cell))
    {
        const LONG screenW = ::GetSystemMetrics(SM_CXSCREEN);
        const LONG screenH = ::GetSystemMetrics(SM_CYSCREEN);
        auto shift = [&](LONG dx, LONG dy) {
            RECT r = moved;
            ::OffsetRect(&r, dx, dy);
            if (r.left < 0 || r.top < 0 || r.right > screenW || r.bottom > screenH)
                return false;
            moved = r;
            return true;
        };
        // Tries right, down, left, then up, each just clear of the cell by 5 pixels; the first try
        // that stays on screen wins. Example: cell from x 100 to 200, window left at 150: the
        // right shift is 55, giving left 205.
        shifted = shift(cell.right - moved.left + 5, 0) || shift(0, cell.bottom - moved.top + 5) ||
                  shift(-(moved.right - cell.left + 5), 0) || shift(0, -(moved.bottom - cell.top + 5));
    }
    // If the window was neither placed nor shifted, it is not moved and nothing is repainted.
    if (!shifted && !placed)
        return 0;
    OnTrackingWindowMoved(&old, &moved);
    m_trackingWnd->MoveWindow(&moved, TRUE);
    m_trackingWnd->UpdateWindow();
    RepaintAll();
    return 0;
}
