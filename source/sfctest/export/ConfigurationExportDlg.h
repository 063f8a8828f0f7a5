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

// Stores a record read over the one held before (which it keeps when the
// drawing has none, or when the host cannot tell). A record whose stored
// form does not read whole is never written back: false, the user told.
bool StoreExportSettings(const CDocumentRecord& record);

class CConfigurationExportDlg : public CDialog
{
public:
    explicit CConfigurationExportDlg(CWnd* pParent = nullptr);

    // The record the dialog reads the drawing's over (it keeps this one's
    // values where the drawing has none); a default record unless set.
    void SetRecord(const CDocumentRecord& record) { m_record = record; }
    // After IDOK: the record as stored, and what changed.
    const CDocumentRecord& GetRecord() const { return m_record; }
    bool IsPrecisionChanged() const { return m_precisionChanged; }
    bool IsGroupingChanged() const { return m_groupingChanged; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    afx_msg void OnPrecisionChanged();
    afx_msg void OnGroupingChanged();

    CButtonXP m_ok;
    CButtonXP m_cancel;
    CComboBox m_precision;
    CButton m_hideColumns[5];
    CButton m_types[4];
    CButton m_groupings[5];
    CButton m_extras[3];
    CDocumentRecord m_record;
    bool m_precisionChanged = false;
    bool m_groupingChanged = false;

    DECLARE_MESSAGE_MAP()
};
