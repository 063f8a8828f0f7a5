// The grid's sizes, counts, options and data-source table.
#include "UGCtrl.h"

#include <algorithm>

namespace
{
template <class T>
T* At(std::vector<T>& v, int index)
{
    // The index is compared as an int before it is converted, so a negative index fails the test
    // instead of wrapping to a huge size_t; callers use the null result to reject bad column
    // numbers without their own bounds checks.
    return index >= 0 && index < static_cast<int>(v.size()) ? &v[static_cast<size_t>(index)] : nullptr;
}
} // namespace

// ----------------------------------------------------------------- counts --

int CUGCtrl::SetRowCount(int count, int redraw)
{
    // A negative count is rejected with 1; zero is allowed and leaves a grid with no rows.
    if (count < 0)
        return 1;
    CUGGridInfo* gi = m_GI;
    // Never lock every row: something must stay scrollable.
    gi->m_numLockRows = std::min(gi->m_numLockRows, std::max(count - 1, 0));
    // Past GRID_UNIFORM_ROWS_ABOVE rows the grid switches to one shared height and drops the
    // per-row table, so a very large row count never allocates one height per row; this method
    // never switches back, even when the count later shrinks.
    if (count > GRID_UNIFORM_ROWS_ABOVE && !gi->m_uniformRowHeightFlag)
    {
        gi->m_uniformRowHeightFlag = 1;
        gi->m_rowHeights.clear();
    }
    gi->m_numberRows = count;
    // Only in per-row mode does the table follow the count: added rows get m_defRowHeight, and
    // shrinking drops the heights of the removed rows.
    if (!gi->m_uniformRowHeightFlag)
        gi->m_rowHeights.resize(static_cast<size_t>(count), gi->m_defRowHeight);

    // The old top row is kept so that, if ComputeMaxTopRow has to pull it back because fewer rows
    // remain, CommitMove runs for the changed scroll position.
    const int topRow = gi->m_topRow;
    ComputeMaxTopRow();
    if (gi->m_topRow != topRow)
        CommitMove();

    // A current row that falls off the end moves to the new last row, and the last and drag rows
    // follow it. Example: 10 rows with current row 9, then SetRowCount(5) gives 4 for all three.
    // With count 0 they become -1, and the GotoRow check below leaves that alone.
    if (gi->m_currentRow >= count)
    {
        gi->m_currentRow = count - 1;
        gi->m_lastRow = count - 1;
        gi->m_dragRow = count - 1;
    }
    // The drag row can lie past the end even when the current row does not, so it is clamped on
    // its own.
    if (gi->m_dragRow >= count)
        gi->m_dragRow = count - 1;
    // The locked height is recomputed only after both the lock count and the row heights have been
    // settled above.
    ComputeLockedRowHeight();
    // A grid that had no current row moves to row 0 as soon as it has rows.
    if (gi->m_currentRow < 0 && count > 0)
        GotoRow(0);
    // The repaint happens only when asked for and when updates are enabled; passing 0 lets callers
    // batch changes, as SetGridFromDataSource does.
    if (redraw && m_enableUpdate)
        RepaintAll();
    return 0;
}

int CUGCtrl::SetColumnCount(int count, int redraw)
{
    // The count must lie in 0..GRID_MAX_COLUMNS, otherwise 1 is returned and nothing changes.
    if (count < 0 || count > GRID_MAX_COLUMNS)
        return 1;
    CUGGridInfo* gi = m_GI;
    gi->m_numLockCols = std::min(gi->m_numLockCols, std::max(count - 1, 0));
    const int old = gi->m_numberCols;
    // Each removed column owns its default cell, which is deleted before resize drops the entry;
    // the columns that stay are untouched.
    for (int c = count; c < old; ++c)
        delete gi->m_colInfo[static_cast<size_t>(c)].defaultCell;
    gi->m_colInfo.resize(static_cast<size_t>(count));
    // Each new column gets the default width and data source, its own copy of the grid default
    // cell, and the source column with its own number. Example: growing from 3 to 5 columns maps
    // columns 3 and 4 to source columns 3 and 4.
    for (int c = old; c < count; ++c)
    {
        CUGColumnInfo& info = gi->m_colInfo[static_cast<size_t>(c)];
        info.width = gi->m_defColWidth;
        info.dataSource = gi->m_defDataSource;
        info.defaultCell = new CUGCell;
        info.defaultCell->CopyFrom(gi->m_gridDefaults);
        info.dataSourceColumn = c;
    }
    gi->m_numberCols = count;

    // As for rows: if ComputeMaxLeftColumn moves the left column, CommitMove applies the change.
    const int leftColumn = gi->m_leftCol;
    ComputeMaxLeftColumn();
    if (gi->m_leftCol != leftColumn)
        CommitMove();
    // A current column past the new end moves to the last column, with the last and drag columns;
    // with count 0 all three become -1.
    if (gi->m_currentCol >= count)
    {
        gi->m_currentCol = count - 1;
        gi->m_lastCol = count - 1;
        gi->m_dragCol = count - 1;
    }
    if (gi->m_dragCol >= count)
        gi->m_dragCol = count - 1;
    ComputeLockedColumnWidth();
    if (gi->m_currentCol < 0 && count > 0)
        GotoColumn(0);
    if (redraw && m_enableUpdate)
        RepaintAll();
    return 0;
}

