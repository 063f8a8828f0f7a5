/*
 * Lists the clone targets of m_sourceKind in the combo box, each entry carrying its target kind as
 * item data, and preselects the first; OK copies the selected entry's kind into m_targetKind.
 */
#include "CloneDlg.h"

#include "CloneTargets.h"
#include "DialogServices.h"
#include "res/resource.h"

BEGIN_MESSAGE_MAP(CCloneDlg, CDialog)
END_MESSAGE_MAP()

CCloneDlg::CCloneDlg(CWnd* pParent) : CDialog(IDD_CLONE, pParent)
{
}

void CCloneDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDCANCEL, m_cancel);
    DDX_Control(pDX, IDOK, m_ok);
    DDX_Control(pDX, IDC_CLONE_TARGET, m_targets);
}

BOOL CCloneDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (const CloneTarget& target : CloneTargetsOf(m_sourceKind))
    {
        const int index = m_targets.AddString(LoadDialogString(target.textId));
        m_targets.SetItemData(index, static_cast<DWORD_PTR>(target.kind));
    }
    // With no targets nothing gets selected, and OK then ends the dialog as cancelled.
    m_targets.SetCurSel(0);
    return TRUE;
}

void CCloneDlg::OnOK()
{
    const int index = m_targets.GetCurSel();
    // with nothing to choose there is nothing to clone into
    if (index == CB_ERR)
    {
        CDialog::OnCancel();
        return;
    }
    m_targetKind = static_cast<int>(m_targets.GetItemData(index));
    CDialog::OnOK();
}

void CCloneDlg::OnCancel()
{
    CDialog::OnCancel();
}
