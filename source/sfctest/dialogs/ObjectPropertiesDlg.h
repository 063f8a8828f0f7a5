// Shows and edits one take-off object of the drawing: name, description,
// sign and extra parameters, with its measure formula, value and unit for
// reference. A sign click is stored at once; OK stores the rest and brings
// layer and labels in line; Cancel puts the opening value back.
#pragma once

#include "ObjectRecord.h"
#include "SdsEntityName.h"
#include "SdsRecord.h"
#include "afxwin.h"
#include "afxctl.h"
#include "afxdlg.h"

#include "ButtonXP.h"
#include "ExtraParametersPanel.h"

class CSdsEntity;
class CSdsVisibleEntity;

class CObjectPropertiesDlg : public CDialog
{
public:
    explicit CObjectPropertiesDlg(CWnd* pParent = nullptr);

    // The take-off INSERT to show; set before the modal run.
    CSdsEntityName m_insertName;
    // The object's value (sign included) when the dialog opened.
    double m_initialValue = 0.0;

    // Opens any existing entity by its name.
    static bool OpenEntityByName(const CSdsEntityName& name, CSdsEntity& entity);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    afx_msg void OnPositiveSign();
    afx_msg void OnNegativeSign();

    // The object's record, read afresh; false when it cannot be read.
    bool ReadObject(CObjectRecord& record);
    void WriteObject(const CObjectRecord& record);
    void TellNotRead();
    void ShowMeasure(const CObjectRecord& record);
    void ShowSign(bool minus);
    void ChangeSign(bool minus);
    // Puts the object on the layer of its pair that matches its sign.
    void MoveToSignLayer(const CObjectRecord& record);
    // The insert and every entity of its block onto the layer.
    void PutOnLayer(const char* layerName);
    // After a host failure part-way through a change: the record, the layer
    // and the labels as they were, as far as the host lets them be written.
    void PutBack(const CObjectRecord& before, const std::string& layerName);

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
    // Whether the record could be read at opening.
    bool m_recordRead = false;
    // The sign the radios show, which is the one stored.
    bool m_minusShown = false;

    DECLARE_MESSAGE_MAP()
};
