#include "ObjectPropertiesDlg.h"

#include <vector>

#include "Configuration.h"
#include "DialogServices.h"
#include "ObjectChange.h"
#include "ObjectNamesInUse.h"
#include "TakeoffCodes.h"
#include "AppConfiguration.h"
#include "ConfiguredServices.h"
#include "res/resource.h"

namespace
{
const int kGridRows = 6;

// Count and line-with-height objects keep the sign of their group.
bool HasFixedSign(int kind)
{
    return kind == OBJECT_KIND_POINT_COUNT || kind == OBJECT_KIND_LINE_WITH_HEIGHT;
}

// The command found the object's record whole before the dialog opened: a
// read that finds none now may be a look-up the host failed, which answers
// none as well, and is asked once more before the record counts as damaged.
bool ReadAskingOnceMore(CObjectChange& change, CObjectRecord& record)
{
    return change.Read(record) || change.Read(record);
}

bool IsShownParameter(int type)
{
    return type == PARAM_TYPE_USER || type == PARAM_TYPE_HEIGHT;
}
} // namespace

BEGIN_MESSAGE_MAP(CObjectPropertiesDlg, CDialog)
    ON_BN_CLICKED(IDC_OBJECT_PLUS, &CObjectPropertiesDlg::OnPositiveSign)
    ON_BN_CLICKED(IDC_OBJECT_MINUS, &CObjectPropertiesDlg::OnNegativeSign)
END_MESSAGE_MAP()

CObjectPropertiesDlg::CObjectPropertiesDlg(CWnd* pParent) : CDialog(IDD_OBJECT_PROPERTIES, pParent)
{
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

void CObjectPropertiesDlg::Tell(UINT textId)
{
    MessageBox(LoadDialogString(textId), DIALOG_PRODUCT_NAME, MB_OK | MB_ICONWARNING);
}

BOOL CObjectPropertiesDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_panel.Attach(*this, IDC_OBJECT_GRID, kGridRows);
    try
    {
        FillObjectNamesInUse(m_nameBox);
    }
    catch (CException* e)
    {
        // The names are an offer: the box keeps those read and the object's
        // own name, and any name may be typed.
        e->Delete();
    }

    CObjectRecord record;
    CObjectChange opened(m_insertName);
    if (!ReadAskingOnceMore(opened, record))
    {
        // Nothing may be written over what cannot be read.
        Tell(IDS_OBJECT_NOT_READ);
        EndDialog(IDCANCEL);
        return TRUE;
    }
    m_opened = record;

    const int found = m_nameBox.FindString(-1, record.GetName());
    m_nameBox.SetCurSel(found);
    m_nameBox.SetWindowText(record.GetName());
    if (HasFixedSign(record.GetKind()))
    {
        m_signLabel.ShowWindow(SW_HIDE);
        m_plusRadio.ShowWindow(SW_HIDE);
        m_minusRadio.ShowWindow(SW_HIDE);
    }
    m_descriptionBox.SetWindowText(record.GetDescription());
    ShowMeasure(record);
    m_initialValue = record.GetValue();
    const CConfiguration* configuration = GetAppConfiguration();
    m_unitBox.SetWindowText(GetObjectUnitOf(record, configuration ? configuration->GetUnit().c_str() : "m"));
    ShowSign(record.GetValue() < 0);
    for (const CExtraParameterRecord& parameter : record.m_extraParameters)
        if (IsShownParameter(parameter.GetType()))
            m_panel.AddRow(parameter);
    m_panel.FitRows();
    return TRUE;
}

void CObjectPropertiesDlg::ShowMeasure(const CObjectRecord& record)
{
    const CString precision = GetDialogPrecision();
    CString formula, value;
    try
    {
        formula = BuildMeasureFormula(record, 1.0, precision);
        value = BuildMeasureValueText(record, true, false, 1.0, precision);
    }
    catch (CException* e)
    {
        // A numbered object's texts count its group: a walk the host refuses
        // leaves them unshown, and the rest of the dialog works on.
        e->Delete();
        formula.Empty();
        value.Empty();
    }
    m_measureBox.SetWindowText(formula);
    m_valueBox.SetWindowText(value);
}

void CObjectPropertiesDlg::ShowSign(bool minus)
{
    m_minusShown = minus;
    m_minusRadio.SetCheck(minus ? BST_CHECKED : BST_UNCHECKED);
    m_plusRadio.SetCheck(minus ? BST_UNCHECKED : BST_CHECKED);
}

CObjectRecord CObjectPropertiesDlg::WithShownSign(CObjectRecord record) const
{
    const double value = record.GetValue();
    if (!HasFixedSign(record.GetKind()) && (m_minusShown ? value >= 0 : value < 0))
        record.SetValue(-value);
    return record;
}

void CObjectPropertiesDlg::ChangeSign(bool minus)
{
    // Shown only: OK stores the sign with the rest of the edit.
    m_minusShown = minus;
    ShowMeasure(WithShownSign(m_opened));
}

void CObjectPropertiesDlg::OnPositiveSign()
{
    if (m_plusRadio.GetCheck() == BST_CHECKED)
        ChangeSign(false);
}

void CObjectPropertiesDlg::OnNegativeSign()
{
    if (m_minusRadio.GetCheck() == BST_CHECKED)
        ChangeSign(true);
}

void CObjectPropertiesDlg::OnOK()
{
    if (!m_panel.ValidateFormulas())
        return;
    CObjectChange change(m_insertName);
    CObjectRecord record;
    if (!ReadAskingOnceMore(change, record))
    {
        // The edits cannot be stored: the user hears so, not a silent OK.
        Tell(IDS_OBJECT_NOT_READ);
        EndDialog(IDCANCEL);
        return;
    }

    CString text;
    m_nameBox.GetWindowText(text);
    record.SetName(text);
    m_descriptionBox.GetWindowText(text);
    record.SetDescription(text);
    record = WithShownSign(record);
    std::vector<CExtraParameterRecord> parameters;
    for (const CExtraParameterRecord& parameter : record.m_extraParameters)
        if (parameter.GetType() == PARAM_TYPE_MEASURED || parameter.GetType() == PARAM_TYPE_NUMBER)
            parameters.push_back(parameter);
    for (const CExtraParameterRecord& parameter : m_panel.ReadRows())
        parameters.push_back(parameter);
    record.m_extraParameters = parameters;

    switch (change.Make(record))
    {
    case CObjectChange::CHANGE_MADE:
        EndDialog(IDOK);
        break;
    case CObjectChange::CHANGE_REFUSED:
        // The object is as it was and the edit still here: the user may try
        // again or cancel.
        Tell(IDS_OBJECT_NOT_CHANGED);
        break;
    case CObjectChange::CHANGE_PART_LEFT:
        // What the dialog shows no longer is what the drawing holds.
        Tell(IDS_OBJECT_CHANGE_PART_LEFT);
        EndDialog(IDCANCEL);
        break;
    }
}

void CObjectPropertiesDlg::OnCancel()
{
    EndDialog(IDCANCEL);
}
