// The export options: file type, grouping, decimals, extra data and hidden
// columns of the drawing's export, read from its document record when the
// dialog opens and stored there on OK. The ZUZIA type has no visible choice;
// a record of that type keeps it unless the user picks another.
#pragma once

#include "afxwin.h"
#include "afxctl.h"
#include "afxdlg.h"

#include "ButtonXP.h"
#include "DocumentRecord.h"

// The drawing's record read over `record` (which keeps its values where the
// drawing has none). A refused look-up of the named-object dictionary is
// asked once more, as a refusal may pass; refused again, the host's
// refusal is raised and `record` is as it was.
void ReadDrawingSettings(CDocumentRecord& record);

// How storing the export settings in the drawing ended.
enum class ExportSettingsStore
{
    STORED,
    // refused by the host, the stored record as it was: the export dialog
    // works with the settings all the same, and the user is told
    REFUSED,
    // not written over a stored form that does not read whole (the user is
    // told): nothing changes
    NOT_WRITTEN,
};

// Stores a record read over the one held before (which it keeps when the
// drawing has none, or when the host cannot tell). A record whose stored
// form does not read whole is never written back.
ExportSettingsStore StoreExportSettings(const CDocumentRecord& record);

class CConfigurationExportDlg : public CDialog
{
public:
    explicit CConfigurationExportDlg(CWnd* pParent = nullptr);

    // The record the dialog reads the drawing's over (it keeps this one's
    // values where the drawing has none); a default record unless set.
    void SetRecord(const CDocumentRecord& record) { m_record = record; }
    // After IDOK: the record as chosen (stored in the drawing unless the host
    // refused, which the user was told), and what changed.
    const CDocumentRecord& GetRecord() const { return m_record; }
    bool IsPrecisionChanged() const { return m_precisionChanged; }
    bool IsGroupingChanged() const { return m_groupingChanged; }
    // After IDCANCEL: the host refused to let the drawing's record be read
    // (the user was told); the export stops.
    bool IsReadRefused() const { return m_readRefused; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    afx_msg void OnPrecisionChanged();
    afx_msg void OnGroupingChanged();

    // How many of each the template has; the .cpp file binds each to its
    // setting of the record.
    static constexpr int HIDE_COLUMN_COUNT = 5;
    static constexpr int EXPORT_TYPE_COUNT = 4;
    static constexpr int GROUPING_COUNT = 5;
    static constexpr int EXTRA_COUNT = 3;

    // Every setting into its controls, or back into the record when the
    // exchange saves.
    void ExchangeSettings(CDataExchange* pDX, CDocumentRecord& record);

    CButtonXP m_ok;
    CButtonXP m_cancel;
    CComboBox m_precision;
    CButton m_hideColumns[HIDE_COLUMN_COUNT];
    CButton m_types[EXPORT_TYPE_COUNT];
    CButton m_groupings[GROUPING_COUNT];
    CButton m_extras[EXTRA_COUNT];
    CDocumentRecord m_record;
    bool m_precisionChanged = false;
    bool m_groupingChanged = false;
    bool m_readRefused = false;

    DECLARE_MESSAGE_MAP()
};
