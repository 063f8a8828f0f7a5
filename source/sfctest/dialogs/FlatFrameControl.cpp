// The flat frame control: drawing in both looks, the capture loop, the
// spin's auto-repeat and the hover timer.
#include "FlatFrameControl.h"

#include <algorithm>

#include "BufferDC.h"
#include "ColorHls.h"
#include "ScopedBrush.h"
#include "ScopedPen.h"

namespace
{
// The control being tracked, for the auto-repeat timer's procedure.
struct RepeatState
{
    // The window that receives the repeated WM_COMMAND.
    HWND parent = nullptr;
    int controlId = 0;
    // The notification code sent: the low or high word of the auto-repeat id, by half.
    WORD code = 0;
    UINT_PTR timer = 0;
};
// One record for the whole program, so only one button auto-repeats at a time; TrackClick resets
// it when its loop ends.
RepeatState g_repeat;

void CALLBACK RepeatTimerProc(HWND, UINT, UINT_PTR id, DWORD)
{
    // Ticks from any timer other than the one recorded, or after the reset, send nothing.
    if (id != g_repeat.timer || !g_repeat.parent)
        return;
    ::SendMessageA(g_repeat.parent, WM_COMMAND, MAKEWPARAM(g_repeat.controlId, g_repeat.code), 0);
}

// Ends the hover of a window whose pointer has gone to another window: it
// gets a move at the pointer's client position.
void CALLBACK HoverTimerProc(HWND hwnd, UINT, UINT_PTR, DWORD)
{
    POINT cursor = {};
    ::GetCursorPos(&cursor);
    // The pointer is still over this window, so the hover stays and the timer keeps ticking.
    if (::WindowFromPoint(cursor) == hwnd)
        return;
    ::ScreenToClient(hwnd, &cursor);
    ::PostMessageA(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(cursor.x, cursor.y));
}

void Line(CDC* dc, int x1, int y1, int x2, int y2)
{
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
}

bool IsSpin(UINT flags)
{
    return (flags & FFC_KIND_MASK) == FFC_SPIN;
}
} // namespace

// For size 4 the lines are 7, 5, 3 and 1 pixels wide, stepping down for a down arrow and up
// otherwise, so the tip is at y plus or minus size minus 1.
void ArrowTriangle(CDC* dc, int x, int y, int size, bool down)
{
    if (!dc || size <= 0)
        return;
    // Line i is 2 * (size - i) - 1 pixels wide, centred on x.
    for (int i = 0; i < size; ++i)
    {
        const int half = size - 1 - i;
        const int row = down ? y + i : y - i;
        // LineTo leaves out its end point, hence the +1 that makes the line symmetric about x.
        Line(dc, x - half, row, x + half + 1, row);
    }
}

// ---------------------------------------------------------------- drawing --

void CFlatFrameControl::DrawGlyph(CDC* dc, const RECT& face, int kind, bool upperHalf, COLORREF colour)
{
    const int cx = (face.left + face.right) / 2;
    const int cy = (face.top + face.bottom) / 2;
    CScopedPen pen(dc->m_hDC, colour);
    switch (kind)
    {
    case FFC_ARROW_UP:
        ArrowTriangle(dc, cx, cy + 1, 4, false);
        break;
    case FFC_ARROW_DOWN:
        ArrowTriangle(dc, cx, cy - 2, 4, true);
        break;
    case FFC_SPIN:
        if (upperHalf)
            ArrowTriangle(dc, cx, cy + 1, 3, false);
        else
            ArrowTriangle(dc, cx, cy - 1, 3, true);
        break;
    case FFC_ELLIPSIS: {
        RECT box = face;
        const int oldMode = dc->SetBkMode(TRANSPARENT);
        const COLORREF oldColour = dc->SetTextColor(colour);
        dc->DrawText("...", 3, &box, DT_CENTER | DT_BOTTOM | DT_SINGLELINE);
        dc->SetTextColor(oldColour);
        dc->SetBkMode(oldMode);
        break;
    }
    case FFC_CROSS: {
        // Two diagonals two pixels thick through the middle third.
        const int w = face.right - face.left, h = face.bottom - face.top;
        // For a 15 by 15 face, third is 5, so each diagonal spans 5 pixels centred on the face;
        // the k offset doubles them sideways.
        const int third = std::min(w, h) / 3;
        const int x0 = cx - third / 2, y0 = cy - third / 2;
        for (int k = 0; k < 2; ++k)
        {
            Line(dc, x0 + k, y0, x0 + third + k, y0 + third);
            Line(dc, x0 + third - 1 + k, y0, x0 - 1 + k, y0 + third);
        }
        break;
    }
    default:
        break;
    }
}

