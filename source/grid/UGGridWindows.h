// The grid's child windows: cell area, headings, corner button, scroll
// bars, sheet tabs and hint, and the two in-cell editors. Each knows its
// grid and the sheet it shows. For now they paint their background and take
// their places; drawing cells and reacting to the user come on top.
#pragma once

#include "afxwin.h"

class CUGCtrl;
class CUGGridInfo;

// What every child shares: its grid, the current sheet, and the section
// number the grid's notifications name it by.
class CUGChildLink
{
public:
    void SetGridLink(CUGCtrl* grid, CUGGridInfo* sheet)
    {
        m_ctrl = grid;
        m_GI = sheet;
    }
    CUGCtrl* GetGridCtrl() const { return m_ctrl; }
    CUGGridInfo* GetGridInfo() const { return m_GI; }

protected:
    CUGCtrl* m_ctrl = nullptr;
    CUGGridInfo* m_GI = nullptr;
};

// A child window of the grid's own class that fills itself with the grid's
// background colour of its section.
class CUGSectionWnd : public CWnd, public CUGChildLink
{
public:
    explicit CUGSectionWnd(int section) : m_section(section) {}
    BOOL CreateChild(CWnd* parent, UINT id);
    int GetSection() const { return m_section; }

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    DECLARE_MESSAGE_MAP()

private:
    int m_section;
};

class CUGGrid : public CUGSectionWnd
{
public:
    CUGGrid();
    // Double-buffer mode 1 paints through an off-screen bitmap.
    int SetDoubleBufferMode(int mode)
    {
        m_doubleBufferMode = mode;
        return 0;
    }
    int GetDoubleBufferMode() const { return m_doubleBufferMode; }
    void RedrawAll();

protected:
    afx_msg void OnSetFocus(CWnd* oldWnd);
    afx_msg UINT OnGetDlgCode() { return DLGC_WANTARROWS | DLGC_WANTALLKEYS; }
    DECLARE_MESSAGE_MAP()

private:
    int m_doubleBufferMode = 0;
};

class CUGTopHdg : public CUGSectionWnd
{
public:
    CUGTopHdg();
    void Refresh();
};

class CUGSideHdg : public CUGSectionWnd
{
public:
    CUGSideHdg();
    void Refresh();
};

class CUGCnrBtn : public CUGSectionWnd
{
public:
    CUGCnrBtn();
    void Refresh();
};

class CUGEdit : public CEdit
{
public:
    BOOL CreateChild(CWnd* parent, UINT id);
    void SetGridCtrl(CUGCtrl* grid) { m_ctrl = grid; }
    CUGCtrl* GetGridCtrl() const { return m_ctrl; }

protected:
    CUGCtrl* m_ctrl = nullptr;
};

class CUGMaskedEdit : public CEdit
{
public:
    BOOL CreateChild(CWnd* parent, UINT id);
    void SetGridCtrl(CUGCtrl* grid) { m_ctrl = grid; }
    CUGCtrl* GetGridCtrl() const { return m_ctrl; }

protected:
    CUGCtrl* m_ctrl = nullptr;
};

// The scroll bars, hint and sheet tabs live in their own headers.
#include "UGHint.h"
#include "UGScroll.h"
#include "UGTab.h"
