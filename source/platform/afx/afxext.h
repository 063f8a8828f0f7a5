// CToolBar: a bar of buttons over the system's toolbar control, loaded from
// a toolbar resource and its bitmap, laid out in a row or a column.
#pragma once

#include "afxcmn.h"

// Layout modes of CalcDynamicLayout.
enum
{
    LM_STRETCH = 0x01,
    LM_HORZ = 0x02,
    LM_MRUWIDTH = 0x04,
    LM_HORZDOCK = 0x08,
    LM_VERTDOCK = 0x10,
    LM_LENGTHY = 0x20,
    LM_COMMIT = 0x40,
};

class CToolBar : public CWnd
{
public:
    CToolBar() = default;

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE, UINT nID = 0xE800);
    // The buttons of the toolbar resource (RT_TOOLBAR) and their pictures
    // from the bitmap of the same id; FALSE when either is missing.
    virtual BOOL LoadToolBar(UINT nIDResource);
    void SetBorders(int cxLeft, int cyTop, int cxRight, int cyBottom);
    CRect GetBorders() const { return m_borders; }
    int GetCount() const { return static_cast<int>(::SendMessageA(m_hWnd, TB_BUTTONCOUNT, 0, 0)); }
    void GetItemRect(int nIndex, LPRECT lpRect) const;

    // The size of the bar laid out as a row (or, with LM_VERTDOCK, a
    // column); LM_COMMIT also lays the buttons out so. Buttons are read
    // through TB_GETBUTTON, so a subclass may report them otherwise.
    virtual CSize CalcDynamicLayout(int nLength, DWORD dwMode);

    // A new layout is needed before the bar is drawn.
    BOOL m_bDelayedButtonLayout = TRUE;

protected:
    CRect m_borders;
};
