// Keeps whether the mouse is over a window, with the system's mouse-leave
// notification; the owner forwards its WM_MOUSEMOVE and WM_MOUSELEAVE.
#pragma once

#include <windows.h>

class CHoverTracker
{
public:
    // Options: what happens to the owner when the state changes.
    enum
    {
        HOVER_INVALIDATE = 1,   // repaint, without erasing
        HOVER_FRAMECHANGED = 2, // recalculate the frame
    };

    void Attach(HWND hOwner, UINT options);
    BOOL IsHovering() const { return m_hovering; }
    // A null window stands for the owner. TRUE when the state became hovering.
    BOOL OnMouseMove(HWND hWnd = nullptr);
    // TRUE when the window was the tracked one and the state was cleared.
    BOOL OnMouseLeave(HWND hWnd = nullptr);

private:
    void OwnerChanged() const;

    HWND m_hOwner = nullptr;
    HWND m_hTracked = nullptr;
    UINT m_options = 0;
    BOOL m_hovering = FALSE;
};
