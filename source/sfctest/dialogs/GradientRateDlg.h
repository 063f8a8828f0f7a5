// The slope coefficient B: from the slope angle (B = 1 / cos a) or from the
// run and the rise of the slope triangle (B = sqrt((h / a)^2 + 1)), with an
// optional name. The opener presets the members and reads them after IDOK.
#pragma once

#include "afxwin.h"
#include "afxctl.h"
#include "afxdlg.h"
#include "afxgdi.h"

#include "ButtonXP.h"
#include "PJAImage.h"

class CGradientRateDlg : public CDialog
{
public:
    explicit CGradientRateDlg(CWnd* pParent = nullptr);

    // The angle, in degrees, whose coefficient is B; 0 for a B below 1
    // (no slope has one) or not a number.
    static double AngleOfCoefficient(double coefficient);

    double m_coefficient = 1.0;
    CString m_name;
    double m_firstValue = 1.0; // angle or run shown at opening
    double m_rise = 0.0;
    BYTE m_showNameLabel = 1;
    BYTE m_showAndRequireName = 1;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    afx_msg void OnModeChanged();
    afx_msg void OnAChanged();
    afx_msg void OnHChanged();
    afx_msg void OnAKillFocus();
    afx_msg void OnHKillFocus();
    afx_msg void OnPaint();

    bool IsAngleMode() const { return m_angleMode.GetCheck() == BST_CHECKED; }
    // Checks the boxes of the current mode; tells the user once when refused.
    bool ValidateValues();
    bool ValidateAngle(CEdit& box, CString& lastGood, double limit, UINT message);
    bool ValidateLengths(CEdit& box, CString& lastGood, double limit, UINT message);
    // Tells the message and puts the user back into the box, its text selected
    // up to the caret's end.
    void Refuse(CEdit& box, int end, UINT message);
    void RecomputeCoefficient();
    void DrawModePicture(CStatic& frame, CPJAImage& picture, COLORREF transparent);
    void OnValueBoxLeft();
    void SetBoxText(CEdit& box, const char* text);

    CButtonXP m_ok;
    CButtonXP m_cancel;
    CButton m_angleMode;
    CButton m_lengthsMode;
    CEdit m_nameBox;
    CEdit m_coefficientBox;
    CEdit m_firstBox;
    CEdit m_riseBox;
    CStatic m_nameLabel;
    CStatic m_firstLabel;
    CStatic m_riseLabel;
    CStatic m_formulaFrame;
    CStatic m_triangleFrame;
    CBitmap m_formulaAngle;
    CBitmap m_formulaLengths;
    CBitmap m_triangle;
    CPJAImage m_formulaPicture;
    CPJAImage m_trianglePicture;
    CFont m_symbolFont;
    CFont m_plainFont;

    CString m_lastGoodFirst;
    CString m_lastGoodRise;
    // The boxes changed since B was last computed from them.
    bool m_valuesEdited = false;
    // Text set by the dialog itself, not typed.
    bool m_settingText = false;
    // A refusal is on the screen: leaving a box then checks nothing.
    bool m_telling = false;

    DECLARE_MESSAGE_MAP()
};
