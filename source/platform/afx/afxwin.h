// The windowed core of our MFC-like layer: objects, exceptions, the
// application and its module state, windows and the message-box road.
// A thin layer over Win32 that keeps the framework's class and member names.
// Each module links its own copy of this layer, so every module has its own
// module state, as a framework extension DLL with a static framework would.
#pragma once

#include <windows.h>

#include <map>

#include "afxcoll.h"
#include "afxstr.h"
#include "afxtempl.h"

class CWnd;
class CWinApp;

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
};

class CCmdTarget : public CObject
{
};

class CWinThread : public CCmdTarget
{
public:
    virtual CWnd* GetMainWnd();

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
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
const char* AfxGetAppName();

// Every message box of the module goes through one function, which tests can
// replace so that nothing ever waits for a user.
typedef int (*AFX_MESSAGEBOX_HOOK)(HWND hOwner, const char* pszText, const char* pszCaption, UINT nType);
AFX_MESSAGEBOX_HOOK AfxSetMessageBoxHook(AFX_MESSAGEBOX_HOOK hook);
int AfxShowMessageBox(HWND hOwner, const char* pszText, const char* pszCaption, UINT nType);
int AfxMessageBox(const char* pszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = UINT(-1));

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

    void SetWindowText(const char* pszString);
    void GetWindowText(CString& rString) const;
    int GetWindowTextLength() const;
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    BOOL EnableWindow(BOOL bEnable = TRUE) { return ::EnableWindow(m_hWnd, bEnable); }
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::SendMessageA(m_hWnd, message, wParam, lParam);
    }
    int MessageBox(const char* pszText, const char* pszCaption = nullptr, UINT nType = MB_OK);

    HWND m_hWnd = nullptr;
};

class CEdit : public CWnd
{
public:
    void GetSel(int& nStartChar, int& nEndChar) const;
    void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
};
