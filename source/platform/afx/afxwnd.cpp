// Windows: handle maps, creation and subclassing, the window procedure with
// its message routing and reflection, and the modal message loop.
#include "afxwin.h"

#include <cstdio>
#include <exception>
#include <string>

#include "afximpl.h"

namespace
{
// Where a subclassed window keeps its previous procedure, so that it still
// reaches it when no object is attached any more.
const char kSuperProp[] = "AfxSuperProc";

// Maps each attached window handle to its one object. Attach adds entries, Detach removes them,
// and AfxWndProc looks here to find which object handles a message. It is a function-local static,
// so it exists from first use.
std::map<HWND, CWnd*>& PermanentMap()
{
    static std::map<HWND, CWnd*> map;
    return map;
}

// Release callback for the temporary map. It only clears the wrapper's handle so the wrapper no
// longer refers to the window; the window itself is left alone.
void ReleaseTempWnd(CWnd* pWnd)
{
    pWnd->m_hWnd = nullptr;
}

// Holds the wrappers that FromHandle makes for windows no object is attached to. RunModalLoop
// releases them through AfxUnlockTempMaps.
afximpl::TempMap<CWnd, HWND, ReleaseTempWnd>& TempWndMap()
{
    static afximpl::TempMap<CWnd, HWND, ReleaseTempWnd> map;
    return map;
}

// The message each window procedure on this thread is handling, innermost last.
thread_local MSG t_currentMsg = {};

// The object that the next window created on this thread is attached to.
thread_local CWnd* t_pWndInit = nullptr;
// The thread's CBT hook, installed by AfxHookWindowCreate and removed by AfxUnhookWindowCreate. It
// is null while no hook is installed.
thread_local HHOOK t_hHookCbt = nullptr;

// Windows a UpdateData is filling: their control notifications are dropped.
thread_local HWND t_hLockoutNotifyWindow = nullptr;

// wndBottom, wndTopMost and wndNoTopMost carry these pseudo-handles. The destructor uses this test
// so those objects never destroy or detach them. HWND_TOP is null, so wndTop is already caught by
// the null test.
bool IsSpecialInsertAfter(HWND hWnd)
{
    return hWnd == HWND_BOTTOM || hWnd == HWND_TOPMOST || hWnd == HWND_NOTOPMOST;
}

// Points the window at AfxWndProc and remembers the procedure it replaced: in the object for
// DefWindowProc, and in a property for AfxWndProc once the object is gone. If the window already
// ran AfxWndProc, nothing is recorded, so AfxWndProc never becomes its own super and loops.
void SubclassToFramework(CWnd* pWnd, HWND hWnd)
{
    const WNDPROC old =
        reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    if (old != &AfxWndProc)
    {
        pWnd->m_pfnSuper = old;
        ::SetPropA(hWnd, kSuperProp, reinterpret_cast<HANDLE>(old));
    }
}

// Puts the old procedure back only while AfxWndProc is still current. If something subclassed on
// top of it, overwriting would cut that out, so only the property goes. With no recorded super it
// returns at once and touches nothing.
void RestoreSuper(HWND hWnd, WNDPROC super)
{
    if (!super)
        return;
    if (reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(hWnd, GWLP_WNDPROC)) == &AfxWndProc)
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(super));
    ::RemovePropA(hWnd, kSuperProp);
}

// Shows a fixed message, followed on a new line by the exception's text when one is given and not
// empty.
void ReportForeignException(const char* what)
{
    std::string text = "Wyst\xB9pi\xB3 nieoczekiwany b\xB3\xB9"
                       "d programu.";
    if (what && *what)
    {
        text += "\n";
        text += what;
    }
    AfxMessageBox(text.c_str(), MB_ICONEXCLAMATION);
}

