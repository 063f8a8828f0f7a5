// CToolBarXP: a toolbar painted flat with the XP look's colour shifts, whose
// separator slots can host child controls (an edit, a combo box) that show
// in a row and hide in a column.
#pragma once

#include "afxext.h"

class CToolBarXP : public CToolBar
{
public:
    CToolBarXP() = default;

    // 1 when loaded (borders 1, 3, 6, 4 and drop-down arrows drawn), else 0.
    BOOL LoadToolBar(UINT nIDResource) override;
    // Puts a separator as wide as the control's window, with the control's
    // id, at the index (a negative or too large index appends).
    bool InsertControl(int index, CWnd* control);

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    CSize CalcDynamicLayout(int nLength, DWORD dwMode) override;

    afx_msg void OnPaint();
    // The arrow part of a drop-down button: the bar's parent hears the
    // button's command id negated, so that it can tell the arrow apart.
    afx_msg void OnDropDown(NMHDR* notify, LRESULT* result);

    // 0 normally, 1 while a column layout is computed, 2 while a row's.
    BYTE m_layoutState = 0;

protected:
    DECLARE_MESSAGE_MAP()

private:
    void PaintButton(CDC* dc, int index, const TBBUTTON& button, const RECT& item, int hot, HIMAGELIST images);
};