// ------------------------------------------------------- widths, heights --

int CUGCtrl::SetDefaultColumnWidth(int width)
{
    // Zero is allowed. Existing widths stay as they are; only columns and side-heading columns
    // added later pick this value up.
    if (width < 0)
        return 1;
    m_GI->m_defColWidth = width;
    return 0;
}

int CUGCtrl::SetDefaultRowHeight(int height)
{
    // The height must lie in 1..GRID_MAX_HEADING_SIZE, because in uniform mode it is the height of
    // every row.
    if (height < 1 || height > GRID_MAX_HEADING_SIZE)
        return 1;
    m_GI->m_defRowHeight = height;
    return 0;
}

int CUGCtrl::SetUniformRowHeight(int flag)
{
    CUGGridInfo* gi = m_GI;
    // Turning uniform mode on discards the per-row heights. Turning it off rebuilds the table with
    // every row at the default height, so heights set earlier are not restored.
    if (flag)
    {
        gi->m_uniformRowHeightFlag = 1;
        gi->m_rowHeights.clear();
    }
    else
    {
        gi->m_uniformRowHeightFlag = 0;
        gi->m_rowHeights.assign(static_cast<size_t>(gi->m_numberRows), gi->m_defRowHeight);
    }
    ComputeLockedRowHeight();
    return 0;
}

int CUGCtrl::WindowShowsCells()
{
    // Cell types are told of size changes only when the window exists, is visible and the sheet's
    // paint mode is on.
    return m_hWnd && IsWindowVisible() && m_GI->m_paintMode;
}

// Walks only the rows on screen in this column: first the locked rows, then from m_topRow on,
// until the grid height is used up. Each cell type may change *width in turn. Example: with 2
// locked rows and top row 10, it visits rows 0 and 1, then 10, 11 and onward.
void CUGCtrl::TellCellTypesOfWidth(int column, int* width)
{
    CUGGridInfo* gi = m_GI;
    int space = gi->m_gridHeight;
    for (int row = 0; row < gi->m_numberRows && space > 0; ++row)
    {
        // Skips the scrolled-off rows; the loop's ++row then carries on from m_topRow.
        if (row >= gi->m_numLockRows && row < gi->m_topRow)
            row = gi->m_topRow;
        if (row >= gi->m_numberRows)
            break;
        GetCellTypeOfCell(column, row)->OnColumnWidthSet(column, row, width);
        space -= RowHeight(row);
    }
}

// Does the same as TellCellTypesOfWidth with columns: the locked columns, then from m_leftCol on,
// until the grid width is used up, letting each cell type change *height.
void CUGCtrl::TellCellTypesOfHeight(int row, int* height)
{
    CUGGridInfo* gi = m_GI;
    int space = gi->m_gridWidth;
    for (int column = 0; column < gi->m_numberCols && space > 0; ++column)
    {
        if (column >= gi->m_numLockCols && column < gi->m_leftCol)
            column = gi->m_leftCol;
        if (column >= gi->m_numberCols)
            break;
        GetCellTypeOfCell(column, row)->OnRowHeightSet(column, row, height);
        space -= ColumnWidth(column);
    }
}

