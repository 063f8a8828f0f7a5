// The grid's row and column shape operations and the selection it shows.
#include "UGCtrl.h"

#include <algorithm>

// ---------------------------------------------------------------- shape --

int CUGCtrl::AddRow()
{
    CUGDataSource* source = m_GI->m_defDataSource;
    const int result = source ? source->AddRow() : 1;
    if (result != 0)
        return result;
    SetRowCount(m_GI->m_numberRows + 1, m_enableUpdate);
    return 0;
}

int CUGCtrl::InsertRowBefore(int row)
{
    CUGGridInfo* gi = m_GI;
    // The row may equal m_numberRows, which inserts at the end: with 5 rows, row 5 is accepted and
    // row 6 returns 1 before the source is asked.
    if (row < 0 || row > gi->m_numberRows || !gi->m_defDataSource)
        return 1;
    const int result = gi->m_defDataSource->InsertRowBefore(row);
    if (result != 0)
        return result;
    // Per-row heights exist only when rows are not uniform. Inserting the default height at the
    // row shifts the later heights down by one, so each row keeps its own height. A row past the
    // end of the vector adds no entry.
    if (!gi->m_uniformRowHeightFlag && row < static_cast<int>(gi->m_rowHeights.size()))
        gi->m_rowHeights.insert(gi->m_rowHeights.begin() + row, gi->m_defRowHeight);
    // The count grows only after the source has taken the row; a nonzero code from the source is
    // returned with the grid unchanged.
    SetRowCount(gi->m_numberRows + 1, m_enableUpdate);
    return 0;
}

int CUGCtrl::RemoveRow(int row)
{
    CUGGridInfo* gi = m_GI;
    // Unlike insertion, the row must already exist, from 0 to m_numberRows - 1.
    if (row < 0 || row >= gi->m_numberRows || !gi->m_defDataSource)
        return 1;
    const int result = gi->m_defDataSource->RemoveRow(row);
    if (result != 0)
        return result;
    // The rows below keep their own heights.
    if (!gi->m_uniformRowHeightFlag && row < static_cast<int>(gi->m_rowHeights.size()))
        gi->m_rowHeights.erase(gi->m_rowHeights.begin() + row);
    SetRowCount(gi->m_numberRows - 1, m_enableUpdate);
    return 0;
}

// -------------------------------------------------------------- columns --

int CUGCtrl::AddColumn()
{
    CUGGridInfo* gi = m_GI;
    // The column count is capped at GRID_MAX_COLUMNS. A full grid, or a grid with no default
    // source, returns 1 before the source is asked.
    if (gi->m_numberCols >= GRID_MAX_COLUMNS || !gi->m_defDataSource)
        return 1;
    const int result = gi->m_defDataSource->AddColumn();
    if (result != 0)
        return result;
    SetColumnCount(gi->m_numberCols + 1, m_enableUpdate);
    return 0;
}

int CUGCtrl::InsertColumnBefore(int column)
{
    CUGGridInfo* gi = m_GI;
    // The column must already exist, so a column equal to m_numberCols is rejected. Appending a
    // column goes through AddColumn instead.
    if (column < 0 || column >= gi->m_numberCols || gi->m_numberCols >= GRID_MAX_COLUMNS)
        return 1;
    int sourceColumn = column;
    // SourceForColumn gives the source showing this grid column and that source's own column
    // number. The two numbers can differ once columns have been moved.
    CUGDataSource* source = SourceForColumn(column, &sourceColumn);
    if (!source)
        return 1;
    // The source moves its own cells and renumbers the columns showing them.
    const int result = source->InsertColumnBefore(sourceColumn);
    if (result != 0)
        return result;
    // 0 here holds back the redraw until the column info has been rotated. The redraw happens at
    // the end, and only when m_enableUpdate is set.
    SetColumnCount(gi->m_numberCols + 1, 0);
    // The new last column, with its defaults, takes the place asked for and
    // shows the source column just made empty (the same number as the place
    // unless columns were moved).
    std::rotate(gi->m_colInfo.begin() + column, gi->m_colInfo.end() - 1, gi->m_colInfo.end());
    // Example: with grid columns 0 to 3 and column 1, SetColumnCount adds slot 4. The rotate moves
    // slot 4 to index 1 and shifts the old 1 to 3 into 2 to 4.
    gi->m_colInfo[static_cast<size_t>(column)].dataSourceColumn = sourceColumn;
    // The column layout has shifted, so the locked width and the furthest left column are computed
    // again.
    ComputeLockedColumnWidth();
    ComputeMaxLeftColumn();
    if (m_enableUpdate)
        RepaintAll();
    return 0;
}

