// The flat push button of the dialogs: owner-drawn, with frame, fill and
// text colours taken from the system colours at every paint, lit while the
// mouse is over it. Binding it with DDX_Control is all a dialog does.
#pragma once

#include "afxwin.h"

#include "HoverTracker.h"

class CButtonXP : public CButton
{
public:
    CButtonXP() = default;

    BOOL IsHovering() const { return m_tracker.IsHovering(); }

protected:
    void PreSubclassWindow() override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    CHoverTracker m_tracker;
};