int CUGCtrl::SetColumnWidth(int column, int width)
{
    CUGGridInfo* gi = m_GI;
    // Negative numbers are side-heading columns and go to SetSideHeadingColumnWidth, where -1 is
    // slot 0 of m_sideHdgWidths.
    if (column < -gi->m_numberSideHdgCols || column >= gi->m_numberCols || width < 0)
        return 1;
    if (column < 0)
        return SetSideHeadingColumnWidth(column, width);
    // The cell types and then OnColumnResized see the requested width first, and any of them may
    // change it through the pointer before it is stored.
    if (WindowShowsCells())
    {
        TellCellTypesOfWidth(column, &width);
        OnColumnResized(column, &width);
    }
    // The width is clamped again in case a handler made it negative.
    gi->m_colInfo[static_cast<size_t>(column)].width = std::max(0, width);
    // The locked width only needs recomputing when one of the locked columns changed.
    if (column < gi->m_numLockCols)
        ComputeLockedColumnWidth();
    return 0;
}

int CUGCtrl::QueryColumnWidth(int column, int* width)
{
    CUGGridInfo* gi = m_GI;
    // A null output pointer or a column outside -m_numberSideHdgCols..m_numberCols-1 gives 1.
    // Column -1 reads m_sideHdgWidths[0], -2 reads [1], and so on.
    if (!width || column < -gi->m_numberSideHdgCols || column >= gi->m_numberCols)
        return 1;
    *width = column < 0 ? gi->m_sideHdgWidths[static_cast<size_t>(-column - 1)]
                        : gi->m_colInfo[static_cast<size_t>(column)].width;
    return 0;
}

int CUGCtrl::ColumnWidth(int column)
{
    // Any column out of range, headings included, reads as width 0, so summing loops can call this
    // without checking.
    if (CUGColumnInfo* info = At(m_GI->m_colInfo, column))
        return info->width;
    return 0;
}

int CUGCtrl::SetRowHeight(int row, int height)
{
    CUGGridInfo* gi = m_GI;
    if (row < -gi->m_numberTopHdgRows || row >= gi->m_numberRows || height < 0)
        return 1;
    // Negative rows are top-heading rows and go to SetTopHeadingRowHeight.
    if (row < 0)
        return SetTopHeadingRowHeight(row, height);
    if (WindowShowsCells())
    {
        TellCellTypesOfHeight(row, &height);
        OnRowResized(row, &height);
    }
    height = std::max(0, height);
    // In uniform mode, setting the height of any row changes every row, because it rewrites the
    // shared default. That is why the same 1..GRID_MAX_HEADING_SIZE range as SetDefaultRowHeight
    // applies.
    if (gi->m_uniformRowHeightFlag)
    {
        // One height for every row; it must stay a usable default.
        if (height < 1 || height > GRID_MAX_HEADING_SIZE)
            return 1;
        gi->m_defRowHeight = height;
    }
    else
    {
        gi->m_rowHeights[static_cast<size_t>(row)] = height;
    }
    // In uniform mode the locked rows changed as well, so their total is recomputed even when row
    // is not locked.
    if (row < gi->m_numLockRows || gi->m_uniformRowHeightFlag)
        ComputeLockedRowHeight();
    return 0;
}

int CUGCtrl::QueryRowHeight(int row, int* height)
{
    CUGGridInfo* gi = m_GI;
    if (!height || row < -gi->m_numberTopHdgRows || row >= gi->m_numberRows)
        return 1;
    *height = row < 0 ? gi->m_topHdgHeights[static_cast<size_t>(-row - 1)] : RowHeight(row);
    return 0;
}

// Rows out of range read as 0. In uniform mode every row answers the default height; otherwise the
// per-row table answers.
int CUGCtrl::RowHeight(int row)
{
    CUGGridInfo* gi = m_GI;
    if (row < 0 || row >= gi->m_numberRows)
        return 0;
    if (gi->m_uniformRowHeightFlag)
        return gi->m_defRowHeight;
    return gi->m_rowHeights[static_cast<size_t>(row)];
}

// -------------------------------------------------------------- headings --

