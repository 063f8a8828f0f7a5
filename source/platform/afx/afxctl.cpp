// The standard controls and menus.
#include "afxwin.h"

#include <vector>

#include "afximpl.h"

namespace
{
// Undoes what the setup lambda in FromHandle sets, clearing both the handle and the no-delete flag
// so the wrapper is left holding no menu.
void ReleaseMenu(CMenu* p)
{
    p->m_hMenu = nullptr;
    p->m_bNoDelete = false;
}
} // namespace

BOOL CButton::Create(const char* lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("BUTTON", lpszCaption, dwStyle, rect, pParentWnd, nID);
}

void CButton::DrawItem(LPDRAWITEMSTRUCT)
{
}

// Only WM_DRAWITEM is taken here. Its lParam is the DRAWITEMSTRUCT, and TRUE goes into *pResult
// (when one is given) to answer that the item was drawn. Every other message falls through to
// CWnd.
BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message != WM_DRAWITEM)
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (pResult)
        *pResult = TRUE;
    return TRUE;
}

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("EDIT", nullptr, dwStyle, rect, pParentWnd, nID);
}

// EM_GETSEL writes the start and end into the two DWORDs passed by address. Unlike the packed
// DWORD overload, this form is not cut to 16-bit positions.
void CEdit::GetSel(int& nStartChar, int& nEndChar) const
{
    DWORD start = 0, end = 0;
    ::SendMessageA(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    nStartChar = static_cast<int>(start);
    nEndChar = static_cast<int>(end);
}

// Start goes in wParam and end in lParam, so (0, -1) selects all the text. The caret scroll is
// sent only after the selection is set, so that it brings the new caret into view.
void CEdit::SetSel(int nStartChar, int nEndChar, BOOL bNoScroll)
{
    ::SendMessageA(m_hWnd, EM_SETSEL, static_cast<WPARAM>(nStartChar), static_cast<LPARAM>(nEndChar));
    if (!bNoScroll)
        ::SendMessageA(m_hWnd, EM_SCROLLCARET, 0, 0);
}

BOOL CStatic::Create(const char* lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("STATIC", lpszText, dwStyle, rect, pParentWnd, nID);
}

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("COMBOBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}

// Asks for the length first and sizes the buffer one larger for the terminator. For "abc", length
// 3 gives a buffer of 4 and n is 3. CB_ERR at either step (a bad index) leaves rString empty.
void CComboBox::GetLBText(int nIndex, CString& rString) const
{
    const int length = GetLBTextLen(nIndex);
    if (length == CB_ERR)
    {
        rString.Empty();
        return;
    }
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    const int n = GetLBText(nIndex, buffer.data());
    rString = n == CB_ERR ? CString() : CString(buffer.data(), n);
}

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("LISTBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}

// Works like CComboBox::GetLBText. An LB_ERR length or copy (an index out of range) leaves rString
// empty.
void CListBox::GetText(int nIndex, CString& rString) const
{
    const int length = GetTextLen(nIndex);
    if (length == LB_ERR)
    {
        rString.Empty();
        return;
    }
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    const int n = GetText(nIndex, buffer.data());
    rString = n == LB_ERR ? CString() : CString(buffer.data(), n);
}

// The point goes as two 16-bit client coordinates. The answer is split into the index (low word)
// and the outside flag (high word), so 0x00010003 gives item 3 with bOutside TRUE.
UINT CListBox::ItemFromPoint(CPoint pt, BOOL& bOutside) const
{
    const DWORD answer = static_cast<DWORD>(SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y)));
    bOutside = HIWORD(answer) != 0;
    return LOWORD(answer);
}

BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("SCROLLBAR", nullptr, dwStyle, rect, pParentWnd, nID);
}

// Sets cbSize itself, so callers fill only fMask and the values. The system call's result is not
// passed on, and the method answers TRUE.
BOOL CScrollBar::SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw)
{
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    ::SetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo, bRedraw);
    return TRUE;
}

// cbSize and fMask are overwritten here, fMask from nMask (SIF_ALL by default), so whatever the
// caller put in them is ignored.
BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask)
{
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    lpScrollInfo->fMask = nMask;
    return ::GetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo);
}

// One map for the whole process, keyed by handle. A null handle returns null without touching it.
// The lambda marks the wrapper no-delete, so DestroyMenu on it only detaches and the menu's real
// owner keeps it.
CMenu* CMenu::FromHandle(HMENU hMenu)
{
    static afximpl::TempMap<CMenu, HMENU, ReleaseMenu> map;
    if (!hMenu)
        return nullptr;
    return map.Get(hMenu, [](CMenu* p, HMENU h) {
        p->m_hMenu = h;
        p->m_bNoDelete = true;
    });
}

// Refuses a null handle and a wrapper already holding a menu. m_bNoDelete is left as it was.
BOOL CMenu::Attach(HMENU hMenu)
{
    if (!hMenu || m_hMenu)
        return FALSE;
    m_hMenu = hMenu;
    return TRUE;
}

// Clears the no-delete flag too, so a menu attached to this wrapper later is owned and destroyed
// by it.
HMENU CMenu::Detach()
{
    HMENU hMenu = m_hMenu;
    m_hMenu = nullptr;
    m_bNoDelete = false;
    return hMenu;
}

// A failed load gives a null handle, which Attach refuses, so the answer is FALSE.
BOOL CMenu::LoadMenu(UINT nIDResource)
{
    return Attach(::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDResource)));
}

// The flag is read before Detach, because Detach clears it. A temporary wrapper's menu survives
// and TRUE is returned. Either way the wrapper ends empty, so a later call, as from the
// destructor, answers FALSE.
BOOL CMenu::DestroyMenu()
{
    if (!m_hMenu)
        return FALSE;
    const bool keep = m_bNoDelete;
    HMENU hMenu = Detach();
    return keep ? TRUE : ::DestroyMenu(hMenu);
}

// The owning window comes from pWnd through AfxGetSafeHwnd; the reserved argument is 0.
BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect)
{
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, AfxGetSafeHwnd(pWnd), lpRect);
}