int CUGCtrl::RemoveColumn(int column)
{
    CUGGridInfo* gi = m_GI;
    if (column < 0 || column >= gi->m_numberCols)
        return 1;
    int sourceColumn = column;
    CUGDataSource* source = SourceForColumn(column, &sourceColumn);
    if (!source)
        return 1;
    const int result = source->RemoveColumn(sourceColumn);
    if (result != 0)
        return result;
    // The entry owns its default cell. The cell is deleted here because erasing the entry alone
    // would lose the only pointer to it.
    delete gi->m_colInfo[static_cast<size_t>(column)].defaultCell;
    gi->m_colInfo.erase(gi->m_colInfo.begin() + column);
    // The count shrinks by the slot left at the end, which owns nothing.
    gi->m_colInfo.emplace_back();
    SetColumnCount(gi->m_numberCols - 1, m_enableUpdate);
    return 0;
}

// ------------------------------------------------------------ selection --

int CUGCtrl::EnableMultipleSelection(int flag)
{
    CUGGridInfo* gi = m_GI;
    gi->m_multiSelectFlag = flag;
    // Selection is off when the flag is zero. Otherwise it works by row when whole-row
    // highlighting is on, and by cell when it is not.
    const int mode = !flag ? UG_MULTISELECT_OFF : gi->m_highlightRowFlag ? UG_MULTISELECT_ROW : UG_MULTISELECT_CELL;
    if (gi->m_multiSelect)
        gi->m_multiSelect->SetMode(mode);
    return 0;
}

int CUGCtrl::SetWholeRowHighlight(int flag, int frameToEdge)
{
    CUGGridInfo* gi = m_GI;
    // The current mode is read first so that any other mode bits survive; only the row and cell
    // bits are swapped.
    const int mode = gi->m_multiSelect ? gi->m_multiSelect->GetMode() : 0;
    if (flag)
    {
        gi->m_highlightRowFlag = 1;
        // frameToEdge is stored only when highlighting is turned on. Turning it off leaves the
        // earlier value in place.
        gi->m_bExtendToEdge = frameToEdge;
        if (gi->m_multiSelect)
            gi->m_multiSelect->SetMode((mode & ~UG_MULTISELECT_CELL) | UG_MULTISELECT_ROW);
    }
    else
    {
        gi->m_highlightRowFlag = 0;
        if (gi->m_multiSelect)
            gi->m_multiSelect->SetMode((mode & ~UG_MULTISELECT_ROW) | UG_MULTISELECT_CELL);
    }
    return 0;
}

int CUGCtrl::ClearSelection()
{
    m_GI->m_multiSelect->ClearAll();
    // Once the blocks are cleared, the drag position goes back to the current cell.
    m_GI->m_dragCol = m_GI->m_currentCol;
    m_GI->m_dragRow = m_GI->m_currentRow;
    return 0;
}

int CUGCtrl::SelectSingleCell(int column, int row)
{
    // Starting and extending at the same cell records a block of exactly one cell.
    m_GI->m_multiSelect->StartBlock(column, row);
    m_GI->m_multiSelect->ExtendBlock(column, row);
    RepaintCell(column, row);
    return 0;
}

int CUGCtrl::SelectCellRange(int firstColumn, int firstRow, int lastColumn, int lastRow)
{
    CUGGridInfo* gi = m_GI;
    const auto inColumns = [gi](int c) { return c >= 0 && c < gi->m_numberCols; };
    const auto inRows = [gi](int r) { return r >= 0 && r < gi->m_numberRows; };
    // A range reaching past the grid would leave the target on no cell.
    if (!inColumns(firstColumn) || !inColumns(lastColumn) || !inRows(firstRow) || !inRows(lastRow))
        return 1;
    // A block is recorded only while multiple selection is on. The drag position and the repaint
    // happen either way.
    if (gi->m_multiSelectFlag && gi->m_multiSelect)
    {
        gi->m_multiSelect->StartBlock(firstColumn, firstRow);
        gi->m_multiSelect->ExtendBlock(lastColumn, lastRow);
    }
    gi->m_dragCol = lastColumn;
    gi->m_dragRow = lastRow;
    // The corners may come in any order, and min and max put them in order. For example, (5,8) to
    // (2,3) repaints columns 2 to 5 and rows 3 to 8.
    RepaintRange(std::min(firstColumn, lastColumn), std::min(firstRow, lastRow), std::max(firstColumn, lastColumn),
                 std::max(firstRow, lastRow));
    return 0;
}

