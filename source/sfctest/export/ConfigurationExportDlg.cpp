#include "ConfigurationExportDlg.h"

#include "TakeoffCodes.h"
#include "TakeoffRecordStorage.h"
#include "res/resource.h"

namespace
{
// The choices in the order OK reads them: the first checked one wins.
const struct
{
    int id;
    int type;
} kTypes[] = {
    {IDC_EXPORT_OPT_XML, EXPORT_TYPE_XML},
    {IDC_EXPORT_OPT_XLS, EXPORT_TYPE_XLS},
    {IDC_EXPORT_OPT_ZPR, EXPORT_TYPE_ZPR},
    {IDC_EXPORT_OPT_ATH, EXPORT_TYPE_ATH},
};
const int kGroupingIds[] = {IDC_EXPORT_OPT_NO_GROUPING, IDC_EXPORT_OPT_BY_NAME, IDC_EXPORT_OPT_BY_DESC,
                            IDC_EXPORT_OPT_BY_BOTH, IDC_EXPORT_OPT_MANUAL};
const int kHideIds[] = {IDC_EXPORT_OPT_HIDE_NAME, IDC_EXPORT_OPT_HIDE_DESC, IDC_EXPORT_OPT_HIDE_MEASURE,
                        IDC_EXPORT_OPT_HIDE_VALUE, IDC_EXPORT_OPT_HIDE_UNIT};
const int kExtraIds[] = {IDC_EXPORT_OPT_PARAMETERS, IDC_EXPORT_OPT_OBJECTS, IDC_EXPORT_OPT_COMMENTS};
const char* const kPrecisions[] = {"0", "1", "2", "3", "4", "5"};
} // namespace

bool StoreExportSettings(const CDocumentRecord& record)
{
    if (record.IsReadIncomplete())
    {
        TellRecordNotWritten();
        return false;
    }
    return record.WriteToDrawing();
}

BEGIN_MESSAGE_MAP(CConfigurationExportDlg, CDialog)
    ON_CBN_SELCHANGE(IDC_EXPORT_OPT_PRECISION, &CConfigurationExportDlg::OnPrecisionChanged)
    ON_BN_CLICKED(IDC_EXPORT_OPT_NO_GROUPING, &CConfigurationExportDlg::OnGroupingChanged)
    ON_BN_CLICKED(IDC_EXPORT_OPT_BY_NAME, &CConfigurationExportDlg::OnGroupingChanged)
    ON_BN_CLICKED(IDC_EXPORT_OPT_BY_DESC, &CConfigurationExportDlg::OnGroupingChanged)
    ON_BN_CLICKED(IDC_EXPORT_OPT_BY_BOTH, &CConfigurationExportDlg::OnGroupingChanged)
    ON_BN_CLICKED(IDC_EXPORT_OPT_MANUAL, &CConfigurationExportDlg::OnGroupingChanged)
END_MESSAGE_MAP()

CConfigurationExportDlg::CConfigurationExportDlg(CWnd* pParent) : CDialog(IDD_EXPORT_OPTIONS, pParent)
{
}

void CConfigurationExportDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_ok);
    DDX_Control(pDX, IDCANCEL, m_cancel);
    DDX_Control(pDX, IDC_EXPORT_OPT_PRECISION, m_precision);
    for (int i = 0; i < 5; ++i)
        DDX_Control(pDX, kHideIds[i], m_hideColumns[i]);
    for (int i = 0; i < 4; ++i)
        DDX_Control(pDX, kTypes[i].id, m_types[i]);
    for (int i = 0; i < 5; ++i)
        DDX_Control(pDX, kGroupingIds[i], m_groupings[i]);
    for (int i = 0; i < 3; ++i)
        DDX_Control(pDX, kExtraIds[i], m_extras[i]);
}

BOOL CConfigurationExportDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The ZUZIA type is chosen only by a record that has it.
    m_types[2].ShowWindow(SW_HIDE);
    for (const char* precision : kPrecisions)
        m_precision.AddString(precision);

    m_record.ReadFromDrawing();
    for (int i = 0; i < 4; ++i)
        m_types[i].SetCheck(m_record.GetExportType() == kTypes[i].type ? BST_CHECKED : BST_UNCHECKED);
    for (int i = 0; i < 5; ++i)
        m_groupings[i].SetCheck(m_record.GetGroupingType() == GROUPING_NONE + i ? BST_CHECKED : BST_UNCHECKED);
    // The first item from the second one on, wrapping round, that begins
    // with the precision text; none when no item does.
    const CString precision = m_record.GetExportPrecision();
    m_precision.SetCurSel(precision.IsEmpty() ? -1 : m_precision.FindString(0, precision));

    const bool extras[3] = {m_record.GetExportExtraParameters(), m_record.GetExportExtraObjects(),
                            m_record.GetExportComments()};
    for (int i = 0; i < 3; ++i)
        m_extras[i].SetCheck(extras[i] ? BST_CHECKED : BST_UNCHECKED);
    const bool hidden[5] = {m_record.GetHideNameColumn(), m_record.GetHideDescColumn(),
                            m_record.GetHideMeasureColumn(), m_record.GetHideMeasureValueColumn(),
                            m_record.GetHideUnitColumn()};
    for (int i = 0; i < 5; ++i)
        m_hideColumns[i].SetCheck(hidden[i] ? BST_CHECKED : BST_UNCHECKED);
    m_precisionChanged = false;
    m_groupingChanged = false;
    return TRUE;
}

void CConfigurationExportDlg::OnPrecisionChanged()
{
    m_precisionChanged = true;
}

void CConfigurationExportDlg::OnGroupingChanged()
{
    m_groupingChanged = true;
}

void CConfigurationExportDlg::OnOK()
{
    // Again from the drawing over what was read: the record carries its
    // current lists.
    CDocumentRecord record = m_record;
    record.ReadFromDrawing();
    for (int i = 0; i < 4; ++i)
        if (m_types[i].GetCheck() == BST_CHECKED)
        {
            record.SetExportType(kTypes[i].type);
            break;
        }
    for (int i = 0; i < 5; ++i)
        if (m_groupings[i].GetCheck() == BST_CHECKED)
        {
            record.SetGroupingType(GROUPING_NONE + i);
            break;
        }
    // No precision chosen keeps the one the record has.
    CString precision;
    m_precision.GetWindowText(precision);
    if (!precision.IsEmpty())
        record.SetExportPrecision(precision);
    record.SetExportExtraParameters(m_extras[0].GetCheck() == BST_CHECKED);
    record.SetExportExtraObjects(m_extras[1].GetCheck() == BST_CHECKED);
    record.SetExportComments(m_extras[2].GetCheck() == BST_CHECKED);
    record.SetHideNameColumn(m_hideColumns[0].GetCheck() == BST_CHECKED);
    record.SetHideDescColumn(m_hideColumns[1].GetCheck() == BST_CHECKED);
    record.SetHideMeasureColumn(m_hideColumns[2].GetCheck() == BST_CHECKED);
    record.SetHideMeasureValueColumn(m_hideColumns[3].GetCheck() == BST_CHECKED);
    record.SetHideUnitColumn(m_hideColumns[4].GetCheck() == BST_CHECKED);

    // A stored record that does not read whole is not written over (the
    // user is told): nothing changes, as with Cancel.
    if (!StoreExportSettings(record))
    {
        EndDialog(IDCANCEL);
        return;
    }
    m_record = record;
    EndDialog(IDOK);
}

void CConfigurationExportDlg::OnCancel()
{
    CDialog::OnCancel();
}
