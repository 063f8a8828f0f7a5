// The version dialog: the program's version text and its picture, painted
// with the background showing through the picture's white.
#pragma once

#include "afxwin.h"
#include "afxctl.h"
#include "afxdlg.h"
#include "afxgdi.h"

#include "PJAImage.h"

class CAboutDlg : public CDialog
{
public:
    explicit CAboutDlg(CWnd* pParent = nullptr);
    ~CAboutDlg() override;

    CString m_versionText;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();

    // Paints the picture into the control through a memory DC filled with
    // the dialog's face colour; the colour is the picture's transparent one.
    static void DrawPicture(CStatic& control, CPJAImage& painter, COLORREF transparent);

    CPJAImage m_picturePainter;
    // The painter only borrows it: the dialog releases it when it goes.
    CBitmap m_pictureBitmap;
    CStatic m_versionLabel;
    CStatic m_pictureFrame;

    DECLARE_MESSAGE_MAP()
};
