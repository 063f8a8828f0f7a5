// The XP toolbar: flat painting, hosted controls and drop-down arrows.
#include "ToolBarXP.h"

#include <algorithm>

#include "BufferDC.h"
#include "ColorHls.h"
#include "ScopedBrush.h"
#include "ScopedPen.h"

namespace
{
// The arrow part of a drop-down button.
const int kArrowPart = 13;

// Draws from the first point up to, but not including, the second, as LineTo does, so callers pass
// end points one past the last pixel they want.
void Line(CDC* dc, int x1, int y1, int x2, int y2)
{
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
}

// A hosted control's slot is a separator carrying the control's non-zero id. Plain separators have
// id 0 and stay ordinary dividers.
bool HostsControl(const TBBUTTON& button)
{
    return (button.fsStyle & TBSTYLE_SEP) && button.idCommand != 0;
}
} // namespace

BEGIN_MESSAGE_MAP(CToolBarXP, CToolBar)
    ON_WM_PAINT()
    ON_NOTIFY_REFLECT(TBN_DROPDOWN, &CToolBarXP::OnDropDown)
END_MESSAGE_MAP()

BOOL CToolBarXP::LoadToolBar(UINT nIDResource)
{
    // On failure the base result is passed on, and neither the borders nor the drop-down arrow
    // style are applied.
    if (!CToolBar::LoadToolBar(nIDResource))
        return 0;
    SetBorders(1, 3, 6, 4);
    SendMessage(TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
    return 1;
}

bool CToolBarXP::InsertControl(int index, CWnd* control)
{
    if (!control || !control->GetSafeHwnd() || !m_hWnd)
        return false;
    RECT window = {};
    control->GetWindowRect(&window);
    TBBUTTON separator = {};
    // For a separator, iBitmap holds its width, so the slot is as wide as the control's window at
    // insertion.
    separator.iBitmap = window.right - window.left;
    separator.idCommand = control->GetDlgCtrlID();
    separator.fsState = 0;
    separator.fsStyle = TBSTYLE_SEP;
    separator.iString = -1;
    const int count = GetCount();
    // Example: with 5 buttons, an index of -1 or 7 becomes 5, and the slot goes at the end.
    if (index < 0 || index > count)
        index = count;
    if (!SendMessage(TB_INSERTBUTTONA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&separator)))
        return false;
    // Asks for a new layout. OnPaint then runs a committed horizontal layout before it paints, so
    // the control is placed in its slot.
    m_bDelayedButtonLayout = TRUE;
    return true;
}

LRESULT CToolBarXP::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = CToolBar::DefWindowProc(message, wParam, lParam);
    // Only reads made while CalcDynamicLayout has set m_layoutState are altered, and only when the
    // base call filled a button. Other TB_GETBUTTON callers see the true state.
    if (message == TB_GETBUTTON && m_layoutState != 0 && result && lParam)
    {
        // While a layout is computed, a hosted control's slot is hidden in a
        // column and shown in a row.
        auto* button = reinterpret_cast<TBBUTTON*>(lParam);
        if (HostsControl(*button))
        {
            // State 1 (column) hides the slot, so the base layout leaves no gap for it. State 2
            // (row) unhides it, so its width is reserved.
            if (m_layoutState == 1)
                button->fsState |= TBSTATE_HIDDEN;
            else
                button->fsState &= static_cast<BYTE>(~TBSTATE_HIDDEN);
        }
    }
    return result;
}

CSize CToolBarXP::CalcDynamicLayout(int nLength, DWORD dwMode)
{
    const bool vertical = (dwMode & LM_VERTDOCK) != 0;
    // The state is set before the base call, whose TB_GETBUTTON reads reach DefWindowProc. It is
    // cleared afterwards, so later reads are unchanged.
    m_layoutState = vertical ? 1 : 2;
    const CSize size = CToolBar::CalcDynamicLayout(nLength, dwMode);
    m_layoutState = 0;
    // A layout that is only measured moves no control; placement happens once the size is
    // committed.
    if (!(dwMode & LM_COMMIT))
        return size;
    const int count = GetCount();
    for (int i = 0; i < count; ++i)
    {
        TBBUTTON button = {};
        SendMessage(TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&button));
        if (!HostsControl(button))
            continue;
        CWnd* control = GetDlgItem(button.idCommand);
        if (!control)
            continue;
        // In a column the control and its slot are both hidden.
        if (vertical)
        {
            control->ShowWindow(SW_HIDE);
            SendMessage(TB_HIDEBUTTON, static_cast<WPARAM>(button.idCommand), MAKELPARAM(TRUE, 0));
            continue;
        }
        // In a row the slot is unhidden again, since an earlier vertical commit may have hidden
        // it, before its rectangle is read.
        SendMessage(TB_HIDEBUTTON, static_cast<WPARAM>(button.idCommand), MAKELPARAM(FALSE, 0));
        RECT item = {};
        // The control goes in the slot's rectangle shrunk by 1 pixel on each side. For example, a
        // slot from 10 to 110 puts the control from 11 to 109, 98 wide.
        GetItemRect(i, &item);
        ::InflateRect(&item, -1, -1);
        RECT window = {};
        control->GetWindowRect(&window);
        UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW;
        // When the width already fits, only the position is set, and the control's whole size,
        // height included, is left as it is.
        if (window.right - window.left == item.right - item.left)
            flags |= SWP_NOSIZE;
        control->SetWindowPos(nullptr, item.left, item.top, item.right - item.left, item.bottom - item.top, flags);
    }
    return size;
}

