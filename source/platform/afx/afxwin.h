// The windowed core of our MFC-like layer: objects, exceptions, the
// application and its module state, windows and the message-box road.
// A thin layer over Win32 that keeps the framework's class and member names.
// Each module links its own copy of this layer, so every module has its own
// module state, as a framework extension DLL with a static framework would.
// Drawing lives in afxgdi.h, dialogs in afxdlg.h, the standard controls and
// menus in afxctl.h (all included here), the common controls in afxcmn.h.
#pragma once

#include <windows.h>

#include <map>

#include "afxcoll.h"
#include "afxstr.h"
#include "afxtempl.h"
#include "afxtypes.h"

#include "afxmsg.h"

class CWnd;
class CWinApp;
class CDC;
class CFont;
class CMenu;
class CScrollBar;
struct tagTOOLINFOA;
class CRgn;
struct CCreateContext;

class CObject
{
public:
    virtual ~CObject() = default;

protected:
    CObject() = default;
};

// Exceptions of the framework are thrown by pointer; whoever catches one
// calls Delete.
class CException : public CObject
{
public:
    void Delete() { delete this; }
    virtual bool GetErrorMessage(char* buffer, unsigned int maxLength, unsigned int* helpContext = nullptr) const;
    // Shows the error through the message-box road: the exception's own
    // text, else the string nMessageID, else a general text.
    virtual int ReportError(UINT nType = MB_OK, UINT nMessageID = 0);
};

// Thrown when the user has already been told (a failed data exchange); it
// only unwinds and is never reported again.
class CUserException : public CException
{
};

class CNotSupportedException : public CException
{
public:
    bool GetErrorMessage(char* buffer, unsigned int maxLength, unsigned int* helpContext = nullptr) const override;
};

[[noreturn]] void AfxThrowUserException();
[[noreturn]] void AfxThrowNotSupportedException();

class CCmdTarget : public CObject
{
public:
    // Calls the WM_COMMAND entry of the map chain for a control id and
    // notification code; FALSE when nobody handles it.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo);

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

    // Looks through the maps, most derived first; TRUE when a handler took
    // the message.
    BOOL DispatchMapEntry(UINT nMessage, UINT nCode, UINT nID, AFX_MSGARGS& args);
};

class CWinThread : public CCmdTarget
{
public:
    virtual CWnd* GetMainWnd();
    // Offers a message to the windows it is for, from the innermost up to
    // the main window, before it is translated and dispatched.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // Called when the message queue is empty; frees the temporary wrappers.
    virtual BOOL OnIdle(LONG lCount);

    CWnd* m_pMainWnd = nullptr;
};

class CWinApp : public CWinThread
{
public:
    explicit CWinApp(const char* pszAppName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance() { return 0; }

    // The application's title: the name given at construction, else the
    // module's file name without its extension.
    const char* m_pszAppName = nullptr;
    HINSTANCE m_hInstance = nullptr;

private:
    CString m_appName;
};

struct AFX_MODULE_STATE
{
    HINSTANCE m_hCurrentInstanceHandle = nullptr;
    HINSTANCE m_hCurrentResourceHandle = nullptr;
    CWinApp* m_pCurrentWinApp = nullptr;
    DWORD m_dwVersion = 0;
};

// This module's own state, and the state that is current on this thread.
AFX_MODULE_STATE* AfxGetStaticModuleState();
AFX_MODULE_STATE* AfxGetModuleState();

// Makes a module state current for a scope and puts the previous one back,
// also while an exception passes.
class AFX_MAINTAIN_STATE2
{
public:
    explicit AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* pNewState);
    ~AFX_MAINTAIN_STATE2();
    AFX_MAINTAIN_STATE2(const AFX_MAINTAIN_STATE2&) = delete;
    AFX_MAINTAIN_STATE2& operator=(const AFX_MAINTAIN_STATE2&) = delete;

private:
    AFX_MODULE_STATE* m_pPrevState;
};
#define AFX_MANAGE_STATE(p) AFX_MAINTAIN_STATE2 _ctlState(p)

CWinApp* AfxGetApp();
CWinThread* AfxGetThread();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE hInstResource);
const char* AfxGetAppName();

// Every message box of the module goes through one function, which tests can
// replace so that nothing ever waits for a user.
typedef int (*AFX_MESSAGEBOX_HOOK)(HWND hOwner, const char* pszText, const char* pszCaption, UINT nType);
AFX_MESSAGEBOX_HOOK AfxSetMessageBoxHook(AFX_MESSAGEBOX_HOOK hook);
int AfxShowMessageBox(HWND hOwner, const char* pszText, const char* pszCaption, UINT nType);
int AfxMessageBox(const char* pszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = UINT(-1));

