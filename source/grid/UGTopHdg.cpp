/*
 * Draws and handles the grid's column-heading strip: one or more heading rows above the cells,
 * laid over the columns the cell area shows. Three walkers supply the shared geometry (visible
 * columns with their x edges, heading rows with their y edges, and visible cell rows), and
 * painting, hit testing, cell rectangles and sizing all go through them, so they agree on
 * positions. Hover arms m_canSize near a column or heading-row divider, a left press then sets
 * m_isSizing, and DragTo, TellWidthSet and EndSizing carry the resize through the grid's
 * notifications. A left press on a heading may instead set m_dragSource; mouse moves then set
 * m_dropPosition and a tracking line until the release calls DropColumn. Other clicks go to the
 * heading cell's type and then to the grid.
 */
#include <algorithm>
#include <climits>
#include <set>
#include <utility>

#include "UGCtrl.h"

namespace
{
// Visible columns in drawing order (locked, then from the left column) with
// their left edges, up to the first one past the width.
template <typename Visit>
void WalkColumns(CUGCtrl* ctrl, int width, Visit visit)
{
    // Locked columns come first from 0, then the walk jumps to m_leftCol: with 1 locked column and
    // m_leftCol 5 it visits 0, 5, 6 and so on. The width test comes before each column, so the
    // last one visited may reach past width; the walk also stops when the visitor returns true.
    CUGGridInfo* gi = ctrl->m_GI;
    int x = 0;
    for (int column = 0; column < gi->m_numberCols && x < width; ++column)
    {
        if (column >= gi->m_numLockCols && column < gi->m_leftCol)
            column = gi->m_leftCol;
        if (column >= gi->m_numberCols)
            break;
        const int w = ctrl->ColumnWidth(column);
        if (visit(column, x, x + w))
            return;
        x += w;
    }
}

// Heading rows from the outermost down, with their top edges.
template <typename Visit>
void WalkHeadingRows(CUGGridInfo* gi, Visit visit)
{
    int y = 0;
    for (int row = -gi->m_numberTopHdgRows; row < 0; ++row)
    {
        // Heading rows run from -N (outermost, at the top) to -1 (next to the cells), while
        // heights are stored from the cells outward: row -1 uses index 0 and row -N index N-1.
        const int h = gi->m_topHdgHeights[static_cast<size_t>(-row - 1)];
        if (visit(row, y, y + h))
            return;
        y += h;
    }
}

// Visible rows of the cell area (locked, then from the top row).
template <typename Visit>
void WalkVisibleRows(CUGCtrl* ctrl, Visit visit)
{
    CUGGridInfo* gi = ctrl->m_GI;
    int y = 0;
    // At least one row is visited even when the grid height is 0, and the visitor cannot stop the
    // walk.
    for (int row = 0; row < gi->m_numberRows && y < std::max(1, gi->m_gridHeight); ++row)
    {
        if (row >= gi->m_numLockRows && row < gi->m_topRow)
            row = gi->m_topRow;
        if (row >= gi->m_numberRows)
            break;
        visit(row);
        y += ctrl->RowHeight(row);
    }
}
} // namespace

BEGIN_MESSAGE_MAP(CUGTopHdg, CUGSectionWnd)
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

CUGTopHdg::CUGTopHdg() : CUGSectionWnd(GRIDAREA_TOPHEADING, WS_CLIPSIBLINGS | WS_CLIPCHILDREN)
{
}

void CUGTopHdg::Refresh()
{
    CUGGridInfo* gi = m_GI;
    if (gi && gi->m_numberTopHdgRows > 0)
    {
        // The outermost row absorbs the difference so the rows add up to m_topHdgHeight: with a
        // total of 40, two rows and the inner row 18 high, row -2 is set to 22.
        int others = 0;
        for (int i = 0; i + 1 < gi->m_numberTopHdgRows; ++i)
            others += gi->m_topHdgHeights[static_cast<size_t>(i)];
        m_ctrl->SetTopHeadingRowHeight(-gi->m_numberTopHdgRows, std::max(0, gi->m_topHdgHeight - others));
    }
    if (m_hWnd)
    {
        // FALSE skips erasing, since OnPaint covers the whole area itself.
        Invalidate(FALSE);
        UpdateWindow();
    }
}

void CUGTopHdg::OnViewMoved()
{
    // Repaints only when the left column differs from the last one recorded, so purely vertical
    // scrolling leaves the heading alone.
    if (m_GI && m_GI->m_leftCol != m_GI->m_lastLeftCol && m_hWnd)
    {
        Invalidate(FALSE);
        UpdateWindow();
    }
}

