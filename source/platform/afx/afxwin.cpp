#include "afxwin.h"

#include <memory>
#include <vector>

namespace
{
AFX_MODULE_STATE g_moduleState;
AFX_MODULE_STATE* g_currentState = &g_moduleState;
AFX_MESSAGEBOX_HOOK g_messageBoxHook = nullptr;

// Windows attached to objects, and temporary wrappers handed out by FromHandle.
std::map<HWND, CWnd*>& PermanentMap()
{
    static std::map<HWND, CWnd*> map;
    return map;
}

std::map<HWND, std::unique_ptr<CWnd>>& TemporaryMap()
{
    static std::map<HWND, std::unique_ptr<CWnd>> map;
    return map;
}

HINSTANCE ThisModule()
{
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&g_moduleState), &module);
    return module;
}
} // namespace

bool CException::GetErrorMessage(char* buffer, unsigned int maxLength, unsigned int* helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    if (buffer && maxLength)
        buffer[0] = '\0';
    return false;
}

CWnd* CWinThread::GetMainWnd()
{
    return m_pMainWnd;
}

CWinApp::CWinApp(const char* pszAppName)
{
    if (pszAppName) {
        m_appName = pszAppName;
        m_pszAppName = m_appName;
    }
    g_moduleState.m_pCurrentWinApp = this;
}

CWinApp::~CWinApp()
{
    if (g_moduleState.m_pCurrentWinApp == this)
        g_moduleState.m_pCurrentWinApp = nullptr;
}

AFX_MODULE_STATE* AfxGetStaticModuleState()
{
    if (!g_moduleState.m_hCurrentInstanceHandle) {
        g_moduleState.m_hCurrentInstanceHandle = ThisModule();
        g_moduleState.m_hCurrentResourceHandle = g_moduleState.m_hCurrentInstanceHandle;
    }
    return &g_moduleState;
}

AFX_MODULE_STATE* AfxGetModuleState()
{
    AfxGetStaticModuleState();
    return g_currentState;
}

AFX_MAINTAIN_STATE2::AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* pNewState) : m_pPrevState(g_currentState)
{
    if (pNewState)
        g_currentState = pNewState;
}

AFX_MAINTAIN_STATE2::~AFX_MAINTAIN_STATE2()
{
    g_currentState = m_pPrevState;
}

CWinApp* AfxGetApp()
{
    return AfxGetModuleState()->m_pCurrentWinApp;
}

HINSTANCE AfxGetInstanceHandle()
{
    return AfxGetModuleState()->m_hCurrentInstanceHandle;
}

HINSTANCE AfxGetResourceHandle()
{
    return AfxGetModuleState()->m_hCurrentResourceHandle;
}

const char* AfxGetAppName()
{
    CWinApp* app = AfxGetApp();
    if (app && app->m_pszAppName)
        return app->m_pszAppName;
    static CString moduleName;
    if (moduleName.IsEmpty()) {
        char path[MAX_PATH] = {};
        GetModuleFileNameA(AfxGetInstanceHandle(), path, MAX_PATH);
        CString full(path);
        full = full.Mid(full.ReverseFind('\\') + 1);
        const int dot = full.ReverseFind('.');
        moduleName = dot > 0 ? full.Left(dot) : full;
    }
    return moduleName;
}

AFX_MESSAGEBOX_HOOK AfxSetMessageBoxHook(AFX_MESSAGEBOX_HOOK hook)
{
    AFX_MESSAGEBOX_HOOK previous = g_messageBoxHook;
    g_messageBoxHook = hook;
    return previous;
}

int AfxShowMessageBox(HWND hOwner, const char* pszText, const char* pszCaption, UINT nType)
{
    if (g_messageBoxHook)
        return g_messageBoxHook(hOwner, pszText, pszCaption, nType);
    return ::MessageBoxA(hOwner, pszText, pszCaption, nType);
}

int AfxMessageBox(const char* pszText, UINT nType, UINT)
{
    CWinApp* app = AfxGetApp();
    CWnd* owner = app ? app->GetMainWnd() : nullptr;
    return AfxShowMessageBox(owner ? owner->m_hWnd : nullptr, pszText, AfxGetAppName(), nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT)
{
    CString text;
    text.LoadString(nIDPrompt);
    return AfxMessageBox(text, nType);
}

#pragma push_macro("LoadString")
#undef LoadString
bool CString::LoadString(unsigned int nID)
{
    // LoadStringA tells no length: grow until the text leaves room to spare.
    std::vector<char> buffer(256);
    for (;;) {
        const int n = ::LoadStringA(AfxGetResourceHandle(), nID, buffer.data(), static_cast<int>(buffer.size()));
        if (n <= 0) {
            Empty();
            return false;
        }
        if (static_cast<size_t>(n) < buffer.size() - 1) {
            *this = CString(buffer.data(), n);
            return true;
        }
        buffer.resize(buffer.size() + 256);
    }
}
#pragma pop_macro("LoadString")

CWnd::~CWnd()
{
    if (m_hWnd)
        Detach();
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    auto it = PermanentMap().find(hWnd);
    return it == PermanentMap().end() ? nullptr : it->second;
}

CWnd* CWnd::FromHandle(HWND hWnd)
{
    if (!hWnd)
        return nullptr;
    if (CWnd* permanent = FromHandlePermanent(hWnd))
        return permanent;
    std::unique_ptr<CWnd>& temp = TemporaryMap()[hWnd];
    if (!temp) {
        temp.reset(new CWnd);
        temp->m_hWnd = hWnd;
    }
    return temp.get();
}

BOOL CWnd::Attach(HWND hWndNew)
{
    if (!hWndNew || m_hWnd)
        return FALSE;
    m_hWnd = hWndNew;
    PermanentMap()[hWndNew] = this;
    TemporaryMap().erase(hWndNew);
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND hWnd = m_hWnd;
    if (hWnd) {
        auto it = PermanentMap().find(hWnd);
        if (it != PermanentMap().end() && it->second == this)
            PermanentMap().erase(it);
    }
    m_hWnd = nullptr;
    return hWnd;
}

void CWnd::SetWindowText(const char* pszString)
{
    ::SetWindowTextA(m_hWnd, pszString ? pszString : "");
}

void CWnd::GetWindowText(CString& rString) const
{
    const int length = ::GetWindowTextLengthA(m_hWnd);
    char* buffer = rString.GetBufferSetLength(length + 1);
    const int n = ::GetWindowTextA(m_hWnd, buffer, length + 1);
    rString.ReleaseBuffer(n > 0 ? n : 0);
}

int CWnd::GetWindowTextLength() const
{
    return ::GetWindowTextLengthA(m_hWnd);
}

int CWnd::MessageBox(const char* pszText, const char* pszCaption, UINT nType)
{
    return AfxShowMessageBox(m_hWnd, pszText, pszCaption ? pszCaption : AfxGetAppName(), nType);
}

void CEdit::GetSel(int& nStartChar, int& nEndChar) const
{
    DWORD start = 0, end = 0;
    ::SendMessageA(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    nStartChar = static_cast<int>(start);
    nEndChar = static_cast<int>(end);
}

void CEdit::SetSel(int nStartChar, int nEndChar, BOOL bNoScroll)
{
    ::SendMessageA(m_hWnd, EM_SETSEL, static_cast<WPARAM>(nStartChar), static_cast<LPARAM>(nEndChar));
    if (!bNoScroll)
        ::SendMessageA(m_hWnd, EM_SCROLLCARET, 0, 0);
}