void CFlatFrameControl::Draw(CDC* dc, UINT flags)
{
    if (!dc)
        return;
    // Zero asks for the control's stored flags; callers that pass flags draw a state that is not
    // stored, such as a pressed half.
    if (flags == 0)
        flags = m_flags;
    const int kind = static_cast<int>(flags & FFC_KIND_MASK);
    const bool disabled = (flags & FFC_DISABLED) != 0;
    RECT rect = m_rect;
    // An empty or inverted rectangle draws nothing.
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    // The same split as TrackClick's: the upper half ends at middle and the lower half starts
    // there.
    const int middle = (rect.top + rect.bottom) / 2;
    const RECT upper = {rect.left, rect.top, rect.right, middle};
    const RECT lower = {rect.left, middle, rect.right, rect.bottom};

    // Without FFC_FLAT, the system's frame controls draw the whole button and the function returns
    // here.
    if (!(flags & FFC_FLAT))
    {
        // The classic look: scroll-bar pieces, pushed while down.
        auto piece = [&](const RECT& r, UINT state, bool pushed) {
            RECT copy = r;
            ::DrawFrameControl(dc->m_hDC, &copy, DFC_SCROLL,
                               state | (pushed ? DFCS_PUSHED : 0) | (disabled ? DFCS_INACTIVE : 0));
        };
        const COLORREF glyph = ::GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
        switch (kind)
        {
        case FFC_ARROW_UP:
            piece(rect, DFCS_SCROLLUP, (flags & FFC_PRESSED) != 0);
            break;
        case FFC_ARROW_DOWN:
            piece(rect, DFCS_SCROLLDOWN, (flags & FFC_PRESSED) != 0);
            break;
        case FFC_SPIN:
            piece(upper, DFCS_SCROLLUP, (flags & FFC_PRESSED) != 0);
            piece(lower, DFCS_SCROLLDOWN, (flags & FFC_LOWER_PRESSED) != 0);
            break;
        // Every kind other than the two arrows and the spin is a push button with its own glyph
        // drawn on top.
        default: {
            RECT copy = rect;
            ::DrawFrameControl(dc->m_hDC, &copy, DFC_BUTTON,
                               DFCS_BUTTONPUSH | ((flags & FFC_PRESSED) ? DFCS_PUSHED : 0));
            DrawGlyph(dc, rect, kind, true, glyph);
            break;
        }
        }
        return;
    }

    // The flat look.
    const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
    auto face = [&](const RECT& r, bool pressed) {
        // With FFC_NO_BACKGROUND, no frame or fill is drawn, only the glyph and the attached edge.
        if (flags & FFC_NO_BACKGROUND)
            return;
        COLORREF frame, fill;
        if (pressed)
            frame = highlight, fill = ShiftColorHls(highlight, 50, -50);
        else if (flags & FFC_HOT)
            frame = highlight, fill = ShiftColorHls(highlight, 70, -57);
        else
        {
            // At rest, an attached button gets a shadow frame, and a free one a frame that matches
            // the window.
            frame = ::GetSysColor((flags & FFC_ATTACHED) ? COLOR_BTNSHADOW : COLOR_WINDOW);
            fill = ::GetSysColor(COLOR_WINDOW);
        }
        CScopedPen pen(dc->m_hDC, frame);
        CScopedBrush brush(dc->m_hDC, fill);
        dc->Rectangle(&r);
    };
    const bool upperDown = (flags & FFC_PRESSED) != 0;
    const bool lowerDown = (flags & FFC_LOWER_PRESSED) != 0;
    if (kind == FFC_SPIN)
    {
        face(upper, upperDown);
        face(lower, lowerDown);
        if (!(flags & FFC_NO_BACKGROUND))
        {
            CScopedPen pen(dc->m_hDC, ::GetSysColor(COLOR_BTNSHADOW));
            Line(dc, rect.left, middle, rect.right, middle);
        }
    }
    else
        face(rect, upperDown);
    if (flags & FFC_ATTACHED)
    {
        // The line that separates the button from its field, and the dark corner.
        CScopedPen pen(dc->m_hDC, ::GetSysColor(COLOR_BTNSHADOW));
        Line(dc, rect.left, rect.top, rect.left, rect.bottom);
        dc->SetPixel(rect.left, rect.bottom - 1, ::GetSysColor(COLOR_3DDKSHADOW));
    }
    auto glyphColour = [&](bool pressed) {
        if (disabled)
            return ::GetSysColor(COLOR_GRAYTEXT);
        // A pressed face is filled with a tint of the highlight, so the glyph turns near white.
        return pressed ? RGB(240, 240, 240) : ::GetSysColor(COLOR_BTNTEXT);
    };
    if (kind == FFC_SPIN)
    {
        DrawGlyph(dc, upper, kind, true, glyphColour(upperDown));
        DrawGlyph(dc, lower, kind, false, glyphColour(lowerDown));
    }
    else
        DrawGlyph(dc, rect, kind, true, glyphColour(upperDown));
}

