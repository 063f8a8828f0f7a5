// Tooltips of the framework's windows and the help requests of the module.
//
// One tooltip control serves every window of a thread. A window with
// tooltips on hands it its mouse messages from the window procedure (so it
// works under any message loop, the host's included): the window's
// OnToolHitTest names the tool under the pointer; when that changes, the
// last tool goes and the new one is added; the message is then relayed, and
// the control shows and hides the tip by itself.
#include "afxwin.h"

#include <commctrl.h>

namespace
{
AFX_WINHELP_HOOK g_winHelpHook = nullptr;

struct ToolTipState
{
    HWND tip = nullptr;
    HWND lastWnd = nullptr;
    INT_PTR lastHit = -1;
    TTTOOLINFOA lastInfo = {};
};
thread_local ToolTipState t_tips;

bool IsMouseMessage(UINT message)
{
    switch (message)
    {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        return true;
    default:
        return false;
    }
}

HWND TipControl(HWND owner)
{
    if (t_tips.tip && ::IsWindow(t_tips.tip))
        return t_tips.tip;
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&icc);
    // Owned by the top-level window, so it goes with it; made again when
    // needed after that.
    t_tips.tip = ::CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                                   AfxGetInstanceHandle(), nullptr);
    t_tips.lastWnd = nullptr;
    t_tips.lastHit = -1;
    return t_tips.tip;
}

// Removes the tool of the last hit test from the control.
void DropLastTool()
{
    if (t_tips.lastHit != -1 && t_tips.tip && ::IsWindow(t_tips.tip))
    {
        ::SendMessageA(t_tips.tip, TTM_POP, 0, 0);
        ::SendMessageA(t_tips.tip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&t_tips.lastInfo));
    }
    t_tips.lastHit = -1;
    t_tips.lastWnd = nullptr;
}
} // namespace

AFX_WINHELP_HOOK AfxSetWinHelpHook(AFX_WINHELP_HOOK hook)
{
    AFX_WINHELP_HOOK previous = g_winHelpHook;
    g_winHelpHook = hook;
    return previous;
}

void CWnd::WinHelp(DWORD_PTR dwData, UINT nCmd)
{
    if (g_winHelpHook)
    {
        g_winHelpHook(m_hWnd, nullptr, nCmd, dwData);
        return;
    }
    ::WinHelpA(m_hWnd, nullptr, nCmd, dwData);
}

BOOL CWnd::EnableToolTips(BOOL bEnable)
{
    if (!bEnable)
    {
        if (t_tips.lastWnd == m_hWnd && m_hWnd)
            DropLastTool();
        m_bToolTips = FALSE;
        return TRUE;
    }
    HWND owner = m_hWnd ? ::GetAncestor(m_hWnd, GA_ROOT) : nullptr;
    if (!TipControl(owner))
        return FALSE;
    m_bToolTips = TRUE;
    return TRUE;
}

void CWnd::CancelToolTips(BOOL)
{
    if (t_tips.tip && ::IsWindow(t_tips.tip))
        ::SendMessageA(t_tips.tip, TTM_POP, 0, 0);
    DropLastTool();
}

INT_PTR CWnd::OnToolHitTest(CPoint, tagTOOLINFOA*) const
{
    return -1;
}

void CWnd::FilterToolTipMessage(MSG* pMsg)
{
    if (pMsg->message == WM_DESTROY)
    {
        if (t_tips.lastWnd == m_hWnd)
            DropLastTool();
        return;
    }
    if (!IsMouseMessage(pMsg->message))
        return;
    HWND tip = TipControl(::GetAncestor(m_hWnd, GA_ROOT));
    if (!tip)
        return;

    TTTOOLINFOA ti = {};
    ti.cbSize = TTTOOLINFOA_V2_SIZE;
    const CPoint point(static_cast<short>(LOWORD(pMsg->lParam)), static_cast<short>(HIWORD(pMsg->lParam)));
    const INT_PTR hit = OnToolHitTest(point, &ti);
    if (hit != t_tips.lastHit || m_hWnd != t_tips.lastWnd)
    {
        DropLastTool();
        if (hit == -1)
            return;
        if (!ti.hwnd)
            ti.hwnd = m_hWnd;
        if (!::SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti)))
            return;
        ::SendMessageA(tip, TTM_ACTIVATE, TRUE, 0);
        t_tips.lastInfo = ti;
        t_tips.lastInfo.lpszText = nullptr; // the control keeps its own copy
        t_tips.lastHit = hit;
        t_tips.lastWnd = m_hWnd;
    }
    if (hit == -1)
        return;
    MSG relay = *pMsg;
    relay.hwnd = m_hWnd;
    ::GetCursorPos(&relay.pt);
    ::SendMessageA(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relay));
}
