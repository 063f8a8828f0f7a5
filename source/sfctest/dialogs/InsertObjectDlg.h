// The dialogs that ask what a newly measured take-off object is: name,
// description, sign and extra parameters, and, per variant, a height, a start
// and an end height or a slope coefficient. They only collect and check the
// input; the measuring command reads the results after IDOK.
#pragma once

#include <vector>

#include "ExtraParameterRecord.h"
#include "afxwin.h"
#include "afxctl.h"
#include "afxdlg.h"

#include "ButtonXP.h"
#include "ExtraParametersPanel.h"

class CInsertObjectDlg : public CDialog
{
public:
    // gridRows is how many rows the extra-parameter panel shows; collapseOffset
    // is added to half the full height for the height with the panel closed.
    CInsertObjectDlg(UINT nIDTemplate, CWnd* pParent, int gridRows, int collapseOffset);

    // Set before the modal run to leave out the sign choice (the sign stays +1).
    bool m_hideSign = false;

    // Results, valid after IDOK.
    CString m_name;
    CString m_description;
    int m_sign = 1;
    std::vector<CExtraParameterRecord> m_extraParameters;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    afx_msg void OnToggleExtraParameters();

    // The variant's own fields; false (after telling the user) keeps the
    // dialog open.
    virtual bool AcceptVariantFields() { return true; }
    // The base results from the controls, then IDOK.
    void AcceptCommonFields();
    // Tells the user that a field must be filled.
    void RequireField(UINT fieldNameId);
    void ResizeForPanel(int width, int height);
    void PlaceButtonsForPanel(int direction);

    ExtraParametersPanel m_panel;
    CButtonXP m_ok;
    CButtonXP m_cancel;
    CButtonXP m_toggle;
    CComboBox m_nameBox;
    CEdit m_descriptionBox;
    CStatic m_signLabel;
    CButton m_plusRadio;
    CButton m_minusRadio;
    CStatic m_panelFrame;

    bool m_expanded = false;
    int m_fullHeight = 0;
    int m_clientWidth = 0;
    int m_collapsedHeight = 0;
    const int m_gridRows;
    const int m_collapseOffset;
    // Where OK, Cancel and the toggle stand with the panel open, in client
    // coordinates: toggling places them from these, so they never drift.
    CRect m_openButtonRects[3];

    DECLARE_MESSAGE_MAP()
};

class CInsertObject2DDlg : public CInsertObjectDlg
{
public:
    explicit CInsertObject2DDlg(CWnd* pParent = nullptr);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class CInsertObject3DDlg : public CInsertObjectDlg
{
public:
    explicit CInsertObject3DDlg(CWnd* pParent = nullptr);

    // Results, valid after IDOK: the height and its text as accepted by the box.
    double m_height = 0.0;
    CString m_heightText;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool AcceptVariantFields() override;

    afx_msg void OnHeightChanged();

    CEdit m_heightBox;

    DECLARE_MESSAGE_MAP()
};

class CInsertObject4DDlg : public CInsertObjectDlg
{
public:
    explicit CInsertObject4DDlg(CWnd* pParent = nullptr);

    // Results, valid after IDOK.
    double m_startHeight = 0.0;
    double m_endHeight = 0.0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool AcceptVariantFields() override;

    afx_msg void OnStartHeightChanged();
    afx_msg void OnEndHeightChanged();

    CEdit m_startBox;
    CEdit m_endBox;
    CString m_startText;
    CString m_endText;

    DECLARE_MESSAGE_MAP()
};

class CInsertObjectGDlg : public CInsertObjectDlg
{
public:
    explicit CInsertObjectGDlg(CWnd* pParent = nullptr);

    // Result, valid after IDOK.
    double m_slopeCoefficient = 0.0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool AcceptVariantFields() override;

    afx_msg void OnCoefficientChanged();
    afx_msg void OnChooseRate();
    afx_msg void OnComputeRate();

    void SetCoefficientText(double coefficient);

    CString m_coefficientText;
    CEdit m_coefficientBox;
    CButtonXP m_chooseButton;
    CButtonXP m_computeButton;

    DECLARE_MESSAGE_MAP()
};