// At HCBT_CREATEWND the window exists but has had no message yet. Attaching, PreSubclassWindow and
// subclassing here let WM_NCCREATE and WM_CREATE already reach the object. A nonzero return from
// this hook code makes CreateWindowEx fail and return null.
LRESULT CALLBACK CbtFilterHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND && t_pWndInit)
    {
        CWnd* pWnd = t_pWndInit;
        // Cleared before anything else, so only the first window created after AfxHookWindowCreate
        // is taken, not windows created while it is being made.
        t_pWndInit = nullptr;
        HWND hWnd = reinterpret_cast<HWND>(wParam);
        // If Attach refuses, the window is made without the object, and CreateEx then sees that
        // m_hWnd is not the new handle.
        if (pWnd->Attach(hWnd))
        {
            // Nothing may be thrown back through CreateWindowEx: a failing
            // PreSubclassWindow is reported and the window is not made.
            try
            {
                pWnd->PreSubclassWindow();
            }
            catch (CException* e)
            {
                AfxProcessWndProcException(e, nullptr);
                e->Delete();
                pWnd->Detach();
                return 1;
            }
            catch (const std::exception& e)
            {
                ReportForeignException(e.what());
                pWnd->Detach();
                return 1;
            }
            catch (...)
            {
                ReportForeignException(nullptr);
                pWnd->Detach();
                return 1;
            }
            // Reached only when PreSubclassWindow returned normally.
            SubclassToFramework(pWnd, hWnd);
        }
    }
    // Every other event, and a creation no object waits for, goes on down the hook chain.
    return ::CallNextHookEx(t_hHookCbt, code, wParam, lParam);
}

// The answer to a message whose handler failed.
LRESULT AnswerAfterFailure(const MSG* pMsg)
{
    if (pMsg->message == WM_CREATE)
        return -1; // the window is not made
    if (pMsg->message == WM_PAINT)
        ::ValidateRect(pMsg->hwnd, nullptr); // else it would be painted, and fail, for ever
    // Any other message is answered 0.
    return 0;
}

// The current message is saved and restored around the handler, because handlers may send messages
// that re-enter here. Default and reflection read t_currentMsg, so they always see the innermost
// message. super is read before the handler because the handler may detach or delete the object.
LRESULT CallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    const MSG saved = t_currentMsg;
    t_currentMsg.hwnd = hWnd;
    t_currentMsg.message = nMsg;
    t_currentMsg.wParam = wParam;
    t_currentMsg.lParam = lParam;
    const WNDPROC super = pWnd->m_pfnSuper;

    // No exception goes back into the system or the host: what a handler
    // lets out is reported here, as the framework does.
    LRESULT lResult = 0;
    try
    {
        // The tooltip filter gets a copy, so it cannot change the message the handler sees.
        if (pWnd->AreToolTipsEnabled())
        {
            MSG msg = t_currentMsg;
            pWnd->FilterToolTipMessage(&msg);
        }
        lResult = pWnd->WindowProc(nMsg, wParam, lParam);
    }
    catch (CException* e)
    {
        // AfxProcessWndProcException chooses the answer. The exception is thrown by pointer, so it
        // is deleted here.
        lResult = AfxProcessWndProcException(e, &t_currentMsg);
        e->Delete();
    }
    catch (const std::exception& e)
    {
        ReportForeignException(e.what());
        lResult = AnswerAfterFailure(&t_currentMsg);
    }
    catch (...)
    {
        ReportForeignException(nullptr);
        lResult = AnswerAfterFailure(&t_currentMsg);
    }

    // The window is gone: the object lets go of it (and may delete itself).
    if (nMsg == WM_NCDESTROY)
    {
        // Only the object still attached restores, detaches and gets PostNcDestroy, which may
        // delete it, so pWnd is not touched after that. If the handler already let go of the
        // window, the super saved before the call is restored instead.
        if (CWnd::FromHandlePermanent(hWnd) == pWnd)
        {
            RestoreSuper(hWnd, pWnd->m_pfnSuper);
            pWnd->m_pfnSuper = nullptr;
            pWnd->Detach();
            pWnd->PostNcDestroy();
        }
        else
        {
            RestoreSuper(hWnd, super);
        }
    }
    t_currentMsg = saved;
    return lResult;
}
} // namespace

// Tells whether FromHandle currently holds a temporary wrapper for this handle.
bool afximpl::HasTempWnd(HWND hWnd)
{
    return TempWndMap().Contains(hWnd);
}

