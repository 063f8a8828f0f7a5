// The options dialog: display unit and precision, label lines, default layer
// names and colours, the label text style, the scaling segment and the
// object snaps. OK stores them in the configuration, the drawing's document
// record and the host's system variables, rescaling and relabelling every
// take-off object when the scale or the labels changed.
#pragma once

#include "afxwin.h"
#include "afxctl.h"
#include "afxdlg.h"

#include "ButtonXP.h"
#include "ColorButton.h"

class CConfiguration;

class CConfigurationDlg : public CDialog
{
public:
    explicit CConfigurationDlg(CWnd* pParent = nullptr);

    // The OSMODE value the snap controls stand for.
    int ReadOsnapControls() const;

    int m_colorLinePlus = 0;
    int m_colorLineMinus = 0;
    int m_colorAreaPlus = 0;
    int m_colorAreaMinus = 0;
    int m_colorVolumePlus = 0;
    int m_colorVolumeMinus = 0;
    int m_labelsDirty = 0;
    int m_scaleDirty = 0;
    // Whether the host gave the snap settings when the dialog opened: OK
    // writes back only those it read.
    bool m_osmodeKnown = false;
    bool m_osnapHatchKnown = false;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    afx_msg void OnVolumePlusColor();
    afx_msg void OnVolumeMinusColor();
    afx_msg void OnAreaPlusColor();
    afx_msg void OnAreaMinusColor();
    afx_msg void OnLinePlusColor();
    afx_msg void OnLineMinusColor();
    afx_msg void OnChangeAllDescriptions();
    afx_msg void OnTextStyleExplorer();
    afx_msg void OnLayersManager();
    afx_msg void OnPickScaleSegment();
    afx_msg void OnTextNameCheck() { m_labelsDirty = 1; }
    afx_msg void OnTextDescriptionCheck() { m_labelsDirty = 1; }
    afx_msg void OnTextMeasureCheck() { m_labelsDirty = 1; }
    afx_msg void OnTextUnitCheck() { m_labelsDirty = 1; }
    afx_msg void OnTextMeasureValueCheck();
    afx_msg void OnUnitChanged() { m_labelsDirty = 1; }
    afx_msg void OnPrecisionChanged() { m_labelsDirty = 1; }
    afx_msg void OnScaleFactorChanged() { m_scaleDirty = 1; }
    afx_msg void OnRealLengthChanged();
    afx_msg void OnHatchTypeChanged();
    afx_msg void OnOsnapOff();
    afx_msg void OnOsnapModeCheck(UINT id);
    afx_msg void OnIntersectionCheck();

    DECLARE_MESSAGE_MAP()

private:
    // Each program option the dialog shows, with its control, listed once.
    struct OptionBinding;
    static const OptionBinding* GetOptionBindings(size_t& count);
    // Every bound option into its control, or back into the configuration
    // when the exchange saves.
    void ExchangeOptions(CDataExchange* pDX, CConfiguration& c);
    // The colour dialog for the layer colour bound to the button.
    void PickLayerColor(int button);
    void ShowButtonColor(CColorButton& button, int colorIndex);
    void UpdateHatchPreview(const CString& name);
    void ApplyQuickModeRule();
    void ApplyIntersectionRule();
    void ApplyOffCaption();
    // The selected text style; false when none is selected.
    bool SelectedTextStyle(CString& style) const;
    CString ComboText(const CComboBox& box) const;
    // Fills the controls from the settings and the drawing.
    void FillControls();
    struct DrawingChanges;
    // Stores the options in the settings and the drawing, all or nothing:
    // false, the user told why, when they cannot be stored as they stand; a
    // host failure takes back what was changed and raises a plain failure,
    // takenBackWhole then saying whether every step of that went through.
    bool StoreOptions(bool& takenBackWhole);
    // Rescales every take-off object by the ratio, then rebuilds every label;
    // each change is noted in changes before it is made.
    void UpdateTakeoffObjects(bool rescale, double ratio, DrawingChanges& changes);

    CButtonXP m_ok;
    CButtonXP m_cancel;
    CButtonXP m_changeAllDescriptions;
    CButtonXP m_textStyleExplorer;
    CButtonXP m_layersManager;
    CListBox m_textStyles;
    CComboBox m_unit;
    CComboBox m_precision;
    CButton m_textName;
    CButton m_textDescription;
    CButton m_textMeasure;
    CButton m_textMeasureValue;
    CButton m_textUnit;
    CColorButton m_volumePlusButton;
    CColorButton m_volumeMinusButton;
    CColorButton m_areaPlusButton;
    CColorButton m_areaMinusButton;
    CColorButton m_linePlusButton;
    CColorButton m_lineMinusButton;
    CEdit m_volumePlusName;
    CEdit m_areaPlusName;
    CEdit m_linePlusName;
    CEdit m_volumeMinusName;
    CEdit m_areaMinusName;
    CEdit m_lineMinusName;
    CButtonXP m_pickSegment;
    CEdit m_measuredLength;
    CEdit m_realLength;
    CEdit m_scaleFactor;
    // The last real-length text the decimal filter accepted.
    CString m_acceptedRealLength;
    CStatic m_hatchGroup;
    CComboBox m_hatchType;
    CStatic m_hatchPreview;
    CButton m_osnapOff;
    CButton m_osnapHatch;
    CButton m_osnapModes[11];
    CButton m_intersectionReal;
    CButton m_intersectionApparent;
};
