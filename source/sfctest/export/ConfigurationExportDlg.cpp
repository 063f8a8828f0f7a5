#include "ConfigurationExportDlg.h"

#include "DialogServices.h"
#include "SdsApp.h"
#include "SdsException.h"
#include "TakeoffCodes.h"
#include "TakeoffRecordStorage.h"
#include "res/resource.h"

namespace
{
// A radio button and the value it stands for.
struct Choice
{
    int id;
    int value;
};
// In the order OK reads them: the first checked one wins.
const Choice kTypes[] = {
    {IDC_EXPORT_OPT_XML, EXPORT_TYPE_XML},
    {IDC_EXPORT_OPT_XLS, EXPORT_TYPE_XLS},
    {IDC_EXPORT_OPT_ZPR, EXPORT_TYPE_ZPR},
    {IDC_EXPORT_OPT_ATH, EXPORT_TYPE_ATH},
};
const Choice kGroupings[] = {
    {IDC_EXPORT_OPT_NO_GROUPING, GROUPING_NONE},       {IDC_EXPORT_OPT_BY_NAME, GROUPING_BY_NAME},
    {IDC_EXPORT_OPT_BY_DESC, GROUPING_BY_DESCRIPTION}, {IDC_EXPORT_OPT_BY_BOTH, GROUPING_BY_NAME_AND_DESCRIPTION},
    {IDC_EXPORT_OPT_MANUAL, GROUPING_MANUAL},
};

// A check box and the flag of the record it stands for.
struct Flag
{
    int id;
    bool (CDocumentRecord::*get)() const;
    void (CDocumentRecord::*set)(bool);
};
const Flag kHideColumns[] = {
    {IDC_EXPORT_OPT_HIDE_NAME, &CDocumentRecord::GetHideNameColumn, &CDocumentRecord::SetHideNameColumn},
    {IDC_EXPORT_OPT_HIDE_DESC, &CDocumentRecord::GetHideDescColumn, &CDocumentRecord::SetHideDescColumn},
    {IDC_EXPORT_OPT_HIDE_MEASURE, &CDocumentRecord::GetHideMeasureColumn, &CDocumentRecord::SetHideMeasureColumn},
    {IDC_EXPORT_OPT_HIDE_VALUE, &CDocumentRecord::GetHideMeasureValueColumn,
     &CDocumentRecord::SetHideMeasureValueColumn},
    {IDC_EXPORT_OPT_HIDE_UNIT, &CDocumentRecord::GetHideUnitColumn, &CDocumentRecord::SetHideUnitColumn},
};
const Flag kExtras[] = {
    {IDC_EXPORT_OPT_PARAMETERS, &CDocumentRecord::GetExportExtraParameters, &CDocumentRecord::SetExportExtraParameters},
    {IDC_EXPORT_OPT_OBJECTS, &CDocumentRecord::GetExportExtraObjects, &CDocumentRecord::SetExportExtraObjects},
    {IDC_EXPORT_OPT_COMMENTS, &CDocumentRecord::GetExportComments, &CDocumentRecord::SetExportComments},
};
const char* const kPrecisions[] = {"0", "1", "2", "3", "4", "5"};

// The radio button of the value is checked, the others not; saving, the
// first checked one gives the value, and none keeps the record's.
template <size_t N>
void ExchangeChoice(CDataExchange* pDX, const Choice (&choices)[N], int (CDocumentRecord::*get)() const,
                    void (CDocumentRecord::*set)(int), CDocumentRecord& record)
{
    for (const Choice& choice : choices)
    {
        int state = (record.*get)() == choice.value ? BST_CHECKED : BST_UNCHECKED;
        DDX_Check(pDX, choice.id, state);
        if (pDX->m_bSaveAndValidate && state == BST_CHECKED)
        {
            (record.*set)(choice.value);
            return;
        }
    }
}

template <size_t N>
void ExchangeFlags(CDataExchange* pDX, const Flag (&flags)[N], CDocumentRecord& record)
{
    for (const Flag& flag : flags)
    {
        int state = (record.*flag.get)() ? BST_CHECKED : BST_UNCHECKED;
        DDX_Check(pDX, flag.id, state);
        if (pDX->m_bSaveAndValidate)
            (record.*flag.set)(state == BST_CHECKED);
    }
}

template <class T, size_t N>
void BindControls(CDataExchange* pDX, const T (&table)[N], CButton (&controls)[N])
{
    for (size_t i = 0; i < N; ++i)
        DDX_Control(pDX, table[i].id, controls[i]);
}
} // namespace