// ---- hooks used by the window and dialog creation ----

void AfxHookWindowCreate(CWnd* pWnd)
{
    // The hook is installed once and reused until AfxUnhookWindowCreate removes it.
    if (!t_hHookCbt)
        t_hHookCbt = ::SetWindowsHookExA(WH_CBT, CbtFilterHook, nullptr, ::GetCurrentThreadId());
    // There is one pending slot: a second call before the hook fires replaces the first object.
    t_pWndInit = pWnd;
}

BOOL AfxUnhookWindowCreate()
{
    // The hook clears t_pWndInit when it takes the object, so null here means the object was
    // attached, and TRUE is returned.
    const BOOL attached = t_pWndInit == nullptr;
    t_pWndInit = nullptr;
    if (t_hHookCbt)
    {
        ::UnhookWindowsHookEx(t_hHookCbt);
        t_hHookCbt = nullptr;
    }
    return attached;
}

// Returns the previous window so callers can put it back after filling the controls, which keeps
// nested fills right.
HWND AfxSetLockoutNotifyWindow(HWND hWnd)
{
    HWND previous = t_hLockoutNotifyWindow;
    t_hLockoutNotifyWindow = hWnd;
    return previous;
}

// Points at the thread's live slot, whose content changes while messages nest. Copy it if it is
// needed after sending other messages.
const MSG* AfxGetCurrentMessage()
{
    return &t_currentMsg;
}

// An attached object gets the message. Otherwise the procedure kept in the property runs, or the
// system default when there is none. On WM_NCDESTROY the property is removed first; super already
// holds the pointer, so forwarding still works.
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (CWnd* pWnd = CWnd::FromHandlePermanent(hWnd))
        return CallWndProc(pWnd, hWnd, nMsg, wParam, lParam);
    // No object any more: the window's own procedure carries on.
    const WNDPROC super = reinterpret_cast<WNDPROC>(::GetPropA(hWnd, kSuperProp));
    if (nMsg == WM_NCDESTROY)
        RestoreSuper(hWnd, super);
    return super ? ::CallWindowProcA(super, hWnd, nMsg, wParam, lParam) : ::DefWindowProcA(hWnd, nMsg, wParam, lParam);
}

// Builds a name from the instance and the four arguments, so equal arguments share one class. For
// example, two calls with CS_DBLCLKS, the arrow cursor, the COLOR_WINDOW + 1 brush and no icon
// give one name and one registration. The returned pointer points into a key of a static map,
// whose nodes never move, so it stays valid.
const char* AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    static std::map<std::string, bool> names;
    char name[128];
    snprintf(name, sizeof name, "Afx:%p:%x:%p:%p:%p", static_cast<void*>(AfxGetInstanceHandle()), nClassStyle,
             static_cast<void*>(hCursor), static_cast<void*>(hbrBackground), static_cast<void*>(hIcon));
    auto it = names.find(name);
    if (it != names.end())
        return it->first.c_str();
    WNDCLASSA wc = {};
    wc.style = nClassStyle;
    wc.lpfnWndProc = ::DefWindowProcA; // the framework subclasses every window it makes
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = hCursor;
    wc.hbrBackground = hbrBackground;
    wc.hIcon = hIcon;
    wc.lpszClassName = name;
    WNDCLASSA existing;
    // A class of that name already registered in this instance is reused; failure to register
    // throws.
    if (!::GetClassInfoA(wc.hInstance, name, &existing) && !::RegisterClassA(&wc))
        AfxThrowNotSupportedException();
    return names.emplace(name, true).first->first.c_str();
}

// ---- handle maps ----

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_CTLCOLOR()
    ON_WM_DRAWITEM()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
END_MESSAGE_MAP()

CWnd::~CWnd()
{
    if (!m_hWnd || IsSpecialInsertAfter(m_hWnd))
        return;
    // An owned window is destroyed, and DestroyWindow detaches it once the window is gone.
    if (m_bOwnsWindow && ::IsWindow(m_hWnd))
        CWnd::DestroyWindow();
    // A handle still held here has its subclass undone when there is one, or is simply detached.
    // Either way the permanent map no longer points at this object.
    if (m_hWnd)
    {
        if (m_pfnSuper)
            UnsubclassWindow();
        else
            Detach();
    }
}

