/*
 * Implements the insert-object dialogs: a base that collects the name, the description, the sign
 * and the extra-parameter rows and folds its lower panel, plus three variants that add a height, a
 * start and end height, or a slope coefficient. OnOK runs the panel's formula check, then the
 * variant's AcceptVariantFields, and only then AcceptCommonFields, which fills the results and
 * ends with IDOK. A failing step leaves the dialog open. Variant edit boxes pass each change
 * through FilterDecimalInput, and their numbers are read only at OK.
 */
#include "InsertObjectDlg.h"

#include <cmath>
#include <cstdlib>

#include "DialogServices.h"
#include "GradientRateDlg.h"
#include "GradientRatesTreeDlg.h"
#include "NumericFilter.h"
#include "ObjectNamesInUse.h"
#include "TakeoffCodes.h"
#include "res/resource.h"

namespace
{
// These are the buttons that move up when the panel folds; their order is the index into
// m_openButtonRects.
const UINT kMovingButtons[3] = {IDOK, IDCANCEL, IDC_OBJECT_PANEL_TOGGLE};
// This text is shown on the toggle while the panel is closed, and kToggleClose while it is open.
const char kToggleOpen[] = "Parametry dodatkowe \\/";
const char kToggleClose[] = "Parametry dodatkowe /\\";

// Whether the text holds a digit: "." or "" is no number.
bool HasDigit(const CString& text)
{
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] >= '0' && text[i] <= '9')
            return true;
    return false;
}

// The box's number; false for a text with no digit, and for digits too many
// for a double (they read as infinity, which no record, label or file may hold).
bool ReadNumber(const CString& text, double& number)
{
    // A text such as "-" or "." makes atof return 0, which would pass as a number; the digit check
    // rejects it first.
    if (!HasDigit(text))
        return false;
    const double value = std::atof(text);
    // A text such as "1e999" overflows, and atof returns infinity for it.
    if (!std::isfinite(value))
        return false;
    // On failure, number is left as the caller set it.
    number = value;
    return true;
}
} // namespace

// Base ------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CInsertObjectDlg, CDialog)
    ON_BN_CLICKED(IDC_OBJECT_PANEL_TOGGLE, &CInsertObjectDlg::OnToggleExtraParameters)
END_MESSAGE_MAP()

CInsertObjectDlg::CInsertObjectDlg(UINT nIDTemplate, CWnd* pParent, int gridRows, int collapseOffset)
    : CDialog(nIDTemplate, pParent), m_gridRows(gridRows), m_collapseOffset(collapseOffset)
{
}

void CInsertObjectDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_ok);
    DDX_Control(pDX, IDCANCEL, m_cancel);
    DDX_Control(pDX, IDC_OBJECT_PANEL_TOGGLE, m_toggle);
    DDX_Control(pDX, IDC_OBJECT_DESCRIPTION, m_descriptionBox);
    DDX_Control(pDX, IDC_OBJECT_NAME, m_nameBox);
    DDX_Control(pDX, IDC_OBJECT_SIGN_LABEL, m_signLabel);
    DDX_Control(pDX, IDC_OBJECT_PLUS, m_plusRadio);
    DDX_Control(pDX, IDC_OBJECT_MINUS, m_minusRadio);
    DDX_Control(pDX, IDC_OBJECT_PANEL_FRAME, m_panelFrame);
}

BOOL CInsertObjectDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, so the member controls are attached before they are used
    // below.
    CDialog::OnInitDialog();
    m_panel.Attach(*this, IDC_OBJECT_GRID, m_gridRows);
    if (m_hideSign)
    {
        m_signLabel.ShowWindow(SW_HIDE);
        m_minusRadio.ShowWindow(SW_HIDE);
        m_plusRadio.ShowWindow(SW_HIDE);
    }
    FillObjectNamesInUse(m_nameBox);
    m_nameBox.SetCurSel(0);
    m_plusRadio.SetCheck(BST_CHECKED);

    CRect client;
    GetClientRect(&client);
    // Example: a full client height of 400 gives a collapsed height of 222 with the offset of 22,
    // or 197 with the flat variant's offset of -3.
    m_fullHeight = client.Height();
    m_clientWidth = client.Width();
    m_collapsedHeight = m_fullHeight / 2 + m_collapseOffset;
    // The button places are read while the template layout is still untouched;
    // PlaceButtonsForPanel works only from these rects.
    for (int i = 0; i < 3; ++i)
    {
        CWnd* button = GetDlgItem(kMovingButtons[i]);
        button->GetWindowRect(&m_openButtonRects[i]);
        ScreenToClient(&m_openButtonRects[i]);
    }
    // Marking the panel expanded and toggling once makes every dialog open collapsed, with its
    // buttons moved up.
    m_expanded = true;
    OnToggleExtraParameters();

    m_nameBox.SetFocus();
    // FALSE is returned because the focus was set explicitly.
    return FALSE;
}

