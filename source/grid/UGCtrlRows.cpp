// The grid's row shape operations and the single-cell selection.
#include "UGCtrl.h"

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
    if (row < 0 || row > gi->m_numberRows || !gi->m_defDataSource)
        return 1;
    const int result = gi->m_defDataSource->InsertRowBefore(row);
    if (result != 0)
        return result;
    if (!gi->m_uniformRowHeightFlag && row < static_cast<int>(gi->m_rowHeights.size()))
        gi->m_rowHeights.insert(gi->m_rowHeights.begin() + row, gi->m_defRowHeight);
    SetRowCount(gi->m_numberRows + 1, m_enableUpdate);
    return 0;
}

int CUGCtrl::RemoveRow(int row)
{
    CUGGridInfo* gi = m_GI;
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

// ------------------------------------------------------------ selection --

int CUGCtrl::ClearSelection()
{
    m_GI->m_multiSelect->ClearAll();
    m_GI->m_dragCol = m_GI->m_currentCol;
    m_GI->m_dragRow = m_GI->m_currentRow;
    return 0;
}

int CUGCtrl::SelectSingleCell(int column, int row)
{
    m_GI->m_multiSelect->StartBlock(column, row);
    m_GI->m_multiSelect->ExtendBlock(column, row);
    RepaintAll();
    return 0;
}
