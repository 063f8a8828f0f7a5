/*
 * Computes a slope coefficient B either from an angle or from a run and a rise, chosen by two
 * radio buttons that reset the boxes and swap the formula picture. Typing in a value box passes
 * through FilterDecimalInput against that box's last accepted text and marks the values as edited.
 * The values are checked, and B recomputed, when the focus moves to another control of the dialog,
 * or on OK when they were edited. m_settingText keeps the dialog's own text changes from counting
 * as typing, and m_telling keeps a refusal's message box and refocus from starting a second check.
 */
#include "GradientRateDlg.h"

#include <cmath>
#include <cstdlib>

#include "DialogServices.h"
#include "NumericFilter.h"
#include "res/resource.h"

namespace
{
const double kPi = 3.141592653589793;
const COLORREF kWhite = RGB(255, 255, 255);
} // namespace

BEGIN_MESSAGE_MAP(CGradientRateDlg, CDialog)
    ON_BN_CLICKED(IDC_SLOPE_ANGLE_MODE, &CGradientRateDlg::OnModeChanged)
    ON_BN_CLICKED(IDC_SLOPE_LENGTHS_MODE, &CGradientRateDlg::OnModeChanged)
    ON_EN_CHANGE(IDC_SLOPE_FIRST_VALUE, &CGradientRateDlg::OnAChanged)
    ON_EN_CHANGE(IDC_SLOPE_RISE, &CGradientRateDlg::OnHChanged)
    ON_EN_KILLFOCUS(IDC_SLOPE_FIRST_VALUE, &CGradientRateDlg::OnAKillFocus)
    ON_EN_KILLFOCUS(IDC_SLOPE_RISE, &CGradientRateDlg::OnHKillFocus)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CGradientRateDlg::CGradientRateDlg(CWnd* pParent) : CDialog(IDD_GRADIENT_RATE, pParent)
{
}

double CGradientRateDlg::AngleOfCoefficient(double coefficient)
{
    // The negated test also catches NaN, which fails every comparison; for B = 2 the angle is
    // acos(0.5) = 60 degrees, and B = 1 gives 0.
    if (!(coefficient >= 1.0) || !std::isfinite(coefficient))
        return 0.0;
    return std::acos(1.0 / coefficient) * 180.0 / kPi;
}

void CGradientRateDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_ok);
    DDX_Control(pDX, IDCANCEL, m_cancel);
    DDX_Control(pDX, IDC_SLOPE_ANGLE_MODE, m_angleMode);
    DDX_Control(pDX, IDC_SLOPE_LENGTHS_MODE, m_lengthsMode);
    DDX_Control(pDX, IDC_SLOPE_NAME, m_nameBox);
    DDX_Control(pDX, IDC_SLOPE_COEFFICIENT, m_coefficientBox);
    DDX_Control(pDX, IDC_SLOPE_FIRST_VALUE, m_firstBox);
    DDX_Control(pDX, IDC_SLOPE_RISE, m_riseBox);
    DDX_Control(pDX, IDC_SLOPE_NAME_LABEL, m_nameLabel);
    DDX_Control(pDX, IDC_SLOPE_FIRST_LABEL, m_firstLabel);
    DDX_Control(pDX, IDC_SLOPE_RISE_LABEL, m_riseLabel);
    DDX_Control(pDX, IDC_SLOPE_FORMULA_FRAME, m_formulaFrame);
    DDX_Control(pDX, IDC_SLOPE_TRIANGLE_FRAME, m_triangleFrame);
}

// SetWindowText sends EN_CHANGE before it returns, so the flag must be up around it; otherwise
// OnAChanged and OnHChanged would filter the dialog's own text and set m_valuesEdited.
void CGradientRateDlg::SetBoxText(CEdit& box, const char* text)
{
    m_settingText = true;
    box.SetWindowText(text);
    m_settingText = false;
}