// Every help request of the module (CWnd::WinHelp) goes through one function
// too, which tests replace so that no help viewer starts.
typedef BOOL (*AFX_WINHELP_HOOK)(HWND hWnd, const char* pszHelpFile, UINT nCmd, DWORD_PTR dwData);
AFX_WINHELP_HOOK AfxSetWinHelpHook(AFX_WINHELP_HOOK hook);

// A window class of the framework's procedure, registered once per set of
// values; the name stays valid for the life of the module.
const char* AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = nullptr, HBRUSH hbrBackground = nullptr,
                                HICON hIcon = nullptr);

// Temporary wrappers (from FromHandle of windows, DCs, GDI objects and menus)
// live until the message loop goes idle. A modal loop frees only those made
// while it runs; AfxLockTempMaps marks where a loop starts.
int AfxLockTempMaps();
void AfxUnlockTempMaps(int nMark);
void AfxDeleteTempMaps();

// The message being handled on this thread (what Default passes on).
const MSG* AfxGetCurrentMessage();

// Offers a message to the PreTranslateMessage chain; TRUE when eaten.
BOOL AfxPreTranslateMessage(MSG* pMsg);

// What the window procedure does with an exception that a handler let out:
// reports it (a user exception was reported already) and answers the
// message so that the window stays sound.
LRESULT AfxProcessWndProcException(CException* e, const MSG* pMsg);

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);

#define afx_msg

class CWnd : public CCmdTarget
{
public:
    CWnd() = default;
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // The object attached to a window, or a temporary wrapper for it.
    static CWnd* FromHandle(HWND hWnd);
    static CWnd* FromHandlePermanent(HWND hWnd);

