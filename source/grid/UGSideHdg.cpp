/*
 * Draws and handles the grid's row-heading strip: the side-heading columns, numbered
 * -numberSideHdgCols up to -1, beside each visible row. Two walkers lay out the geometry, and
 * painting, hit testing, cell rectangles and divider hovering all build on them. WalkRows yields
 * the locked rows, then the rows from the top row, with running top edges; WalkHeadingColumns
 * yields the heading columns left to right. A mouse press either reports a click through the cell
 * type and the control's row-heading callbacks, or, once Hover has armed a divider, starts a drag
 * that DragTo follows and EndSizing finishes under mouse capture. OnViewMoved repaints only what a
 * change of top row or current row touches.
 */
#include <algorithm>
#include <climits>
#include <set>
#include <utility>

#include "UGCtrl.h"

namespace
{
// Visible rows in drawing order (locked, then from the top row) with their
// top edges, up to the first one past the height.
template <typename Visit>
void WalkRows(CUGCtrl* ctrl, int height, Visit visit)
{
    CUGGridInfo* gi = ctrl->m_GI;
    int y = 0;
    for (int row = 0; row < gi->m_numberRows && y < height; ++row)
    {
        // After the locked rows the loop jumps to the top row, so rows scrolled above the view are
        // never visited; e.g. 2 locked rows and top row 10 visit 0, 1, 10, 11 and so on.
        if (row >= gi->m_numLockRows && row < gi->m_topRow)
            row = gi->m_topRow;
        if (row >= gi->m_numberRows)
            break;
        const int h = ctrl->RowHeight(row);
        // A visitor answering true stops the walk; rows of height zero are still visited, with
        // equal top and bottom.
        if (visit(row, y, y + h))
            return;
        y += h;
    }
}

// Side-heading columns from the outermost rightwards, with their left edges.
template <typename Visit>
void WalkHeadingColumns(CUGGridInfo* gi, Visit visit)
{
    int x = 0;
    for (int column = -gi->m_numberSideHdgCols; column < 0; ++column)
    {
        // Column -1 reads m_sideHdgWidths[0] and column -n reads index n-1, so the walk starts at
        // the left with the highest index.
        const int w = gi->m_sideHdgWidths[static_cast<size_t>(-column - 1)];
        if (visit(column, x, x + w))
            return;
        x += w;
    }
}
} // namespace

BEGIN_MESSAGE_MAP(CUGSideHdg, CUGSectionWnd)
    ON_WM_PAINT()
    ON_WM_SETCURSOR()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

CUGSideHdg::CUGSideHdg() : CUGSectionWnd(GRIDAREA_SIDEHEADING, WS_CLIPSIBLINGS | WS_CLIPCHILDREN)
{
}

// Gives the outermost column whatever the other columns leave of the total side-heading width,
// never below zero, then repaints at once; e.g. total 80 with columns -1 and -2 at 30 and 20 sets
// column -3 to 30.
void CUGSideHdg::Refresh()
{
    CUGGridInfo* gi = m_GI;
    if (gi && gi->m_numberSideHdgCols > 0)
    {
        int others = 0;
        for (int i = 0; i + 1 < gi->m_numberSideHdgCols; ++i)
            others += gi->m_sideHdgWidths[static_cast<size_t>(i)];
        m_ctrl->SetSideHeadingColumnWidth(-gi->m_numberSideHdgCols, std::max(0, gi->m_sideHdgWidth - others));
    }
    if (m_hWnd)
    {
        Invalidate(FALSE);
        UpdateWindow();
    }
}

