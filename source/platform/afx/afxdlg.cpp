// Modal dialogs from resource templates, with the framework's loop, and
// the data exchange between controls and members.
#include "afxwin.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "afximpl.h"

namespace
{
// The resource type of a template's initial control contents.
const WORD kRtDlgInit = 240;
// Message codes in DLGINIT records: the 16-bit forms are what the resource
// tools write; the 32-bit ones are taken too.
const WORD kDlgInitLbAddString16 = 0x0401;
const WORD kDlgInitCbAddString16 = 0x0403;

const char kEnterWholeNumber[] = "Wprowad\x9F liczb\xEA ca\xB3kowit\xB9.";

AFX_DIALOG_HOOK g_dialogHook = nullptr;

// The dialog procedure: everything is handled by the framework's window
// procedure, which subclasses the dialog before its first message.
INT_PTR CALLBACK AfxDlgProc(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

// The top-level window a modal dialog of hWnd is owned by.
HWND SafeOwner(HWND hWnd)
{
    while (hWnd && (::GetWindowLongPtrA(hWnd, GWL_STYLE) & WS_CHILD))
        hWnd = ::GetParent(hWnd);
    return hWnd;
}
} // namespace

AFX_DIALOG_HOOK AfxSetDialogHook(AFX_DIALOG_HOOK hook)
{
    AFX_DIALOG_HOOK previous = g_dialogHook;
    g_dialogHook = hook;
    return previous;
}

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_MESSAGE(WM_INITDIALOG, &CDialog::HandleInitDialog)
    ON_COMMAND(IDOK, &CDialog::OnOKCommand)
    ON_COMMAND(IDCANCEL, &CDialog::OnCancelCommand)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_pParentWnd(pParentWnd), m_lpszTemplateName(MAKEINTRESOURCEA(nIDTemplate)), m_nIDTemplate(nIDTemplate)
{
}

CDialog::CDialog(const char* lpszTemplateName, CWnd* pParentWnd)
    : m_pParentWnd(pParentWnd), m_lpszTemplateName(lpszTemplateName)
{
    if (IS_INTRESOURCE(lpszTemplateName))
        m_nIDTemplate = static_cast<UINT>(reinterpret_cast<UINT_PTR>(lpszTemplateName));
}

BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd)
{
    m_lpDialogTemplate = lpDialogTemplate;
    m_lpszTemplateName = nullptr;
    m_nIDTemplate = 0;
    m_pParentWnd = pParentWnd;
    return lpDialogTemplate != nullptr;
}

INT_PTR CDialog::DoModal()
{
    if (m_hWnd)
        return -1; // already running
    HINSTANCE hInst = AfxGetResourceHandle();
    LPCDLGTEMPLATE lpTemplate = m_lpDialogTemplate;
    if (!lpTemplate && m_lpszTemplateName)
    {
        HRSRC hResource = ::FindResourceA(hInst, m_lpszTemplateName, MAKEINTRESOURCEA(5) /* RT_DIALOG */);
        HGLOBAL hTemplate = hResource ? ::LoadResource(hInst, hResource) : nullptr;
        lpTemplate = hTemplate ? static_cast<LPCDLGTEMPLATE>(::LockResource(hTemplate)) : nullptr;
    }
    if (!lpTemplate)
        return -1;

    // The owner: the parent given, else the application's main window; it
    // is disabled while the dialog runs.
    HWND hWndParent = AfxGetSafeHwnd(m_pParentWnd);
    if (!hWndParent)
    {
        CWinApp* app = AfxGetApp();
        hWndParent = AfxGetSafeHwnd(app ? app->GetMainWnd() : nullptr);
    }
    hWndParent = SafeOwner(hWndParent);
    bool bEnableParent = false;
    if (hWndParent && hWndParent != ::GetDesktopWindow() && ::IsWindowEnabled(hWndParent))
    {
        ::EnableWindow(hWndParent, FALSE);
        bEnableParent = true;
    }

    m_nModalResult = -1;
    m_bContinueModal = true;
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateDialogIndirectParamA(hInst, lpTemplate, hWndParent, AfxDlgProc, 0);
    AfxUnhookWindowCreate();
    if (hWnd && m_hWnd == hWnd)
    {
        // The template is the dialog's help context, so that help and the
        // tools that drive dialogs can tell which dialog runs.
        if (m_nIDTemplate)
            ::SetWindowContextHelpId(hWnd, m_nIDTemplate);
        if (m_bContinueModal)
            RunModalLoop(MLF_SHOWONIDLE);
        // Hidden before the owner is enabled again, so that the owner, not
        // some other window, becomes active.
        if (m_hWnd)
            ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                           SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    }
    else
    {
        m_nModalResult = -1;
    }
    m_bContinueModal = false;
    if (bEnableParent)
        ::EnableWindow(hWndParent, TRUE);
    if (hWndParent && ::GetActiveWindow() == m_hWnd)
        ::SetActiveWindow(hWndParent);
    if (m_hWnd)
        DestroyWindow();
    else if (hWnd && ::IsWindow(hWnd))
        ::DestroyWindow(hWnd);
    return m_nModalResult;
}