// Replaces *column and *row with the first cell of their joined block and returns that block's
// rectangle in this window, or 1 when no column of the block is met or its first row is not a
// heading row.
int CUGTopHdg::GetCellRect(int* column, int* row, RECT* rect)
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
    // Without a window, the grid width bounds the column walk.
    RECT client = {0, 0, gi->m_gridWidth, 0};
    if (m_hWnd)
        GetClientRect(&client);
    bool haveLeft = false;
    bool haveRight = false;
    int left = 0;
    int right = 0;
    // The walk has no width limit, so columns past the window still count; it stops after the
    // block's last column or once a column starts beyond the client's right edge.
    WalkColumns(m_ctrl, INT_MAX, [&](int c, int x0, int x1) {
        if (!haveLeft && c >= firstColumn && c <= lastColumn)
        {
            // A block scrolled partly out of view starts left of the window.
            left = x0;
            // For a block over columns 3 to 5 with m_leftCol 4 and no locked columns, column 4 is
            // met at x 0 and left becomes minus column 3's width.
            for (int hidden = firstColumn; hidden < c; ++hidden)
                left -= m_ctrl->ColumnWidth(hidden);
            haveLeft = true;
        }
        if (c >= firstColumn && c <= lastColumn)
        {
            // right keeps the right edge of the last block column met, so a block cut by the
            // window edge ends at its last column that starts inside the window.
            right = x1;
            haveRight = true;
        }
        return c > lastColumn || x0 > client.right;
    });
    if (!haveLeft || !haveRight)
        return 1;
    bool haveRows = false;
    int top = 0;
    int bottom = 0;
    WalkHeadingRows(gi, [&](int r, int y0, int y1) {
        if (r == firstRow)
        {
            top = y0;
            haveRows = true;
        }
        // bottom ends at the lowest heading row inside the block.
        if (r >= firstRow && r <= lastRow)
            bottom = y1;
        return false;
    });
    if (!haveRows)
        return 1;
    *rect = {left, top, right, bottom};
    return 0;
}

int CUGTopHdg::CellUnderPoint(POINT point, int* column, int* row)
{
    RECT rect;
    return HitTest(point, column, row, &rect);
}

// Finds the column within the grid width and the heading row under point, then maps both through
// GetCellRect to the joined block's first cell and rectangle. On a miss, both outputs are -1 and 1
// is returned.
int CUGTopHdg::HitTest(POINT point, int* column, int* row, RECT* rect)
{
    *column = -1;
    *row = -1;
    if (!m_ctrl)
        return 1;
    int hitColumn = -1;
    int hitRow = 0;
    // Ranges are half-open, so a point on a shared edge belongs to the cell right of it or below
    // it.
    WalkColumns(m_ctrl, m_GI->m_gridWidth, [&](int c, int x0, int x1) {
        if (point.x >= x0 && point.x < x1)
        {
            hitColumn = c;
            return true;
        }
        return false;
    });
    bool found = false;
    WalkHeadingRows(m_GI, [&](int r, int y0, int y1) {
        if (point.y >= y0 && point.y < y1)
        {
            hitRow = r;
            found = true;
            return true;
        }
        return false;
    });
    if (hitColumn < 0 || !found)
        return 1;
    *column = hitColumn;
    *row = hitRow;
    if (GetCellRect(column, row, rect) != 0)
    {
        *column = -1;
        *row = -1;
        return 1;
    }
    return 0;
}