void CUGSideHdg::OnViewMoved()
{
    CUGGridInfo* gi = m_GI;
    if (!gi || !m_ctrl || !m_hWnd)
        return;
    // Nothing to do when neither the top row nor the current row differs from its last recorded
    // value.
    if (gi->m_topRow == gi->m_lastTopRow && gi->m_currentRow == gi->m_lastRow)
        return;
    // An area already waiting for paint is painted as it stands instead of scrolling the window's
    // bits.
    if (::GetUpdateRect(m_hWnd, nullptr, FALSE))
    {
        UpdateWindow();
        return;
    }
    RECT client;
    GetClientRect(&client);
    if (gi->m_topRow != gi->m_lastTopRow)
    {
        // The rows between the two top rows are the distance the drawn
        // headings move; the locked rows stay where they are.
        const int from = std::min(gi->m_topRow, gi->m_lastTopRow);
        const int to = std::max(gi->m_topRow, gi->m_lastTopRow);
        long long shift = 0;
        // The sum stops once it passes the client height, because any larger shift invalidates the
        // whole band anyway.
        for (int row = from; row < to && shift <= client.bottom; ++row)
            shift += m_ctrl->RowHeight(row);
        RECT moving = client;
        // Only the band below the locked rows moves.
        moving.top = std::min(static_cast<int>(client.bottom), gi->m_lockRowHeight);
        // A shift as tall as the band leaves nothing to reuse, so the whole band is invalidated.
        if (shift >= moving.bottom - moving.top)
        {
            InvalidateRect(&moving, FALSE);
        }
        else
        {
            // A larger top row moves the drawn headings up (negative dy); SW_INVALIDATE marks the
            // uncovered strip for painting.
            const int dy = static_cast<int>(gi->m_topRow > gi->m_lastTopRow ? -shift : shift);
            ::ScrollWindowEx(m_hWnd, 0, dy, &moving, &moving, nullptr, nullptr, SW_INVALIDATE);
        }
    }
    // The headings of the row that was current and the one that is now.
    for (int row : {gi->m_lastRow, gi->m_currentRow})
    {
        // Each row is found by walking the visible rows; a row out of view invalidates nothing.
        WalkRows(m_ctrl, gi->m_gridHeight, [&](int r, int top, int bottom) {
            if (r != row)
                return false;
            RECT band = {0, top, client.right, bottom};
            InvalidateRect(&band, FALSE);
            return true;
        });
    }
    UpdateWindow();
}

// Answers 0 with the block's rectangle, or 1 when an argument is null or the block has no visible
// row or heading column; column and row come back as the block's first cell.
int CUGSideHdg::GetCellRect(int* column, int* row, RECT* rect)
{
    if (!m_ctrl || !column || !row || !rect)
        return 1;
    CUGGridInfo* gi = m_GI;
    // A joined cell stands for its block, named by the block's first cell;
    // any other cell is a block of one.
    int lastColumn = *column;
    int lastRow = *row;
    m_ctrl->GetJoinRange(column, row, &lastColumn, &lastRow);
    const int firstColumn = *column;
    const int firstRow = *row;
    bool haveRows = false;
    int top = 0;
    int bottom = 0;
    // The height is unbounded, so the visitor ends the walk: after the block's last row, or once a
    // row starts below the grid height.
    WalkRows(m_ctrl, INT_MAX, [&](int r, int y0, int y1) {
        if (r >= firstRow && r <= lastRow)
        {
            if (!haveRows)
            {
                // A block scrolled partly out of view starts above the window.
                top = y0;
                // E.g. a block of rows 5 to 7 with top row 6, no locked rows and 20-pixel rows:
                // row 6 sits at y 0, so top becomes -20.
                for (int hidden = firstRow; hidden < r; ++hidden)
                    top -= m_ctrl->RowHeight(hidden);
            }
            haveRows = true;
            bottom = y1;
        }
        return r > lastRow || y0 > gi->m_gridHeight;
    });
    bool haveColumns = false;
    int left = 0;
    int right = 0;
    // Left comes from the block's first column and right from its last column met, so a block
    // whose first cell is not a heading column leaves haveColumns false.
    WalkHeadingColumns(gi, [&](int c, int x0, int x1) {
        if (c == firstColumn)
        {
            left = x0;
            haveColumns = true;
        }
        if (c >= firstColumn && c <= lastColumn)
            right = x1;
        return false;
    });
    if (!haveRows || !haveColumns)
        return 1;
    *rect = {left, top, right, bottom};
    return 0;
}

// Same as HitTest without the rectangle; 0 means a cell was hit.
int CUGSideHdg::CellUnderPoint(POINT point, int* column, int* row)
{
    RECT rect;
    return HitTest(point, column, row, &rect);
}

