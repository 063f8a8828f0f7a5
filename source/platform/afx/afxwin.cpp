// The application, its module state, exceptions, message routing through
// the maps, temporary wrappers and the message-box road.
#include "afxwin.h"

#include <cstring>
#include <vector>

#include "afximpl.h"

namespace
{
// One state per module, because each module links its own copy of this file. g_currentState starts
// at it and moves only under AFX_MAINTAIN_STATE2. Neither is per thread.
AFX_MODULE_STATE g_moduleState;
AFX_MODULE_STATE* g_currentState = &g_moduleState;
AFX_MESSAGEBOX_HOOK g_messageBoxHook = nullptr;

// Texts of the framework's own reports (Windows-1250).
const char kInternalFailure[] = "Wyst\xB9pi\xB3 nieoczekiwany b\xB3\xB9"
                                "d programu.";
const char kNotSupported[] = "Ta operacja nie jest obs\xB3ugiwana.";

// Asks for the module holding g_moduleState, which is the module this code is linked into, not
// necessarily the executable. The refcount is left unchanged, so nothing must be freed. On failure
// the answer stays null.
HINSTANCE ThisModule()
{
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&g_moduleState), &module);
    return module;
}

// A function-local static, so the list exists before any TempMapBase built during static
// initialization registers itself.
std::vector<afximpl::TempMapBase*>& TempMaps()
{
    static std::vector<afximpl::TempMapBase*> maps;
    return maps;
}

int g_tempSerial = 0;
} // namespace

// ---- temporary wrappers ----

afximpl::TempMapBase::TempMapBase()
{
    TempMaps().push_back(this);
}

int afximpl::NextTempSerial()
{
    // Pre-increment makes the first serial 1, so every serial lies above the 0 mark that
    // AfxDeleteTempMaps passes.
    return ++g_tempSerial;
}

int afximpl::CurrentTempSerial()
{
    return g_tempSerial;
}

int afximpl::LiveTempCount()
{
    int n = 0;
    for (afximpl::TempMapBase* map : TempMaps())
        n += map->Size();
    return n;
}

int AfxLockTempMaps()
{
    // The mark is the serial reached so far. Wrappers made after it get higher serials, and
    // AfxUnlockTempMaps hands this mark to every map's FreeAfter.
    return afximpl::CurrentTempSerial();
}

void AfxUnlockTempMaps(int nMark)
{
    for (afximpl::TempMapBase* map : TempMaps())
        map->FreeAfter(nMark);
}

void AfxDeleteTempMaps()
{
    AfxUnlockTempMaps(0);
}

// ---- exceptions ----

bool CException::GetErrorMessage(char* buffer, unsigned int maxLength, unsigned int* helpContext) const
{
    // The base has no text of its own. Answering false sends ReportError on to the string id or
    // the general text.
    if (helpContext)
        *helpContext = 0;
    if (buffer && maxLength)
        buffer[0] = '\0';
    return false;
}

int CException::ReportError(UINT nType, UINT nMessageID)
{
    char text[512] = {};
    // An empty text counts as none, even when GetErrorMessage answers true.
    if (GetErrorMessage(text, sizeof text) && text[0])
        return AfxMessageBox(text, nType);
    if (nMessageID)
    {
        CString loaded;
        if (loaded.LoadString(nMessageID))
            return AfxMessageBox(loaded, nType);
    }
    return AfxMessageBox(kInternalFailure, nType);
}

bool CNotSupportedException::GetErrorMessage(char* buffer, unsigned int maxLength, unsigned int* helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    if (!buffer || !maxLength)
        return false;
    // Copies at most maxLength - 1 characters and always terminates. With maxLength 1 only the
    // terminator is written.
    strncpy(buffer, kNotSupported, maxLength - 1);
    buffer[maxLength - 1] = '\0';
    return true;
}

void AfxThrowUserException()
{
    throw new CUserException;
}

void AfxThrowNotSupportedException()
{
    throw new CNotSupportedException;
}

LRESULT AfxProcessWndProcException(CException* e, const MSG* pMsg)
{
    // A CUserException is not reported, because the user was already told.
    if (e && !dynamic_cast<CUserException*>(e))
        e->ReportError(MB_ICONEXCLAMATION);
    if (pMsg)
    {
        if (pMsg->message == WM_CREATE)
            return -1; // the window is not made
        if (pMsg->message == WM_PAINT)
            ::ValidateRect(pMsg->hwnd, nullptr); // else it would be painted, and fail, for ever
    }
    return 0;
}

// ---- command targets and their maps ----

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    // A map with only the terminator entry (null pfn) and no base map, so the chain walk ends
    // here.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