void CUGTopHdg::OnPaint()
{
    CPaintDC dc(this);
    if (!m_ctrl || !m_GI)
        return;
    CUGGridInfo* gi = m_GI;
    RECT client;
    GetClientRect(&client);
    // The grid prepares the DC before the default font is selected over it.
    m_ctrl->OnPrepareSectionDC(&dc, nullptr, GRIDAREA_TOPHEADING);
    CFont* oldFont = gi->m_defFont ? dc.SelectObject(gi->m_defFont) : nullptr;
    const int width = gi->m_gridWidth;
    // lastRight ends at the right edge of the last column drawn; the strip beyond it is filled
    // with the heading's default back colour.
    int lastRight = 0;
    // Joined blocks are drawn once, at the first of their cells met.
    std::set<std::pair<int, int>> drawn;
    WalkHeadingRows(gi, [&](int row, int top, int bottom) {
        WalkColumns(m_ctrl, width, [&](int column, int left, int right) {
            lastRight = std::max(lastRight, right);
            // Zero-width columns draw nothing.
            if (right == left)
                return false;
            RECT rect = {left, top, right, bottom};
            int c = column;
            int r = row;
            int firstColumn = column;
            int firstRow = row;
            int lastColumn = column;
            int lastRow = row;
            // When this returns 0, the cell is drawn through its block: the first visit records
            // the block's first cell in drawn and paints the whole block rectangle, and later
            // cells of the block are skipped. c and r become the block's first cell for reading
            // and drawing.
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
            m_ctrl->ReadCell(c, r, &m_cell);
            // The heading of the column being dragged is drawn selected once a drop position
            // exists; MoveColumnTo refreshes at that moment.
            const int selected = (c == m_dragSource && m_dropPosition >= 0) ? 1 : 0;
            CellTypeOf(&m_cell)->OnDrawCell(&dc, &rect, c, r, &m_cell, selected, 0);
            return false;
        });
        return false;
    });
    if (lastRight < client.right)
    {
        RECT rest = {lastRight, 0, client.right, client.bottom};
        dc.FillSolidRect(&rest, m_ctrl->OnDefaultBackColor(GRIDAREA_TOPHEADING));
    }
    if (oldFont)
        dc.SelectObject(oldFont);
}

BOOL CUGTopHdg::OnSetCursor(CWnd*, UINT, UINT)
{
    ::SetCursor(SizingCursor(m_canSize, m_sizingHeadingRow));
    return TRUE;
}

// Arms sizing when the pointer is near a divider, first a column's right edge within 2 pixels
// either way (an edge at 100 covers x 98 to 102), then a heading row's bottom edge. It records the
// index and the starting size and position that DragTo measures from, and sets the cursor.
void CUGTopHdg::Hover(CPoint point)
{
    CUGGridInfo* gi = m_GI;
    int found = -1;
    WalkColumns(m_ctrl, gi->m_gridWidth, [&](int column, int, int right) {
        if (point.x > right - 3 && point.x < right + 3)
        {
            found = column;
            return true;
        }
        return false;
    });
    if (found >= 0)
    {
        // A hidden column right of the divider is the one pulled open.
        if (found + 1 < gi->m_numberCols && m_ctrl->ColumnWidth(found + 1) == 0)
            ++found;
        if (!m_ctrl->OnCanResizeColumn(found))
        {
            m_canSize = 0;
            ::SetCursor(CursorOr(gi->m_arrowCursor, IDC_ARROW));
            return;
        }
        m_canSize = 1;
        m_sizingHeadingRow = 0;
        m_index = found;
        m_startSize = m_ctrl->ColumnWidth(found);
        m_startPos = point.x;
        ::SetCursor(CursorOr(gi->m_WEResizeCursor, IDC_SIZEWE));
        return;
    }
    // Row dividers are checked from the heading's bottom edge upward, so i = 0 is row -1, matching
    // the height storage; only the first divider near the pointer counts, and a refusal ends the
    // search.
    int bottom = gi->m_topHdgHeight;
    for (int i = 0; i < gi->m_numberTopHdgRows; ++i)
    {
        if (point.y > bottom - 3 && point.y < bottom + 3)
        {
            if (m_ctrl->OnCanResizeTopHeading())
            {
                m_canSize = 1;
                m_sizingHeadingRow = 1;
                m_index = i;
                m_startSize = gi->m_topHdgHeights[static_cast<size_t>(i)];
                m_startPos = point.y;
                m_startTotal = gi->m_topHdgHeight;
                ::SetCursor(CursorOr(gi->m_NSResizeCursor, IDC_SIZENS));
                return;
            }
            break;
        }
        bottom -= gi->m_topHdgHeights[static_cast<size_t>(i)];
    }
    // Leaving every divider disarms sizing and restores the arrow once.
    if (m_canSize)
    {
        m_canSize = 0;
        ::SetCursor(CursorOr(gi->m_arrowCursor, IDC_ARROW));
    }
}

