#include "UGEditBase.h"

#include "UGCtrl.h"

namespace
{
const RECT kEmpty = {0, 0, 0, 0};

// Posted to an editor whose end was refused, so that it takes the focus
// back after the focus change that ended it, not inside it.
UINT RefocusMessage()
{
    static const UINT message = ::RegisterWindowMessageA("UGEditRefocus");
    return message;
}

bool KeyHeld(int vk)
{
    return (::GetKeyState(vk) & 0x8000) != 0;
}
} // namespace

CUGEditBase::CUGEditBase()
{
    m_brush.CreateStockObject(NULL_BRUSH);
}

BOOL CUGEditBase::CreateChild(CWnd* parent, UINT id)
{
    return CEdit::Create(WS_CHILD | ES_MULTILINE | ES_AUTOVSCROLL, kEmpty, parent, id);
}

// An editor a program made without naming its grid belongs to the grid it
// sits in, directly or through the section window it edits over.
void CUGEditBase::FindGrid()
{
    for (HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr; parent && !m_ctrl; parent = ::GetParent(parent))
        m_ctrl = dynamic_cast<CUGCtrl*>(CWnd::FromHandlePermanent(parent));
}

int CUGEditBase::EditColumn() const
{
    return m_ctrl ? m_ctrl->m_editColumn : 0;
}

int CUGEditBase::EditRow() const
{
    return m_ctrl ? m_ctrl->m_editRow : 0;
}

void CUGEditBase::FocusToGrid()
{
    if (m_ctrl && m_ctrl->m_hWnd)
        ::SetFocus(m_ctrl->m_hWnd);
}

// The edited cell's position, not the current cell: a heading edit leaves
// the current cell where it was.
bool CUGEditBase::CheckCharWithGrid(UINT& ch)
{
    if (!m_ctrl)
        return true;
    const int column = EditColumn();
    const int row = EditRow();
    CUGGridInfo* gi = m_ctrl->m_GI;
    CUGDataSource* source = gi->m_defDataSource;
    if (column >= 0 && column < gi->m_numberCols && gi->m_colInfo[static_cast<size_t>(column)].dataSource)
        source = gi->m_colInfo[static_cast<size_t>(column)].dataSource;
    unsigned int value = ch;
    if (source && !source->OnEditCharCheck(column, row, this, &value))
        return false;
    ch = value;
    if (!m_ctrl->OnEditCharCheck(column, row, this, &ch))
        return false;
    return true;
}

LRESULT CUGEditBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == RefocusMessage())
    {
        Refocus();
        return 0;
    }
    switch (message)
    {
    case WM_CREATE:
        FindGrid();
        return CEdit::WindowProc(message, wParam, lParam);
    case WM_SETFOCUS: {
        FindGrid();
        const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
        OnEditorFocusGained();
        m_lastKey = 0;
        m_cancel = 0;
        m_continueFlag = 0;
        SendMessage(EM_SETSEL, static_cast<WPARAM>(GetWindowTextLength()), 0);
        SendMessage(EM_SCROLLCARET);
        if (m_ctrl && m_ctrl->m_editCell.GetReadOnlyFlag())
            SendMessage(EM_SETREADONLY, TRUE);
        return result;
    }
    case WM_KILLFOCUS: {
        SendMessage(EM_SETREADONLY, FALSE);
        const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
        OnEditorFocusLost();
        if (!m_ending)
            EndOfEdit(reinterpret_cast<HWND>(wParam));
        return result;
    }
    case WM_MOUSEACTIVATE:
        return MA_ACTIVATE;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
        m_lastKey = static_cast<int>(wParam);
        return OnKeyDownMessage(wParam, lParam);
    case WM_CHAR: {
        m_lastKey = static_cast<int>(wParam);
        if (wParam == VK_TAB || wParam == VK_RETURN || wParam == VK_ESCAPE)
            return 0;
        UINT ch = static_cast<UINT>(wParam);
        if (!InsertingItself())
        {
            if (!CheckCharWithGrid(ch) || !AcceptTypedChar(ch))
                return 0;
        }
        return CEdit::WindowProc(message, ch, lParam);
    }
    default:
        return CEdit::WindowProc(message, wParam, lParam);
    }
}