// Finds only attached objects, never temporary wrappers, and gives null for unknown or null
// handles.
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
    // On a miss a temporary wrapper is returned, with the lambda setting its handle. Callers must
    // not keep the pointer past the next unlock of the temp maps.
    return TempWndMap().Get(hWnd, [](CWnd* pWnd, HWND h) { pWnd->m_hWnd = h; });
}

BOOL CWnd::Attach(HWND hWndNew)
{
    // One object per window: a window another object holds is refused.
    if (!hWndNew || m_hWnd || FromHandlePermanent(hWndNew))
        return FALSE;
    m_hWnd = hWndNew;
    PermanentMap()[hWndNew] = this;
    return TRUE;
}

// The map entry is erased only if it points at this object, so it never removes another object's
// entry. Clearing m_bOwnsWindow keeps the destructor from destroying a window it let go of.
// Returns the handle held, or null.
HWND CWnd::Detach()
{
    HWND hWnd = m_hWnd;
    if (hWnd)
    {
        auto it = PermanentMap().find(hWnd);
        if (it != PermanentMap().end() && it->second == this)
            PermanentMap().erase(it);
    }
    m_hWnd = nullptr;
    m_bOwnsWindow = false;
    return hWnd;
}

// ---- creation and subclassing ----

BOOL CWnd::PreCreateWindow(CREATESTRUCTA& cs)
{
    // With no class given, a framework class is used with double clicks, the arrow cursor and the
    // window-color brush. A system color index passed as a brush must be one more than the index.
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                           reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    return TRUE;
}

void CWnd::PreSubclassWindow()
{
}

// Called after the object lets go of its window; overrides may delete the object here, so callers
// touch nothing of it afterwards.
void CWnd::PostNcDestroy()
{
}

BOOL CWnd::CreateEx(DWORD dwExStyle, const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    // An object holds at most one window.
    if (m_hWnd)
        return FALSE;
    CREATESTRUCTA cs = {};
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = dwStyle;
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = lpParam;
    // A refused PreCreateWindow ends as a destroyed window would, with PostNcDestroy.
    if (!PreCreateWindow(cs))
    {
        PostNcDestroy();
        return FALSE;
    }
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx, cs.cy,
                                  cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    AfxUnhookWindowCreate();
    // Success needs the hook to have attached this object to exactly the new handle. If Attach was
    // refused, hWnd lives on without an object and FALSE is returned.
    if (!hWnd || m_hWnd != hWnd)
    {
        // Creation failed after the window was attached: let go of it.
        if (m_hWnd && !::IsWindow(m_hWnd))
            UnsubclassWindow();
        return FALSE;
    }
    // Only windows made here are owned, so the destructor destroys only these.
    m_bOwnsWindow = true;
    return TRUE;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    // Turns the rect into position plus size. For example, {10, 20, 110, 70} gives x 10, y 20,
    // width 100 and height 50. The control ID travels in the menu parameter, as Win32 expects for
    // child windows.
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, AfxGetSafeHwnd(pParentWnd),
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

BOOL CWnd::Create(const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, CCreateContext*)
{
    // Always makes a child window with no extended style; the create context is not used.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    HWND hWnd = m_hWnd;
    // A subclassed window's WM_NCDESTROY has already detached it in CallWndProc, so m_hWnd is null
    // then and the branch below is skipped.
    const BOOL result = ::DestroyWindow(hWnd);
    // A window merely attached (not subclassed) sent its last message
    // elsewhere: let go of it here.
    if (m_hWnd == hWnd && !::IsWindow(hWnd))
    {
        m_pfnSuper = nullptr;
        Detach();
    }
    return result;
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    // Refused for a handle that is not a window or is already attached. Attaching comes before
    // PreSubclassWindow so overrides can use m_hWnd.
    if (!::IsWindow(hWnd) || !Attach(hWnd))
        return FALSE;
    PreSubclassWindow();
    SubclassToFramework(this, hWnd);
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    // A null parent or a missing ID gives FALSE.
    HWND hWndControl = pParent ? ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID)) : nullptr;
    return hWndControl ? SubclassWindow(hWndControl) : FALSE;
}

