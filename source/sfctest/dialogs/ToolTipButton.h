// A push button with a tooltip over its whole client area. The tooltip
// window is made at first need and goes with the button.
#pragma once

#include "afxcmn.h"

class CToolTipButton : public CButton
{
public:
    // A null text changes nothing. The first call adds the one tool (id 1,
    // the client rectangle of that moment); later calls change its text.
    void SetToolTipText(const char* lpszText, BOOL bActivate = TRUE);
    BOOL PreTranslateMessage(MSG* pMsg) override;

    const CToolTipCtrl& GetToolTip() const { return m_toolTip; }

protected:
    void EnsureToolTip();

    CToolTipCtrl m_toolTip;
};
