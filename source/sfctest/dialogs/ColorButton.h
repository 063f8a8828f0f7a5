// A push button whose face is a colour: owner-drawn from the colours of its
// CColorControl part, with a lighter look of the caller's choosing while
// the mouse is over it.
#pragma once

#include "afxwin.h"
#include "afxctl.h"

// The colours of a colour button and the state of its hover timer.
class CColorControl
{
public:
    CColorControl();
    virtual ~CColorControl();

    void SetColors(COLORREF normalText, COLORREF normalFace, COLORREF hoverText, COLORREF hoverFace);
    void SetDisabledColors(COLORREF disabledText, COLORREF disabledFace);

    COLORREF m_normalText;
    COLORREF m_normalFace;
    COLORREF m_disabledText;
    COLORREF m_disabledFace;
    COLORREF m_hoverText;
    COLORREF m_hoverFace;
    int m_hoverTimerId = 1;
    int m_hoverTimerPeriod = 10; // milliseconds
    int m_hovering = 0;
};

class CColorButton : public CButton, public CColorControl
{
public:
    CColorButton() = default;

    bool IsHovering() const { return m_hovering != 0; }

protected:
    void PreSubclassWindow() override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);

    DECLARE_MESSAGE_MAP()
};