// Returns the handle let go of, or null; the window stays and keeps its own procedure.
HWND CWnd::UnsubclassWindow()
{
    if (m_hWnd)
        RestoreSuper(m_hWnd, m_pfnSuper);
    m_pfnSuper = nullptr;
    return Detach();
}

// ---- messages ----

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    // Map handlers come first. Anything unhandled goes to DefWindowProc, which reaches the
    // window's saved procedure.
    if (!OnWndMsg(message, wParam, lParam, &lResult))
        lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_COMMAND)
    {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        *pResult = 1;
        return TRUE;
    }
    if (message == WM_NOTIFY)
    {
        const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
        LRESULT result = 0;
        // A missing NMHDR counts as unhandled.
        if (!hdr || !OnNotify(wParam, lParam, &result))
            return FALSE;
        *pResult = result;
        return TRUE;
    }
    // The seven WM_CTLCOLOR messages share the one WM_CTLCOLOR map entry, while args keep the real
    // message number. For example, WM_CTLCOLOREDIT is looked up as WM_CTLCOLOR.
    const UINT mapMessage = message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC ? WM_CTLCOLOR : message;
    AFX_MSGARGS args = {message, wParam, lParam, 0};
    if (!DispatchMapEntry(mapMessage, 0, 0, args))
        return FALSE;
    *pResult = args.result;
    return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A subclassed window goes to its saved procedure, any other to the system default.
    if (m_pfnSuper)
        return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default()
{
    // Re-sends the message being handled with its original arguments, so handlers given parsed
    // parameters can still run the default.
    const MSG* msg = AfxGetCurrentMessage();
    return DefWindowProc(msg->message, msg->wParam, msg->lParam);
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg)
{
    // Each attached window from the target up through its parents may pre-translate; windows
    // without objects are passed over. The walk ends after hWndStop, or at the top when hWndStop
    // is not an ancestor.
    for (HWND hWnd = pMsg->hwnd; hWnd; hWnd = ::GetParent(hWnd))
    {
        CWnd* pWnd = FromHandlePermanent(hWnd);
        if (pWnd && pWnd->PreTranslateMessage(pMsg))
            return TRUE;
        if (hWnd == hWndStop)
            break;
    }
    return FALSE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    const int nCode = HIWORD(wParam);
    HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
    // Only control notifications carry a window in lParam; menu and accelerator commands carry
    // null and go straight to OnCmdMsg.
    if (hWndCtrl)
    {
        if (t_hLockoutNotifyWindow == m_hWnd)
            return TRUE; // a data exchange is filling the controls
        if (ReflectLastMsg(hWndCtrl))
            return TRUE; // the control took its own notification
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
    // As with commands, the child that sent the notification may take it first.
    if (hdr->hwndFrom && ReflectLastMsg(hdr->hwndFrom, pResult))
        return TRUE;
    AFX_MSGARGS args = {WM_NOTIFY, wParam, lParam, 0};
    // The map entry is keyed by the notify code and the sender's ID.
    if (!DispatchMapEntry(WM_NOTIFY, hdr->code, static_cast<UINT>(hdr->idFrom), args))
        return FALSE;
    *pResult = args.result;
    return TRUE;
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

// Dispatches a notification the parent received to the child's own map as WM_REFLECT_BASE plus the
// original message. For example, a WM_COMMAND looks up WM_REFLECT_BASE + WM_COMMAND with the code
// from wParam's high word. Messages not in the switch are not reflected.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    AFX_MSGARGS args = {message, wParam, lParam, 0};
    UINT reflected = 0, code = 0;
    switch (message)
    {
    case WM_COMMAND:
        reflected = WM_REFLECT_BASE + WM_COMMAND;
        code = HIWORD(wParam);
        break;
    case WM_NOTIFY:
        reflected = WM_REFLECT_BASE + WM_NOTIFY;
        code = reinterpret_cast<const NMHDR*>(lParam)->code;
        break;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        reflected = WM_REFLECT_BASE + WM_CTLCOLOR;
        break;
    case WM_DRAWITEM:
    case WM_HSCROLL:
    case WM_VSCROLL:
        reflected = WM_REFLECT_BASE + message;
        break;
    default:
        return FALSE;
    }
    if (!DispatchMapEntry(reflected, code, 0, args))
        return FALSE;
    // pResult may be null, as when OnCommand reflects.
    if (pResult)
        *pResult = args.result;
    return TRUE;
}

BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult)
{
    // Only a child with an attached object can take a reflection. The current message is
    // reflected, so this works only while that message is being handled.
    CWnd* pWnd = FromHandlePermanent(hWndChild);
    return pWnd ? pWnd->SendChildNotifyLastMsg(pResult) : FALSE;
}

