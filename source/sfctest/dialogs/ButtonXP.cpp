/*
 * Draws the flat button: each DrawItem paints into a CBufferDC over the item's DC and picks frame,
 * fill and text colours by state, testing disabled, pressed, hovered and normal in that order. It
 * then draws the framed rectangle, the centred caption and, with focus, a focus rectangle. The
 * CHoverTracker attached at subclassing is fed mouse moves and leaves, and its hover state picks
 * the lit colours.
 */
#include "ButtonXP.h"

#include "BufferDC.h"
#include "ColorHls.h"
#include "ScopedBrush.h"
#include "ScopedPen.h"

BEGIN_MESSAGE_MAP(CButtonXP, CButton)
    ON_WM_MOUSEMOVE()
    ON_WM_SETCURSOR()
    ON_MESSAGE(WM_MOUSELEAVE, &CButtonXP::OnMouseLeave)
END_MESSAGE_MAP()

void CButtonXP::PreSubclassWindow()
{
    ModifyStyle(0, BS_OWNERDRAW);
    m_tracker.Attach(m_hWnd, CHoverTracker::HOVER_INVALIDATE);
}

void CButtonXP::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CBufferDC dc(lpDrawItemStruct->hDC, CRect(0, 0, 0, 0));
    CRect rect(lpDrawItemStruct->rcItem);
    const UINT state = lpDrawItemStruct->itemState;

    HGDIOBJ hOldFont = nullptr;
    if (HGDIOBJ hFont = ::GetStockObject(DEFAULT_GUI_FONT))
        hOldFont = dc.SelectObject(hFont);
    CScopedPen pen(dc.m_hDC, static_cast<COLORREF>(-1));
    CScopedBrush brush(dc.m_hDC, static_cast<COLORREF>(-1));

    // The off-screen bitmap starts out undefined; a focused or default
    // button leaves a margin outside its frame, which shows the face colour.
    dc.FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
    bool inset = (state & ODS_FOCUS) != 0;
    if (!inset)
    {
        if (CWnd* pParent = GetParent())
        {
            const LRESULT defId = pParent->SendMessage(DM_GETDEFID, 0, 0);
            // DM_GETDEFID answers DC_HASDEFID in the high word and the default id in the low one;
            // when that id is this button's, the frame is inset like a focused one.
            inset = HIWORD(defId) == DC_HASDEFID && LOWORD(defId) == static_cast<WORD>(GetDlgCtrlID());
        }
    }
    if (inset)
        rect.DeflateRect(1, 1);

    COLORREF frame, fill, text;
    if (state & ODS_DISABLED)
    {
        frame = ::GetSysColor(COLOR_BTNSHADOW);
        fill = ShiftColorHls(::GetSysColor(COLOR_BTNFACE), -10, 0);
        text = ::GetSysColor(COLOR_GRAYTEXT);
    }
    else if (state & ODS_SELECTED)
    {
        frame = ::GetSysColor(COLOR_HIGHLIGHT);
        // Pressed: the highlight colour moved 50% toward full lightness with half its saturation;
        // the hovered case below goes lighter (80%) and paler (-66%).
        fill = ShiftColorHls(frame, 50, -50);
        text = RGB(240, 240, 240);
    }
    else if (m_tracker.IsHovering())
    {
        frame = ::GetSysColor(COLOR_HIGHLIGHT);
        fill = ShiftColorHls(frame, 80, -66);
        text = RGB(0, 0, 0);
    }
    else
    {
        frame = ::GetSysColor(COLOR_BTNSHADOW);
        fill = ShiftColorHls(::GetSysColor(COLOR_BTNFACE), -10, 0);
        text = ::GetSysColor(COLOR_BTNTEXT);
    }
    pen.SetColor(frame);
    brush.SetColor(fill);
    dc.SetTextColor(text);
    dc.Rectangle(&rect);
    dc.SetBkMode(TRANSPARENT);
    CString caption;
    GetWindowText(caption);
    dc.DrawText(caption, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);

    if (state & ODS_FOCUS)
    {
        rect.DeflateRect(3, 3);
        dc.DrawFocusRect(&rect);
    }
    if (hOldFont)
        dc.SelectObject(hOldFont);
}

void CButtonXP::OnMouseMove(UINT, CPoint)
{
    Default();
    // Default runs first, so the button keeps its own mouse handling before the tracker notes the
    // hover.
    m_tracker.OnMouseMove(nullptr);
}

BOOL CButtonXP::OnSetCursor(CWnd*, UINT, UINT)
{
    // Without this the cursor of the window the mouse came from (an edit's
    // I-beam) would stay over the button.
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    return TRUE;
}

LRESULT CButtonXP::OnMouseLeave(WPARAM, LPARAM)
{
    m_tracker.OnMouseLeave(nullptr);
    return 0;
}
