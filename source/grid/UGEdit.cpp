/*
 * A grid cell editor that grows with its text. On gaining the focus it selects all its text and
 * decides whether to grow, from its auto-size setting and from whether the edited cell's type
 * allows overflow. Each EN_UPDATE reflected back to it calls AutoGrow. AutoGrow measures the text
 * and widens or lengthens the window up to the edge of the cell the text reaches, and never
 * shrinks it.
 */
#include <algorithm>

#include "UGCtrl.h"
#include "UGEditBase.h"

namespace
{
const RECT kEmpty = {0, 0, 0, 0};
} // namespace

BOOL CUGEdit::CreateChild(CWnd* parent, UINT id)
{
    return CEdit::Create(WS_CHILD | ES_MULTILINE | ES_AUTOVSCROLL, kEmpty, parent, id);
}

int CUGEdit::SetAutoSize(int flag)
{
    const int previous = m_autoSize;
    m_autoSize = flag ? 1 : 0;
    return previous;
}

BOOL CUGEdit::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE && msg->hwnd == m_hWnd)
    {
        // Escape ends the edit as a cancel with no move; taking the focus away starts the base's
        // end of edit.
        m_cancel = 1;
        m_continueFlag = 0;
        FocusToGrid();
        return TRUE;
    }
    return CUGEditBase::PreTranslateMessage(msg);
}

LRESULT CUGEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETCURSOR)
    {
        ::SetCursor(::LoadCursor(nullptr, IDC_IBEAM));
        // Returning 1 keeps the default handling from replacing the I-beam cursor.
        return 1;
    }
    return CUGEditBase::WindowProc(message, wParam, lParam);
}

BOOL CUGEdit::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_COMMAND && HIWORD(wParam) == EN_UPDATE)
    {
        AutoGrow();
        // FALSE lets the parent still receive the notification.
        return FALSE;
    }
    return CUGEditBase::OnChildNotify(message, wParam, lParam, result);
}

void CUGEdit::OnEditorFocusGained()
{
    m_autoGrow = m_autoSize;
    if (m_ctrl)
    {
        CUGCellType* type = m_ctrl->GetCellTypeAt(m_ctrl->m_editCell.GetCellTypeIndex());
        if (type && !type->CanOverflow(&m_ctrl->m_editCell))
            m_autoGrow = 0;
    }
    AutoGrow();
    m_cancel = 0;
    m_continueFlag = 0;
    SetSel(0, -1);
    SendMessage(EM_SCROLLCARET);
}

void CUGEdit::AutoGrow()
{
    if (!m_autoGrow || !m_ctrl || !m_ctrl->m_GI->m_enableCellOverLap || !m_hWnd)
        return;
    CWnd* area = GetParent();
    if (!area)
        return;
    RECT client;
    area->GetClientRect(&client);
    RECT editor;
    GetWindowRect(&editor);
    area->ScreenToClient(&editor);

    CString text;
    GetWindowText(text);
    // The extra characters make the measured box run past the typed text, so the editor grows
    // before the text reaches its edge.
    text += " X X";
    RECT measured = {editor.left + 2, editor.top, client.right, client.bottom};
    {
        CClientDC dc(this);
        CFont* font = GetFont();
        CFont* old = font ? dc.SelectObject(font) : nullptr;
        dc.DrawText(text, &measured, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        if (old)
            dc.SelectObject(old);
    }
    measured.bottom = std::min(measured.bottom, client.bottom - 1);

    RECT grown = editor;
    if (measured.right > editor.right)
    {
        int column = 0;
        int row = 0;
        RECT cell = {};
        grown.right = client.right;
        // The cell just past the measured right edge, on the editor's top line, sets the new right
        // edge; when that point is over no cell, the client edge does.
        if (m_ctrl->CellFromPointWithRect(measured.right + 1, editor.top + 1, &column, &row, &cell) == 0)
            grown.right = std::min(cell.right, client.right);
        grown.right -= 1;
    }
    if (measured.bottom > editor.bottom)
    {
        int column = 0;
        int row = 0;
        RECT cell = {};
        grown.bottom = client.bottom;
        if (m_ctrl->CellFromPointWithRect(editor.left + 1, measured.bottom + 1, &column, &row, &cell) == 0)
            grown.bottom = cell.bottom;
        grown.bottom = std::min(grown.bottom - 1, client.bottom - 1);
        // Growing downwards also widens the editor to the client's right edge.
        grown.right = client.right;
    }
    // Never shrinks, and the top-left corner stays.
    grown.right = std::max(grown.right, editor.right);
    grown.bottom = std::max(grown.bottom, editor.bottom);
    if (grown.right == editor.right && grown.bottom == editor.bottom)
        return;
    MoveWindow(&grown, TRUE);
    // Marks the grown area valid in the parent so that the parent does not repaint it.
    area->ValidateRect(&grown);
}