int CUGSideHdg::HitTest(POINT point, int* column, int* row, RECT* rect)
{
    *column = -1;
    *row = -1;
    if (!m_ctrl)
        return 1;
    int hitRow = -1;
    // Only rows within the visible grid height can be hit.
    WalkRows(m_ctrl, m_GI->m_gridHeight, [&](int r, int y0, int y1) {
        if (point.y >= y0 && point.y < y1)
        {
            hitRow = r;
            return true;
        }
        return false;
    });
    // A point right of the last heading column hits nothing.
    int hitColumn = 0;
    bool found = false;
    WalkHeadingColumns(m_GI, [&](int c, int x0, int x1) {
        if (point.x >= x0 && point.x < x1)
        {
            hitColumn = c;
            found = true;
            return true;
        }
        return false;
    });
    if (hitRow < 0 || !found)
        return 1;
    *column = hitColumn;
    *row = hitRow;
    // A hit inside a joined block answers the block's first cell and rectangle; if that cannot be
    // laid out, the hit is dropped.
    if (GetCellRect(column, row, rect) != 0)
    {
        *column = -1;
        *row = -1;
        return 1;
    }
    return 0;
}

void CUGSideHdg::OnPaint()
{
    CPaintDC dc(this);
    if (!m_ctrl || !m_GI)
        return;
    CUGGridInfo* gi = m_GI;
    RECT client;
    GetClientRect(&client);
    m_ctrl->OnPrepareSectionDC(&dc, nullptr, GRIDAREA_SIDEHEADING);
    // The default font is selected only when one is set, and the old one is restored at the end.
    CFont* oldFont = gi->m_defFont ? dc.SelectObject(gi->m_defFont) : nullptr;
    int lastBottom = 0;
    // First cells of blocks already drawn, so a block that spans several visited cells is drawn
    // only once.
    std::set<std::pair<int, int>> drawn;
    WalkRows(m_ctrl, gi->m_gridHeight, [&](int row, int top, int bottom) {
        lastBottom = std::max(lastBottom, bottom);
        // Hidden rows (height zero) are skipped.
        if (bottom == top)
            return false;
        WalkHeadingColumns(gi, [&](int column, int left, int right) {
            RECT rect = {left, top, right, bottom};
            int c = column;
            int r = row;
            int firstColumn = column;
            int firstRow = row;
            int lastColumn = column;
            int lastRow = row;
            // When GetJoinRange answers 0, the cell is treated as part of a block and drawn in the
            // block's rectangle under the block's first cell.
            if (m_ctrl->GetJoinRange(&firstColumn, &firstRow, &lastColumn, &lastRow) == 0)
            {
                if (!drawn.insert({firstColumn, firstRow}).second)
                    return false;
                if (GetCellRect(&c, &r, &rect) != 0)
                    return false;
            }
            // Cells outside the part being painted are left alone.
            RECT common;
            if (!::IntersectRect(&common, &rect, &dc.m_ps.rcPaint))
                return false;
            // m_cell is shared: each cell is read into it just before its cell type draws it.
            m_ctrl->ReadCell(c, r, &m_cell);
            CellTypeOf(&m_cell)->OnDrawCell(&dc, &rect, c, r, &m_cell, 0, 0);
            return false;
        });
        return false;
    });
    // The strip below the last visible row is filled with the area's default background.
    if (lastBottom < client.bottom)
    {
        RECT rest = {0, lastBottom, client.right, client.bottom};
        dc.FillSolidRect(&rest, m_ctrl->OnDefaultBackColor(GRIDAREA_SIDEHEADING));
    }
    if (oldFont)
        dc.SelectObject(oldFont);
}

BOOL CUGSideHdg::OnSetCursor(CWnd*, UINT, UINT)
{
    ::SetCursor(SizingCursor(m_canSize, m_sizingRow));
    return TRUE;
}

