// The sheet-tab bar: up to 64 tabs drawn as overlapping trapezoids at the
// bottom left of the grid, with a small scroll bar of its own and a sizing
// grip at its right edge. It only stores tabs and reports choices; which
// sheet a tab stands for is the grid's business.
#pragma once

#include "afxwin.h"

#include "UGGridWindows.h"

enum
{
    UG_MAX_TABS = 64,
    UG_TAB_SCROLL_ID = 100,
};

class CUGTab : public CWnd, public CUGChildLink
{
public:
    CUGTab();
    ~CUGTab() override;
    BOOL CreateChild(CWnd* parent, UINT id);

    int AddTab(const char* label, long id);
    int InsertTab(int position, const char* label, long id);
    int DeleteTab(long id);
    int DeleteTabAt(int index);
    int SetCurrentTab(long id);
    int SetCurrentTabAt(int index);
    int GetCurrentTab() const { return m_currentTab; }
    long GetTabId(int index) const;
    int GetTabIndex(long id) const;
    int GetTabCount() const { return m_tabCount; }
    int SetTabLabel(long id, const char* label);
    int GetTabLabel(long id, CString* label) const;
    int SetTabLabelAt(int index, const char* label);
    int GetTabLabelAt(int index, CString* label) const;
    CString TabLabelAt(int index) const;
    int SetTabTextColor(long id, COLORREF colour);
    int SetTabBackColor(long id, COLORREF colour);
    int SetCurrentTabTextColor(long id, COLORREF colour);
    int SetCurrentTabBackColor(long id, COLORREF colour);
    int SetTabFont(CFont* font);

    virtual void ResizeBar(int width);
    virtual void Refresh();

    // What the layout and the tests read.
    int GetTabWidth(int index) const { return Has(index) ? m_tabWidth[index] : 0; }
    int GetScrollOffset() const { return m_scrollPos; }
    int GetMaxScrollOffset() const { return m_maxScrollPos; }
    int GetScrollWidth() const { return m_scrollWidth; }
    // Colours of the tab at an index; 0 when there is none.
    COLORREF GetTabTextColor(int index) const { return Has(index) ? m_tabTextColor[index] : 0; }
    COLORREF GetTabBackColor(int index) const { return Has(index) ? m_tabBackColor[index] : 0; }
    COLORREF GetCurrentTabTextColor(int index) const { return Has(index) ? m_tabHTextColor[index] : 0; }
    COLORREF GetCurrentTabBackColor(int index) const { return Has(index) ? m_tabHBackColor[index] : 0; }
    CScrollBar& GetTabScrollBar() { return m_scroll; }

protected:
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    afx_msg void OnHScroll(UINT code, UINT position, CScrollBar* bar);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    afx_msg LRESULT OnHelpHitTest(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    bool Has(int index) const { return index >= 0 && index < m_tabCount; }
    int MeasureLabel(const CString& label) const;
    void ComputeMaxScroll();
    void Press(int x, int button);
    int TabAt(int x) const;
    int ClientWidth() const;
    void MoveTab(int to, int from);
    void RemoveAt(int index);
    // One of the tab's colours, the tab named by its id: 0, or 1 for no such tab.
    int SetColourOf(COLORREF (&colours)[UG_MAX_TABS], long id, COLORREF colour);

    CScrollBar m_scroll;
    CFont m_defFont;
    CFont* m_font = nullptr;

    CString m_tabLabel[UG_MAX_TABS];
    int m_tabWidth[UG_MAX_TABS] = {};
    long m_tabId[UG_MAX_TABS] = {};
    COLORREF m_tabTextColor[UG_MAX_TABS] = {};
    COLORREF m_tabBackColor[UG_MAX_TABS] = {};
    COLORREF m_tabHTextColor[UG_MAX_TABS] = {};
    COLORREF m_tabHBackColor[UG_MAX_TABS] = {};

    int m_tabCount = 0;
    int m_scrollPos = 0;
    int m_maxScrollPos = 0;
    int m_currentTab = 0;
    int m_scrollWidth = 0;
    int m_resizeReady = 0;
    int m_resizeInProgress = 0;
};