    BOOL Attach(HWND hWndNew);
    HWND Detach();
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return GetSafeHwnd(); }
    bool operator==(const CWnd& wnd) const { return m_hWnd == wnd.m_hWnd; }
    bool operator!=(const CWnd& wnd) const { return m_hWnd != wnd.m_hWnd; }

    // ---- creation, classes and subclassing ----
    virtual BOOL Create(const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID, CCreateContext* pContext = nullptr);
    virtual BOOL CreateEx(DWORD dwExStyle, const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle, int x,
                          int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = nullptr);
    BOOL CreateEx(DWORD dwExStyle, const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle,
                  const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
    virtual BOOL DestroyWindow();
    virtual BOOL PreCreateWindow(CREATESTRUCTA& cs);
    // Called before the window is subclassed (also for windows made by
    // Create): the place to adjust styles.
    virtual void PreSubclassWindow();
    // Called after WM_NCDESTROY, when the window is gone: self-deleting
    // windows delete themselves here.
    virtual void PostNcDestroy();
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
    HWND UnsubclassWindow();

    // ---- message handling ----
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // A notification the parent got about this control, offered back to it.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    static BOOL ReflectLastMsg(HWND hWndChild, LRESULT* pResult = nullptr);
    BOOL SendChildNotifyLastMsg(LRESULT* pResult = nullptr);
    // Walks from the message's window up its parents to hWndStop
    // (inclusive), offering the message to every attached object.
    static BOOL WalkPreTranslateTree(HWND hWndStop, MSG* pMsg);
    LRESULT Default();

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::SendMessageA(m_hWnd, message, wParam, lParam);
    }
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::PostMessageA(m_hWnd, message, wParam, lParam);
    }
    LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::SendDlgItemMessageA(m_hWnd, nID, message, wParam, lParam);
    }

    // ---- styles ----
    DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_STYLE)); }
    DWORD GetExStyle() const { return static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_EXSTYLE)); }
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    static BOOL ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags);
    static BOOL ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags);

    // ---- hierarchy ----
    CWnd* GetParent() const;
    CWnd* SetParent(CWnd* pWndNewParent);
    CWnd* GetOwner() const;
    CWnd* GetTopLevelParent() const;
    CWnd* GetDlgItem(int nID) const;
    void GetDlgItem(int nID, HWND* phWnd) const { *phWnd = ::GetDlgItem(m_hWnd, nID); }
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
    int SetDlgCtrlID(int nID);
    CWnd* GetWindow(UINT nCmd) const { return FromHandle(::GetWindow(m_hWnd, nCmd)); }
    BOOL IsChild(const CWnd* pWnd) const { return pWnd && ::IsChild(m_hWnd, pWnd->m_hWnd); }
    static CWnd* GetDesktopWindow() { return FromHandle(::GetDesktopWindow()); }
    static CWnd* GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
    CWnd* SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
    static CWnd* GetForegroundWindow() { return FromHandle(::GetForegroundWindow()); }

    // ---- text and fonts ----
    void SetWindowText(const char* pszString);
    void GetWindowText(CString& rString) const;
    int GetWindowText(char* lpszStringBuf, int nMaxCount) const
    {
        return ::GetWindowTextA(m_hWnd, lpszStringBuf, nMaxCount);
    }
    int GetWindowTextLength() const;
    void SetDlgItemText(int nID, const char* lpszString) { ::SetDlgItemTextA(m_hWnd, nID, lpszString); }
    int GetDlgItemText(int nID, CString& rString) const;
    void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE) { ::SetDlgItemInt(m_hWnd, nID, nValue, bSigned); }
    UINT GetDlgItemInt(int nID, BOOL* lpTrans = nullptr, BOOL bSigned = TRUE) const
    {
        return ::GetDlgItemInt(m_hWnd, nID, lpTrans, bSigned);
    }
    void CheckDlgButton(int nIDButton, UINT nCheck) { ::CheckDlgButton(m_hWnd, nIDButton, nCheck); }
    UINT IsDlgButtonChecked(int nIDButton) const { return ::IsDlgButtonChecked(m_hWnd, nIDButton); }
    void CheckRadioButton(int nIDFirst, int nIDLast, int nIDCheck)
    {
        ::CheckRadioButton(m_hWnd, nIDFirst, nIDLast, nIDCheck);
    }
    int GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const;
    void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
    CFont* GetFont() const;

    // ---- visibility and state ----
    BOOL ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    BOOL EnableWindow(BOOL bEnable = TRUE) { return ::EnableWindow(m_hWnd, bEnable); }
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
    BOOL ShowOwnedPopups(BOOL bShow = TRUE) { return ::ShowOwnedPopups(m_hWnd, bShow); }

    // ---- geometry ----
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE)
    {
        ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
    }
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE)
    {
        MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
    }
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    void GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }
    void GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }
    void ClientToScreen(LPPOINT lpPoint) const { ::ClientToScreen(m_hWnd, lpPoint); }
    void ClientToScreen(LPRECT lpRect) const;
    void ScreenToClient(LPPOINT lpPoint) const { ::ScreenToClient(m_hWnd, lpPoint); }
    void ScreenToClient(LPRECT lpRect) const;
    void MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const
    {
        ::MapWindowPoints(m_hWnd, pwndTo ? pwndTo->m_hWnd : nullptr, lpPoint, nCount);
    }
    void MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const
    {
        ::MapWindowPoints(m_hWnd, pwndTo ? pwndTo->m_hWnd : nullptr, reinterpret_cast<LPPOINT>(lpRect), 2);
    }
    virtual void CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType = 0);

    // ---- painting ----
    void Invalidate(BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, bErase); }
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, lpRect, bErase); }
    void InvalidateRgn(CRgn* pRgn, BOOL bErase = TRUE);
    void ValidateRect(LPCRECT lpRect) { ::ValidateRect(m_hWnd, lpRect); }
    BOOL GetUpdateRect(LPRECT lpRect, BOOL bErase = FALSE) { return ::GetUpdateRect(m_hWnd, lpRect, bErase); }
    void UpdateWindow() { ::UpdateWindow(m_hWnd); }
    BOOL RedrawWindow(LPCRECT lpRectUpdate = nullptr, CRgn* prgnUpdate = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    CDC* GetDC();
    CDC* GetWindowDC();
    int ReleaseDC(CDC* pDC);
    void ScrollWindow(int xAmount, int yAmount, LPCRECT lpRect = nullptr, LPCRECT lpClipRect = nullptr)
    {
        ::ScrollWindow(m_hWnd, xAmount, yAmount, lpRect, lpClipRect);
    }

    // ---- focus, capture, timers ----
    CWnd* SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
    static CWnd* GetFocus() { return FromHandle(::GetFocus()); }
    CWnd* SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
    static CWnd* GetCapture() { return FromHandle(::GetCapture()); }
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer = nullptr)
    {
        return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
    }
    BOOL KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }

    // ---- scroll bars of the window ----
    int SetScrollPos(int nBar, int nPos, BOOL bRedraw = TRUE) { return ::SetScrollPos(m_hWnd, nBar, nPos, bRedraw); }
    int GetScrollPos(int nBar) const { return ::GetScrollPos(m_hWnd, nBar); }
    void SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw = TRUE)
    {
        ::SetScrollRange(m_hWnd, nBar, nMinPos, nMaxPos, bRedraw);
    }
    BOOL SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE);
    BOOL GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL);
    void ShowScrollBar(UINT nBar, BOOL bShow = TRUE) { ::ShowScrollBar(m_hWnd, nBar, bShow); }
    // The control that stands for a scroll bar of this window, if any.
    virtual CScrollBar* GetScrollBarCtrl(int nBar) const;

    // ---- menus and boxes ----
    CMenu* GetMenu() const;
    int MessageBox(const char* pszText, const char* pszCaption = nullptr, UINT nType = MB_OK);

    // ---- help ----
    // Asks the application's help for a topic (HELP_CONTEXT) or another
    // command, through the module's help function.
    void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT);

    // ---- tooltips ----
    // With tooltips on, the window's mouse messages go to the thread's one
    // tooltip control; OnToolHitTest says which tool (if any) is under the
    // pointer: its id, or -1 for none, and the tool's description. A tool
    // whose text is LPSTR_TEXTCALLBACK gets it from the window on
    // TTN_NEEDTEXT.
    BOOL EnableToolTips(BOOL bEnable = TRUE);
    BOOL AreToolTipsEnabled() const { return m_bToolTips; }
    // Hides a tip on show and lets the next hit test start afresh.
    static void CancelToolTips(BOOL bKeys = FALSE);
    virtual INT_PTR OnToolHitTest(CPoint point, tagTOOLINFOA* pTI) const;
    // What the window procedure does with each mouse message of a window
    // with tooltips on.
    void FilterToolTipMessage(MSG* pMsg);

    HWND m_hWnd = nullptr;