int CUGCtrl::SetTopHeadingRowCount(int count)
{
    // There is always at least one top heading row. Added rows get the default row height, and
    // existing heights are kept.
    if (count < 1 || count > GRID_MAX_TOP_HEADING_ROWS)
        return 1;
    m_GI->m_topHdgHeights.resize(static_cast<size_t>(count), m_GI->m_defRowHeight);
    m_GI->m_numberTopHdgRows = count;
    return 0;
}

int CUGCtrl::SetTopHeadingRowHeight(int row, int height)
{
    CUGGridInfo* gi = m_GI;
    // Returns 1 for a row outside the heading range and 2 for a bad height. With a single heading
    // row, the total m_topHdgHeight is kept equal to that row.
    if (row >= 0 || row < -gi->m_numberTopHdgRows)
        return 1;
    if (height < 0 || height > GRID_MAX_HEADING_SIZE)
        return 2;
    gi->m_topHdgHeights[static_cast<size_t>(-row - 1)] = height;
    if (gi->m_numberTopHdgRows == 1)
        gi->m_topHdgHeight = height;
    return 0;
}

// Gives each size its share of total, rounded to the nearest pixel. Example: {10, 30} with total
// 60 scales by 1.5 to {15, 45}. Because each size is rounded on its own, the sum can miss the
// total: {1, 1, 1} with total 10 gives 3 each, which is 9.
int CUGCtrl::ScaleHeadings(std::vector<int>& sizes, int total)
{
    long long sum = 0;
    for (int size : sizes)
        sum += size;
    if (sum <= 0)
    {
        // Nothing to scale by (all dragged to 0): the outermost one takes it all.
        std::fill(sizes.begin(), sizes.end(), 0);
        sizes.back() = total;
        return 0;
    }
    for (int& size : sizes)
        size = static_cast<int>(static_cast<double>(total) / static_cast<double>(sum) * size + 0.5);
    return 0;
}

int CUGCtrl::SetTopHeadingHeight(int total)
{
    if (total < 0 || total > GRID_MAX_HEADING_SIZE)
        return 1;
    // The total is stored first, then the heading rows are scaled to share it, and the child
    // windows are laid out again for the new size.
    m_GI->m_topHdgHeight = total;
    ScaleHeadings(m_GI->m_topHdgHeights, total);
    LayoutChildWindows();
    return 0;
}

int CUGCtrl::SetSideHeadingColumnCount(int count)
{
    if (count < 1 || count > GRID_MAX_SIDE_HEADING_COLUMNS)
        return 1;
    // There is always at least one side heading column; added columns get the default column
    // width.
    m_GI->m_sideHdgWidths.resize(static_cast<size_t>(count), m_GI->m_defColWidth);
    m_GI->m_numberSideHdgCols = count;
    return 0;
}

int CUGCtrl::SetSideHeadingColumnWidth(int column, int width)
{
    CUGGridInfo* gi = m_GI;
    // Returns 1 for a column outside the side-heading range and 2 for a bad width; with a single
    // heading column, the total m_sideHdgWidth follows it.
    if (column >= 0 || column < -gi->m_numberSideHdgCols)
        return 1;
    if (width < 0 || width > GRID_MAX_HEADING_SIZE)
        return 2;
    gi->m_sideHdgWidths[static_cast<size_t>(-column - 1)] = width;
    if (gi->m_numberSideHdgCols == 1)
        gi->m_sideHdgWidth = width;
    return 0;
}

int CUGCtrl::SetSideHeadingWidth(int total)
{
    if (total < 0 || total > GRID_MAX_HEADING_SIZE)
        return 1;
    // Does the same as SetTopHeadingHeight for the side heading columns.
    m_GI->m_sideHdgWidth = total;
    ScaleHeadings(m_GI->m_sideHdgWidths, total);
    LayoutChildWindows();
    return 0;
}

int CUGCtrl::SetVScrollBarWidth(int width)
{
    if (width < 0 || width > GRID_MAX_HEADING_SIZE)
        return 1;
    // Scroll bar sizes share the 0..GRID_MAX_HEADING_SIZE range, and a change lays the child
    // windows out again.
    m_GI->m_vScrollWidth = width;
    LayoutChildWindows();
    return 0;
}

int CUGCtrl::SetHScrollBarHeight(int height)
{
    if (height < 0 || height > GRID_MAX_HEADING_SIZE)
        return 1;
    m_GI->m_hScrollHeight = height;
    LayoutChildWindows();
    return 0;
}

