/*
 * Handles the caret keys, Insert, Delete and Backspace for edit controls that mix fixed and
 * editable characters. For caret keys, the edit control's default handling runs first, and then
 * the derived class's virtual hooks put the caret back on an editable position. Delete and
 * Backspace move their range one character at a time until DeleteRange reports something deleted.
 * UpdateWindowText then rebuilds the text with the caret at the range start. Free helpers read key
 * state and the selection, and send EN_UPDATE and EN_CHANGE to the parent.
 */
#include "FixedTextEdit.h"

bool CFixedTextKeys::OnKeyDown(UINT key)
{
    const bool shift = EditKeyHeld(VK_SHIFT);
    int start = 0;
    int end = 0;
    switch (key)
    {
    case VK_HOME:
    case VK_END:
        // The edit control moves the caret first; with Shift held, the selection it extended is
        // left as it is.
        m_edit.Default();
        if (!shift)
        {
            // The selection is read after the default move, and only its end reaches
            // AfterHomeOrEnd.
            GetEditCaretRange(m_edit, start, end);
            AfterHomeOrEnd(key == VK_HOME, end);
        }
        return true;
    case VK_LEFT:
    case VK_UP:
        FollowCaret(false);
        return true;
    case VK_RIGHT:
    case VK_DOWN:
        FollowCaret(true);
        return true;
    case VK_INSERT:
        // The edit control would cut, copy and paste here past the fixed
        // text: they go through the control's own handlers instead.
        if (shift)
            m_edit.SendMessage(WM_PASTE);
        else if (EditKeyHeld(VK_CONTROL))
            m_edit.SendMessage(WM_COPY);
        else
            ToggleInsertMode();
        return true;
    case VK_DELETE:
        if (shift)
        {
            m_edit.SendMessage(WM_CUT);
            return true;
        }
        GetEditCaretRange(m_edit, start, end);
        // An empty selection deletes the one character after the caret, so caret 3 gives the range
        // [3, 4).
        if (start == end)
            ++end;
        // While nothing editable was deleted, the range slides one to the right over fixed text,
        // e.g. [3, 4) then [4, 5). At EditableEnd it gives up without rebuilding the text.
        while (!DeleteRange(start, end))
        {
            if (end >= EditableEnd())
                return true;
            ++start;
            ++end;
        }
        // start may have been moved back by DeleteRange when an earlier character had to go too.
        UpdateWindowText(start);
        return true;
    default:
        return false;
    }
}

void CFixedTextKeys::FollowCaret(bool forward)
{
    m_edit.Default();
    // With Shift held, the selection made by the default handling is kept and no caret correction
    // follows.
    if (EditKeyHeld(VK_SHIFT))
        return;
    int start = 0;
    int end = 0;
    GetEditCaretRange(m_edit, start, end);
    // Both directions place the caret from the selection's end.
    if (forward)
        SetCaret(end);
    else
        SetCaretBack(end);
}

void CFixedTextKeys::OnBackspace()
{
    int start = 0;
    int end = 0;
    GetEditCaretRange(m_edit, start, end);
    // With an empty selection, Backspace takes the character before the caret, so caret 5 gives
    // [4, 5); at caret 0 there is nothing before it.
    if (start == end)
    {
        if (start == 0)
            return;
        --start;
    }
    // The range slides left over fixed text one step at a time; reaching position 0 ends it
    // without rebuilding the text.
    while (!DeleteRange(start, end))
    {
        if (start == 0)
            return;
        --start;
        --end;
    }
    UpdateWindowText(start);
}

bool EditKeyHeld(int vk)
{
    // The high bit of GetKeyState is set while the key is down.
    return (::GetKeyState(vk) & 0x8000) != 0;
}

void GetEditCaretRange(const CEdit& edit, int& start, int& end)
{
    start = 0;
    end = 0;
    if (edit.m_hWnd)
        edit.GetSel(start, end);
}

bool NotifyEditParent(const CWnd& edit, UINT code)
{
    // Without a window or a parent, nothing is sent and the answer is false.
    HWND parent = edit.m_hWnd ? ::GetParent(edit.m_hWnd) : nullptr;
    if (!parent)
        return false;
    ::SendMessageA(parent, WM_COMMAND, MAKEWPARAM(edit.GetDlgCtrlID(), code), reinterpret_cast<LPARAM>(edit.m_hWnd));
    return true;
}

LRESULT SetOwnWindowText(CEdit& edit, bool tellChange)
{
    // Default lets the edit control set the text first, so the parent is notified after the
    // change. EN_UPDATE is always sent; EN_CHANGE is sent only when tellChange is set.
    const LRESULT result = edit.Default();
    NotifyEditParent(edit, EN_UPDATE);
    if (tellChange)
        NotifyEditParent(edit, EN_CHANGE);
    return result;
}