BOOL CCmdTarget::DispatchMapEntry(UINT nMessage, UINT nCode, UINT nID, AFX_MSGARGS& args)
{
    // Walks the maps from most derived to each base through pfnGetBaseMap. An entry matches on
    // message, code and an inclusive id range: nID 100 to 110 takes 105. A handler answering FALSE
    // lets the search go on, into base maps too.
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
    {
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry && entry->pfn; ++entry)
        {
            if (entry->nMessage == nMessage && entry->nCode == nCode && entry->nID <= nID && nID <= entry->nLastID &&
                entry->pfn(this, args))
                return TRUE;
        }
    }
    return FALSE;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void*, void*)
{
    const MSG* current = AfxGetCurrentMessage();
    // lParam is taken from the message on hand only when that is a WM_COMMAND; a direct call gets
    // 0.
    AFX_MSGARGS args = {WM_COMMAND, MAKEWPARAM(nID, nCode),
                        current && current->message == WM_COMMAND ? current->lParam : 0, 0};
    // The code goes through WORD as it does in the high word of wParam, so -1 becomes 65535 on
    // both sides.
    return DispatchMapEntry(WM_COMMAND, static_cast<UINT>(static_cast<WORD>(nCode)), nID, args);
}

// ---- the application ----

CWnd* CWinThread::GetMainWnd()
{
    return m_pMainWnd;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg)
{
    return CWnd::WalkPreTranslateTree(AfxGetSafeHwnd(GetMainWnd()), pMsg);
}

BOOL CWinThread::OnIdle(LONG)
{
    // Each idle pass frees every temporary wrapper; FALSE asks for no further idle calls.
    AfxDeleteTempMaps();
    return FALSE;
}

BOOL AfxPreTranslateMessage(MSG* pMsg)
{
    if (CWinThread* thread = AfxGetThread())
        return thread->PreTranslateMessage(pMsg);
    return CWnd::WalkPreTranslateTree(nullptr, pMsg);
}

CWinApp::CWinApp(const char* pszAppName)
{
    if (pszAppName)
    {
        m_appName = pszAppName;
        m_pszAppName = m_appName;
    }
    // Registers in this module's own state, not the current one. The destructor clears it only if
    // no later app replaced it.
    g_moduleState.m_pCurrentWinApp = this;
}

CWinApp::~CWinApp()
{
    if (g_moduleState.m_pCurrentWinApp == this)
        g_moduleState.m_pCurrentWinApp = nullptr;
}

AFX_MODULE_STATE* AfxGetStaticModuleState()
{
    // Filled lazily on first use. The resource handle defaults to the instance only when nothing
    // has set it yet.
    if (!g_moduleState.m_hCurrentInstanceHandle)
    {
        g_moduleState.m_hCurrentInstanceHandle = ThisModule();
        if (!g_moduleState.m_hCurrentResourceHandle)
            g_moduleState.m_hCurrentResourceHandle = g_moduleState.m_hCurrentInstanceHandle;
    }
    return &g_moduleState;
}

AFX_MODULE_STATE* AfxGetModuleState()
{
    // Makes sure this module's handles are set, then answers the current state, which may belong
    // to another module.
    AfxGetStaticModuleState();
    return g_currentState;
}

AFX_MAINTAIN_STATE2::AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* pNewState) : m_pPrevState(g_currentState)
{
    // A null state leaves the current one in place; the destructor still puts back the one saved.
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

CWinThread* AfxGetThread()
{
    // The application object is the only thread object.
    return AfxGetApp();
}

HINSTANCE AfxGetInstanceHandle()
{
    return AfxGetModuleState()->m_hCurrentInstanceHandle;
}

HINSTANCE AfxGetResourceHandle()
{
    return AfxGetModuleState()->m_hCurrentResourceHandle;
}

void AfxSetResourceHandle(HINSTANCE hInstResource)
{
    AfxGetModuleState()->m_hCurrentResourceHandle = hInstResource;
}

const char* AfxGetAppName()
{
    CWinApp* app = AfxGetApp();
    if (app && app->m_pszAppName)
        return app->m_pszAppName;
    // Computed once and cached. "C:\dir\tool.exe" gives "tool". Because dot must exceed 0, a name
    // starting with a dot is kept whole.
    static CString moduleName;
    if (moduleName.IsEmpty())
    {
        char path[MAX_PATH] = {};
        GetModuleFileNameA(AfxGetInstanceHandle(), path, MAX_PATH);
        CString full(path);
        full = full.Mid(full.ReverseFind('\\') + 1);
        const int dot = full.ReverseFind('.');
        moduleName = dot > 0 ? full.Left(dot) : full;
    }
    return moduleName;
}

// ---- message boxes ----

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
    // Owned by the main window's last active popup (a running dialog), so
    // that the box is modal to what the user sees.
    CWinApp* app = AfxGetApp();
    HWND owner = AfxGetSafeHwnd(app ? app->GetMainWnd() : nullptr);
    // Without a main window, the box is owned by the active window.
    owner = owner ? ::GetLastActivePopup(owner) : ::GetActiveWindow();
    return AfxShowMessageBox(owner, pszText, AfxGetAppName(), nType);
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
    for (;;)
    {
        // LoadStringA truncates to the buffer less one and answers the characters copied. A
        // 300-character text in 256 gives 255, which is not below 255, so the buffer grows to 512;
        // then 300 is below 511 and the load is done. Zero means the string is missing.
        const int n = ::LoadStringA(AfxGetResourceHandle(), nID, buffer.data(), static_cast<int>(buffer.size()));
        if (n <= 0)
        {
            Empty();
            return false;
        }
        if (static_cast<size_t>(n) < buffer.size() - 1)
        {
            *this = CString(buffer.data(), n);
            return true;
        }
        buffer.resize(buffer.size() + 256);
    }
}
#pragma pop_macro("LoadString")