// ---------------------------------------------------------------- locking --

void CUGCtrl::ComputeLockedColumnWidth()
{
    CUGGridInfo* gi = m_GI;
    gi->m_lockColWidth = 0;
    // Both counts bound the loop, so a lock count above the column count cannot read past the
    // table.
    for (int c = 0; c < gi->m_numLockCols && c < gi->m_numberCols; ++c)
        gi->m_lockColWidth += gi->m_colInfo[static_cast<size_t>(c)].width;
}

void CUGCtrl::ComputeLockedRowHeight()
{
    CUGGridInfo* gi = m_GI;
    gi->m_lockRowHeight = 0;
    // The heights come from RowHeight, so this sum is correct in both uniform and per-row mode.
    for (int r = 0; r < gi->m_numLockRows && r < gi->m_numberRows; ++r)
        gi->m_lockRowHeight += RowHeight(r);
}

void CUGCtrl::ComputeMaxTopRow()
{
    CUGGridInfo* gi = m_GI;
    // Walks up from the last row, taking row heights from the space left below the locked rows.
    // The first row that no longer fits sets the limit at row+2, capped at the last row. Example:
    // height 100, no locks, ten rows of 20: rows 9 to 5 use the space, row 4 takes it to -20, so
    // the limit is min(6, 9) = 6. If every row fits, the limit stays at the lock count.
    int rest = gi->m_gridHeight - gi->m_lockRowHeight;
    int maxTop = gi->m_numLockRows;
    for (int row = gi->m_numberRows - 1; row >= gi->m_numLockRows; --row)
    {
        rest -= RowHeight(row);
        if (rest < 0)
        {
            maxTop = std::min(row + 2, gi->m_numberRows - 1);
            break;
        }
    }
    // The top row is then clamped into the range from the lock count to the new limit.
    gi->m_maxTopRow = std::max(maxTop, gi->m_numLockRows);
    if (gi->m_topRow > gi->m_maxTopRow)
        gi->m_topRow = gi->m_maxTopRow;
    if (gi->m_topRow < gi->m_numLockRows)
        gi->m_topRow = gi->m_numLockRows;
}

void CUGCtrl::ComputeMaxLeftColumn()
{
    CUGGridInfo* gi = m_GI;
    // Does the same as ComputeMaxTopRow across columns, using the grid width and ColumnWidth.
    int rest = gi->m_gridWidth - gi->m_lockColWidth;
    int maxLeft = gi->m_numLockCols;
    for (int column = gi->m_numberCols - 1; column >= gi->m_numLockCols; --column)
    {
        rest -= ColumnWidth(column);
        if (rest < 0)
        {
            maxLeft = std::min(column + 2, gi->m_numberCols - 1);
            break;
        }
    }
    gi->m_maxLeftCol = std::max(maxLeft, gi->m_numLockCols);
    if (gi->m_leftCol > gi->m_maxLeftCol)
        gi->m_leftCol = gi->m_maxLeftCol;
    if (gi->m_leftCol < gi->m_numLockCols)
        gi->m_leftCol = gi->m_numLockCols;
}

int CUGCtrl::SetLockedColumns(int count)
{
    CUGGridInfo* gi = m_GI;
    // The count may be 0..m_numberCols. An unchanged count returns before the scroll position is
    // touched. Otherwise the first scrolling column is placed right after the locked ones, and the
    // limit is recomputed.
    if (count < 0 || count > gi->m_numberCols)
        return 1;
    if (count == gi->m_numLockCols)
        return 0;
    gi->m_numLockCols = count;
    ComputeLockedColumnWidth();
    gi->m_leftCol = count;
    gi->m_lastLeftCol = count;
    ComputeMaxLeftColumn();
    return 0;
}

int CUGCtrl::SetLockedRows(int count)
{
    CUGGridInfo* gi = m_GI;
    // Does the same as SetLockedColumns for rows: any new lock count puts the first unlocked row
    // at the top.
    if (count < 0 || count > gi->m_numberRows)
        return 1;
    if (count == gi->m_numLockRows)
        return 0;
    gi->m_numLockRows = count;
    ComputeLockedRowHeight();
    gi->m_topRow = count;
    gi->m_lastTopRow = count;
    ComputeMaxTopRow();
    return 0;
}

