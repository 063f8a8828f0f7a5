/*
 * Runs the corner button that sits between the two headings. It paints itself as cell (-1,-1) and
 * passes its clicks to the grid's corner notifications. It also lets the user drag its right edge
 * to resize the side heading, or its bottom edge to resize the top heading. A mouse move over the
 * last 4 pixels of an edge sets m_canSize and m_sizingTopHeading. A left press then starts sizing
 * and captures the mouse. Moves while sizing set the heading size from the pointer, and the
 * release ends sizing and reports the final size.
 */
#include <algorithm>

#include "UGCtrl.h"

BEGIN_MESSAGE_MAP(CUGCnrBtn, CUGSectionWnd)
    ON_WM_PAINT()
    ON_WM_SETCURSOR()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
END_MESSAGE_MAP()

CUGCnrBtn::CUGCnrBtn() : CUGSectionWnd(GRIDAREA_CORNER)
{
}

// The corner holds no cell: both outputs become -1 and 0 is answered.
int CUGCnrBtn::CellUnderPoint(POINT, int* column, int* row)
{
    *column = -1;
    *row = -1;
    return 0;
}

void CUGCnrBtn::Refresh()
{
    if (m_hWnd)
        Invalidate(FALSE);
}

void CUGCnrBtn::OnPaint()
{
    CPaintDC dc(this);
    // Nothing is drawn until the sheet's painting is on; the CPaintDC still validates the update
    // region.
    if (!m_ctrl || !m_GI || !m_GI->m_paintMode)
        return;
    m_ctrl->OnPrepareSectionDC(&dc, nullptr, GRIDAREA_CORNER);
    CUGCell cell;
    m_ctrl->ReadCell(-1, -1, &cell);
    CFont* oldFont = m_GI->m_defFont ? dc.SelectObject(m_GI->m_defFont) : nullptr;
    RECT client;
    GetClientRect(&client);
    // The whole client area is drawn as cell (-1,-1), neither selected nor current.
    CellTypeOf(&cell)->OnDrawCell(&dc, &client, -1, -1, &cell, 0, 0);
    if (oldFont)
        dc.SelectObject(oldFont);
}

BOOL CUGCnrBtn::OnSetCursor(CWnd*, UINT, UINT)
{
    // Ready to size the top heading or else the side heading.
    ::SetCursor(SizingCursor(m_canSize, m_sizingTopHeading));
    return TRUE;
}

void CUGCnrBtn::OnMouseMove(UINT flags, CPoint point)
{
    if (!m_ctrl)
        return;
    if (m_isSizing)
    {
        if (m_sizingTopHeading)
        {
            // The corner starts at the grid's top-left, so the pointer's y is the new total
            // heading height. A drag above the top gives 0, and the program's hook may change the
            // value, which is clamped again.
            int height = std::max(0, static_cast<int>(point.y));
            m_ctrl->OnTopHeadingResizing(&height);
            m_ctrl->SetTopHeadingHeight(std::max(0, height));
        }
        else
        {
            int width = std::max(0, static_cast<int>(point.x));
            m_ctrl->OnSideHeadingResizing(&width);
            m_ctrl->SetSideHeadingWidth(std::max(0, width));
        }
        // The other children move to match the new heading size.
        m_ctrl->LayoutChildWindows();
        return;
    }
    // With user sizing off, a size flag left from an earlier move is dropped.
    if (m_GI->m_userSizingMode <= 0)
        m_canSize = 0;
    if ((flags & (MK_LBUTTON | MK_RBUTTON)) || m_GI->m_userSizingMode <= 0)
        return;
    RECT client;
    GetClientRect(&client);
    m_canSize = 0;
    m_sizingTopHeading = 0;
    // The side heading is tested first, so the bottom-right pixels resize it. Example: with
    // client.right 40, x from 37 to 39 qualifies.
    if (point.x > client.right - 4 && m_ctrl->OnCanResizeSideHeading())
    {
        m_canSize = 1;
        ::SetCursor(CursorOr(m_GI->m_WEResizeCursor, IDC_SIZEWE));
    }
    else if (point.y > client.bottom - 4 && m_ctrl->OnCanResizeTopHeading())
    {
        m_canSize = 1;
        m_sizingTopHeading = 1;
        ::SetCursor(CursorOr(m_GI->m_NSResizeCursor, IDC_SIZENS));
    }
}

void CUGCnrBtn::OnLButtonDown(UINT, CPoint point)
{
    if (!m_ctrl)
        return;
    FocusCells();
    if (m_canSize)
    {
        m_isSizing = 1;
        SetCapture();
    }
    RECT client;
    GetClientRect(&client);
    // The last argument tells whether this press began a resize.
    m_ctrl->OnCornerClick(1, &client, &point, m_isSizing);
}

void CUGCnrBtn::OnLButtonUp(UINT, CPoint point)
{
    if (!m_ctrl)
        return;
    // This is kept before the flag is reset, so the notification below can report that a resize
    // ended here.
    const int ended = m_isSizing;
    if (m_isSizing)
    {
        m_isSizing = 0;
        if (GetCapture() == this)
            ::ReleaseCapture();
        if (m_sizingTopHeading)
        {
            // The final size is read back from the sheet, where the moves stored it.
            int height = m_GI->m_topHdgHeight;
            m_ctrl->OnTopHeadingResized(&height);
        }
        else
        {
            int width = m_GI->m_sideHdgWidth;
            m_ctrl->OnSideHeadingResized(&width);
        }
    }
    RECT client;
    GetClientRect(&client);
    m_ctrl->OnCornerClick(0, &client, &point, ended);
}

void CUGCnrBtn::OnLButtonDblClk(UINT, CPoint point)
{
    if (!m_ctrl)
        return;
    RECT client;
    GetClientRect(&client);
    m_ctrl->OnCornerDoubleClick(&client, &point, 0);
}

void CUGCnrBtn::OnRButtonDown(UINT, CPoint point)
{
    if (!m_ctrl)
        return;
    RECT client;
    GetClientRect(&client);
    m_ctrl->OnCornerRightClick(1, &client, &point, 0);
    if (m_GI->m_enablePopupMenu)
    {
        // ShowPopupMenu takes screen coordinates.
        POINT screen = point;
        ClientToScreen(&screen);
        m_ctrl->ShowPopupMenu(-1, -1, &screen, GRIDAREA_CORNER);
    }
}

void CUGCnrBtn::OnRButtonUp(UINT, CPoint point)
{
    if (!m_ctrl)
        return;
    RECT client;
    GetClientRect(&client);
    m_ctrl->OnCornerRightClick(0, &client, &point, 0);
}
