// Shows and edits one take-off object of the drawing: name, description,
// sign and extra parameters, with its measure formula, value and unit for
// reference. Nothing is stored before OK, which stores the edit whole with
// the layer of its sign and its labels, or leaves the object as it was and
// tells the user; Cancel stores nothing.
#pragma once

#include "ObjectRecord.h"
#include "SdsEntityName.h"
#include "afxwin.h"
#include "afxctl.h"
#include "afxdlg.h"

#include "ButtonXP.h"
#include "ExtraParametersPanel.h"

class CObjectPropertiesDlg : public CDialog
{
public:
    explicit CObjectPropertiesDlg(CWnd* pParent = nullptr);

    // The take-off INSERT to show; set before the modal run.
    CSdsEntityName m_insertName;
    // The object's value (sign included) when the dialog opened.
    double m_initialValue = 0.0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    afx_msg void OnPositiveSign();
    afx_msg void OnNegativeSign();

    void Tell(UINT textId);
    void ShowMeasure(const CObjectRecord& record);
    void ShowSign(bool minus);
    void ChangeSign(bool minus);
    // The record with the sign the radios show, for a kind that has one.
    CObjectRecord WithShownSign(CObjectRecord record) const;

    ExtraParametersPanel m_panel;
    CButtonXP m_ok;
    CButtonXP m_cancel;
    CComboBox m_nameBox;
    CEdit m_descriptionBox;
    CEdit m_measureBox;
    CEdit m_valueBox;
    CEdit m_unitBox;
    CStatic m_measureLabel;
    CStatic m_signLabel;
    CButton m_plusRadio;
    CButton m_minusRadio;
    // The record as it was read at opening, for the texts shown.
    CObjectRecord m_opened;
    // The sign the radios show, stored by OK.
    bool m_minusShown = false;

    DECLARE_MESSAGE_MAP()
};