// Arms a resize when the pointer is within 2 pixels of a divider the control lets be resized,
// recording the starting values that DragTo works from; column dividers are tried before row
// dividers.
void CUGSideHdg::Hover(CPoint point)
{
    CUGGridInfo* gi = m_GI;
    // Side-heading column dividers, from the right edge leftwards.
    int right = gi->m_sideHdgWidth;
    for (int i = 0; i < gi->m_numberSideHdgCols; ++i)
    {
        // Strict bounds: for a divider at 100, x from 98 to 102 counts.
        if (point.x > right - 3 && point.x < right + 3)
        {
            if (m_ctrl->OnCanResizeSideHeading())
            {
                m_canSize = 1;
                m_sizingRow = 0;
                m_index = i;
                // m_index i names column -(i+1); the first divider tried, at the total width, is
                // column -1's right edge.
                m_startSize = gi->m_sideHdgWidths[static_cast<size_t>(i)];
                m_startPos = point.x;
                m_startTotal = gi->m_sideHdgWidth;
                ::SetCursor(CursorOr(gi->m_WEResizeCursor, IDC_SIZEWE));
                return;
            }
            // A column divider that may not be resized ends the column search without arming, and
            // the rows are still tried.
            break;
        }
        right -= gi->m_sideHdgWidths[static_cast<size_t>(i)];
    }
    int found = -1;
    int drawnAbove = 0;
    WalkRows(m_ctrl, gi->m_gridHeight, [&](int row, int, int bottom) {
        ++drawnAbove;
        if (point.y > bottom - 3 && point.y < bottom + 3)
        {
            found = row;
            return true;
        }
        return false;
    });
    if (found >= 0)
    {
        // When the next row is hidden (height zero), the divider is taken as that row's, so the
        // hidden row is the one resized.
        if (found + 1 < gi->m_numberRows && m_ctrl->RowHeight(found + 1) == 0)
            ++found;
        if (m_ctrl->OnCanResizeRow(found))
        {
            m_canSize = 1;
            m_sizingRow = 1;
            m_index = found;
            m_startSize = m_ctrl->RowHeight(found);
            m_startPos = point.y;
            // Uniform heights: the rows drawn down to this divider share
            // the pointer's distance, so the divider stays under it.
            m_rowsAbove = std::max(1, drawnAbove);
            ::SetCursor(CursorOr(gi->m_NSResizeCursor, IDC_SIZENS));
            return;
        }
    }
    // Leaving every divider disarms sizing and restores the arrow.
    if (m_canSize)
    {
        m_canSize = 0;
        ::SetCursor(CursorOr(gi->m_arrowCursor, IDC_ARROW));
    }
}

// Focus rectangles draw by XOR, so drawing the previous one again erases it; null only erases, and
// top and bottom of -1 mean no line is showing.
void CUGSideHdg::DrawTrackingLine(const RECT* rect)
{
    CUGGrid* area = m_ctrl->m_CUGGrid;
    if (!area || !area->m_hWnd)
        return;
    CClientDC dc(area);
    if (m_trackRect.top != -1 || m_trackRect.bottom != -1)
        dc.DrawFocusRect(&m_trackRect);
    if (rect)
    {
        m_trackRect = *rect;
        dc.DrawFocusRect(&m_trackRect);
    }
    else
    {
        m_trackRect = {0, -1, 0, -1};
    }
}

void CUGSideHdg::DragTo(CPoint point)
{
    CUGGridInfo* gi = m_GI;
    if (!m_sizingRow)
    {
        // Dragging a column moves both the column and the total width by the pointer's offset;
        // e.g. start width 40, total 100 and 15 pixels right give 55 and 115.
        const int delta = point.x - m_startPos;
        m_ctrl->SetSideHeadingColumnWidth(-(m_index + 1), std::max(0, m_startSize + delta));
        int total = std::max(0, m_startTotal + delta);
        // The control may change the total before it is stored and the child windows are laid out
        // again.
        m_ctrl->OnSideHeadingResizing(&total);
        gi->m_sideHdgWidth = total;
        m_ctrl->LayoutChildWindows();
        return;
    }
    int height = 0;
    if (gi->m_uniformRowHeightFlag)
        height = std::max(1, static_cast<int>(point.y)) / m_rowsAbove;
    else
        height = std::max(0, m_startSize + static_cast<int>(point.y) - m_startPos);
    for (int column = -gi->m_numberSideHdgCols; column < 0; ++column)
        m_ctrl->GetCellTypeOfCell(column, m_index)->OnRowHeightDragging(column, m_index, &height);
    m_ctrl->OnRowResizing(m_index, &height);
    m_ctrl->SetRowHeight(m_index, std::max(0, height));
    // Sizing mode 1 redraws only the headings plus a tracking line across the grid; other modes
    // repaint the whole grid on each move.
    if (gi->m_userSizingMode == 1)
    {
        Refresh();
        const RECT line = {0, point.y - 1, gi->m_gridWidth, point.y + 1};
        DrawTrackingLine(&line);
    }
    else
    {
        m_ctrl->RepaintAll();
    }
}

