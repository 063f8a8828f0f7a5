/*
 * A dialog for choosing a colour index. Indices 1 to 255 are always valid, 0 only when
 * m_byBlockAllowed is set and 256 only when m_byLayerAllowed is set. Swatch colours come from the
 * host through sds_getrgbvalue and are handed out as control background brushes in OnCtlColor.
 * Every choice passes through m_colorIndex: a palette click sets it and pushes it into the edit
 * with UpdateData(FALSE), typing sets it from the edit, and each change rebuilds the
 * current-colour brush. On OK the edit is parsed once more, and an entry that fails keeps the
 * dialog open.
 */
#include "SdsColorDlg.h"

#include <sstream>
#include <string>

#include "TextUtilities.h"
#include "res/resource.h"
#include "sds.h"

namespace
{
// Palette rows from top to bottom: the index of each row's first cell.
const int kPaletteRowBase[10] = {19, 17, 15, 13, 11, 10, 12, 14, 16, 18};
const int kPaletteColumns = 24;
const int kPaletteRows = 10;
const int kIndexTextLimit = 4;

// The standard swatches in index order (1..9), then the greys (250..255).
const int kStandardIds[9] = {IDC_COLOR_STANDARD_1, IDC_COLOR_STANDARD_2, IDC_COLOR_STANDARD_3,
                             IDC_COLOR_STANDARD_4, IDC_COLOR_STANDARD_5, IDC_COLOR_STANDARD_6,
                             IDC_COLOR_STANDARD_7, IDC_COLOR_STANDARD_8, IDC_COLOR_STANDARD_9};
const int kGrayIds[6] = {IDC_COLOR_GRAY_250, IDC_COLOR_GRAY_251, IDC_COLOR_GRAY_252,
                         IDC_COLOR_GRAY_253, IDC_COLOR_GRAY_254, IDC_COLOR_GRAY_255};

// The host's screen colour of an index; false for one it has no colour for.
bool HostColor(int index, COLORREF& color)
{
    // A negative answer from the host means it has no colour for that index.
    const int rgb = sds_getrgbvalue(index);
    if (rgb < 0)
        return false;
    color = static_cast<COLORREF>(rgb);
    return true;
}
} // namespace

// Succeeds only when the whole text, trimmed if asked, is one integer. For example, "12" gives 12
// while "12a" and "" fail; without trimming, " 12" passes because the stream skips leading blanks,
// but "12 " fails on its trailing space. On failure out is left unchanged.
bool ParseWholeInt(const char* text, bool trim, int& out)
{
    std::string source = text ? text : "";
    if (trim)
        source = TrimString(source);
    std::istringstream stream(source);
    int value = 0;
    stream >> value;
    if (stream.fail() || stream.peek() != std::char_traits<char>::eof())
        return false;
    out = value;
    return true;
}

BEGIN_MESSAGE_MAP(CSdsColorDlg, CDialog)
    ON_STN_CLICKED(IDC_COLOR_STANDARD_1, &CSdsColorDlg::OnColor1)
    ON_STN_CLICKED(IDC_COLOR_STANDARD_2, &CSdsColorDlg::OnColor2)
    ON_STN_CLICKED(IDC_COLOR_STANDARD_3, &CSdsColorDlg::OnColor3)
    ON_STN_CLICKED(IDC_COLOR_STANDARD_4, &CSdsColorDlg::OnColor4)
    ON_STN_CLICKED(IDC_COLOR_STANDARD_5, &CSdsColorDlg::OnColor5)
    ON_STN_CLICKED(IDC_COLOR_STANDARD_6, &CSdsColorDlg::OnColor6)
    ON_STN_CLICKED(IDC_COLOR_STANDARD_7, &CSdsColorDlg::OnColor7)
    ON_STN_CLICKED(IDC_COLOR_STANDARD_8, &CSdsColorDlg::OnColor8)
    ON_STN_CLICKED(IDC_COLOR_STANDARD_9, &CSdsColorDlg::OnColor9)
    ON_STN_CLICKED(IDC_COLOR_GRAY_250, &CSdsColorDlg::OnGray250)
    ON_STN_CLICKED(IDC_COLOR_GRAY_251, &CSdsColorDlg::OnGray251)
    ON_STN_CLICKED(IDC_COLOR_GRAY_252, &CSdsColorDlg::OnGray252)
    ON_STN_CLICKED(IDC_COLOR_GRAY_253, &CSdsColorDlg::OnGray253)
    ON_STN_CLICKED(IDC_COLOR_GRAY_254, &CSdsColorDlg::OnGray254)
    ON_STN_CLICKED(IDC_COLOR_GRAY_255, &CSdsColorDlg::OnGray255)
    ON_BN_CLICKED(IDC_COLOR_BY_LAYER, &CSdsColorDlg::OnByLayer)
    ON_BN_CLICKED(IDC_COLOR_BY_BLOCK, &CSdsColorDlg::OnByBlock)
    ON_EN_CHANGE(IDC_COLOR_INDEX, &CSdsColorDlg::OnIndexChanged)
    ON_WM_LBUTTONDOWN()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CSdsColorDlg::CSdsColorDlg(CWnd* pParent) : CDialog(IDD_COLOR_INDEX, pParent)
{
}

CSdsColorDlg::~CSdsColorDlg() = default;

int CSdsColorDlg::PaletteIndexAt(int row, int column)
{
    if (row < 0 || row >= kPaletteRows || column < 0 || column >= kPaletteColumns)
        return -1;
    // Within a row, each column step adds 10 to the index, starting from that row's base in the
    // table. Anything outside the 10 × 24 grid answers -1.
    return kPaletteRowBase[row] + 10 * column;
}