void CInsertObjectDlg::ResizeForPanel(int width, int height)
{
    CRect window;
    CRect client;
    GetWindowRect(&window);
    GetClientRect(&client);
    // The window size minus the client size is the border and caption. Example: a 420x460 window
    // around a 400x420 client adds 20 and 40, so asking for 400x222 sets the window to 420x262.
    const int extraWidth = window.Width() - client.Width();
    const int extraHeight = window.Height() - client.Height();
    SetWindowPos(nullptr, 0, 0, width + extraWidth, height + extraHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The buttons stand where the template puts them with the panel open and
// one panel height higher with it closed.
void CInsertObjectDlg::PlaceButtonsForPanel(int direction)
{
    // Example: a collapsed height of 222 and a full height of 400 give a shift of -178, moving the
    // buttons up; an opening toggle gives 0.
    const int shift = direction > 0 ? 0 : m_collapsedHeight - m_fullHeight;
    for (int i = 0; i < 3; ++i)
    {
        const CRect& open = m_openButtonRects[i];
        GetDlgItem(kMovingButtons[i])
            ->SetWindowPos(nullptr, open.left, open.top + shift, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void CInsertObjectDlg::OnToggleExtraParameters()
{
    int direction;
    if (m_expanded)
    {
        ResizeForPanel(m_clientWidth, m_collapsedHeight);
        m_panelFrame.ShowWindow(SW_HIDE);
        m_panel.Show(false);
        m_toggle.SetWindowText(kToggleOpen);
        m_expanded = false;
        direction = -1;
    }
    else
    {
        ResizeForPanel(m_clientWidth, m_fullHeight);
        m_panelFrame.ShowWindow(SW_SHOW);
        m_panel.Show(true);
        m_toggle.SetWindowText(kToggleClose);
        m_expanded = true;
        direction = 1;
    }
    PlaceButtonsForPanel(direction);
}

void CInsertObjectDlg::RequireField(UINT fieldNameId)
{
    CString text = LoadDialogString(IDS_FILL_IN_FIELD);
    text += " \"";
    text += LoadDialogString(fieldNameId);
    text += "\"";
    MessageBox(text, DIALOG_PRODUCT_NAME, MB_OK);
}

void CInsertObjectDlg::OnOK()
{
    // The order matters: AcceptCommonFields ends the dialog, so it must come after both checks
    // have passed.
    if (!m_panel.ValidateFormulas())
        return;
    if (!AcceptVariantFields())
        return;
    AcceptCommonFields();
}

void CInsertObjectDlg::AcceptCommonFields()
{
    m_nameBox.GetWindowText(m_name);
    m_descriptionBox.GetWindowText(m_description);
    // Any state other than minus checked gives +1, including a hidden sign choice, where plus
    // stays checked from OnInitDialog.
    m_sign = m_minusRadio.GetCheck() == BST_CHECKED ? -1 : 1;
    m_extraParameters.clear();
    // The loop takes each row by value, so SetType changes the copy and not the panel's rows.
    for (CExtraParameterRecord parameter : m_panel.ReadRows())
    {
        // A new object's parameters are all the user's.
        parameter.SetType(PARAM_TYPE_USER);
        m_extraParameters.push_back(parameter);
    }
    // The dialog ends through EndDialog rather than CDialog::OnOK, so no UpdateData pass runs over
    // the controls.
    EndDialog(IDOK);
}

void CInsertObjectDlg::OnCancel()
{
    CDialog::OnCancel();
}

// Flat variant ------------------------------------------------------------

CInsertObject2DDlg::CInsertObject2DDlg(CWnd* pParent) : CInsertObjectDlg(IDD_INSERT_OBJECT_2D, pParent, 6, -3)
{
}

void CInsertObject2DDlg::DoDataExchange(CDataExchange* pDX)
{
    CInsertObjectDlg::DoDataExchange(pDX);
}

// Height variant ----------------------------------------------------------

BEGIN_MESSAGE_MAP(CInsertObject3DDlg, CInsertObjectDlg)
    ON_EN_CHANGE(IDC_OBJECT_HEIGHT, &CInsertObject3DDlg::OnHeightChanged)
END_MESSAGE_MAP()

CInsertObject3DDlg::CInsertObject3DDlg(CWnd* pParent) : CInsertObjectDlg(IDD_INSERT_OBJECT_3D, pParent, 5, 22)
{
}

void CInsertObject3DDlg::DoDataExchange(CDataExchange* pDX)
{
    CInsertObjectDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_OBJECT_HEIGHT, m_heightBox);
}

void CInsertObject3DDlg::OnHeightChanged()
{
    FilterDecimalInput(&m_heightBox, m_heightText);
}

bool CInsertObject3DDlg::AcceptVariantFields()
{
    CString text;
    m_heightBox.GetWindowText(text);
    double height = 0;
    if (!ReadNumber(text, height))
    {
        // Returning false after the message keeps the dialog open with the user's input in place.
        RequireField(IDS_PARAM_HEIGHT);
        return false;
    }
    // The text stored is the one read at OK, so the text result and the number always match.
    m_heightText = text;
    m_height = height;
    return true;
}

// Start and end height variant ---------------------------------------------

BEGIN_MESSAGE_MAP(CInsertObject4DDlg, CInsertObjectDlg)
    ON_EN_CHANGE(IDC_OBJECT_START_HEIGHT, &CInsertObject4DDlg::OnStartHeightChanged)
    ON_EN_CHANGE(IDC_OBJECT_END_HEIGHT, &CInsertObject4DDlg::OnEndHeightChanged)
END_MESSAGE_MAP()

CInsertObject4DDlg::CInsertObject4DDlg(CWnd* pParent) : CInsertObjectDlg(IDD_INSERT_OBJECT_4D, pParent, 5, 22)
{
}

void CInsertObject4DDlg::DoDataExchange(CDataExchange* pDX)
{
    CInsertObjectDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_OBJECT_START_HEIGHT, m_startBox);
    DDX_Control(pDX, IDC_OBJECT_END_HEIGHT, m_endBox);
}

void CInsertObject4DDlg::OnStartHeightChanged()
{
    FilterDecimalInput(&m_startBox, m_startText);
}

void CInsertObject4DDlg::OnEndHeightChanged()
{
    FilterDecimalInput(&m_endBox, m_endText);
}

bool CInsertObject4DDlg::AcceptVariantFields()
{
    CString start;
    CString end;
    m_startBox.GetWindowText(start);
    m_endBox.GetWindowText(end);
    double startHeight = 0;
    double endHeight = 0;
    // The start is checked before the end, so when both boxes are empty only the start field is
    // named.
    if (!ReadNumber(start, startHeight))
    {
        RequireField(IDS_PARAM_START_HEIGHT);
        return false;
    }
    if (!ReadNumber(end, endHeight))
    {
        RequireField(IDS_PARAM_END_HEIGHT);
        return false;
    }
    // The results are written only after both reads succeed, so a failure leaves the earlier
    // values unchanged.
    m_startHeight = startHeight;
    m_endHeight = endHeight;
    return true;
}

// Slope variant ------------------------------------------------------------

BEGIN_MESSAGE_MAP(CInsertObjectGDlg, CInsertObjectDlg)
    ON_EN_CHANGE(IDC_OBJECT_SLOPE, &CInsertObjectGDlg::OnCoefficientChanged)
    ON_BN_CLICKED(IDC_OBJECT_CHOOSE_RATE, &CInsertObjectGDlg::OnChooseRate)
    ON_BN_CLICKED(IDC_OBJECT_COMPUTE_RATE, &CInsertObjectGDlg::OnComputeRate)
END_MESSAGE_MAP()

CInsertObjectGDlg::CInsertObjectGDlg(CWnd* pParent) : CInsertObjectDlg(IDD_INSERT_OBJECT_SLOPE, pParent, 5, 22)
{
}

void CInsertObjectGDlg::DoDataExchange(CDataExchange* pDX)
{
    CInsertObjectDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_OBJECT_SLOPE, m_coefficientBox);
    DDX_Control(pDX, IDC_OBJECT_CHOOSE_RATE, m_chooseButton);
    DDX_Control(pDX, IDC_OBJECT_COMPUTE_RATE, m_computeButton);
}

void CInsertObjectGDlg::OnCoefficientChanged()
{
    FilterDecimalInput(&m_coefficientBox, m_coefficientText);
}

void CInsertObjectGDlg::SetCoefficientText(double coefficient)
{
    m_coefficientBox.SetWindowText(FormatWithPrecision(coefficient));
}

void CInsertObjectGDlg::OnChooseRate()
{
    CGradientRatesTreeDlg tree(this);
    tree.m_pickMode = 1;
    // Setting the box text raises EN_CHANGE, so a picked value also passes through
    // OnCoefficientChanged's filter.
    if (tree.DoModal() == IDOK)
        SetCoefficientText(tree.m_resultCoefficient);
}

void CInsertObjectGDlg::OnComputeRate()
{
    CGradientRateDlg rate(this);
    rate.m_showNameLabel = 0;
    rate.m_showAndRequireName = 0;
    // A cancelled calculation leaves the box as it was.
    if (rate.DoModal() == IDOK)
        SetCoefficientText(rate.m_coefficient);
}

bool CInsertObjectGDlg::AcceptVariantFields()
{
    CString text;
    m_coefficientBox.GetWindowText(text);
    double coefficient = 0;
    if (!ReadNumber(text, coefficient))
    {
        RequireField(IDS_PARAM_SLOPE);
        return false;
    }
    // The coefficient is read from the box at OK, so a value that was picked or computed and then
    // edited by hand is taken as edited.
    m_slopeCoefficient = coefficient;
    return true;
}
