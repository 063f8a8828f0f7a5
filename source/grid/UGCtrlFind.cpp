// The modeless find and replace dialog: each press of its buttons arrives
// as the registered find message and runs one search or replacement.
#include <cstring>

#include "UGCtrl.h"

namespace
{
const UINT kFindReplaceMessage = ::RegisterWindowMessageA(FINDMSGSTRING);

int OpenDialog(CUGCtrl* grid, BOOL findOnly)
{
    if (grid->m_findDialogRunning)
        return 1;
    grid->m_findDialog = std::make_unique<CFindReplaceDialog>();
    if (!grid->m_findDialog->Create(findOnly, "", "", FR_DOWN, grid))
    {
        grid->m_findDialog.reset();
        return 1;
    }
    grid->m_findDialogRunning = 1;
    grid->m_findDialogStarted = 1;
    // A cell holds one text: "whole word" here means the entire cell.
    ::EnumChildWindows(grid->m_findDialog->GetSafeHwnd(), CUGCtrl::FindReplaceChildProc, 0);
    return 0;
}
} // namespace

int CUGCtrl::OpenFindDialog()
{
    return OpenDialog(this, TRUE);
}

int CUGCtrl::OpenReplaceDialog()
{
    return OpenDialog(this, FALSE);
}

BOOL CALLBACK CUGCtrl::FindReplaceChildProc(HWND child, LPARAM)
{
    char text[128] = "";
    ::GetWindowTextA(child, text, sizeof text);
    CString label(text);
    label.MakeLower();
    if (label.Find("&whole word") >= 0)
    {
        ::SetWindowTextA(child, "Match &entire cell text");
        return FALSE;
    }
    return TRUE;
}

BOOL CUGCtrl::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == kFindReplaceMessage && kFindReplaceMessage != 0)
    {
        const LRESULT answer = OnFindReplaceMessage(wParam, lParam);
        if (result)
            *result = answer;
        return TRUE;
    }
    return CWnd::OnWndMsg(message, wParam, lParam, result);
}

LRESULT CUGCtrl::OnFindReplaceMessage(WPARAM, LPARAM lParam)
{
    CFindReplaceDialog* dialog = CFindReplaceDialog::GetNotifier(lParam);
    if (!dialog || dialog != m_findDialog.get() || !dialog->GetSafeHwnd())
        return 1;
    if (dialog->IsTerminating())
    {
        m_findDialogStarted = 0;
        m_findDialogRunning = 0;
        // The dialog's window is on its way out; the object goes with it.
        dialog->Detach();
        m_findDialog.reset();
        Invalidate();
        return 1;
    }
    const CString find = dialog->GetFindString();
    const CString replacement = dialog->GetReplaceString();
    const DWORD flags = dialog->m_fr.Flags;
    // An empty search text searches nothing, so it finds nothing to report.
    if (FindOrReplace(find, replacement, flags) != 0 && !find.IsEmpty())
    {
        HWND over = dialog->GetSafeHwnd();
        AfxShowMessageBox(over, "Item not found", "Not Found", MB_OK);
        ::SetFocus(over);
    }
    return 0;
}