void CToolBarXP::OnDropDown(NMHDR* notify, LRESULT* result)
{
    const auto* toolbar = reinterpret_cast<const NMTOOLBARA*>(notify);
    CWnd* frame = GetParent();
    // The parent gets the button id negated and cut to a WORD; for example, id 32771 arrives as
    // 32765. With no parent or no notify data, the answer counts as 0.
    const LRESULT answer = frame && toolbar ? frame->SendMessage(WM_COMMAND, static_cast<WORD>(-toolbar->iItem), 0) : 0;
    if (result)
        *result = answer == 0 ? TBDDRET_TREATPRESSED : TBDDRET_DEFAULT;
}

void CToolBarXP::OnPaint()
{
    CPaintDC paint(this);
    RECT clip = {};
    ::GetClipBox(paint.m_hDC, &clip);
    // An empty clip box means nothing to repaint, so the layout and buffer work is skipped.
    if (clip.right <= clip.left || clip.bottom <= clip.top)
        return;
    // A control inserted since the last layout is laid out as a committed row first, so the button
    // rectangles are current when painted.
    if (m_bDelayedButtonLayout)
        CalcDynamicLayout(-1, LM_HORZ | LM_COMMIT);
    CBufferDC dc(paint.m_hDC, clip);
    dc.SetBkMode(TRANSPARENT);
    HGDIOBJ oldFont = ::SelectObject(dc.m_hDC, ::GetStockObject(DEFAULT_GUI_FONT));
    // The clip area is first filled with the button face colour passed through ShiftColorHls with
    // 20 and 0, giving the bar's flat background.
    dc.FillSolidRect(&clip, ShiftColorHls(::GetSysColor(COLOR_BTNFACE), 20, 0));

    HIMAGELIST images = reinterpret_cast<HIMAGELIST>(SendMessage(TB_GETIMAGELIST, 0, 0));
    const int hot = static_cast<int>(SendMessage(TB_GETHOTITEM, 0, 0));
    const int count = GetCount();
    for (int i = 0; i < count; ++i)
    {
        TBBUTTON button = {};
        if (!SendMessage(TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&button)) ||
            (button.fsState & TBSTATE_HIDDEN))
            continue;
        RECT item = {};
        GetItemRect(i, &item);
        RECT common = {};
        // Buttons outside the clip box are skipped, as hidden ones were above.
        if (!::IntersectRect(&common, &item, &clip))
            continue;
        PaintButton(&dc, i, button, item, hot, images);
    }
    ::SelectObject(dc.m_hDC, oldFont);
}