// --------------------------------------------------------- default cells --

int CUGCtrl::SetColumnDefaultCell(int column, CUGCell* cell)
{
    // The cell given is copied into the column's own default cell and is not kept; CopyFrom's
    // result is returned.
    CUGColumnInfo* info = At(m_GI->m_colInfo, column);
    if (!info || !cell)
        return 1;
    return info->defaultCell->CopyFrom(cell);
}

int CUGCtrl::GetColumnDefaultCell(int column, CUGCell* cell)
{
    CUGColumnInfo* info = At(m_GI->m_colInfo, column);
    if (!info || !cell)
        return 1;
    return cell->CopyFrom(info->defaultCell);
}

int CUGCtrl::SetGridDefaultCell(CUGCell* cell)
{
    if (!cell)
        return 1;
    // Only columns created afterward copy the grid defaults (see SetColumnCount); existing column
    // defaults are not changed here.
    m_GI->m_gridDefaults->CopyFrom(cell);
    return 0;
}

int CUGCtrl::GetGridDefaultCell(CUGCell* cell)
{
    if (!cell)
        return 1;
    cell->CopyFrom(m_GI->m_gridDefaults);
    return 0;
}

int CUGCtrl::SetHeadingDefaultCell(CUGCell* cell)
{
    if (!cell)
        return 1;
    // ReadCell starts every heading cell, and every cell beyond the last column, from these
    // defaults.
    m_GI->m_hdgDefaults->CopyFrom(cell);
    return 0;
}

int CUGCtrl::GetHeadingDefaultCell(CUGCell* cell)
{
    if (!cell)
        return 1;
    cell->CopyFrom(m_GI->m_hdgDefaults);
    return 0;
}

// ---------------------------------------------------------- data sources --

int CUGCtrl::GetDataSourceColumn(int column)
{
    // A column with no entry maps to itself, which matches how SourceForColumn treats headings.
    if (CUGColumnInfo* info = At(m_GI->m_colInfo, column))
        return info->dataSourceColumn;
    return column;
}

int CUGCtrl::SetDataSourceColumn(int column, int value)
{
    CUGColumnInfo* info = At(m_GI->m_colInfo, column);
    if (!info)
        return 1;
    info->dataSourceColumn = value;
    return 0;
}

// Index 0 is always the sheet's own memory source. Other indices are valid only up to the highest
// registered one and within the table; a freed slot answers nullptr.
CUGDataSource* CUGCtrl::GetDataSource(int index)
{
    if (index == 0)
        return m_GI->m_CUGMem;
    if (index < 0 || index > m_highestDataSource || index >= static_cast<int>(m_dataSources.size()))
        return nullptr;
    return m_dataSources[static_cast<size_t>(index)];
}

int CUGCtrl::SetColumnDataSource(int column, int index)
{
    CUGColumnInfo* info = At(m_GI->m_colInfo, column);
    // The index is resolved before the column is checked; either one missing gives 1 and leaves
    // the column as it was.
    CUGDataSource* source = GetDataSource(index);
    if (!info || !source)
        return 1;
    info->dataSource = source;
    return 0;
}

int CUGCtrl::SetColumnDataSourceObject(int column, CUGDataSource* source)
{
    CUGColumnInfo* info = At(m_GI->m_colInfo, column);
    if (!info || !source)
        return 1;
    info->dataSource = source;
    return 0;
}

int CUGCtrl::AddDataSource(CUGDataSource* source)
{
    // Returns -1 for a null source or a full table. The table grows 16 slots at a time. Example:
    // with slots 1 to 3 used and 2 removed, the next add gets 2.
    if (!source)
        return -1;
    // The first free entry from 1 up; an entry freed below the highest one
    // is taken again even when the highest has reached the end.
    int index = 1;
    while (index < static_cast<int>(m_dataSources.size()) && m_dataSources[static_cast<size_t>(index)])
        ++index;
    // The limit is checked before anything changes, so a rejected source is left untouched.
    if (index >= GRID_MAX_DATA_SOURCES)
        return -1;
    source->SetGrid(this);
    if (index >= static_cast<int>(m_dataSources.size()))
        m_dataSources.resize(m_dataSources.size() + 16, nullptr);
    m_dataSources[static_cast<size_t>(index)] = source;
    m_highestDataSource = std::max(m_highestDataSource, index);
    source->SetTableIndex(index);
    return index;
}

