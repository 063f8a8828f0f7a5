/*
 * Paints a push button in the colours its CColorControl part holds and tracks hovering with a
 * timer. The first mouse move sets m_hovering, repaints and starts the timer. Each tick checks
 * where the cursor is; once it is outside the client area, the tick clears m_hovering, stops the
 * timer and repaints. DrawItem chooses disabled, hover or normal colours from these flags.
 */
#include "ColorButton.h"

#include "afxgdi.h"

// Until the owner gives its colours, the button looks like any other.
CColorControl::CColorControl()
    : m_normalText(::GetSysColor(COLOR_BTNTEXT)), m_normalFace(::GetSysColor(COLOR_BTNFACE)),
      m_disabledText(::GetSysColor(COLOR_GRAYTEXT)), m_disabledFace(::GetSysColor(COLOR_BTNFACE)),
      m_hoverText(::GetSysColor(COLOR_BTNTEXT)), m_hoverFace(::GetSysColor(COLOR_BTNFACE))
{
}

CColorControl::~CColorControl() = default;

// Leaves the disabled colours as they are; SetDisabledColors sets those.
void CColorControl::SetColors(COLORREF normalText, COLORREF normalFace, COLORREF hoverText, COLORREF hoverFace)
{
    m_normalText = normalText;
    m_normalFace = normalFace;
    m_hoverText = hoverText;
    m_hoverFace = hoverFace;
}

void CColorControl::SetDisabledColors(COLORREF disabledText, COLORREF disabledFace)
{
    m_disabledText = disabledText;
    m_disabledFace = disabledFace;
}

BEGIN_MESSAGE_MAP(CColorButton, CButton)
    ON_WM_MOUSEMOVE()
    ON_WM_TIMER()
END_MESSAGE_MAP()

void CColorButton::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    ModifyStyle(0, BS_OWNERDRAW);
}

void CColorButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    const UINT state = lpDrawItemStruct->itemState;
    const bool pressed = (state & ODS_SELECTED) != 0;
    const bool disabled = (state & ODS_DISABLED) != 0;
    CRect rect(lpDrawItemStruct->rcItem);
    // The system frame comes first, pushed when pressed; the face is then filled inside its edge,
    // one SM_CXEDGE by SM_CYEDGE in from each side.
    pDC->DrawFrameControl(&rect, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
    rect.DeflateRect(::GetSystemMetrics(SM_CXEDGE), ::GetSystemMetrics(SM_CYEDGE));
    pDC->FillSolidRect(&rect, disabled ? m_disabledFace : m_hovering ? m_hoverFace : m_normalFace);

    CString caption;
    GetWindowText(caption);
    if (caption.IsEmpty())
        return;
    const CSize extent = pDC->GetTextExtent(caption);
    // Example: a face from 2 to 102 and a caption 40 wide give x = 52 - 20 = 32; when pressed, the
    // caption moves one pixel right and down.
    int x = (rect.left + rect.right) / 2 - extent.cx / 2;
    int y = (rect.top + rect.bottom) / 2 - extent.cy / 2;
    if (pressed)
    {
        ++x;
        ++y;
    }
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    COLORREF oldColor;
    if (disabled)
    {
        oldColor = pDC->SetTextColor(m_disabledText);
        pDC->DrawState(CPoint(x, y), extent, caption, DST_PREFIXTEXT | DSS_DISABLED, TRUE, 0,
                       static_cast<CBrush*>(nullptr));
    }
    else
    {
        oldColor = pDC->SetTextColor(m_hovering ? m_hoverText : m_normalText);
        pDC->TextOut(x, y, caption);
    }
    pDC->SetBkMode(oldMode);
    pDC->SetTextColor(oldColor);
}

void CColorButton::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!m_hovering)
    {
        m_hovering = 1;
        Invalidate(TRUE);
        SetTimer(static_cast<UINT_PTR>(m_hoverTimerId), static_cast<UINT>(m_hoverTimerPeriod));
    }
    CButton::OnMouseMove(nFlags, point);
}

void CColorButton::OnTimer(UINT_PTR nIDEvent)
{
    const DWORD position = ::GetMessagePos();
    // GetMessagePos packs screen coordinates into two 16-bit words; the short casts keep negative
    // coordinates, which lie left of or above the primary monitor.
    CPoint point(static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position)));
    ScreenToClient(&point);
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point))
    {
        m_hovering = 0;
        KillTimer(static_cast<UINT_PTR>(m_hoverTimerId));
        Invalidate(TRUE);
    }
    CButton::OnTimer(nIDEvent);
}