void CDialog::OnModalLoopIdle(bool bFirst)
{
    if (g_dialogHook)
        g_dialogHook(this, bFirst);
}

void CDialog::EndDialog(int nResult)
{
    if (m_bContinueModal)
        EndModalLoop(nResult);
    else if (m_hWnd)
        ::EndDialog(m_hWnd, nResult);
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM)
{
    Default();
    return OnInitDialog();
}

BOOL CDialog::OnInitDialog()
{
    if (!ExecuteDlgInit(m_lpszTemplateName) || !UpdateData(FALSE))
    {
        EndDialog(-1);
        return FALSE;
    }
    return TRUE;
}

void CDialog::OnOK()
{
    // A failed exchange has told the user already; the dialog stays open.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::DoDataExchange(CDataExchange*)
{
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    // The controls' own notifications while they are filled are not the user's doing.
    HWND oldLockout = AfxSetLockoutNotifyWindow(m_hWnd);
    BOOL ok = FALSE;
    try
    {
        DoDataExchange(&dx);
        ok = TRUE;
    }
    catch (CUserException* e)
    {
        e->Delete();
    }
    catch (CException* e)
    {
        e->ReportError(MB_ICONEXCLAMATION);
        e->Delete();
    }
    AfxSetLockoutNotifyWindow(oldLockout);
    return ok;
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    // Keys of the dialog and its controls get the dialog keyboard interface
    // (Tab, Enter, Esc, mnemonics).
    if (m_hWnd && pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST &&
        (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd)))
        return ::IsDialogMessageA(m_hWnd, pMsg);
    return FALSE;
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    if (pWndCtrl)
        ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->m_hWnd), TRUE);
}

BOOL CDialog::ExecuteDlgInit(const char* lpszResourceName)
{
    if (!lpszResourceName)
        return TRUE;
    HINSTANCE hInst = AfxGetResourceHandle();
    HRSRC hResource = ::FindResourceA(hInst, lpszResourceName, MAKEINTRESOURCEA(kRtDlgInit));
    if (!hResource)
        return TRUE; // no initial lists
    HGLOBAL hData = ::LoadResource(hInst, hResource);
    const void* data = hData ? ::LockResource(hData) : nullptr;
    return data ? ExecuteDlgInit(data, ::SizeofResource(hInst, hResource)) : FALSE;
}

BOOL CDialog::ExecuteDlgInit(const void* lpResource, DWORD dwSize)
{
    // Records of: control id (WORD), message (WORD), data length (DWORD),
    // data; a zero id ends them. Fields are not aligned.
    const BYTE* p = static_cast<const BYTE*>(lpResource);
    const BYTE* end = p + dwSize;
    while (end - p >= 2)
    {
        WORD nIDC, nMsg;
        DWORD dwLen;
        memcpy(&nIDC, p, 2);
        if (nIDC == 0)
            return TRUE;
        if (end - p < 8)
            return FALSE;
        memcpy(&nMsg, p + 2, 2);
        memcpy(&dwLen, p + 4, 4);
        p += 8;
        if (dwLen > static_cast<DWORD>(end - p))
            return FALSE;
        UINT message = 0;
        if (nMsg == kDlgInitCbAddString16 || nMsg == CB_ADDSTRING)
            message = CB_ADDSTRING;
        else if (nMsg == kDlgInitLbAddString16 || nMsg == LB_ADDSTRING)
            message = LB_ADDSTRING;
        if (message)
        {
            // The text ends at its terminator or at the record's end.
            const char* text = reinterpret_cast<const char*>(p);
            const std::string item(text, strnlen(text, dwLen));
            if (::SendDlgItemMessageA(m_hWnd, nIDC, message, 0, reinterpret_cast<LPARAM>(item.c_str())) < 0)
                return FALSE;
        }
        p += dwLen;
    }
    return p == end;
}

