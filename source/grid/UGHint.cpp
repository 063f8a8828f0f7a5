/*
 * Shows one line of text in a borderless top-most popup owned by the grid, placed beside a point
 * given in grid client coordinates. Create registers the class and resets colours, alignment and
 * font. MoveHint measures the text, then sizes, places and shows the window inside the grid.
 * OnPaint always draws the text centred, so the alignment flags only decide where the window sits
 * relative to the point.
 */
#include "UGHint.h"

#include <algorithm>
#include <cstring>

#include "UGCtrl.h"

namespace
{
const char kHintClass[] = "HintWnd";

// An already registered class is reused, so the brush only counts on the first registration; the
// already-exists error after a lookup that failed also counts as success.
bool RegisterHintClass(HBRUSH background)
{
    WNDCLASSA wc = {};
    HINSTANCE instance = AfxGetInstanceHandle();
    if (::GetClassInfoA(instance, kHintClass, &wc))
        return true;
    wc = WNDCLASSA{};
    wc.style = CS_SAVEBITS | CS_DBLCLKS;
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = instance;
    // Without a brush, the system tooltip background colour is used, given as a colour index plus
    // one as window classes expect.
    wc.hbrBackground = background ? background : reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_INFOBK + 1));
    wc.lpszClassName = kHintClass;
    return ::RegisterClassA(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}
} // namespace

BEGIN_MESSAGE_MAP(CUGHint, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL CUGHint::Create(HBRUSH background)
{
    // Returns FALSE when the window already exists, so a second Create never makes a second popup.
    if (m_hWnd || !RegisterHintClass(background))
        return FALSE;
    // Owned by the grid, so that it goes with the grid's top-level window.
    HWND owner = m_ctrl ? m_ctrl->GetSafeHwnd() : nullptr;
    if (!CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kHintClass, "", WS_POPUP | WS_BORDER, 0, 0, 0, 0, owner, nullptr))
        return FALSE;
    m_text.Empty();
    m_textColor = RGB(0, 0, 0);
    m_backColor = RGB(255, 255, 224);
    m_alignment = UG_HINT_ALIGNLEFT;
    // A font set before Create is dropped here, so SetFont belongs after Create.
    m_font = nullptr;
    m_lineHeight = MeasureHeight("X");
    return TRUE;
}

int CUGHint::MeasureHeight(const char* sample)
{
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ old = m_font ? ::SelectObject(dc, m_font) : nullptr;
    SIZE size = {};
    ::GetTextExtentPoint32A(dc, sample, static_cast<int>(strlen(sample)), &size);
    if (old)
        ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    return size.cy;
}

int CUGHint::SetText(const char* text, int redraw)
{
    m_text = text ? text : "";
    if (redraw && m_hWnd)
        Invalidate();
    return 0;
}

int CUGHint::SetTextColor(COLORREF colour)
{
    m_textColor = colour;
    return 0;
}

int CUGHint::SetBackColor(COLORREF colour)
{
    m_backColor = colour;
    return 0;
}

int CUGHint::SetAlignment(int flags)
{
    m_alignment = flags;
    return 0;
}

int CUGHint::SetFont(HFONT font)
{
    m_font = font;
    if (m_hWnd)
        m_lineHeight = MeasureHeight("Xy") + 3;
    return 0;
}

int CUGHint::MoveHint(int x, int y, int minWidth)
{
    if (!m_hWnd)
        return 0;
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ old = m_font ? ::SelectObject(dc, m_font) : nullptr;
    SIZE size = {};
    ::GetTextExtentPoint32A(dc, m_text.GetString(), m_text.GetLength(), &size);
    if (old)
        ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);

    // Text width plus 4 pixels, never narrower than minWidth: text 60 pixels wide with minWidth 50
    // gives 64.
    const int width = std::max(minWidth, static_cast<int>(size.cx) + 4);
    const int height = m_lineHeight;
    RECT r;
    if (m_alignment & UG_HINT_ALIGNCENTER)
        r.left = x - width / 2;
    else if (m_alignment & UG_HINT_ALIGNRIGHT)
        r.left = x - width;
    else
        r.left = x;
    if (m_alignment & UG_HINT_ALIGNVCENTER)
        r.top = y - height / 2;
    else if (m_alignment & UG_HINT_ALIGNBOTTOM)
        r.top = y - height;
    else
        r.top = y;
    r.right = r.left + width;
    r.bottom = r.top + height;

    // Held inside the grid: pushed in from the left and top first, then
    // back from the right and bottom.
    RECT client = {};
    if (m_ctrl && m_ctrl->GetSafeHwnd())
        m_ctrl->GetClientRect(&client);
    // Right and bottom are applied last, so a hint wider than the grid ends flush with the right
    // edge and starts left of 0.
    if (r.left < 0)
        ::OffsetRect(&r, -r.left, 0);
    if (r.top < 0)
        ::OffsetRect(&r, 0, -r.top);
    if (r.right > client.right)
        ::OffsetRect(&r, client.right - r.right, 0);
    if (r.bottom > client.bottom)
        ::OffsetRect(&r, 0, client.bottom - r.bottom);

    if (m_ctrl && m_ctrl->GetSafeHwnd())
        ::MapWindowPoints(m_ctrl->GetSafeHwnd(), nullptr, reinterpret_cast<POINT*>(&r), 2);
    // SW_SHOWNOACTIVATE leaves the focus with the grid; UpdateWindow paints the hint at once.
    ShowWindow(SW_HIDE);
    MoveWindow(&r, TRUE);
    if (!IsWindowVisible())
        ShowWindow(SW_SHOWNOACTIVATE);
    UpdateWindow();
    return 0;
}

int CUGHint::Hide()
{
    if (m_hWnd)
        ShowWindow(SW_HIDE);
    return 0;
}

int CUGHint::Show()
{
    if (m_hWnd && !IsWindowVisible())
        ShowWindow(SW_SHOWNOACTIVATE);
    return 0;
}

void CUGHint::OnPaint()
{
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint run even when nothing is drawn, so the region is validated and
    // WM_PAINT is not sent again.
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    if (!m_GI || m_GI->m_paintMode)
    {
        HGDIOBJ old = m_font ? ::SelectObject(dc, m_font) : nullptr;
        ::SetTextColor(dc, m_textColor);
        ::SetBkColor(dc, m_backColor);
        ::SetBkMode(dc, OPAQUE);
        RECT client;
        GetClientRect(&client);
        ::DrawTextA(dc, m_text.GetString(), m_text.GetLength(), &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (old)
            ::SelectObject(dc, old);
    }
    ::EndPaint(m_hWnd, &ps);
}
