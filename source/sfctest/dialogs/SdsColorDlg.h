// The host colour index picker: nine standard colours, six greys, the
// palette of indices 10 to 249, or a number typed into the edit box. The
// caller may preset the index and allow by-block (0) and by-layer (256),
// runs it modally and reads m_colorIndex after IDOK.
#pragma once

#include "afxwin.h"
#include "afxctl.h"
#include "afxdlg.h"
#include "afxgdi.h"

// Reads the whole text as one decimal int (after trimming blanks when asked);
// out is set only on success.
bool ParseWholeInt(const char* text, bool trim, int& out);

class CSdsColorDlg : public CDialog
{
public:
    explicit CSdsColorDlg(CWnd* pParent = nullptr);
    ~CSdsColorDlg() override;

    // The index shown in the palette cell of column (0..23) and row (0..9).
    static int PaletteIndexAt(int row, int column);
    // 1..255, and 0 or 256 only where allowed.
    bool IsValidIndex(int index) const;

    unsigned char m_byBlockAllowed = 0;
    unsigned char m_byLayerAllowed = 0;
    // The preset on entry, the chosen index after IDOK; -1: none.
    int m_colorIndex = -1;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    afx_msg void OnColor1() { ChooseIndex(1); }
    afx_msg void OnColor2() { ChooseIndex(2); }
    afx_msg void OnColor3() { ChooseIndex(3); }
    afx_msg void OnColor4() { ChooseIndex(4); }
    afx_msg void OnColor5() { ChooseIndex(5); }
    afx_msg void OnColor6() { ChooseIndex(6); }
    afx_msg void OnColor7() { ChooseIndex(7); }
    afx_msg void OnColor8() { ChooseIndex(8); }
    afx_msg void OnColor9() { ChooseIndex(9); }
    afx_msg void OnGray250() { ChooseIndex(250); }
    afx_msg void OnGray251() { ChooseIndex(251); }
    afx_msg void OnGray252() { ChooseIndex(252); }
    afx_msg void OnGray253() { ChooseIndex(253); }
    afx_msg void OnGray254() { ChooseIndex(254); }
    afx_msg void OnGray255() { ChooseIndex(255); }
    afx_msg void OnByLayer() { ChooseIndex(256); }
    afx_msg void OnByBlock() { ChooseIndex(0); }
    afx_msg void OnIndexChanged();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

    DECLARE_MESSAGE_MAP()

private:
    void ChooseIndex(int index);
    // The index parsed from the edit's text, -1 when it is no valid index.
    int IndexFromEdit() const;
    void RebuildCurrentBrush();

    CStatic m_palette;
    CStatic m_current;
    CEdit m_indexEdit;
    CButton m_byLayer;
    CButton m_byBlock;
    CBrush m_standardBrushes[9];
    CBrush m_grayBrushes[6];
    CBrush m_currentBrush;
};