// DrawFocusRect inverts pixels, so drawing the same rectangle twice erases it: the old line is
// erased first, then the new one drawn, and {-1, 0, -1, 0} marks that none is showing. The line
// goes on the cell area window.
void CUGTopHdg::DrawTrackingLine(const RECT* rect)
{
    CUGGrid* area = m_ctrl->m_CUGGrid;
    if (!area || !area->m_hWnd)
        return;
    CClientDC dc(area);
    if (m_trackRect.left != -1 || m_trackRect.right != -1)
        dc.DrawFocusRect(&m_trackRect);
    if (rect)
    {
        m_trackRect = *rect;
        dc.DrawFocusRect(&m_trackRect);
    }
    else
    {
        m_trackRect = {-1, 0, -1, 0};
    }
}

void CUGTopHdg::DragTo(CPoint point)
{
    CUGGridInfo* gi = m_GI;
    if (m_sizingHeadingRow)
    {
        // Sizing a heading row changes that row and the heading total by the drag distance: a
        // start of 20 with total 40 dragged down 5 gives 25 and 45. OnTopHeadingResizing may
        // change the total, and any answer but 1 refuses.
        const int delta = point.y - m_startPos;
        const int oldHeight = gi->m_topHdgHeights[static_cast<size_t>(m_index)];
        const int oldTotal = gi->m_topHdgHeight;
        m_ctrl->SetTopHeadingRowHeight(-(m_index + 1), std::max(0, m_startSize + delta));
        int total = std::max(0, m_startTotal + delta);
        if (m_ctrl->OnTopHeadingResizing(&total) != 1)
        {
            // Refused: the row keeps its height as well as the heading its total.
            m_ctrl->SetTopHeadingRowHeight(-(m_index + 1), oldHeight);
            gi->m_topHdgHeight = oldTotal;
            return;
        }
        gi->m_topHdgHeight = total;
        m_ctrl->LayoutChildWindows();
        return;
    }
    // The divider stops at the column's left edge: width 0, never less.
    const int x = std::max(static_cast<int>(point.x), m_startPos - m_startSize);
    // With a start width of 80 at x 200, x cannot go below 120; a pointer at 150 gives width 30,
    // one at 100 gives 0.
    int width = m_startSize + x - m_startPos;
    // Each visible row's cell type, and then the grid, may adjust the width before it is set.
    WalkVisibleRows(
        m_ctrl, [&](int row) { m_ctrl->GetCellTypeOfCell(m_index, row)->OnColumnWidthDragging(m_index, row, &width); });
    m_ctrl->OnColumnResizing(m_index, &width);
    m_ctrl->SetColumnWidth(m_index, std::max(0, width));
    // In sizing mode 1 only the heading repaints and a line in the cell area marks the new edge;
    // EndSizing later invalidates the cells. In other modes everything repaints on each move.
    if (gi->m_userSizingMode == 1)
    {
        Refresh();
        const RECT line = {x - 1, 0, x + 1, gi->m_gridHeight};
        DrawTrackingLine(&line);
    }
    else
    {
        m_ctrl->RepaintAll();
    }
}

// Offers the final width to the cell type of each visible row and then to OnColumnResized; the
// column is set again only when one of them changed it.
void CUGTopHdg::TellWidthSet()
{
    int width = m_ctrl->ColumnWidth(m_index);
    const int before = width;
    WalkVisibleRows(m_ctrl,
                    [&](int row) { m_ctrl->GetCellTypeOfCell(m_index, row)->OnColumnWidthSet(m_index, row, &width); });
    m_ctrl->OnColumnResized(m_index, &width);
    if (width != before)
        m_ctrl->SetColumnWidth(m_index, std::max(0, width));
}

void CUGTopHdg::EndSizing()
{
    if (m_sizingHeadingRow)
    {
        int total = m_GI->m_topHdgHeight;
        m_ctrl->OnTopHeadingResized(&total);
    }
    else
    {
        TellWidthSet();
    }
    m_isSizing = 0;
    // The tracking line is erased and capture released before the layout, so nothing stays drawn
    // in the cell area.
    DrawTrackingLine(nullptr);
    if (GetCapture() == this)
        ::ReleaseCapture();
    if (m_ctrl->m_CUGGrid && m_ctrl->m_CUGGrid->m_hWnd)
        m_ctrl->m_CUGGrid->Invalidate(FALSE);
    m_ctrl->LayoutChildWindows();
}

