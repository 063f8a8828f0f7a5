/*
 * Shows the version dialog: OnInitDialog puts the opener's m_versionText into the version label
 * and hands the resource bitmap to the CPJAImage painter. DrawPicture then draws that bitmap into
 * the picture frame through a memory DC, once at init and again after every default paint. The
 * dialog owns the bitmap, and the destructor detaches it from the painter before deleting it.
 */
#include "AboutDlg.h"

#include "res/resource.h"

namespace
{
const COLORREF kPictureBackground = RGB(255, 255, 255);
} // namespace

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg(CWnd* pParent) : CDialog(IDD_ABOUT, pParent)
{
}

CAboutDlg::~CAboutDlg()
{
    // Detached first, so the painter holds no handle once the bitmap is deleted.
    m_picturePainter.AttachImage(nullptr, 0);
    m_pictureBitmap.DeleteObject();
}

void CAboutDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ABOUT_VERSION, m_versionLabel);
    DDX_Control(pDX, IDC_ABOUT_PICTURE, m_pictureFrame);
}

BOOL CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_versionLabel.SetWindowText(m_versionText);
    if (m_pictureBitmap.LoadBitmap(IDB_ABOUT_PICTURE))
        m_picturePainter.AttachImage(static_cast<HBITMAP>(m_pictureBitmap), CPJAImage::IMAGE_FLAG_BITMAP);
    DrawPicture(m_pictureFrame, m_picturePainter, kPictureBackground);
    return TRUE;
}

void CAboutDlg::OnPaint()
{
    // Default does the dialog's own painting first; if the picture were drawn before it, the
    // default paint would cover the picture.
    Default();
    DrawPicture(m_pictureFrame, m_picturePainter, kPictureBackground);
}

void CAboutDlg::DrawPicture(CStatic& control, CPJAImage& painter, COLORREF transparent)
{
    if (!control.m_hWnd)
        return;
    CRect client;
    control.GetClientRect(&client);
    client.left += 1;
    client.top += 1;
    const int width = client.Width();
    const int height = client.Height();
    if (width <= 0 || height <= 0)
        return;
    CBrush face(::GetSysColor(COLOR_BTNFACE));
    CDC* pControlDC = control.GetDC();
    CDC memDC;
    memDC.CreateCompatibleDC(pControlDC);
    const int saved = memDC.SaveDC();
    memDC.SelectObject(&face);
    painter.SetTransparentColor(transparent);
    CBitmap canvas;
    canvas.CreateCompatibleBitmap(pControlDC, width, height);
    memDC.SelectObject(&canvas);
    const CRect area(0, 0, width, height);
    // The canvas starts out undefined, so it is filled with the face colour before the picture
    // goes on it.
    memDC.FillRect(&area, &face);
    painter.Paint(&memDC, 0, 0, width, height, CPJAImage::DRAW_TRANSPARENT);
    pControlDC->BitBlt(0, 0, width, height, &memDC, 0, 0, SRCCOPY);
    memDC.RestoreDC(saved);
    memDC.DeleteDC();
    control.ReleaseDC(pControlDC);
}