// Ends a drag: the control confirms the final width or height, the tracking line is erased,
// capture is released, and the grid is repainted and laid out again.
void CUGSideHdg::EndSizing()
{
    CUGGridInfo* gi = m_GI;
    if (!m_sizingRow)
    {
        int total = gi->m_sideHdgWidth;
        m_ctrl->OnSideHeadingResized(&total);
    }
    else
    {
        // The row's cell types and then the control may still change the final height before it is
        // set.
        int height = m_ctrl->RowHeight(m_index);
        for (int column = -gi->m_numberSideHdgCols; column < 0; ++column)
            m_ctrl->GetCellTypeOfCell(column, m_index)->OnRowHeightSet(column, m_index, &height);
        m_ctrl->OnRowResized(m_index, &height);
        m_ctrl->SetRowHeight(m_index, std::max(0, height));
    }
    m_isSizing = 0;
    DrawTrackingLine(nullptr);
    // Capture is released only while held, since OnCaptureChanged also calls this after capture
    // has moved elsewhere.
    if (GetCapture() == this)
        ::ReleaseCapture();
    if (m_ctrl->m_CUGGrid && m_ctrl->m_CUGGrid->m_hWnd)
        m_ctrl->m_CUGGrid->Invalidate(FALSE);
    m_ctrl->LayoutChildWindows();
}

void CUGSideHdg::OnMouseMove(UINT flags, CPoint point)
{
    if (!m_ctrl)
        return;
    if (m_isSizing)
    {
        DragTo(point);
        return;
    }
    // Sizing mode 0 or below disarms resizing; dividers are sought only while no button is held.
    if (m_GI->m_userSizingMode <= 0)
        m_canSize = 0;
    else if (!(flags & (MK_LBUTTON | MK_RBUTTON)))
        Hover(point);
}

// Hit-tests the point and lets the cell type handle the click first. Its answer goes to the
// control's heading callback for the message as the processed flag.
void CUGSideHdg::ReportClick(CPoint point, UINT message)
{
    int column = -1;
    int row = -1;
    RECT rect = {};
    if (HitTest(point, &column, &row, &rect) != 0)
        return;
    m_ctrl->ReadCell(column, row, &m_cell);
    // The cell type is told 1 only for a left-button press.
    const int processed = CellTypeOf(&m_cell)->OnClick(column, row, message == WM_LBUTTONDOWN ? 1 : 0, &rect, &point);
    switch (message)
    {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        m_ctrl->OnRowHeadingClick(column, row, message == WM_LBUTTONDOWN, &rect, &point, processed);
        break;
    case WM_LBUTTONDBLCLK:
        m_ctrl->OnRowHeadingDoubleClick(column, row, &rect, &point, processed);
        break;
    default:
        m_ctrl->OnRowHeadingRightClick(column, row, message == WM_RBUTTONDOWN, &rect, &point, processed);
        // The popup menu needs screen coordinates and opens only on a right-button press.
        if (message == WM_RBUTTONDOWN && m_GI->m_enablePopupMenu)
        {
            POINT screen = point;
            ClientToScreen(&screen);
            m_ctrl->ShowPopupMenu(column, row, &screen, GRIDAREA_SIDEHEADING);
        }
        break;
    }
}

void CUGSideHdg::OnLButtonDown(UINT, CPoint point)
{
    if (!m_ctrl)
        return;
    // With a divider armed, the press starts a drag instead of a click; capture is taken either
    // way so that the button-up arrives here.
    if (m_canSize)
    {
        m_isSizing = 1;
        SetCapture();
        return;
    }
    FocusCells();
    ReportClick(point, WM_LBUTTONDOWN);
    SetCapture();
}

void CUGSideHdg::OnLButtonUp(UINT, CPoint point)
{
    if (!m_ctrl)
        return;
    if (m_isSizing)
    {
        EndSizing();
        return;
    }
    ReportClick(point, WM_LBUTTONUP);
    if (GetCapture() == this)
        ::ReleaseCapture();
}

void CUGSideHdg::OnLButtonDblClk(UINT, CPoint point)
{
    if (!m_ctrl)
        return;
    // A double click on a divider cancels sizing and is not reported.
    if (m_canSize)
    {
        m_isSizing = 0;
        return;
    }
    ReportClick(point, WM_LBUTTONDBLCLK);
}

void CUGSideHdg::OnRButtonDown(UINT, CPoint point)
{
    if (!m_ctrl)
        return;
    FocusCells();
    ReportClick(point, WM_RBUTTONDOWN);
}

void CUGSideHdg::OnRButtonUp(UINT, CPoint point)
{
    if (m_ctrl)
        ReportClick(point, WM_RBUTTONUP);
}

void CUGSideHdg::OnCaptureChanged(CWnd* wnd)
{
    // Losing capture to another window mid-drag ends the drag as if the button were released.
    if (wnd != this && m_ctrl && m_isSizing)
        EndSizing();
}