int CUGCtrl::RemoveDataSource(int index)
{
    // Index 0 cannot be removed. After the slot is cleared, the highest index drops past any
    // trailing empty slots. Then every sheet's columns and default that pointed at this source
    // fall back to that sheet's memory source.
    if (index <= 0 || index > m_highestDataSource || !m_dataSources[static_cast<size_t>(index)])
        return 1;
    CUGDataSource* source = m_dataSources[static_cast<size_t>(index)];
    m_dataSources[static_cast<size_t>(index)] = nullptr;
    while (m_highestDataSource > 0 && !m_dataSources[static_cast<size_t>(m_highestDataSource)])
        --m_highestDataSource;
    // Its owner may delete it now: nothing of ours keeps pointing at it.
    for (CUGGridInfo* sheet : m_sheets)
    {
        for (CUGColumnInfo& info : sheet->m_colInfo)
            if (info.dataSource == source)
                info.dataSource = sheet->m_CUGMem;
        if (sheet->m_defDataSource == source)
        {
            sheet->m_defDataSource = sheet->m_CUGMem;
            sheet->m_defDataSourceIndex = 0;
        }
    }
    return 0;
}

int CUGCtrl::SetDefaultDataSource(int index)
{
    // Besides setting the default, this reassigns every column of the current sheet to the source,
    // overriding any per-column choice.
    if (index < 0 || index > m_highestDataSource)
        return 1;
    CUGDataSource* source = GetDataSource(index);
    if (!source)
        return 1;
    m_GI->m_defDataSource = source;
    m_GI->m_defDataSourceIndex = index;
    for (CUGColumnInfo& info : m_GI->m_colInfo)
        info.dataSource = source;
    return 0;
}

int CUGCtrl::SetGridFromDataSource(int index)
{
    // The source must report at least one column, otherwise 2 is returned. A negative row count
    // leaves the rows unchanged. Both counts are set without a repaint, then the layout runs once.
    CUGDataSource* source = GetDataSource(index);
    if (!source)
        return 1;
    const int columns = source->CountColumns();
    if (columns <= 0)
        return 2;
    SetColumnCount(columns, 0);
    const int rows = source->CountRows();
    if (rows >= 0)
        SetRowCount(rows, 0);
    LayoutChildWindows();
    return 0;
}

// --------------------------------------------------------------- options --

int CUGCtrl::SetCurrentCellMode(int mode)
{
    // Modes 0 to 3 are accepted; anything else gives 1.
    if (mode < 0 || mode > 3)
        return 1;
    m_GI->m_currentCellMode = mode;
    return 0;
}

int CUGCtrl::Set3DFrameWidth(int width)
{
    if (width < 1 || width > 16)
        return 1;
    m_GI->m_threeDHeight = width;
    return 0;
}

int CUGCtrl::EnableJoins(int flag)
{
    // Any nonzero flag is stored as 1, and the same holds for the other Enable setters and
    // SetCancelEditOnFocusLoss.
    m_GI->m_enableJoins = flag ? 1 : 0;
    return 0;
}

int CUGCtrl::EnableOverflow(int flag)
{
    m_GI->m_enableCellOverLap = flag ? 1 : 0;
    return 0;
}

int CUGCtrl::EnableColumnSwapping(int flag)
{
    m_GI->m_enableColSwapping = flag ? 1 : 0;
    return 0;
}

int CUGCtrl::EnableGridLines(int flag)
{
    m_GI->m_enableExcelBorders = flag ? 1 : 0;
    return 0;
}

int CUGCtrl::SetVScrollMode(int mode)
{
    // The mode is stored unchecked; the scroll bar is refreshed only once its window exists.
    m_GI->m_vScrollMode = mode;
    if (m_CUGVScroll->GetSafeHwnd())
        m_CUGVScroll->Update();
    return 0;
}

int CUGCtrl::SetHScrollMode(int mode)
{
    m_GI->m_hScrollMode = mode;
    if (m_CUGHScroll->GetSafeHwnd())
        m_CUGHScroll->Update();
    return 0;
}

int CUGCtrl::SetDragScrollFlag(int value)
{
    m_GI->m_dragScrollFlag = value;
    return 0;
}