BOOL CGradientRateDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_angleMode.SetCheck(BST_CHECKED);

    CString text;
    text.Format("%.2f", m_firstValue);
    SetBoxText(m_firstBox, text);
    // The preset value with two decimals is what FilterDecimalInput first gets as this box's last
    // accepted text.
    m_lastGoodFirst = text;
    text.Format("%.2f", m_rise);
    SetBoxText(m_riseBox, text);
    m_lastGoodRise = text;
    m_nameBox.SetWindowText(m_name);
    // The box shows the preset B as given, not one computed from m_firstValue; since nothing marks
    // the values edited until the user types, OK right after opening returns the preset unchanged.
    m_coefficientBox.SetWindowText(FormatWithPrecision(m_coefficient));
    // The result is always computed, never typed.
    m_coefficientBox.SetReadOnly(TRUE);

    // In angle mode the label's "a" shows as alpha.
    m_symbolFont.CreatePointFont(80, "Symbol");
    m_plainFont.CreatePointFont(80, "MS Shell Dlg");
    m_firstLabel.SetFont(&m_symbolFont);

    // The dialog always opens in angle mode, so the rise box and its label start hidden.
    m_riseBox.ShowWindow(SW_HIDE);
    m_riseLabel.ShowWindow(SW_HIDE);
    m_nameLabel.ShowWindow(m_showNameLabel ? SW_SHOW : SW_HIDE);
    m_nameBox.ShowWindow(m_showAndRequireName ? SW_SHOW : SW_HIDE);

    m_triangle.LoadBitmap(IDB_SLOPE_TRIANGLE);
    m_formulaAngle.LoadBitmap(IDB_SLOPE_FORMULA_ANGLE);
    m_formulaLengths.LoadBitmap(IDB_SLOPE_FORMULA_LENGTHS);
    // The pictures paint the bitmaps; the dialog keeps them.
    m_trianglePicture.AttachImage(static_cast<HBITMAP>(m_triangle), CPJAImage::IMAGE_FLAG_BITMAP);
    m_formulaPicture.AttachImage(static_cast<HBITMAP>(m_formulaAngle), CPJAImage::IMAGE_FLAG_BITMAP);
    m_valuesEdited = false;
    return TRUE;
}

// Either radio button lands here. Each mode is reset to values whose B is 1: angle 0 (1 / cos 0 =
// 1), or run 1 with rise 0 (sqrt((0 / 1)^2 + 1) = 1). RecomputeCoefficient then shows it.
void CGradientRateDlg::OnModeChanged()
{
    if (IsAngleMode())
    {
        m_riseBox.ShowWindow(SW_HIDE);
        m_riseLabel.ShowWindow(SW_HIDE);
        m_firstLabel.SetFont(&m_symbolFont);
        SetBoxText(m_firstBox, "0");
        m_lastGoodFirst = "0";
    }
    else
    {
        m_riseBox.ShowWindow(SW_SHOW);
        m_riseLabel.ShowWindow(SW_SHOW);
        m_firstLabel.SetFont(&m_plainFont);
        SetBoxText(m_firstBox, "1");
        m_lastGoodFirst = "1";
        SetBoxText(m_riseBox, "0");
        m_lastGoodRise = "0";
    }
    RecomputeCoefficient();
    m_formulaPicture.AttachImage(static_cast<HBITMAP>(IsAngleMode() ? m_formulaAngle : m_formulaLengths),
                                 CPJAImage::IMAGE_FLAG_BITMAP);
    // The newly attached formula bitmap is painted straight into its frame here rather than
    // waiting for OnPaint.
    DrawModePicture(m_formulaFrame, m_formulaPicture, kWhite);
    m_formulaFrame.UpdateWindow();
    m_triangleFrame.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    m_firstLabel.Invalidate();
}

// Any typed change, accepted by the filter or not, marks the values as edited so that OK checks
// them.
void CGradientRateDlg::OnAChanged()
{
    if (m_settingText)
        return;
    FilterDecimalInput(&m_firstBox, m_lastGoodFirst);
    m_valuesEdited = true;
}

void CGradientRateDlg::OnHChanged()
{
    if (m_settingText)
        return;
    FilterDecimalInput(&m_riseBox, m_lastGoodRise);
    m_valuesEdited = true;
}

void CGradientRateDlg::OnAKillFocus()
{
    OnValueBoxLeft();
}

void CGradientRateDlg::OnHKillFocus()
{
    OnValueBoxLeft();
}

void CGradientRateDlg::OnValueBoxLeft()
{
    // Only a move to another control of this dialog checks the boxes: OK
    // checks them itself, Cancel drops them, and a refusal's own message box
    // taking the focus must not tell the user a second time.
    if (m_telling)
        return;
    const HWND hFocus = ::GetFocus();
    if (!hFocus || !::IsChild(m_hWnd, hFocus) || hFocus == m_ok.m_hWnd || hFocus == m_cancel.m_hWnd)
        return;
    if (ValidateValues())
        RecomputeCoefficient();
}

bool CGradientRateDlg::ValidateValues()
{
    // Angle mode checks only the first box, against 90 degrees, where cos reaches 0. Length mode
    // checks the run against 0 and, inside ValidateLengths, the rise through the formula.
    if (IsAngleMode())
        return ValidateAngle(m_firstBox, m_lastGoodFirst, 90.0, IDS_SLOPE_BAD_ANGLE);
    return ValidateLengths(m_firstBox, m_lastGoodFirst, 0.0, IDS_SLOPE_BAD_LENGTHS);
}

bool CGradientRateDlg::ValidateAngle(CEdit& box, CString& lastGood, double limit, UINT message)
{
    int start = 0;
    int end = 0;
    box.GetSel(start, end);
    CString text;
    box.GetWindowText(text);
    // digits too many for a double read as infinity: no angle either
    const double angle = std::atof(text);
    // The negated form refuses NaN as well; text that atof cannot read gives 0 and passes. For
    // "89.5" the check passes, and B later comes out as 1 / cos 89.5° ≈ 114.59.
    if (!(angle < limit) || !std::isfinite(angle))
    {
        Refuse(box, end, message);
        return false;
    }
    lastGood = text;
    return true;
}