protected:
    // ---- default handlers: each passes the message on ----
    afx_msg int OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
    afx_msg void OnDestroy() { Default(); }
    afx_msg void OnPaint() { Default(); }
    afx_msg BOOL OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
    afx_msg void OnSize(UINT, int, int) { Default(); }
    afx_msg void OnSetFocus(CWnd*) { Default(); }
    afx_msg void OnKillFocus(CWnd*) { Default(); }
    afx_msg void OnSysColorChange() { Default(); }
    afx_msg void OnTimer(UINT_PTR) { Default(); }
    afx_msg UINT OnGetDlgCode() { return static_cast<UINT>(Default()); }
    afx_msg BOOL OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
    afx_msg int OnMouseActivate(CWnd*, UINT, UINT) { return static_cast<int>(Default()); }
    afx_msg void OnMouseMove(UINT, CPoint) { Default(); }
    afx_msg void OnLButtonDown(UINT, CPoint) { Default(); }
    afx_msg void OnLButtonUp(UINT, CPoint) { Default(); }
    afx_msg void OnLButtonDblClk(UINT, CPoint) { Default(); }
    afx_msg void OnRButtonDown(UINT, CPoint) { Default(); }
    afx_msg void OnRButtonUp(UINT, CPoint) { Default(); }
    afx_msg void OnRButtonDblClk(UINT, CPoint) { Default(); }
    afx_msg BOOL OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
    afx_msg void OnKeyDown(UINT, UINT, UINT) { Default(); }
    afx_msg void OnKeyUp(UINT, UINT, UINT) { Default(); }
    afx_msg void OnChar(UINT, UINT, UINT) { Default(); }
    afx_msg BOOL OnHelpInfo(HELPINFO*) { return static_cast<BOOL>(Default()); }
    afx_msg void OnCaptureChanged(CWnd*) { Default(); }
    afx_msg void OnCancelMode() { Default(); }
    afx_msg void OnShowWindow(BOOL, UINT) { Default(); }
    // These first offer the message back to the control it is about.
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);

    DECLARE_MESSAGE_MAP()

public:
    // The procedure the window had before it was subclassed.
    WNDPROC m_pfnSuper = nullptr;
    // Set when this object made the window and so destroys it with itself.
    bool m_bOwnsWindow = false;
    // The modal loop of RunModalLoop continues while this is set.
    bool m_bContinueModal = false;
    int m_nModalResult = -1;

    // Runs a message loop until EndModalLoop; answers its result. With
    // MLF_SHOWONIDLE the window is shown when the loop first goes idle.
    // Each time the loop goes idle the owner is sent WM_ENTERIDLE
    // (MSGF_DIALOGBOX, this window), unless MLF_NOIDLEMSG.
    int RunModalLoop(DWORD dwFlags = 0);
    virtual BOOL ContinueModal() { return m_bContinueModal; }
    virtual void EndModalLoop(int nResult);

    // Values for SetWindowPos's window to insert after.
    static const CWnd wndTop;
    static const CWnd wndBottom;
    static const CWnd wndTopMost;
    static const CWnd wndNoTopMost;

protected:
    // Called each time the modal loop goes idle; bFirst the first time,
    // once the window is shown.
    virtual void OnModalLoopIdle(bool bFirst);

private:
    explicit CWnd(HWND hWndSpecial) : m_hWnd(hWndSpecial) {}
    BOOL m_bToolTips = FALSE;
};

#define MLF_SHOWONIDLE 0x0001
#define MLF_NOIDLEMSG 0x0002

// CCreateContext is only passed along by Create; nothing here reads it.
struct CCreateContext
{
};

// The handle of a window object that may be null.
inline HWND AfxGetSafeHwnd(const CWnd* pWnd)
{
    return pWnd ? pWnd->m_hWnd : nullptr;
}

#include "afxgdi.h"
#include "afxctl.h"
#include "afxdlg.h"