void CFlatFrameControl::Redraw(CWnd* wnd, UINT flags)
{
    if (!wnd || !wnd->GetSafeHwnd())
        return;
    const HWND hwnd = wnd->GetSafeHwnd();
    const bool nonClient = (flags & FFC_NONCLIENT) != 0;
    // Non-client drawing needs the window DC, because m_rect is then in window coordinates.
    HDC hdc = nonClient ? ::GetWindowDC(hwnd) : ::GetDC(hwnd);
    if (!hdc)
        return;
    {
        // The inner block makes the buffer go out of scope, and so finish with the DC, before
        // ReleaseDC.
        CBufferDC buffer(hdc, m_rect);
        Draw(&buffer, flags);
    }
    ::ReleaseDC(hwnd, hdc);
}

// --------------------------------------------------------------- tracking --

UINT CFlatFrameControl::TrackClick(CWnd* wnd, POINT point, UINT autoRepeatId)
{
    if (!wnd || !wnd->GetSafeHwnd() || (m_flags & FFC_DISABLED))
        return 0;
    const HWND hwnd = wnd->GetSafeHwnd();
    const HWND holder = ::GetCapture();
    // Another window holds the mouse, so the click is not tracked and nothing is reported.
    if (holder && holder != hwnd)
        return 0;
    ::SetCapture(hwnd);

    const RECT whole = m_rect;
    WORD pressedFlag = FFC_PRESSED;
    // For a spin, m_rect shrinks to the half that was hit for the rest of the loop, so hit tests
    // see only that half; it is restored at the end.
    if (IsSpin(m_flags))
    {
        const int middle = (m_rect.top + m_rect.bottom) / 2;
        if (point.y >= middle)
        {
            pressedFlag = FFC_LOWER_PRESSED;
            m_rect.top = middle;
        }
        else
            m_rect.bottom = middle;
        if (autoRepeatId)
        {
            g_repeat.parent = ::GetParent(hwnd);
            g_repeat.controlId = ::GetDlgCtrlID(hwnd);
            // The upper half sends the low word and the lower half the high word: autoRepeatId
            // 0x00020001 sends code 1 above and code 2 below, every 100 ms.
            g_repeat.code = pressedFlag == FFC_PRESSED ? LOWORD(autoRepeatId) : HIWORD(autoRepeatId);
            g_repeat.timer = ::SetTimer(hwnd, autoRepeatId, 100, RepeatTimerProc);
        }
    }
    // The spin's drawing takes the whole button; its pressed half is the flag.
    auto draw = [&](bool down) {
        // Draw works on the whole button, so the half is swapped out only for the call and then
        // put back for hit testing.
        const RECT half = m_rect;
        m_rect = whole;
        Redraw(wnd, down ? (m_flags | pressedFlag) : (m_flags & ~(FFC_PRESSED | FFC_LOWER_PRESSED)));
        m_rect = half;
    };
    bool inside = ::PtInRect(&m_rect, point) != FALSE;
    bool drawnDown = inside;
    if (drawnDown)
        draw(true);

    bool released = false;
    for (;;)
    {
        // Capture taken away, for example by another window or ReleaseCapture, ends tracking
        // without a click.
        if (::GetCapture() != hwnd)
            break;
        MSG msg = {};
        const BOOL got = ::GetMessageA(&msg, nullptr, 0, 0);
        // GetMessage swallowed WM_QUIT; posting it again lets the outer loop still quit.
        if (got == 0)
        {
            // The application is quitting: its own loop must see it too.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (got == -1)
            break;
        bool end = false;
        switch (msg.message)
        {
        case WM_CANCELMODE:
        case WM_RBUTTONDOWN:
            end = true;
            break;
        case WM_KEYDOWN:
            // Escape cancels; other keys are swallowed while the button is held.
            end = msg.wParam == VK_ESCAPE;
            break;
        case WM_LBUTTONUP:
        case WM_MOUSEMOVE: {
            if (msg.hwnd == hwnd)
            {
                // The coordinates are read as signed shorts, so a pointer dragged left of or above
                // the window keeps its negative position.
                POINT at = {static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam))};
                // In non-client mode m_rect is in window coordinates, so the client point goes to
                // the screen and is then taken relative to the window's corner.
                if (m_flags & FFC_NONCLIENT)
                {
                    // Client to window coordinates.
                    RECT window = {};
                    ::GetWindowRect(hwnd, &window);
                    ::ClientToScreen(hwnd, &at);
                    at.x -= window.left;
                    at.y -= window.top;
                }
                inside = ::PtInRect(&m_rect, at) != FALSE;
                // Redraws only on a change, not on every move.
                if (inside != drawnDown)
                {
                    drawnDown = inside;
                    draw(inside);
                }
            }
            // A button-up anywhere ends tracking; it is a click only if the last point seen was
            // inside.
            if (msg.message == WM_LBUTTONUP)
            {
                released = true;
                end = true;
            }
            break;
        }
        case WM_TIMER:
            // The auto-repeat waits while the pointer is off the button.
            if (msg.hwnd == hwnd && msg.wParam == autoRepeatId && autoRepeatId && !inside)
                break;
            ::DispatchMessageA(&msg);
            break;
        default:
            ::DispatchMessageA(&msg);
            break;
        }
        if (end)
            break;
    }

    if (::GetCapture() == hwnd)
        ::ReleaseCapture();
    // The repeat timer is killed and the shared record cleared, even when tracking ended by
    // cancel.
    if (g_repeat.timer)
    {
        ::KillTimer(hwnd, g_repeat.timer);
        g_repeat = RepeatState();
    }
    if (drawnDown)
        draw(false);
    m_rect = whole;
    // A spin released inside its lower half returns FFC_SPIN | FFC_LOWER_PRESSED; a cancel, or a
    // release outside, returns 0.
    return released && inside ? static_cast<UINT>((m_flags & FFC_KIND_MASK) | pressedFlag) : 0;
}

void CFlatFrameControl::OnMouseMove(CWnd* wnd, int x, int y)
{
    // Hover is shown only in the flat look.
    if (!(m_flags & FFC_FLAT) || !wnd || !wnd->GetSafeHwnd())
        return;
    const HWND hwnd = wnd->GetSafeHwnd();
    const POINT at = {x, y};
    const bool over = ::PtInRect(&m_rect, at) != FALSE;
    const bool hot = (m_flags & FFC_HOT) != 0;
    if (over && !hot)
    {
        ::SetTimer(hwnd, FLAT_FRAME_HOVER_TIMER, 300, HoverTimerProc);
        m_flags |= FFC_HOT;
        Redraw(wnd, m_flags);
    }
    else if (!over && hot)
    {
        ::KillTimer(hwnd, FLAT_FRAME_HOVER_TIMER);
        // The face is invalidated instead of redrawn, so the owner's normal paint draws it without
        // the hover.
        m_flags &= static_cast<WORD>(~FFC_HOT);
        ::InvalidateRect(hwnd, &m_rect, TRUE);
    }
}