int CUGCtrl::SetUserSizingMode(int value)
{
    m_GI->m_userSizingMode = value;
    return 0;
}

int CUGCtrl::SetBallisticMode(int mode)
{
    // The ballistic settings are range-checked: mode 0..3, delay 0..32000 ms, key divisor 0..1000,
    // key delay not negative.
    if (mode < 0 || mode > 3)
        return 1;
    m_GI->m_ballisticMode = mode;
    return 0;
}

int CUGCtrl::SetBallisticDelay(int milliseconds)
{
    if (milliseconds < 0 || milliseconds > 32000)
        return 1;
    m_GI->m_ballisticDelay = milliseconds;
    return 0;
}

int CUGCtrl::SetKeyBallisticDivisor(int divisor)
{
    if (divisor < 0 || divisor > 1000)
        return 1;
    m_GI->m_ballisticKeyMode = divisor;
    return 0;
}

int CUGCtrl::SetKeyBallisticDelay(int milliseconds)
{
    if (milliseconds < 0)
        return 1;
    m_GI->m_ballisticKeyDelay = milliseconds;
    return 0;
}

int CUGCtrl::SetTextMargin(int pixels)
{
    if (pixels < 0)
        return 1;
    m_GI->m_margin = pixels;
    return 0;
}

int CUGCtrl::SetArrowCursor(HCURSOR cursor)
{
    // A null cursor is rejected, keeping the one set before, and the same holds for the two resize
    // cursors.
    if (!cursor)
        return 1;
    m_GI->m_arrowCursor = cursor;
    return 0;
}

int CUGCtrl::SetSizeWECursor(HCURSOR cursor)
{
    if (!cursor)
        return 1;
    m_GI->m_WEResizeCursor = cursor;
    return 0;
}

int CUGCtrl::SetSizeNSCursor(HCURSOR cursor)
{
    if (!cursor)
        return 1;
    m_GI->m_NSResizeCursor = cursor;
    return 0;
}

int CUGCtrl::SetCancelEditOnFocusLoss(int flag)
{
    m_GI->m_bCancelMode = flag ? 1 : 0;
    return 0;
}

// ------------------------------------------------------------- stretching --

int CUGCtrl::StretchColumnsToWidth(int firstColumn, int lastColumn)
{
    CUGGridInfo* gi = m_GI;
    // Scales columns firstColumn..lastColumn so that together they fill the grid window's client
    // width. Example: widths 50, 50, 100 (sum 200) in a client width of 300 scale by 1.5 to 75 and
    // 75, and the last column takes 300 - 150 = 150.
    if (firstColumn < 0 || lastColumn < firstColumn || lastColumn >= gi->m_numberCols)
        return 1;
    long long sum = 0;
    for (int c = firstColumn; c <= lastColumn; ++c)
        sum += gi->m_colInfo[static_cast<size_t>(c)].width;
    // Columns that are all zero wide have nothing to scale by, so 1 is returned.
    if (sum <= 0)
        return 1;
    // Paint mode is turned on for a moment so that LayoutChildWindows sizes the child windows
    // before they are measured; the old mode is restored afterwards.
    const int painting = gi->m_paintMode;
    if (!painting)
    {
        gi->m_paintMode = 1;
        LayoutChildWindows();
    }
    // m_gridWidth is used when the grid child window has not been created.
    int client = gi->m_gridWidth;
    if (m_CUGGrid->GetSafeHwnd())
    {
        RECT rect;
        m_CUGGrid->GetClientRect(&rect);
        client = rect.right - rect.left;
    }
    const float factor = static_cast<float>(client) / static_cast<float>(sum);
    int given = 0;
    for (int c = firstColumn; c < lastColumn; ++c)
    {
        int& width = gi->m_colInfo[static_cast<size_t>(c)].width;
        // Each width is truncated, and the pixels this loses go to the last column.
        width = static_cast<int>(static_cast<float>(width) * factor);
        given += width;
    }
    // The clamp keeps the last column at 0 or more if the other columns already fill the width.
    gi->m_colInfo[static_cast<size_t>(lastColumn)].width = std::max(0, client - given);
    ComputeLockedColumnWidth();
    gi->m_paintMode = painting;
    ComputeMaxLeftColumn();
    RepaintAll();
    return 0;
}