LRESULT CUGEditBase::OnKeyDownMessage(WPARAM key, LPARAM lParam)
{
    const int column = EditColumn();
    const int row = EditRow();
    auto moveTo = [&](int newColumn, int newRow) {
        m_newCol = newColumn;
        m_newRow = newRow;
        m_continueFlag = 1;
        FocusToGrid();
        return static_cast<LRESULT>(0);
    };
    switch (key)
    {
    case VK_TAB:
        return moveTo(KeyHeld(VK_SHIFT) ? column - 1 : column + 1, row);
    case VK_RETURN:
        // Ctrl+Enter in a multi-line cell leaves the line feed to be typed.
        if (KeyHeld(VK_CONTROL) && m_ctrl && (m_ctrl->m_editCell.GetCellTypeStyle() & 2))
            return 0;
        return moveTo(column, row + 1);
    case VK_DOWN:
        return moveTo(column, row + 1);
    case VK_UP:
        return moveTo(column, row - 1);
    case VK_ESCAPE:
        m_cancel = 1;
        m_continueFlag = 0;
        FocusToGrid();
        return 0;
    case VK_LEFT: {
        int start = 0;
        int end = 0;
        GetSel(start, end);
        if (start == end && start == 0)
            return moveTo(column - 1, row);
        break;
    }
    case VK_RIGHT: {
        int start = 0;
        int end = 0;
        GetSel(start, end);
        const int length = GetWindowTextLength();
        if ((start == end && end == length) || (start == 0 && end == length))
            return moveTo(column + 1, row);
        break;
    }
    case VK_DELETE: {
        UINT ch = 127;
        if (!CheckCharWithGrid(ch))
            return 0;
        break;
    }
    default:
        break;
    }
    return CEdit::WindowProc(WM_KEYDOWN, key, lParam);
}

void CUGEditBase::EndOfEdit(HWND newFocus)
{
    if (!m_ctrl)
        return;
    m_ending = true;
    HWND grid = m_ctrl->m_hWnd;
    if (m_ctrl->GetCancelEditOnFocusLoss() && (!newFocus || (newFocus != grid && !::IsChild(grid, newFocus))))
        m_cancel = 1;
    if (newFocus != grid)
        m_ctrl->OnCellAreaFocusLost(1, CWnd::FromHandle(newFocus));
    else if (m_ctrl->m_CUGGrid && m_ctrl->m_CUGGrid->m_hWnd)
        ::SetFocus(m_ctrl->m_CUGGrid->m_hWnd);

    CString text;
    GetWindowText(text);
    if (!m_ctrl->EndEdit(text, m_cancel, m_continueFlag, m_newCol, m_newRow))
    {
        // The grid keeps the edit: back to the cell, and the focus back once
        // this focus change is over.
        m_ctrl->GotoCell(EditColumn(), EditRow());
        SetCapture();
        ::ReleaseCapture();
        PostMessage(RefocusMessage());
    }
    m_ending = false;
}

void CUGEditBase::Refocus()
{
    // Only an edit still under way in this editor takes the focus back.
    if (!m_ctrl || !m_ctrl->m_editInProgress || m_ctrl->m_editCtrl != this || !IsWindowVisible())
        return;
    // Another editor that refused to end as well keeps the focus; taking it
    // would make the two hand the focus back and forth for ever.
    HWND focus = ::GetFocus();
    if (focus == m_hWnd)
        return;
    if (focus && dynamic_cast<CUGEditBase*>(CWnd::FromHandlePermanent(focus)))
        return;
    SetFocus();
}
