/*
 * Tracks whether the pointer is over an owner window or over other windows that forward their
 * messages to it, by asking the system for a leave notice on whichever window last saw a move.
 * OnMouseMove sets the hovering state on the first move and moves the leave request when the
 * pointer passes to another forwarded window. OnMouseLeave clears the state only for the tracked
 * window. Each state change repaints or reframes the owner as the Attach options ask.
 */
#include "HoverTracker.h"

namespace
{
void RequestLeave(HWND hWnd, DWORD flags)
{
    TRACKMOUSEEVENT tme = {};
    tme.cbSize = sizeof(tme);
    tme.dwFlags = flags;
    tme.hwndTrack = hWnd;
    tme.dwHoverTime = 0;
    ::TrackMouseEvent(&tme);
}
} // namespace

void CHoverTracker::Attach(HWND hOwner, UINT options)
{
    m_hOwner = hOwner;
    m_options = options;
}

void CHoverTracker::OwnerChanged() const
{
    if (!m_hOwner)
        return;
    if (m_options & HOVER_INVALIDATE)
        ::InvalidateRect(m_hOwner, nullptr, FALSE);
    if (m_options & HOVER_FRAMECHANGED)
        ::SetWindowPos(m_hOwner, nullptr, 0, 0, 0, 0,
                       SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CHoverTracker::OnMouseMove(HWND hWnd)
{
    if (!hWnd)
        hWnd = m_hOwner;
    if (!m_hovering)
    {
        m_hovering = TRUE;
        OwnerChanged();
        RequestLeave(hWnd, TME_LEAVE);
        m_hTracked = hWnd;
        return TRUE;
    }
    // A repeat move over the tracked window needs no new request, because its leave notice is
    // still pending.
    if (hWnd == m_hTracked)
        return FALSE;
    // Another window of the same owner: move the tracking there; the look stays.
    RequestLeave(m_hTracked, TME_CANCEL);
    RequestLeave(hWnd, TME_LEAVE);
    m_hTracked = hWnd;
    return FALSE;
}

BOOL CHoverTracker::OnMouseLeave(HWND hWnd)
{
    if (!hWnd)
        hWnd = m_hOwner;
    // A leave from a window whose tracking was cancelled by a move to another window is ignored,
    // so the state stays hovering.
    if (hWnd != m_hTracked)
        return FALSE;
    m_hovering = FALSE;
    OwnerChanged();
    return TRUE;
}