bool CSdsColorDlg::IsValidIndex(int index) const
{
    if (index < 0 || index > 256)
        return false;
    if (index == 0)
        return m_byBlockAllowed != 0;
    if (index == 256)
        return m_byLayerAllowed != 0;
    return true;
}

int CSdsColorDlg::IndexFromEdit() const
{
    CString text;
    GetDlgItemText(IDC_COLOR_INDEX, text);
    // Gives -1 for text that is not a whole number or not a valid index, for example "300", or "0"
    // while m_byBlockAllowed is zero.
    int index = -1;
    if (!ParseWholeInt(text, true, index) || !IsValidIndex(index))
        return -1;
    return index;
}

void CSdsColorDlg::RebuildCurrentBrush()
{
    m_currentBrush.DeleteObject();
    COLORREF color = 0;
    // With no valid index or no host colour the brush stays empty, and OnCtlColor then falls back
    // to the dialog's default background.
    if (IsValidIndex(m_colorIndex) && HostColor(m_colorIndex, color))
        m_currentBrush.CreateSolidBrush(color);
    // m_current has a window only once DDX has subclassed the control.
    if (m_current.m_hWnd)
        m_current.InvalidateRect(nullptr, FALSE);
}

void CSdsColorDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_COLOR_PALETTE, m_palette);
    DDX_Control(pDX, IDC_COLOR_CURRENT, m_current);
    DDX_Control(pDX, IDC_COLOR_INDEX, m_indexEdit);
    DDX_Control(pDX, IDC_COLOR_BY_LAYER, m_byLayer);
    DDX_Control(pDX, IDC_COLOR_BY_BLOCK, m_byBlock);

    if (!pDX->m_bSaveAndValidate)
    {
        // The text limit works as a first-time flag: the limit and the two buttons' states are set
        // only on the first load into the dialog, not on every UpdateData(FALSE).
        if (m_indexEdit.GetLimitText() != kIndexTextLimit)
        {
            m_indexEdit.LimitText(kIndexTextLimit);
            m_byLayer.EnableWindow(m_byLayerAllowed != 0);
            m_byBlock.EnableWindow(m_byBlockAllowed != 0);
        }
        CString text;
        // An invalid index shows as an empty edit.
        if (IsValidIndex(m_colorIndex))
            text.Format("%d", m_colorIndex);
        m_indexEdit.SetWindowText(text);
        RebuildCurrentBrush();
        return;
    }

    pDX->PrepareEditCtrl(IDC_COLOR_INDEX);
    const int index = IndexFromEdit();
    if (index < 0)
    {
        // No message: the focus on the edit says what is wrong.
        m_colorIndex = -1;
        SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_indexEdit.m_hWnd), TRUE);
        // Fail throws, so the assignment below is reached only with a valid index.
        pDX->Fail();
    }
    m_colorIndex = index;
}

BOOL CSdsColorDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Swatches the host has no colour for keep an empty brush, and OnCtlColor gives those controls
    // the default background.
    for (int i = 0; i < 9; ++i)
    {
        COLORREF color = 0;
        if (HostColor(i + 1, color))
            m_standardBrushes[i].CreateSolidBrush(color);
    }
    for (int i = 0; i < 6; ++i)
    {
        COLORREF color = 0;
        if (HostColor(250 + i, color))
            m_grayBrushes[i].CreateSolidBrush(color);
    }
    return TRUE;
}

void CSdsColorDlg::ChooseIndex(int index)
{
    m_colorIndex = index;
    // Setting the edit's text also raises OnIndexChanged, which reads the index back from the
    // edit; an invalid index such as -1 leaves the edit empty.
    UpdateData(FALSE);
}

void CSdsColorDlg::OnIndexChanged()
{
    // Every keystroke updates the index, which is -1 whenever the text is not a valid index.
    m_colorIndex = IndexFromEdit();
    RebuildCurrentBrush();
}

void CSdsColorDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    CRect area;
    m_palette.GetWindowRect(&area);
    ScreenToClient(&area);
    if (area.PtInRect(point) && area.Width() > 0 && area.Height() > 0)
    {
        // For example, a palette 240 wide and 100 high clicked 130 right and 25 down gives row 25
        // * 10 / 100 = 2 and column 130 * 24 / 240 = 13.
        const int row = (point.y - area.top) * kPaletteRows / area.Height();
        const int column = (point.x - area.left) * kPaletteColumns / area.Width();
        if (row <= kPaletteRows - 1 && column <= kPaletteColumns - 1)
            ChooseIndex(PaletteIndexAt(row, column));
    }
    CDialog::OnLButtonDown(nFlags, point);
}

HBRUSH CSdsColorDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    const int id = pWnd ? pWnd->GetDlgCtrlID() : 0;
    // Only the swatches and the current-colour box get brushes of their own; a control whose brush
    // could not be made falls through to the dialog's default.
    for (int i = 0; i < 9; ++i)
        if (id == kStandardIds[i] && m_standardBrushes[i].GetSafeHandle())
            return m_standardBrushes[i];
    for (int i = 0; i < 6; ++i)
        if (id == kGrayIds[i] && m_grayBrushes[i].GetSafeHandle())
            return m_grayBrushes[i];
    if (id == IDC_COLOR_CURRENT && m_currentBrush.GetSafeHandle())
        return m_currentBrush;
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}
