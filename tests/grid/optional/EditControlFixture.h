// A dialog holding one edit control of each kind, under Wine: the controls
// are subclassed from the dialog's template as a program's dialog does, and
// driven by posted characters and keys through a message loop that offers
// each message to the framework first.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AfxTestDriver.h"
#include "afxwin.h"

namespace edittest
{
const UINT IDD_EDITS = 2100;
const UINT IDC_TEMPLATE = 2101;
const UINT IDC_NUMERIC = 2102;
const UINT IDC_CURRENCY = 2103;
const UINT IDC_MASKED = 2104;
const UINT IDC_NEXT = 2105;
const UINT IDC_MULTILINE = 2106;
const UINT IDC_GRID = 2107;
const UINT IDC_NUMERIC2 = 2108;

const LCID kEnglishUS = MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT);
const LCID kPolish = MAKELCID(MAKELANGID(LANG_POLISH, SUBLANG_DEFAULT), SORT_DEFAULT);

inline void Pump()
{
    afxtest::Pump(afxtest::Loop::Framework);
}

inline void HoldKeys(bool shift, bool control)
{
    BYTE state[256];
    GetKeyboardState(state);
    state[VK_SHIFT] = shift ? 0x80 : 0;
    state[VK_LSHIFT] = state[VK_SHIFT];
    state[VK_CONTROL] = control ? 0x80 : 0;
    state[VK_LCONTROL] = state[VK_CONTROL];
    SetKeyboardState(state);
}

inline void Key(CWnd* wnd, UINT vk, bool shift = false)
{
    HoldKeys(shift, false);
    wnd->PostMessage(WM_KEYDOWN, vk, 1);
    Pump();
    HoldKeys(false, false);
}

inline void Type(CWnd* wnd, const char* text)
{
    for (const char* p = text; *p; ++p)
        wnd->PostMessage(WM_CHAR, static_cast<unsigned char>(*p), 1);
    Pump();
}

inline std::string TextOf(const CWnd* wnd)
{
    CString text;
    wnd->GetWindowText(text);
    return text.GetString();
}

inline std::pair<int, int> Selection(const CEdit& edit)
{
    int start = 0;
    int end = 0;
    edit.GetSel(start, end);
    return {start, end};
}

inline bool PutOnClipboard(const char* text)
{
    if (!OpenClipboard(nullptr))
        return false;
    EmptyClipboard();
    const bool put = SetClipboardData(CF_TEXT, afxtest::TextBlock(text)) != nullptr;
    CloseClipboard();
    return put;
}

// Ctrl+V as the keyboard types it: the edit control pastes on the character.
inline void PasteByKey(CWnd* wnd)
{
    Type(wnd, "\x16");
}

// The dialog as a framework window, so that its controls get their
// notifications back (colours, the masked edit's focus loss); it records
// the masked edit's leave notifications and may refuse the leave.
class DialogHost : public CWnd
{
public:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    std::vector<int> leaves;
    int refuseLeaves = 0;
    int caretOnRefusal = 0;
};

class EditDialog : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // The control takes the focus, as a click on it would give it.
    void Focus(CWnd& control);
    // Saves the dialog's picture; answers the picture of the control.
    afxtest::Picture Picture(const CWnd& control, const std::string& name);

    afxtest::TestDialog dialog{IDD_EDITS};
    DialogHost host;
};
} // namespace edittest