// ---- data exchange ----

HWND CDataExchange::PrepareCtrl(int nIDC)
{
    HWND hWndCtrl = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
    if (!hWndCtrl)
        AfxThrowNotSupportedException(); // the template has no such control
    m_hWndLastControl = hWndCtrl;
    m_bEditLastControl = FALSE;
    return hWndCtrl;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    HWND hWndCtrl = PrepareCtrl(nIDC);
    m_bEditLastControl = TRUE;
    return hWndCtrl;
}

void CDataExchange::Fail()
{
    if (m_bSaveAndValidate && m_hWndLastControl)
    {
        ::SetFocus(m_hWndLastControl);
        if (m_bEditLastControl)
            ::SendMessageA(m_hWndLastControl, EM_SETSEL, 0, -1);
    }
    AfxThrowUserException();
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    if (rControl.m_hWnd)
        return;
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (!rControl.SubclassWindow(hWndCtrl))
        AfxThrowNotSupportedException(); // another object holds the control
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        CWnd::FromHandle(hWndCtrl)->GetWindowText(value);
    else
        ::SetWindowTextA(hWndCtrl, value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate)
    {
        ::SetWindowTextA(hWndCtrl, std::to_string(value).c_str());
        return;
    }
    CString text;
    CWnd::FromHandle(hWndCtrl)->GetWindowText(text);
    text.Trim();
    const char* begin = text;
    char* stop = nullptr;
    errno = 0;
    const long parsed = strtol(begin, &stop, 10);
    if (text.IsEmpty() || *stop != '\0' || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX)
    {
        AfxMessageBox(kEnterWholeNumber, MB_ICONEXCLAMATION);
        pDX->Fail();
    }
    value = static_cast<int>(parsed);
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessageA(hWndCtrl, BM_GETCHECK, 0, 0));
    else
        ::SendMessageA(hWndCtrl, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    CComboBox* box = static_cast<CComboBox*>(CWnd::FromHandle(hWndCtrl));
    if (!pDX->m_bSaveAndValidate)
    {
        box->SetCurSel(box->FindStringExact(-1, value));
        return;
    }
    value.Empty();
    const int selected = box->GetCurSel();
    if (selected >= 0)
        box->GetLBText(selected, value);
}

// ------------------------------------------------------- find and replace --

CFindReplaceDialog::CFindReplaceDialog()
{
    std::memset(&m_fr, 0, sizeof m_fr);
    m_szFindWhat[0] = '\0';
    m_szReplaceWith[0] = '\0';
    m_fr.lStructSize = sizeof m_fr;
    m_fr.lpstrFindWhat = m_szFindWhat;
    m_fr.wFindWhatLen = sizeof m_szFindWhat;
    m_fr.lpstrReplaceWith = m_szReplaceWith;
    m_fr.wReplaceWithLen = sizeof m_szReplaceWith;
    m_fr.lCustData = reinterpret_cast<LPARAM>(this);
}

CFindReplaceDialog::~CFindReplaceDialog()
{
    HWND wnd = m_hWnd;
    Detach();
    if (wnd && ::IsWindow(wnd))
        ::DestroyWindow(wnd);
}

BOOL CFindReplaceDialog::Create(BOOL bFindDialogOnly, const char* lpszFindWhat, const char* lpszReplaceWith,
                                DWORD dwFlags, CWnd* pParentWnd)
{
    if (m_hWnd)
        return FALSE;
    lstrcpynA(m_szFindWhat, lpszFindWhat ? lpszFindWhat : "", sizeof m_szFindWhat);
    lstrcpynA(m_szReplaceWith, lpszReplaceWith ? lpszReplaceWith : "", sizeof m_szReplaceWith);
    m_fr.Flags = dwFlags;
    m_fr.hwndOwner = pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr;
    if (!m_fr.hwndOwner)
        return FALSE;
    HWND wnd = bFindDialogOnly ? ::FindTextA(&m_fr) : ::ReplaceTextA(&m_fr);
    return wnd && Attach(wnd);
}

CFindReplaceDialog* CFindReplaceDialog::GetNotifier(LPARAM lParam)
{
    const FINDREPLACEA* fr = reinterpret_cast<const FINDREPLACEA*>(lParam);
    return fr ? reinterpret_cast<CFindReplaceDialog*>(fr->lCustData) : nullptr;
}