void CToolBarXP::PaintButton(CDC* dc, int index, const TBBUTTON& button, const RECT& item, int hot, HIMAGELIST images)
{
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
    if (button.fsStyle & TBSTYLE_SEP)
    {
        // A hosted control covers its own slot.
        if (HostsControl(button))
            return;
        CScopedPen pen(dc->m_hDC, ShiftColorHls(face, -15, 0));
        // A wrapping separator ends a row, so it is drawn as a horizontal line across the bar's
        // client width, 2 pixels in from each side. Other separators are vertical lines through
        // the slot's middle.
        if (button.fsState & TBSTATE_WRAP)
        {
            RECT bar = {};
            GetClientRect(&bar);
            const int y = (item.top + item.bottom) / 2;
            Line(dc, bar.left + 2, y, bar.right - 2, y);
        }
        else
        {
            const int x = (item.left + item.right) / 2;
            Line(dc, x, item.top + 2, x, item.bottom - 2);
        }
        return;
    }
    const bool isHot = index == hot;
    const bool enabled = (button.fsState & TBSTATE_ENABLED) != 0;
    const bool checked = (button.fsState & TBSTATE_CHECKED) != 0;
    const bool pressed = (button.fsState & TBSTATE_PRESSED) != 0;
    const bool dropDown = (button.fsStyle & BTNS_DROPDOWN) != 0;
    RECT body = item;

    // Indeterminate is checked first, before hot and checked, and gives the body only an outline
    // in the shadow colour.
    if (button.fsState & TBSTATE_INDETERMINATE)
    {
        CScopedPen pen(dc->m_hDC, ::GetSysColor(COLOR_BTNSHADOW));
        CScopedBrush brush(dc->m_hDC, static_cast<COLORREF>(-1));
        dc->Rectangle(&body);
    }
    else if (isHot || checked)
    {
        int light = 70, saturation = -57;
        // Shade choice: pressed, or hot and checked, uses (50, -50); checked alone uses (80, -66);
        // hot alone keeps (70, -57).
        if (pressed || (isHot && checked))
            light = 50, saturation = -50;
        else if (checked)
            light = 80, saturation = -66;
        CScopedPen pen(dc->m_hDC, highlight);
        CScopedBrush brush(dc->m_hDC, ShiftColorHls(highlight, light, saturation));
        dc->Rectangle(&body);
        if (dropDown)
        {
            POINT cursor = {};
            ::GetCursorPos(&cursor);
            ScreenToClient(&cursor);
            // The arrow part is the last 13 pixels of the button. Under the cursor it gets its own
            // fill, shifted by (70, -66); otherwise a divider line is drawn just left of it.
            RECT arrow = {item.right - kArrowPart, item.top, item.right, item.bottom};
            if (::PtInRect(&arrow, cursor))
            {
                brush.SetColor(ShiftColorHls(highlight, 70, -66));
                dc->Rectangle(&arrow);
            }
            else
                Line(dc, item.right - kArrowPart - 1, item.top, item.right - kArrowPart - 1, item.bottom);
        }
    }
    if (dropDown)
    {
        body.right -= kArrowPart;
        // The arrow glyph is drawn in any state: black when hot, else the text or grey-text
        // colour, depending on whether the button is enabled.
        const COLORREF ink = isHot ? RGB(0, 0, 0) : ::GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
        CScopedPen pen(dc->m_hDC, ink);
        // Rows of 5, 3 and 1 pixels, all centred on right - 7, form a small downward triangle just
        // above the vertical middle.
        const int y = (item.top + item.bottom) / 2 - 1;
        Line(dc, item.right - 9, y, item.right - 4, y);
        Line(dc, item.right - 8, y + 1, item.right - 5, y + 1);
        dc->SetPixel(item.right - 7, y + 2, ink);
    }
    // Without an image list, or with an index outside it, the button shows no picture.
    if (!images || button.iBitmap < 0 || button.iBitmap >= ImageList_GetImageCount(images))
        return;
    // A disabled button gets a monochrome silhouette in the face colour shifted by -27, at the
    // normal 3-pixel offset, even when hot.
    if (!enabled)
    {
        // A one-colour silhouette of the picture.
        HICON icon = ImageList_GetIcon(images, button.iBitmap, ILD_NORMAL);
        CBrush shade;
        shade.CreateSolidBrush(ShiftColorHls(face, -27, 0));
        ::DrawStateA(dc->m_hDC, static_cast<HBRUSH>(shade.GetSafeHandle()), nullptr, reinterpret_cast<LPARAM>(icon), 0,
                     body.left + 3, body.top + 3, 0, 0, DST_ICON | DSS_MONO);
        // ImageList_GetIcon makes a new icon, so it is destroyed after drawing.
        if (icon)
            ::DestroyIcon(icon);
        return;
    }
    // A hot button that is neither pressed nor checked draws one pixel up and left of normal, over
    // a monochrome shadow one pixel down and right.
    if (isHot && !pressed && !checked)
    {
        // Raised: a shadow of the picture below it.
        HICON icon = ImageList_GetIcon(images, button.iBitmap, ILD_NORMAL);
        CBrush shadow;
        shadow.CreateSolidBrush(ShiftColorHls(highlight, 50, -66));
        ::DrawStateA(dc->m_hDC, static_cast<HBRUSH>(shadow.GetSafeHandle()), nullptr, reinterpret_cast<LPARAM>(icon), 0,
                     body.left + 4, body.top + 4, 0, 0, DST_ICON | DSS_MONO);
        if (icon)
            ::DestroyIcon(icon);
        ImageList_Draw(images, button.iBitmap, dc->m_hDC, body.left + 2, body.top + 2, ILD_TRANSPARENT);
        return;
    }
    // Every other enabled button draws at the normal 3-pixel inset from the body's top left.
    ImageList_Draw(images, button.iBitmap, dc->m_hDC, body.left + 3, body.top + 3, ILD_TRANSPARENT);
}