int CUGCtrl::IsCellSelected(int column, int row, int* blockIndex)
{
    // Zero is written first, so the caller reads 0 when there is no select object.
    if (blockIndex)
        *blockIndex = 0;
    return m_GI->m_multiSelect ? m_GI->m_multiSelect->IsSelected(column, row, blockIndex) : 0;
}

int CUGCtrl::EnumFirstSelected(int* column, int* row)
{
    // Without a select object this returns 1, and so do the other enumerators below.
    return m_GI->m_multiSelect ? m_GI->m_multiSelect->EnumFirst(column, row) : 1;
}

int CUGCtrl::EnumNextSelected(int* column, int* row)
{
    return m_GI->m_multiSelect ? m_GI->m_multiSelect->EnumNext(column, row) : 1;
}

int CUGCtrl::EnumFirstBlock(int* left, int* top, int* right, int* bottom)
{
    return m_GI->m_multiSelect ? m_GI->m_multiSelect->EnumFirstBlock(left, top, right, bottom) : 1;
}

int CUGCtrl::EnumNextBlock(int* left, int* top, int* right, int* bottom)
{
    return m_GI->m_multiSelect ? m_GI->m_multiSelect->EnumNextBlock(left, top, right, bottom) : 1;
}

// ---------------------------------------------------------- range frame --

int CUGCtrl::DrawRangeFrame(CDC* dc, RECT* rect)
{
    // A device context with a real handle and a rectangle are both required; otherwise 1 is
    // returned and nothing is drawn.
    if (!dc || !dc->GetSafeHdc() || !rect)
        return 1;
    CUGGridInfo* gi = m_GI;
    CUGMultiSelect* select = gi->m_multiSelect;
    // The frame is fitted to the selection only when multiple selection is on and exactly one
    // block exists. In every other case the rectangle passed in is used.
    const int blocks = select ? select->GetBlockCount() : 0;
    RECT frame = *rect;
    if (gi->m_multiSelectFlag && blocks == 1)
    {
        int left = 0, top = 0, right = 0, bottom = 0;
        select->GetTotalRange(&left, &top, &right, &bottom);
        // A whole-row block reaches the column count; its last column is one before.
        right = std::min(right, gi->m_numberCols - 1);
        GetRangeRectangle(left, top, right, bottom, &frame);
    }
    // An empty or inverted frame draws nothing.
    if (frame.right <= frame.left || frame.bottom <= frame.top)
        return 1;

    const HDC hdc = dc->GetSafeHdc();
    // SaveDC records the selected pen and brush so that RestoreDC can put them back. The grey
    // objects are deleted only after that, once they are no longer selected.
    const int saved = dc->SaveDC();
    const HGDIOBJ white = ::GetStockObject(WHITE_PEN);
    const HGDIOBJ black = ::GetStockObject(BLACK_PEN);
    // RECT right and bottom are exclusive, so r and b are the last pixels inside. LineTo stops
    // short of its end point, so the bottom line runs to l - 1 in order to reach l.
    const int l = frame.left, t = frame.top, r = frame.right - 1, b = frame.bottom - 1;
    // Lit from the top left: white there, black at the right and the bottom.
    ::SelectObject(hdc, white);
    ::MoveToEx(hdc, l, b, nullptr);
    ::LineTo(hdc, l, t);
    ::LineTo(hdc, r, t);
    ::SelectObject(hdc, black);
    ::LineTo(hdc, r, b);
    ::LineTo(hdc, l - 1, b);

    HPEN grey = nullptr;
    HBRUSH greyBrush = nullptr;
    // The outer frame and the corner handle are drawn only when there are zero or one blocks.
    if (blocks <= 1)
    {
        // The outer black frame just outside the range.
        ::SelectObject(hdc, ::GetStockObject(NULL_BRUSH));
        ::Rectangle(hdc, l - 1, t - 1, r + 2, b + 2);
        // The handle at the bottom right corner: a white square round a grey one.
        grey = ::CreatePen(PS_SOLID, 1, RGB(120, 120, 120));
        // If either grey object fails to be created, only the white square of the handle is drawn.
        greyBrush = ::CreateSolidBrush(RGB(120, 120, 120));
        ::SelectObject(hdc, white);
        ::Rectangle(hdc, r - 2, b - 2, r + 5, b + 5);
        if (grey && greyBrush)
        {
            ::SelectObject(hdc, grey);
            ::SelectObject(hdc, greyBrush);
            ::Rectangle(hdc, r - 1, b - 1, r + 4, b + 4);
        }
    }
    dc->RestoreDC(saved);
    // These objects are deleted only after RestoreDC has deselected them.
    if (grey)
        ::DeleteObject(grey);
    if (greyBrush)
        ::DeleteObject(greyBrush);
    return 0;
}