bool CGradientRateDlg::ValidateLengths(CEdit& box, CString& lastGood, double limit, UINT message)
{
    int start = 0;
    int end = 0;
    box.GetSel(start, end);
    CString text;
    box.GetWindowText(text);
    const double run = std::atof(text);
    // The run is the divisor of the formula and must be above 0. For run 4 and rise 3, B = sqrt((3
    // / 4)^2 + 1) = 1.25.
    if (!(run > limit) || !std::isfinite(run))
    {
        Refuse(box, end, message);
        return false;
    }
    lastGood = text;
    // The rise may be any number whose coefficient is one: digits too many
    // for a double, or a rise so steep that the square overflows, give none.
    CString riseText;
    m_riseBox.GetWindowText(riseText);
    const double rise = std::atof(riseText);
    // The rise is tested only through the result: any rise passes unless B itself is infinite. In
    // that case the rise box, not the run box, is refused with the same message.
    if (!std::isfinite(std::sqrt(std::pow(rise / run, 2.0) + 1.0)))
    {
        m_riseBox.GetSel(start, end);
        Refuse(m_riseBox, end, message);
        return false;
    }
    return true;
}

void CGradientRateDlg::Refuse(CEdit& box, int end, UINT message)
{
    // Neither the message box nor the focus put back may check again.
    m_telling = true;
    AfxMessageBox(message, MB_OK);
    box.SetSel(0, end);
    box.SetFocus();
    m_telling = false;
}

// Both boxes are read in either mode, but the rise only enters the lengths formula. Clearing
// m_valuesEdited here is what lets OK skip a second check of values already turned into B.
void CGradientRateDlg::RecomputeCoefficient()
{
    CString text;
    m_firstBox.GetWindowText(text);
    const double v = std::atof(text);
    m_riseBox.GetWindowText(text);
    const double h = std::atof(text);
    if (IsAngleMode())
        m_coefficient = 1.0 / std::cos(v * kPi / 180.0);
    else
        m_coefficient = std::sqrt(std::pow(h / v, 2.0) + 1.0);
    m_coefficientBox.SetWindowText(FormatWithPrecision(m_coefficient));
    m_valuesEdited = false;
}

void CGradientRateDlg::OnPaint()
{
    // The dialog paints itself first through Default, and then the two pictures are drawn over
    // their frames.
    Default();
    DrawModePicture(m_triangleFrame, m_trianglePicture, kWhite);
    DrawModePicture(m_formulaFrame, m_formulaPicture, kWhite);
}

void CGradientRateDlg::DrawModePicture(CStatic& frame, CPJAImage& picture, COLORREF transparent)
{
    if (!frame.m_hWnd)
        return;
    CRect client;
    frame.GetClientRect(&client);
    // The picture covers the client area less one pixel in each direction, so a frame under 2
    // pixels wide or high is skipped.
    const int width = client.Width() - 1;
    const int height = client.Height() - 1;
    if (width <= 0 || height <= 0)
        return;
    CDC* pFrameDC = frame.GetDC();
    CDC memDC;
    // The picture is composed in a memory bitmap filled with the button face colour, so the
    // transparent colour shows as that background. It is then copied to the frame in one BitBlt.
    memDC.CreateCompatibleDC(pFrameDC);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(pFrameDC, width, height);
    CGdiObject* pOld = memDC.SelectObject(&bitmap);
    const CRect area(0, 0, width, height);
    memDC.FillSolidRect(&area, ::GetSysColor(COLOR_BTNFACE));
    picture.SetTransparentColor(transparent);
    picture.Paint(&memDC, 0, 0, width, height, CPJAImage::DRAW_TRANSPARENT);
    pFrameDC->BitBlt(0, 0, width, height, &memDC, 0, 0, SRCCOPY);
    // The old bitmap goes back into the memory DC before both objects are destroyed, so the bitmap
    // is not still selected when it is freed.
    memDC.SelectObject(pOld);
    frame.ReleaseDC(pFrameDC);
}

void CGradientRateDlg::OnOK()
{
    // Enter in a value box leaves no box: what was typed counts all the same.
    if (m_valuesEdited)
    {
        if (!ValidateValues())
            return;
        RecomputeCoefficient();
    }
    m_nameBox.GetWindowText(m_name);
    // An empty name keeps the dialog open, with the focus in the name box and no message, but only
    // when the name box is shown and so required.
    if (m_name.IsEmpty() && m_showAndRequireName)
    {
        m_nameBox.SetFocus();
        return;
    }
    CDialog::OnOK();
}

void CGradientRateDlg::OnCancel()
{
    CDialog::OnCancel();
}
