// The choice of what a take-off object is cloned into: the opener sets the
// picked object's kind, and after IDOK reads the chosen target kind.
#pragma once

#include "afxwin.h"
#include "afxctl.h"
#include "afxdlg.h"

#include "ButtonXP.h"

class CCloneDlg : public CDialog
{
public:
    explicit CCloneDlg(CWnd* pParent = nullptr);

    int m_sourceKind = 0;
    int m_targetKind = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    CButtonXP m_cancel;
    CButtonXP m_ok;
    CComboBox m_targets;

    DECLARE_MESSAGE_MAP()
};