BOOL CWnd::SendChildNotifyLastMsg(LRESULT* pResult)
{
    const MSG* msg = AfxGetCurrentMessage();
    return OnChildNotify(msg->message, msg->wParam, msg->lParam, pResult);
}

HBRUSH CWnd::OnCtlColor(CDC*, CWnd* pWnd, UINT)
{
    LRESULT result = 0;
    // A brush from the child's reflected handler wins; otherwise the default answers.
    if (pWnd && ReflectLastMsg(pWnd->m_hWnd, &result))
        return reinterpret_cast<HBRUSH>(result);
    return reinterpret_cast<HBRUSH>(Default());
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // Menu items have no control window, so they are never reflected.
    if (lpDrawItemStruct && lpDrawItemStruct->CtlType != ODT_MENU && ReflectLastMsg(lpDrawItemStruct->hwndItem))
        return;
    Default();
}

void CWnd::OnHScroll(UINT, UINT, CScrollBar* pScrollBar)
{
    // A null bar means the window's own scroll bar, which has no control to reflect to.
    if (pScrollBar && ReflectLastMsg(pScrollBar->m_hWnd))
        return;
    Default();
}

void CWnd::OnVScroll(UINT, UINT, CScrollBar* pScrollBar)
{
    if (pScrollBar && ReflectLastMsg(pScrollBar->m_hWnd))
        return;
    Default();
}

// ---- styles, hierarchy, text ----

BOOL CWnd::ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    // Bits are removed before they are added, so a bit in both masks ends up set. For example,
    // style 0x50000000 with WS_BORDER added becomes 0x50800000. An unchanged style returns FALSE
    // without touching the window.
    const DWORD style = static_cast<DWORD>(::GetWindowLongPtrA(hWnd, GWL_STYLE));
    const DWORD newStyle = (style & ~dwRemove) | dwAdd;
    if (style == newStyle)
        return FALSE;
    ::SetWindowLongPtrA(hWnd, GWL_STYLE, static_cast<LONG_PTR>(newStyle));
    // Nonzero flags make SetWindowPos apply the change while keeping size, position, Z order and
    // activation.
    if (nFlags)
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    // Same steps as ModifyStyle, applied to the extended style.
    const DWORD style = static_cast<DWORD>(::GetWindowLongPtrA(hWnd, GWL_EXSTYLE));
    const DWORD newStyle = (style & ~dwRemove) | dwAdd;
    if (style == newStyle)
        return FALSE;
    ::SetWindowLongPtrA(hWnd, GWL_EXSTYLE, static_cast<LONG_PTR>(newStyle));
    if (nFlags)
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyStyle(m_hWnd, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyStyleEx(m_hWnd, dwRemove, dwAdd, nFlags);
}

CWnd* CWnd::GetParent() const
{
    // The result may be a temporary wrapper, so it should not be kept.
    return FromHandle(::GetParent(m_hWnd));
}

CWnd* CWnd::SetParent(CWnd* pWndNewParent)
{
    return FromHandle(::SetParent(m_hWnd, AfxGetSafeHwnd(pWndNewParent)));
}

CWnd* CWnd::GetOwner() const
{
    HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    // The owner when there is one, else the parent.
    return FromHandle(owner ? owner : ::GetParent(m_hWnd));
}