void ReadDrawingSettings(CDocumentRecord& record)
{
    for (int tries = 0;; ++tries)
    {
        // read into a copy: a refusal part way leaves the record as it was
        CDocumentRecord read = record;
        try
        {
            read.ReadFromDrawing();
            record = read;
            return;
        }
        catch (CSdsException* e)
        {
            if (tries > 0 || !IsRefusalTakenBack(e))
                throw;
            e->Delete();
        }
    }
}

ExportSettingsStore StoreExportSettings(const CDocumentRecord& record)
{
    if (record.IsReadIncomplete())
    {
        TellRecordNotWritten();
        return ExportSettingsStore::NOT_WRITTEN;
    }
    // a write the host refuses leaves the stored record whole as it was
    try
    {
        return record.WriteToDrawing() ? ExportSettingsStore::STORED : ExportSettingsStore::NOT_WRITTEN;
    }
    catch (CSdsException* e)
    {
        e->Delete();
        ShowResMessageBox(IDS_EXPORT_SETTINGS_REFUSED);
        return ExportSettingsStore::REFUSED;
    }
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
    BindControls(pDX, kHideColumns, m_hideColumns);
    BindControls(pDX, kTypes, m_types);
    BindControls(pDX, kGroupings, m_groupings);
    BindControls(pDX, kExtras, m_extras);
}

void CConfigurationExportDlg::ExchangeSettings(CDataExchange* pDX, CDocumentRecord& record)
{
    ExchangeChoice(pDX, kTypes, &CDocumentRecord::GetExportType, &CDocumentRecord::SetExportType, record);
    ExchangeChoice(pDX, kGroupings, &CDocumentRecord::GetGroupingType, &CDocumentRecord::SetGroupingType, record);
    if (pDX->m_bSaveAndValidate)
    {
        // No precision chosen keeps the one the record has.
        CString precision;
        m_precision.GetWindowText(precision);
        if (!precision.IsEmpty())
            record.SetExportPrecision(precision);
    }
    else
    {
        // The first item from the second one on, wrapping round, that
        // begins with the precision text; none when no item does.
        const CString precision = record.GetExportPrecision();
        m_precision.SetCurSel(precision.IsEmpty() ? -1 : m_precision.FindString(0, precision));
    }
    ExchangeFlags(pDX, kExtras, record);
    ExchangeFlags(pDX, kHideColumns, record);
}

BOOL CConfigurationExportDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The ZUZIA type is chosen only by a record that has it.
    GetDlgItem(IDC_EXPORT_OPT_ZPR)->ShowWindow(SW_HIDE);
    for (const char* precision : kPrecisions)
        m_precision.AddString(precision);

    // Shown without the drawing's settings, the dialog would store what it
    // did not read: a refused read closes it, and the export stops.
    if (!RunTellingRefusal(m_hWnd, IDS_EXPORT_NOT_READ, [this] { ReadDrawingSettings(m_record); }))
    {
        m_readRefused = true;
        EndDialog(IDCANCEL);
        return TRUE;
    }
    CDataExchange load(this, FALSE);
    ExchangeSettings(&load, m_record);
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
    if (!RunTellingRefusal(m_hWnd, IDS_EXPORT_NOT_READ, [&] { ReadDrawingSettings(record); }))
    {
        m_readRefused = true;
        EndDialog(IDCANCEL);
        return;
    }
    CDataExchange store(this, TRUE);
    ExchangeSettings(&store, record);

    // A stored record that does not read whole is not written over (the
    // user is told): nothing changes, as with Cancel. Settings the host
    // refused to store are still the ones this export is made with: the
    // file is of the type the user chose.
    if (StoreExportSettings(record) == ExportSettingsStore::NOT_WRITTEN)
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
