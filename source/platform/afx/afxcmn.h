// The common controls the plug-in uses: tree, tooltips, image lists and the
// month calendar.
#pragma once

#include "afxdisp.h"
#include "afxwin.h"

#include <commctrl.h>

// It holds one image-list handle and destroys it on destruction. Copying is deleted, so two
// objects never destroy the same handle.
class CImageList : public CObject
{
public:
    CImageList() = default;
    ~CImageList() override { DeleteImageList(); }
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
    BOOL DeleteImageList();
    // This is null until Create succeeds and after DeleteImageList.
    HIMAGELIST GetSafeHandle() const { return m_hImageList; }
    operator HIMAGELIST() const { return m_hImageList; }
    int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
    // Adds the images of a strip; pixels of crMask become transparent.
    int Add(CBitmap* pbmImage, COLORREF crMask);
    BOOL Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle);

    HIMAGELIST m_hImageList = nullptr;
};

// A thin wrapper that sends tree-view messages to its window. The HTREEITEM values belong to the
// control.
class CTreeCtrl : public CWnd
{
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    HTREEITEM InsertItem(LPTVINSERTSTRUCTA lpInsertStruct);
    // By default the item goes last among the top-level items.
    HTREEITEM InsertItem(const char* lpszItem, HTREEITEM hParent = TVI_ROOT, HTREEITEM hInsertAfter = TVI_LAST);
    BOOL DeleteItem(HTREEITEM hItem);
    BOOL DeleteAllItems() { return DeleteItem(TVI_ROOT); }
    UINT GetCount() const { return static_cast<UINT>(SendMessage(TVM_GETCOUNT)); }

    // Every navigation helper below passes one TVGN code through here. The answer is null when no
    // such item exists.
    HTREEITEM GetNextItem(HTREEITEM hItem, UINT nCode) const
    {
        return reinterpret_cast<HTREEITEM>(SendMessage(TVM_GETNEXTITEM, nCode, reinterpret_cast<LPARAM>(hItem)));
    }
    HTREEITEM GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
    HTREEITEM GetChildItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_CHILD); }
    HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXT); }
    HTREEITEM GetPrevSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PREVIOUS); }
    HTREEITEM GetParentItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PARENT); }
    HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
    // This is true only when a child item has actually been inserted.
    BOOL ItemHasChildren(HTREEITEM hItem) const { return GetChildItem(hItem) != nullptr; }

    BOOL SelectItem(HTREEITEM hItem)
    {
        return static_cast<BOOL>(SendMessage(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(hItem)));
    }
    BOOL Expand(HTREEITEM hItem, UINT nCode)
    {
        return static_cast<BOOL>(SendMessage(TVM_EXPAND, nCode, reinterpret_cast<LPARAM>(hItem)));
    }
    CString GetItemText(HTREEITEM hItem) const;
    BOOL SetItemText(HTREEITEM hItem, const char* lpszItem);
    DWORD_PTR GetItemData(HTREEITEM hItem) const;
    BOOL SetItemData(HTREEITEM hItem, DWORD_PTR dwData);
    // Starts editing the label in place; the edit control, or null.
    CEdit* EditLabel(HTREEITEM hItem);
    CEdit* GetEditControl() const;
};

// A tooltip window whose tools are keyed by FillInToolInfo.
class CToolTipCtrl : public CWnd
{
public:
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);
    // A tool is a window (nIDTool 0) or a rectangle of it (nIDTool not 0).
    BOOL AddTool(CWnd* pWnd, const char* lpszText, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
    void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0);
    void UpdateTipText(const char* lpszText, CWnd* pWnd, UINT_PTR nIDTool = 0);
    void SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect);
    void Activate(BOOL bActivate) { SendMessage(TTM_ACTIVATE, static_cast<WPARAM>(bActivate)); }
    // Hands a mouse message to the control, which shows and hides the tips from them.
    void RelayEvent(LPMSG lpMsg) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(lpMsg)); }
    int GetToolCount() const { return static_cast<int>(SendMessage(TTM_GETTOOLCOUNT)); }
    // The previous maximum width is returned.
    int SetMaxTipWidth(int iWidth) { return static_cast<int>(SendMessage(TTM_SETMAXTIPWIDTH, 0, iWidth)); }
    // dwDuration picks which delay to set. iTime goes in the low word of lParam.
    void SetDelayTime(DWORD dwDuration, int iTime) { SendMessage(TTM_SETDELAYTIME, dwDuration, MAKELPARAM(iTime, 0)); }
    void Pop() { SendMessage(TTM_POP); }

private:
    void FillInToolInfo(TOOLINFOA& ti, CWnd* pWnd, UINT_PTR nIDTool) const;
};

// Converts between COleDateTime and the SYSTEMTIME that the month-calendar messages use.
class CMonthCalCtrl : public CWnd
{
public:
    BOOL SetCurSel(const COleDateTime& date)
    {
        SYSTEMTIME st = {};
        // When the date cannot be converted, the message is not sent and FALSE is returned.
        return date.GetAsSystemTime(st) && SendMessage(MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&st)) != 0;
    }
    BOOL GetCurSel(COleDateTime& date) const
    {
        SYSTEMTIME st = {};
        // FALSE when the control reports no selection. Otherwise the result also depends on
        // whether the converted date is valid.
        if (!::SendMessageA(m_hWnd, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&st)))
            return FALSE;
        date = st;
        return date.GetStatus() == COleDateTime::valid;
    }
    BOOL GetToday(COleDateTime& date) const
    {
        SYSTEMTIME st = {};
        if (!::SendMessageA(m_hWnd, MCM_GETTODAY, 0, reinterpret_cast<LPARAM>(&st)))
            return FALSE;
        date = st;
        return date.GetStatus() == COleDateTime::valid;
    }
    COLORREF GetColor(int nRegion) const
    {
        return static_cast<COLORREF>(::SendMessageA(m_hWnd, MCM_GETCOLOR, static_cast<WPARAM>(nRegion), 0));
    }
    COLORREF SetColor(int nRegion, COLORREF ref)
    {
        return static_cast<COLORREF>(SendMessage(MCM_SETCOLOR, static_cast<WPARAM>(nRegion), static_cast<LPARAM>(ref)));
    }
    // Only the low word, the day, is kept.
    int GetFirstDayOfWeek() const { return LOWORD(::SendMessageA(m_hWnd, MCM_GETFIRSTDAYOFWEEK, 0, 0)); }
    void SetFirstDayOfWeek(int iDay) { SendMessage(MCM_SETFIRSTDAYOFWEEK, 0, static_cast<LPARAM>(iDay)); }
    int GetMonthDelta() const { return static_cast<int>(::SendMessageA(m_hWnd, MCM_GETMONTHDELTA, 0, 0)); }
    // The previous delta is returned.
    int SetMonthDelta(int iDelta)
    {
        return static_cast<int>(SendMessage(MCM_SETMONTHDELTA, static_cast<WPARAM>(iDelta), 0));
    }
    BOOL GetMinReqRect(RECT* pRect) const
    {
        // pRect receives the smallest size that shows one full month.
        return ::SendMessageA(m_hWnd, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(pRect)) != 0;
    }
};