void CUGTopHdg::OnMouseMove(UINT flags, CPoint point)
{
    if (!m_ctrl)
        return;
    if (m_isSizing)
    {
        DragTo(point);
        return;
    }
    // Moving a column needs the left button held, a drag started by ReportClick, swapping enabled
    // and the capture OnLButtonDown took.
    if ((flags & MK_LBUTTON) && m_dragSource >= 0 && m_GI->m_enableColSwapping && GetCapture() == this)
    {
        MoveColumnTo(point);
        return;
    }
    // A sizing mode of 0 or less disables sizing; hovering is skipped while a button is held, so a
    // drag passing over a divider does not arm it.
    if (m_GI->m_userSizingMode <= 0)
        m_canSize = 0;
    else if (!(flags & (MK_LBUTTON | MK_RBUTTON)))
        Hover(point);
}

// Hit-tests the point and reports the click to the heading cell's type, then to the grid, passing
// the cell type's result as the notification's last argument; a miss reports nothing.
void CUGTopHdg::ReportClick(CPoint point, UINT message)
{
    int column = -1;
    int row = -1;
    RECT rect = {};
    if (HitTest(point, &column, &row, &rect) != 0)
        return;
    // A pressed heading may start moving its column.
    if (message == WM_LBUTTONDOWN && m_GI->m_enableColSwapping && m_ctrl->OnColumnDragStart(column))
    {
        m_dragSource = column;
        m_dropPosition = -1;
    }
    m_ctrl->ReadCell(column, row, &m_cell);
    CUGCellType* type = CellTypeOf(&m_cell);
    switch (message)
    {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: {
        const int down = message == WM_LBUTTONDOWN;
        m_ctrl->OnColumnHeadingClick(column, row, down, &rect, &point, type->OnClick(column, row, down, &rect, &point));
        break;
    }
    case WM_LBUTTONDBLCLK:
        m_ctrl->OnColumnHeadingDoubleClick(column, row, &rect, &point, type->OnDoubleClick(column, row, &rect, &point));
        break;
    // The default branch covers the right-button messages; only the press opens the popup menu.
    default: {
        const int down = message == WM_RBUTTONDOWN;
        m_ctrl->OnColumnHeadingRightClick(column, row, down, &rect, &point,
                                          type->OnRightClick(column, row, down, &rect, &point));
        if (down && m_GI->m_enablePopupMenu)
        {
            POINT screen = point;
            ClientToScreen(&screen);
            m_ctrl->ShowPopupMenu(column, row, &screen, GRIDAREA_TOPHEADING);
        }
        break;
    }
    }
}

void CUGTopHdg::OnLButtonDown(UINT, CPoint point)
{
    if (!m_ctrl)
        return;
    // A press on an armed divider starts sizing and reports no click.
    if (m_canSize)
    {
        m_isSizing = 1;
        SetCapture();
        return;
    }
    FocusCells();
    ReportClick(point, WM_LBUTTONDOWN);
    // Capture is kept after a heading press so the release, and any column drag, reach this window
    // even outside it.
    SetCapture();
}

void CUGTopHdg::OnLButtonUp(UINT, CPoint point)
{
    if (!m_ctrl)
        return;
    if (m_isSizing)
    {
        EndSizing();
        return;
    }
    // A pending column move is finished before the release is reported.
    if (m_dragSource >= 0)
        DropColumn();
    ReportClick(point, WM_LBUTTONUP);
    if (GetCapture() == this)
        ::ReleaseCapture();
}

void CUGTopHdg::OnLButtonDblClk(UINT, CPoint point)
{
    if (!m_ctrl)
        return;
    if (m_canSize)
    {
        // Double-clicking a column divider calls AutoFitColumns on that one column when auto fit
        // is enabled. Hover runs again because the divider moved, m_index is restored because
        // Hover may pick another column or a heading row, and TellWidthSet then reports the width.
        if (!m_sizingHeadingRow && m_GI->m_enableColumnAutoFit)
        {
            const int column = m_index;
            m_ctrl->AutoFitColumns(column, column, 20, 1);
            Hover(point);
            m_index = column;
            TellWidthSet();
            m_ctrl->LayoutChildWindows();
        }
        m_isSizing = 0;
        return;
    }
    ReportClick(point, WM_LBUTTONDBLCLK);
}

void CUGTopHdg::OnRButtonDown(UINT, CPoint point)
{
    if (!m_ctrl)
        return;
    FocusCells();
    ReportClick(point, WM_RBUTTONDOWN);
}

void CUGTopHdg::OnRButtonUp(UINT, CPoint point)
{
    if (m_ctrl)
        ReportClick(point, WM_RBUTTONUP);
}

