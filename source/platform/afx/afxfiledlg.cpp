/*
 * Fills the platform's file-name structure and runs the open or save dialog on it. The chosen path
 * ends up in the fixed name buffer.
 */
#include "afxfiledlg.h"

#include <cstring>

CFileDialog::CFileDialog(BOOL bOpenFileDialog, const char* lpszDefExt, const char* lpszFileName, DWORD dwFlags,
                         const char* lpszFilter, CWnd* pParentWnd)
    : m_bOpenFileDialog(bOpenFileDialog), m_defExt(lpszDefExt), m_filter(lpszFilter)
{
    // m_fileName starts zeroed and at most size - 1 bytes are copied, so the name stays terminated
    // even when it is cut short.
    if (lpszFileName)
        std::strncpy(m_fileName, lpszFileName, sizeof m_fileName - 1);
    m_ofn.lStructSize = sizeof m_ofn;
    m_ofn.hwndOwner = pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr;
    // Explorer style and resizing are always added to the caller's flags.
    m_ofn.Flags = dwFlags | OFN_EXPLORER | OFN_ENABLESIZING;
}

INT_PTR CFileDialog::DoModal()
{
    // "a|b|" becomes "a\0b\0\0".
    std::string filter = m_filter.str();
    for (char& c : filter)
        if (c == '|')
            c = '\0';
    // The extra terminator ends the list; without it the last pattern would run into whatever
    // follows.
    filter.push_back('\0');
    m_ofn.lpstrFilter = m_filter.IsEmpty() ? nullptr : filter.data();
    m_ofn.lpstrFile = m_fileName;
    m_ofn.nMaxFile = sizeof m_fileName;
    m_ofn.lpstrDefExt = m_defExt.IsEmpty() ? nullptr : m_defExt.GetString();
    m_ofn.lpstrTitle = m_title.IsEmpty() ? nullptr : m_title.GetString();
    if (!m_ofn.hwndOwner)
        m_ofn.hwndOwner = ::GetActiveWindow();
    const BOOL ok = m_bOpenFileDialog ? ::GetOpenFileNameA(&m_ofn) : ::GetSaveFileNameA(&m_ofn);
    // The filter points into the local string, which dies on return, so the pointer is cleared
    // rather than left dangling.
    m_ofn.lpstrFilter = nullptr;
    return ok ? IDOK : IDCANCEL;
}
