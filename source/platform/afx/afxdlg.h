// Dialogs: a modal run from a resource template with the framework's own
// message loop, and the data exchange between controls and members.
// Included by afxwin.h.
#pragma once

class CDialog;

// Carries one exchange in one direction; Fail ends it, keeping the dialog open.
class CDataExchange
{
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate) : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

    // The control of the id, remembered so that Fail can put the focus back on it.
    HWND PrepareCtrl(int nIDC);
    HWND PrepareEditCtrl(int nIDC);
    // Gives the focus back to the last control (selecting an edit's text)
    // and throws the user exception.
    [[noreturn]] void Fail();

    BOOL m_bSaveAndValidate; // TRUE: controls to members
    CWnd* m_pDlgWnd;
    HWND m_hWndLastControl = nullptr;
    BOOL m_bEditLastControl = FALSE;
};

// Binds a member to the dialog's control (subclassing it) the first time.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
// A whole integer, else the user is told and the exchange fails.
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
// A button's check state (BST_UNCHECKED, BST_CHECKED, BST_INDETERMINATE).
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// A combo box's entry by its whole text, letter case aside: a text the list
// lacks selects none, and no selection saves as an empty text.
void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value);

class CDialog : public CWnd
{
public:
    CDialog() = default;
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    explicit CDialog(const char* lpszTemplateName, CWnd* pParentWnd = nullptr);

    // A template held in memory (no DLGINIT lists), for DoModal.
    BOOL InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = nullptr);

    // Disables the owner, runs the dialog with the framework's loop and
    // answers what EndDialog was given (-1 when the dialog could not be made).
    virtual INT_PTR DoModal();
    void EndDialog(int nResult);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    BOOL PreTranslateMessage(MSG* pMsg) override;

    void NextDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
    void PrevDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void SetDefID(UINT nID) { ::SendMessageA(m_hWnd, DM_SETDEFID, nID, 0); }
    DWORD GetDefID() const { return static_cast<DWORD>(::SendMessageA(m_hWnd, DM_GETDEFID, 0, 0)); }
    // Fills the template's controls from its DLGINIT resource (initial
    // combo-box and list-box lists); FALSE when the resource is malformed.
    BOOL ExecuteDlgInit(const char* lpszResourceName);
    BOOL ExecuteDlgInit(const void* lpResource, DWORD dwSize);

    // The template's id (0 for a template by name or in memory).
    UINT GetTemplateID() const { return m_nIDTemplate; }

    CWnd* m_pParentWnd = nullptr;
    const char* m_lpszTemplateName = nullptr;
    LPCDLGTEMPLATE m_lpDialogTemplate = nullptr;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    void OnModalLoopIdle(bool bFirst) override;
    afx_msg LRESULT HandleInitDialog(WPARAM, LPARAM);
    afx_msg void OnOKCommand() { OnOK(); }
    afx_msg void OnCancelCommand() { OnCancel(); }

    DECLARE_MESSAGE_MAP()

private:
    UINT m_nIDTemplate = 0;
};

// Called each time a modal dialog's loop goes idle (bFirst: the first time,
// with the dialog just shown): lets a test drive dialogs. Null by default.
typedef void (*AFX_DIALOG_HOOK)(CDialog* pDialog, bool bFirst);
AFX_DIALOG_HOOK AfxSetDialogHook(AFX_DIALOG_HOOK hook);

// The system's modeless find (or find and replace) dialog. Each button the
// user presses reaches the parent as the message registered under
// FINDMSGSTRING; GetNotifier gives the dialog back from its lParam. The
// owner deletes the object once IsTerminating has been reported.
class CFindReplaceDialog : public CWnd
{
public:
    CFindReplaceDialog();
    ~CFindReplaceDialog() override;
    CFindReplaceDialog(const CFindReplaceDialog&) = delete;
    CFindReplaceDialog& operator=(const CFindReplaceDialog&) = delete;

    BOOL Create(BOOL bFindDialogOnly, const char* lpszFindWhat, const char* lpszReplaceWith = nullptr,
                DWORD dwFlags = FR_DOWN, CWnd* pParentWnd = nullptr);
    static CFindReplaceDialog* GetNotifier(LPARAM lParam);

    CString GetFindString() const { return m_fr.lpstrFindWhat; }
    CString GetReplaceString() const { return m_fr.lpstrReplaceWith; }
    BOOL SearchDown() const { return (m_fr.Flags & FR_DOWN) != 0; }
    BOOL FindNext() const { return (m_fr.Flags & FR_FINDNEXT) != 0; }
    BOOL MatchCase() const { return (m_fr.Flags & FR_MATCHCASE) != 0; }
    BOOL MatchWholeWord() const { return (m_fr.Flags & FR_WHOLEWORD) != 0; }
    BOOL ReplaceCurrent() const { return (m_fr.Flags & FR_REPLACE) != 0; }
    BOOL ReplaceAll() const { return (m_fr.Flags & FR_REPLACEALL) != 0; }
    BOOL IsTerminating() const { return (m_fr.Flags & FR_DIALOGTERM) != 0; }

    FINDREPLACEA m_fr;

private:
    char m_szFindWhat[128];
    char m_szReplaceWith[128];
};
