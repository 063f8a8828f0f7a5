#include "CloneDlg.h"

#include "DialogServices.h"
#include "TakeoffCodes.h"
#include "res/resource.h"

BEGIN_MESSAGE_MAP(CCloneDlg, CDialog)
END_MESSAGE_MAP()

CCloneDlg::CCloneDlg(CWnd* pParent) : CDialog(IDD_CLONE, pParent) {}

std::vector<CCloneDlg::Target> CCloneDlg::TargetsOf(int sourceKind)
{
    switch (sourceKind) {
    case OBJECT_KIND_RECT_AREA:
        return {{IDS_CLONE_PERIMETER, OBJECT_KIND_POLYLINE_LENGTH},
                {IDS_CLONE_VOLUME, OBJECT_KIND_RECT_VOLUME},
                {IDS_CLONE_LATERAL_AREA, OBJECT_KIND_PATH_SURFACE}};
    case OBJECT_KIND_TRIANGLE_AREA:
        return {{IDS_CLONE_PERIMETER, OBJECT_KIND_POLYLINE_LENGTH},
                {IDS_CLONE_VOLUME, OBJECT_KIND_TRIANGLE_VOLUME},
                {IDS_CLONE_LATERAL_AREA, OBJECT_KIND_PATH_SURFACE}};
    case OBJECT_KIND_CLOSED_AREA:
        return {{IDS_CLONE_PERIMETER, OBJECT_KIND_POLYLINE_LENGTH},
                {IDS_CLONE_VOLUME, OBJECT_KIND_CLOSED_VOLUME},
                {IDS_CLONE_LATERAL_AREA, OBJECT_KIND_PATH_SURFACE}};
    case OBJECT_KIND_POLYLINE_LENGTH:
        return {{IDS_CLONE_LATERAL_AREA, OBJECT_KIND_PATH_SURFACE}};
    case OBJECT_KIND_RECT_VOLUME:
        return {{IDS_CLONE_PERIMETER, OBJECT_KIND_POLYLINE_LENGTH},
                {IDS_CLONE_BASE_AREA, OBJECT_KIND_RECT_AREA},
                {IDS_CLONE_LATERAL_AREA, OBJECT_KIND_PATH_SURFACE}};
    case OBJECT_KIND_TRIANGLE_VOLUME:
        return {{IDS_CLONE_PERIMETER, OBJECT_KIND_POLYLINE_LENGTH},
                {IDS_CLONE_BASE_AREA, OBJECT_KIND_TRIANGLE_AREA},
                {IDS_CLONE_LATERAL_AREA, OBJECT_KIND_PATH_SURFACE}};
    case OBJECT_KIND_CLOSED_VOLUME:
        return {{IDS_CLONE_PERIMETER, OBJECT_KIND_POLYLINE_LENGTH},
                {IDS_CLONE_BASE_AREA, OBJECT_KIND_CLOSED_AREA},
                {IDS_CLONE_LATERAL_AREA, OBJECT_KIND_PATH_SURFACE}};
    case OBJECT_KIND_PATH_SURFACE:
    case OBJECT_KIND_TRAPEZOID_SURFACE:
        return {{IDS_CLONE_LENGTH, OBJECT_KIND_POLYLINE_LENGTH}};
    default:
        return {};
    }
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
    for (const Target& target : TargetsOf(m_sourceKind)) {
        const int index = m_targets.AddString(LoadDialogString(target.textId));
        m_targets.SetItemData(index, static_cast<DWORD_PTR>(target.kind));
    }
    m_targets.SetCurSel(0);
    return TRUE;
}

void CCloneDlg::OnOK()
{
    const int index = m_targets.GetCurSel();
    // with nothing to choose there is nothing to clone into
    if (index == CB_ERR) {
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