void CUGTopHdg::OnCaptureChanged(CWnd* wnd)
{
    // A lost capture (another window took it) ends a drag as a release would.
    if (wnd == this || !m_ctrl)
        return;
    if (m_isSizing)
        EndSizing();
    // A column drag ends without a move: the line is erased and the selected heading repainted
    // plain.
    if (m_dragSource >= 0)
    {
        DrawTrackingLine(nullptr);
        m_dragSource = -1;
        m_dropPosition = -1;
        Invalidate(FALSE);
    }
}

void CUGTopHdg::MoveColumnTo(CPoint point)
{
    CUGGridInfo* gi = m_GI;
    // Outside the grid width the view scrolls instead of tracking a drop position.
    if (point.x < 0 || point.x > gi->m_gridWidth)
    {
        ScrollWhileOutside(point);
        return;
    }
    int column = -1;
    int left = 0;
    int right = 0;
    WalkColumns(m_ctrl, gi->m_gridWidth, [&](int c, int x0, int x1) {
        if (point.x >= x0 && point.x < x1)
        {
            column = c;
            left = x0;
            right = x1;
            return true;
        }
        return false;
    });
    if (column < 0)
        return;
    // The drop position is an insertion index, and the right half of a column means after it: for
    // column 3 spanning 100 to 160, x 140 is past the middle 130, so the position is 4.
    int position = point.x >= (left + right) / 2 ? column + 1 : column;
    position = std::min(position, gi->m_numberCols);
    // Hovering the source column before any drop position exists does not start the move.
    if (column == m_dragSource && m_dropPosition < 0)
        return;
    const bool first = m_dropPosition < 0;
    m_dropPosition = position;
    if (first)
        Refresh();
    // The line stands at the drop position's left edge.
    int edge = position == column ? left : right;
    const RECT line = {edge - 1, 0, edge + 1, gi->m_gridHeight};
    DrawTrackingLine(&line);
}

void CUGTopHdg::ScrollWhileOutside(CPoint point)
{
    CUGGridInfo* gi = m_GI;
    DrawTrackingLine(nullptr);
    // 0 scrolls left and 1 right; the delay is at least 10 ms.
    const int direction = point.x < 0 ? 0 : 1;
    const DWORD delay = static_cast<DWORD>(std::max(10, gi->m_ballisticDelay));
    for (;;)
    {
        // Repeats only while the view moves, paced by the ballistic delay;
        // other messages are served while it waits.
        const int before = gi->m_leftCol;
        if (m_ctrl->ScrollLeftColumn(direction) != 0 || gi->m_leftCol == before)
            return;
        const DWORD start = ::GetTickCount();
        for (;;)
        {
            MSG msg;
            while (::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE))
            {
                // WM_QUIT is left queued and ends the scrolling.
                if (msg.message == WM_QUIT)
                    return;
                // A mouse move or release for this window ends the scrolling and stays queued, so
                // the normal handlers receive it.
                if (msg.hwnd == m_hWnd && (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP))
                    return;
                // Take exactly the message looked at, never one behind it.
                if (!::PeekMessageA(&msg, msg.hwnd, msg.message, msg.message, PM_REMOVE))
                    continue;
                ::TranslateMessage(&msg);
                ::DispatchMessageA(&msg);
            }
            // Dispatched messages may take the capture or end the drag, as OnCaptureChanged does;
            // either stops the scrolling.
            if (GetCapture() != this || m_dragSource < 0)
                return;
            const DWORD waited = ::GetTickCount() - start;
            if (waited >= delay)
                break;
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, delay - waited, QS_ALLINPUT);
        }
    }
}

void CUGTopHdg::DropColumn()
{
    const int source = m_dragSource;
    const int position = m_dropPosition;
    DrawTrackingLine(nullptr);
    // The drag state is cleared before any repaint, so the heading is no longer drawn selected.
    m_dragSource = -1;
    m_dropPosition = -1;
    if (position < 0)
    {
        Invalidate(FALSE);
        return;
    }
    // dropColumn is the index the column ends at once taken from its old slot: source 2 to
    // position 5 gives 4, and source 5 to position 2 gives 2.
    const int dropColumn = position > source ? position - 1 : position;
    if (m_ctrl->OnCanDropColumn(source, dropColumn))
    {
        // A refused move is not reported as done.
        if (m_ctrl->MoveColumn(source, position, 1) == 0)
            m_ctrl->OnColumnMoved(source, dropColumn);
    }
    // Repaints in every case, including when the grid refused the drop.
    m_ctrl->RepaintAll();
}
