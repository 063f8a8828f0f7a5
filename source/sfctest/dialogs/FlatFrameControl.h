// CFlatFrameControl: a small button drawn inside another window - arrows, a
// spin pair, an ellipsis or a cross - in the classic look or the flat XP
// look, with its own capture loop, auto-repeat and hover tracking; and
// ArrowTriangle, the filled triangle of its arrows.
#pragma once

#include "afxwin.h"

// The state flags: the kind in the low byte, then the look and the state.
enum FlatFrameFlags : WORD
{
    FFC_KIND_MASK = 0x00FF,
    FFC_ARROW_UP = 1,
    FFC_ARROW_DOWN = 2,
    FFC_SPIN = 5,
    FFC_ELLIPSIS = 7,
    FFC_CROSS = 8,
    FFC_DISABLED = 0x0100,
    // Attached to a neighbouring field: a separating line on the left.
    FFC_ATTACHED = 0x0200,
    // In the non-client area: window DC and window coordinates.
    FFC_NONCLIENT = 0x0400,
    FFC_FLAT = 0x0800,
    // The whole button, or a spin's upper half, is down.
    FFC_PRESSED = 0x1000,
    FFC_LOWER_PRESSED = 0x2000,
    FFC_HOT = 0x4000,
    FFC_NO_BACKGROUND = 0x8000,
};

// The hover timer of the flat look.
const UINT_PTR FLAT_FRAME_HOVER_TIMER = 54321;

// A triangle of `size` lines, each one pixel narrower on both sides, from
// (x, y) pointing down (or up: from the bottom line at y).
void ArrowTriangle(CDC* dc, int x, int y, int size, bool down);

class CFlatFrameControl
{
public:
    CFlatFrameControl() = default;
    virtual ~CFlatFrameControl() = default;

    // Draws the control; flags 0 draws it as the stored flags say.
    virtual void Draw(CDC* dc, UINT flags = 0);

    // Follows a press at the point until the button comes up: the kind with
    // the pressed half's flag when it comes up over the button, else 0. A
    // spin with an auto-repeat id tells the window's parent every 100 ms
    // while its half is held (WM_COMMAND, the id's low word the upper
    // half's code, its high word the lower half's).
    UINT TrackClick(CWnd* wnd, POINT point, UINT autoRepeatId);

    // The flat look's hover: hot while the pointer is over the button.
    void OnMouseMove(CWnd* wnd, int x, int y);

    WORD m_flags = 0;
    RECT m_rect = {};

private:
    void Redraw(CWnd* wnd, UINT flags);
    void DrawGlyph(CDC* dc, const RECT& face, int kind, bool upperHalf, COLORREF colour);
};
