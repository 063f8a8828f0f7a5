/*
 * Passes OLE drag-and-drop on the grid to the grid's own handlers. Entering passes only the data
 * object, while dragging over and dropping also pass the cell under the cursor, or -1, -1 when the
 * cursor is over no cell. An accepted drop that carries CF_TEXT pastes the text at the drop cell.
 * Near a client edge, drag scrolling shifts the grid by one column or row.
 */
#include "UGDropTarget.h"

#include "UGCtrl.h"
#include "UGGlobalText.h"

void CUGDropTarget::CellAt(CPoint point, int* column, int* row) const
{
    // A point over no cell names none: never a stale or made-up cell.
    if (m_ctrl->CellFromPoint(point.x, point.y, column, row) != 0)
    {
        *column = -1;
        *row = -1;
    }
}

DROPEFFECT CUGDropTarget::OnDragEnter(CWnd*, COleDataObject* pDataObject, DWORD, CPoint)
{
    return m_ctrl ? static_cast<DROPEFFECT>(m_ctrl->OnOleDragEnter(pDataObject)) : DROPEFFECT_NONE;
}

DROPEFFECT CUGDropTarget::OnDragOver(CWnd*, COleDataObject* pDataObject, DWORD, CPoint point)
{
    if (!m_ctrl)
        return DROPEFFECT_NONE;
    int column = -1, row = -1;
    CellAt(point, &column, &row);
    return static_cast<DROPEFFECT>(m_ctrl->OnOleDragOver(pDataObject, column, row));
}

BOOL CUGDropTarget::OnDrop(CWnd*, COleDataObject* pDataObject, DROPEFFECT, CPoint point)
{
    if (!m_ctrl)
        return FALSE;
    int column = -1, row = -1;
    CellAt(point, &column, &row);
    // Zero from the grid refuses the drop; any other answer is passed back unchanged.
    const int answer = m_ctrl->OnOleDrop(pDataObject, column, row);
    if (!answer)
        return FALSE;
    // Without text there is nothing to paste, and nothing moves.
    HGLOBAL data = pDataObject ? pDataObject->GetGlobalData(CF_TEXT) : nullptr;
    if (!data)
        return answer;
    CString text;
    // The handle from GetGlobalData is the caller's copy, and it is freed below whether or not
    // reading succeeds.
    if (UGReadGlobalText(data, &text))
    {
        // When the drop is off every cell, the text goes to the cell that is already current.
        if (column >= 0 && row >= 0)
            m_ctrl->GotoCell(column, row);
        m_ctrl->PasteText(text);
    }
    ::GlobalFree(data);
    return answer;
}

DROPEFFECT CUGDropTarget::OnDragScroll(CWnd* pWnd, DWORD, CPoint point)
{
    if (!m_ctrl || !pWnd)
        return DROPEFFECT_NONE;
    RECT client = {};
    pWnd->GetClientRect(&client);
    const int w = client.right - client.left, h = client.bottom - client.top;
    CUGGridInfo* gi = m_ctrl->m_GI;
    // Each band is 10 pixels wide: with w = 300, x from 0 to 9 scrolls left and x from 291 to 299
    // scrolls right. In a corner, only the horizontal scroll happens.
    if (point.x <= 9)
        m_ctrl->SetLeftColumn(gi->m_leftCol - 1);
    else if (point.x > w - 10)
        m_ctrl->SetLeftColumn(gi->m_leftCol + 1);
    else if (point.y <= 9)
        m_ctrl->SetTopRow(gi->m_topRow - 1);
    else if (point.y > h - 10)
        m_ctrl->SetTopRow(gi->m_topRow + 1);
    return DROPEFFECT_NONE;
}

// ------------------------------------------------------------ the grid's --

int CUGCtrl::EnableDropTarget(int flag)
{
    if (!m_dropTarget)
        m_dropTarget = std::make_shared<CUGDropTarget>(this);
    // Revoking first keeps a second call from registering twice, and lets flag 0 simply switch
    // dropping off. A result of 1 means Register failed.
    m_dropTarget->Revoke();
    if (flag && m_CUGGrid && m_CUGGrid->GetSafeHwnd())
        return m_dropTarget->Register(m_CUGGrid) ? 0 : 1;
    return 0;
}
