// Fitting columns to the widest of their cells.
#include <algorithm>
#include <vector>

#include "UGCtrl.h"

// Returns 1, 2 or 3 when the first column lies left of the side headings, the last column lies
// past the grid, or the range is reversed; otherwise it stores the fitted widths and returns 0.
// Negative column numbers address side heading columns.
int CUGCtrl::AutoFitColumns(int firstColumn, int lastColumn, int rowLimit, int flags)
{
    CUGGridInfo* gi = m_GI;
    if (firstColumn < -gi->m_numberSideHdgCols)
        return 1;
    if (lastColumn >= gi->m_numberCols)
        return 2;
    if (lastColumn < firstColumn)
        return 3;

    // Measured in the cell area's DC when it exists, else the screen's.
    HWND window = m_CUGGrid ? m_CUGGrid->GetSafeHwnd() : nullptr;
    HDC hdc = ::GetDC(window);
    CDC dc;
    dc.Attach(hdc);

    // Each column in the range starts at 3, so no fitted width is below 3 before padding.
    std::vector<int> widths(static_cast<size_t>(lastColumn - firstColumn + 1), 3);
    CUGCell cell;
    // Bit 1 of flags adds the top heading rows, which use negative row numbers.
    const int firstRow = (flags & 1) ? -gi->m_numberTopHdgRows : 0;
    int visited = 0;
    for (int row = firstRow; row < gi->m_numberRows && visited < rowLimit; ++row, ++visited)
    {
        // Rows between the locked rows and m_topRow are jumped over, so rowLimit counts only rows
        // actually measured.
        if (row >= gi->m_numLockRows && row < gi->m_topRow)
            row = gi->m_topRow;
        if (row >= gi->m_numberRows)
            break;
        // Heading row -1 reads m_topHdgHeights[0].
        const int height = row < 0 ? gi->m_topHdgHeights[static_cast<size_t>(-row - 1)] : RowHeight(row);
        for (int column = firstColumn; column <= lastColumn; ++column)
        {
            ReadCell(column, row, &cell);
            if (cell.TestProperty(CELLPROP_JOIN))
                continue;
            int width = 0;
            QueryColumnWidth(column, &width);
            SIZE size = {width, height};
            // Cells without their own cell type are measured with type 0.
            CUGCellType* type = GetCellTypeAt(cell.TestProperty(CELLPROP_CELLTYPE) ? cell.GetCellTypeIndex() : 0);
            type->MeasureBestSize(&dc, &size, &cell);
            int& best = widths[static_cast<size_t>(column - firstColumn)];
            best = std::max(best, static_cast<int>(size.cx));
        }
    }
    dc.Detach();
    ::ReleaseDC(window, hdc);

    int client = 0;
    if (window)
    {
        RECT rect;
        ::GetClientRect(window, &rect);
        client = rect.right - rect.left;
    }
    // Without a window or client width, widths are capped at 300; otherwise at the client width
    // less the vertical scroll bar.
    const int limit = client == 0 ? 300 : client - gi->m_vScrollWidth;
    bool headingsFitted = false;
    for (int column = firstColumn; column <= lastColumn; ++column)
    {
        int width = widths[static_cast<size_t>(column - firstColumn)];
        // With a limit of 300, a measured 120 becomes 122, while 350 becomes 300.
        width = width <= limit ? width + 2 : limit;
        TellCellTypesOfWidth(column, &width);
        OnColumnResized(column, &width);
        // The cell types and OnColumnResized may change the width, so negatives are raised to 0
        // afterwards.
        width = std::max(0, width);
        if (column < 0)
        {
            gi->m_sideHdgWidths[static_cast<size_t>(-column - 1)] =
                std::min(width, static_cast<int>(GRID_MAX_HEADING_SIZE));
            headingsFitted = true;
        }
        else
        {
            gi->m_colInfo[static_cast<size_t>(column)].width = width;
        }
    }
    if (headingsFitted)
    {
        // The total side heading width is rebuilt as the sum of all heading columns.
        int total = 0;
        for (int w : gi->m_sideHdgWidths)
            total += w;
        gi->m_sideHdgWidth = total;
    }
    ComputeLockedColumnWidth();
    LayoutChildWindows();
    return 0;
}
