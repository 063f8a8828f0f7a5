/*
 * Paints an owner-draw button from one frame of a horizontal bitmap strip, picking the frame from
 * the enabled, pressed and hot states. Hover and leave tracking set the hot flag and repaint.
 * Until a strip loads, a plain push face with the caption is drawn instead.
 */
#include "ToolTipRessourceButton.h"

BEGIN_MESSAGE_MAP(CToolTipRessourceButton, CToolTipButton)
    ON_WM_MOUSEMOVE()
    ON_MESSAGE(WM_MOUSELEAVE, &CToolTipRessourceButton::OnMouseLeave)
    ON_MESSAGE(WM_MOUSEHOVER, &CToolTipRessourceButton::OnMouseHover)
END_MESSAGE_MAP()

int CToolTipRessourceButton::LoadStrip(UINT nIDResource)
{
    // LR_LOADMAP3DCOLORS: the strip's grey shades take the user's 3D colours.
    HANDLE hImage =
        ::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDResource), IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS);
    if (!hImage)
        return 0;
    // Any earlier strip is freed before the new handle is attached, so reloading replaces it.
    m_strip.DeleteObject();
    m_strip.Attach(hImage);
    BITMAP bitmap = {};
    m_strip.GetBitmap(&bitmap);
    // The frame width is the strip width over 4; for example, a 96 x 24 strip gives 24 x 24
    // frames.
    m_frameWidth = bitmap.bmWidth / FRAME_COUNT;
    m_frameHeight = bitmap.bmHeight;
    if (m_hWnd)
        SetWindowPos(nullptr, 0, 0, m_frameWidth, m_frameHeight, SWP_NOMOVE | SWP_NOOWNERZORDER);
    return 1;
}

BOOL CToolTipRessourceButton::PreTranslateMessage(MSG* pMsg)
{
    return CToolTipButton::PreTranslateMessage(pMsg);
}

void CToolTipRessourceButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (!m_strip.m_hObject)
    {
        DrawTextFace(lpDrawItemStruct);
        return;
    }
    int frame;
    // Precedence: disabled, then pressed, then hot, then normal.
    if (!IsWindowEnabled())
        frame = FRAME_DISABLED;
    else if (lpDrawItemStruct->itemState & ODS_SELECTED)
        frame = FRAME_PRESSED;
    else if (m_hot)
        frame = FRAME_HOT;
    else
        frame = FRAME_NORMAL;

    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    CDC memDC;
    memDC.CreateCompatibleDC(pDC);
    CBitmap* pOldBitmap = memDC.SelectObject(&m_strip);
    // The frame is copied from x = frame * width; for example, the hot frame of 24-pixel frames
    // starts at 48.
    pDC->BitBlt(0, 0, m_frameWidth, m_frameHeight, &memDC, frame * m_frameWidth, 0, SRCCOPY);
    memDC.SelectObject(pOldBitmap);
    memDC.DeleteDC();
}

// Without a strip the button still shows what it is for: a plain face with
// its caption.
void CToolTipRessourceButton::DrawTextFace(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    CRect rect(lpDrawItemStruct->rcItem);
    const bool pressed = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    pDC->DrawFrameControl(&rect, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
    CString caption;
    GetWindowText(caption);
    HGDIOBJ hOldFont = nullptr;
    if (HFONT hFont = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)))
        hOldFont = pDC->SelectObject(static_cast<HGDIOBJ>(hFont));
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF oldColor = pDC->SetTextColor(::GetSysColor(IsWindowEnabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    // Pressed text moves 1 pixel right and down, with the pushed face.
    if (pressed)
        rect.OffsetRect(1, 1);
    pDC->DrawText(caption, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    pDC->SetTextColor(oldColor);
    pDC->SetBkMode(oldMode);
    if (hOldFont)
        pDC->SelectObject(hOldFont);
}

void CToolTipRessourceButton::OnMouseMove(UINT, CPoint)
{
    // Tracking is requested once per entry. m_tracking keeps the request's result until the leave
    // message clears it.
    if (!m_tracking)
    {
        TRACKMOUSEEVENT tme = {};
        tme.cbSize = sizeof(tme);
        tme.dwFlags = TME_HOVER | TME_LEAVE;
        tme.hwndTrack = m_hWnd;
        // A 1 ms hover time makes the hot frame appear almost at once.
        tme.dwHoverTime = 1;
        m_tracking = ::_TrackMouseEvent(&tme);
    }
    Default();
}

LRESULT CToolTipRessourceButton::OnMouseHover(WPARAM, LPARAM)
{
    m_hot = 1;
    Invalidate(TRUE);
    return 0;
}

LRESULT CToolTipRessourceButton::OnMouseLeave(WPARAM, LPARAM)
{
    // Clearing m_tracking lets the next mouse move request tracking again.
    m_tracking = 0;
    m_hot = 0;
    Invalidate(TRUE);
    return 0;
}
