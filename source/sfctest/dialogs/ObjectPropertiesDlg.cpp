#include "ObjectPropertiesDlg.h"

#include "SdsEntity.h"
#include "res/resource.h"

BEGIN_MESSAGE_MAP(CObjectPropertiesDlg, CDialog)
    ON_BN_CLICKED(IDC_OBJECT_PLUS, &CObjectPropertiesDlg::OnPositiveSign)
    ON_BN_CLICKED(IDC_OBJECT_MINUS, &CObjectPropertiesDlg::OnNegativeSign)
END_MESSAGE_MAP()

CObjectPropertiesDlg::CObjectPropertiesDlg(CWnd* pParent) : CDialog(IDD_OBJECT_PROPERTIES, pParent) {}

bool CObjectPropertiesDlg::OpenEntityByName(const CSdsEntityName& name, CSdsEntity& entity)
{
    return OpenEntityOfType(name, "", entity);
}

void CObjectPropertiesDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_ok);
    DDX_Control(pDX, IDCANCEL, m_cancel);
    DDX_Control(pDX, IDC_OBJECT_DESCRIPTION, m_descriptionBox);
    DDX_Control(pDX, IDC_OBJECT_MEASURE, m_measureBox);
    DDX_Control(pDX, IDC_OBJECT_VALUE, m_valueBox);
    DDX_Control(pDX, IDC_OBJECT_UNIT, m_unitBox);
    DDX_Control(pDX, IDC_OBJECT_NAME, m_nameBox);
    DDX_Control(pDX, IDC_OBJECT_MEASURE_LABEL, m_measureLabel);
    DDX_Control(pDX, IDC_OBJECT_SIGN_LABEL, m_signLabel);
    DDX_Control(pDX, IDC_OBJECT_PLUS, m_plusRadio);
    DDX_Control(pDX, IDC_OBJECT_MINUS, m_minusRadio);
}

BOOL CObjectPropertiesDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_panel.Attach(*this, IDC_OBJECT_GRID, 6);
    return TRUE;
}

bool CObjectPropertiesDlg::ReadObject(CObjectRecord&) { return false; }
void CObjectPropertiesDlg::WriteObject(const CObjectRecord&) {}
void CObjectPropertiesDlg::ShowMeasure(const CObjectRecord&) {}
void CObjectPropertiesDlg::ChangeSign(bool) {}
void CObjectPropertiesDlg::MoveToSignLayer(const CObjectRecord&) {}
void CObjectPropertiesDlg::OnPositiveSign() { ChangeSign(false); }
void CObjectPropertiesDlg::OnNegativeSign() { ChangeSign(true); }
void CObjectPropertiesDlg::OnOK() { CDialog::OnOK(); }
void CObjectPropertiesDlg::OnCancel() { CDialog::OnCancel(); }