CWnd* CWnd::GetTopLevelParent() const
{
    HWND hWnd = m_hWnd;
    // Climbs while WS_CHILD is set; the first window without it is the answer.
    while (hWnd && (::GetWindowLongPtrA(hWnd, GWL_STYLE) & WS_CHILD))
        hWnd = ::GetParent(hWnd);
    return FromHandle(hWnd);
}

CWnd* CWnd::GetDlgItem(int nID) const
{
    return FromHandle(::GetDlgItem(m_hWnd, nID));
}

int CWnd::SetDlgCtrlID(int nID)
{
    // Returns the previous ID.
    return static_cast<int>(::SetWindowLongPtrA(m_hWnd, GWLP_ID, nID));
}

void CWnd::SetWindowText(const char* pszString)
{
    ::SetWindowTextA(m_hWnd, pszString ? pszString : "");
}

void CWnd::GetWindowText(CString& rString) const
{
    // The buffer is sized from the reported length plus one for the terminator, and the count
    // actually copied sets the final length.
    const int length = ::GetWindowTextLengthA(m_hWnd);
    char* buffer = rString.GetBufferSetLength(length + 1);
    const int n = ::GetWindowTextA(m_hWnd, buffer, length + 1);
    rString.ReleaseBuffer(n > 0 ? n : 0);
}

int CWnd::GetWindowTextLength() const
{
    return ::GetWindowTextLengthA(m_hWnd);
}

int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    // A missing control leaves an empty string and returns 0.
    rString.Empty();
    if (HWND hWnd = ::GetDlgItem(m_hWnd, nID))
        FromHandle(hWnd)->GetWindowText(rString);
    return rString.GetLength();
}

int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const
{
    // Returns the first checked ID in the inclusive range, or 0 when none is checked or the range
    // is empty.
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
    {
        if (::IsDlgButtonChecked(m_hWnd, id))
            return id;
    }
    return 0;
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw)
{
    // A null font sends a null handle, which makes the control use the system font.
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(pFont ? pFont->m_hObject : nullptr), bRedraw);
}

CFont* CWnd::GetFont() const
{
    HFONT hFont = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    return hFont ? CFont::FromHandle(hFont) : nullptr;
}

// ---- geometry and painting ----

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    // A null window becomes HWND_TOP; the static markers supply the other pseudo-handles.
    return ::SetWindowPos(m_hWnd, AfxGetSafeHwnd(pWndInsertAfter), x, y, cx, cy, nFlags);
}

void CWnd::ClientToScreen(LPRECT lpRect) const
{
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CWnd::ScreenToClient(LPRECT lpRect) const
{
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CWnd::CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType)
{
    DWORD exStyle = GetExStyle();
    // With nAdjustType 0 the client edge is not counted; no menu is counted either way.
    if (nAdjustType == 0)
        exStyle &= ~WS_EX_CLIENTEDGE;
    ::AdjustWindowRectEx(lpClientRect, GetStyle(), FALSE, exStyle);
}

void CWnd::InvalidateRgn(CRgn* pRgn, BOOL bErase)
{
    ::InvalidateRgn(m_hWnd, pRgn ? static_cast<HRGN>(pRgn->m_hObject) : nullptr, bErase);
}

BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, CRgn* prgnUpdate, UINT flags)
{
    return ::RedrawWindow(m_hWnd, lpRectUpdate, prgnUpdate ? static_cast<HRGN>(prgnUpdate->m_hObject) : nullptr, flags);
}

CDC* CWnd::GetDC()
{
    // The DC must go back through ReleaseDC on this same window.
    HDC hDC = ::GetDC(m_hWnd);
    return hDC ? CDC::FromHandle(hDC) : nullptr;
}

CDC* CWnd::GetWindowDC()
{
    HDC hDC = ::GetWindowDC(m_hWnd);
    return hDC ? CDC::FromHandle(hDC) : nullptr;
}

int CWnd::ReleaseDC(CDC* pDC)
{
    return pDC ? ::ReleaseDC(m_hWnd, pDC->m_hDC) : 0;
}

