// The platform's open and save file dialogs. A filter is given with "|"
// between description and pattern and after each pair; the dialog turns the
// bars into the separators the platform wants.
#pragma once

#include "afxwin.h"

#include <commdlg.h>

class CFileDialog
{
public:
    CFileDialog(BOOL bOpenFileDialog, const char* lpszDefExt = nullptr, const char* lpszFileName = nullptr,
                DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* lpszFilter = nullptr,
                CWnd* pParentWnd = nullptr);
    virtual ~CFileDialog() = default;
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    // IDOK once a name is chosen, IDCANCEL when the user cancels or it fails.
    virtual INT_PTR DoModal();
    CString GetPathName() const { return CString(m_fileName); }

    OPENFILENAMEA m_ofn{};

private:
    BOOL m_bOpenFileDialog;
    CString m_defExt;
    CString m_filter;
    CString m_title;
    char m_fileName[4096] = {};

public:
    void SetTitle(const char* title) { m_title = title ? title : ""; }
};
