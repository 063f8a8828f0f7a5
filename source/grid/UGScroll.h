// The grid's own scroll bars: they page by rows and columns, keep the
// locked ones out of the range, map tall sheets onto a fixed range and show
// the row or column the dragged thumb stands for in the hint.
#pragma once

#include "afxwin.h"

#include "UGGridWindows.h"

class CUGVScroll : public CScrollBar, public CUGChildLink
{
public:
    BOOL CreateChild(CWnd* parent, UINT id);
    // Range, page and position from the sheet; the grid calls it after
    // every change of the sheet's size or view.
    void Update();
    // A WM_VSCROLL the grid passes on.
    void VScroll(UINT code, UINT position);

    double GetScaleToBar() const { return m_multiRange; }
    double GetScaleFromBar() const { return m_multiPos; }
    int GetTrackedRow() const { return m_trackRowPos; }

protected:
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    afx_msg LRESULT OnHelpHitTest(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    double m_multiRange = 1.0;
    double m_multiPos = 1.0;
    // -2 so that the first update always sets the range.
    int m_lastNumberRows = -2;
    int m_lastScrollMode = -2;
    int m_lastNumLockRow = -2;
    int m_trackRowPos = 0;
};

class CUGHScroll : public CScrollBar, public CUGChildLink
{
public:
    BOOL CreateChild(CWnd* parent, UINT id);
    void Update();
    // A WM_HSCROLL the grid passes on.
    void HScroll(UINT code, UINT position);

    int GetTrackedColumn() const { return m_trackColPos; }

protected:
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    afx_msg LRESULT OnHelpHitTest(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    int m_lastMaxCol = -1;
    int m_lastNumLockCols = -1;
    int m_trackColPos = 0;
};