BOOL CWnd::SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw)
{
    // cbSize is filled here, so callers need not set it.
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    ::SetScrollInfo(m_hWnd, nBar, lpScrollInfo, bRedraw);
    return TRUE;
}

BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask)
{
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    lpScrollInfo->fMask = nMask;
    return ::GetScrollInfo(m_hWnd, nBar, lpScrollInfo);
}

CScrollBar* CWnd::GetScrollBarCtrl(int) const
{
    return nullptr;
}

CMenu* CWnd::GetMenu() const
{
    HMENU hMenu = ::GetMenu(m_hWnd);
    return hMenu ? CMenu::FromHandle(hMenu) : nullptr;
}

int CWnd::MessageBox(const char* pszText, const char* pszCaption, UINT nType)
{
    // With no caption, the application name is used.
    return AfxShowMessageBox(m_hWnd, pszText, pszCaption ? pszCaption : AfxGetAppName(), nType);
}

// ---- the modal loop ----

void CWnd::EndModalLoop(int nResult)
{
    // The result is stored even after the loop has stopped. Only the first call posts, and the
    // posted message makes GetMessage return so the loop sees the cleared flag.
    m_nModalResult = nResult;
    if (m_bContinueModal)
    {
        m_bContinueModal = false;
        ::PostMessageA(m_hWnd, WM_NULL, 0, 0); // wakes the loop
    }
}

int CWnd::RunModalLoop(DWORD dwFlags)
{
    // The caller must set m_bContinueModal first, or this returns at once. Wrappers made after
    // this mark are released at each idle pass and at the end.
    const int tempMark = AfxLockTempMaps();
    bool bShowIdle = (dwFlags & MLF_SHOWONIDLE) != 0;
    bool bIdle = true;
    MSG msg;
    while (m_bContinueModal)
    {
        // The idle phase runs only while the queue is empty, and once per wake-up, since bIdle is
        // cleared after it.
        while (bIdle && !::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE))
        {
            // bFirst is true only on the first idle pass that shows the window.
            const bool bFirst = bShowIdle && m_hWnd;
            if (bFirst)
            {
                bShowIdle = false;
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
            }
            // Wrappers made while the loop ran are nobody's any more.
            AfxUnlockTempMaps(tempMark);
            // The owner learns that the loop waits, as with the system's dialog boxes.
            HWND hWndOwner = m_hWnd ? ::GetWindow(m_hWnd, GW_OWNER) : nullptr;
            if (!(dwFlags & MLF_NOIDLEMSG) && hWndOwner)
                ::SendMessageA(hWndOwner, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(m_hWnd));
            // Idle work, such as the owner's WM_ENTERIDLE handler, may have ended the loop.
            if (!m_bContinueModal)
                break;
            OnModalLoopIdle(bFirst);
            bIdle = false;
        }
        if (!m_bContinueModal)
            break;
        if (!::GetMessageA(&msg, nullptr, 0, 0))
        {
            // WM_QUIT belongs to the loop outside: give it back and stop.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            m_bContinueModal = false;
            break;
        }
        // A message whose pre-translation threw counts as eaten and is not dispatched.
        BOOL eaten = FALSE;
        try
        {
            eaten = AfxPreTranslateMessage(&msg);
        }
        catch (CException* e)
        {
            AfxProcessWndProcException(e, nullptr);
            e->Delete();
            eaten = TRUE;
        }
        catch (const std::exception& e)
        {
            ReportForeignException(e.what());
            eaten = TRUE;
        }
        catch (...)
        {
            ReportForeignException(nullptr);
            eaten = TRUE;
        }
        if (!eaten)
        {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        // Other messages arm another idle pass.
        if (msg.message != WM_PAINT && msg.message != 0x0118 /* caret blink */)
            bIdle = true;
        // A window destroyed under the loop ends it: nothing could end it any more.
        if (!m_hWnd || !::IsWindow(m_hWnd))
            m_bContinueModal = false;
    }
    AfxUnlockTempMaps(tempMark);
    return m_nModalResult;
}

void CWnd::OnModalLoopIdle(bool)
{
}

// Insert-after markers for SetWindowPos; wndTop holds null, since HWND_TOP is zero.
const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);
