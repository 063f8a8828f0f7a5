// What the edit controls whose text mixes fixed characters with editable
// positions share: the template edit (fixed text around an editable part)
// and the masked edit (literals between input positions).
#pragma once

#include "afxwin.h"

// Their caret keys, Insert, Delete and Backspace. The edit control moves the
// caret first and the caret is then put back on an editable position; Delete
// and Backspace step over fixed text until they find something to delete.
// Each control answers through this small interface where its editable
// positions are.
class CFixedTextKeys
{
public:
    explicit CFixedTextKeys(CEdit& edit) : m_edit(edit) {}

    // Home, End, the arrows, Insert and Delete; false for a key the caller
    // handles itself.
    bool OnKeyDown(UINT key);
    void OnBackspace();

protected:
    ~CFixedTextKeys() = default;

    // The caret on the editable position at or after position, or on the
    // one at or before it.
    virtual void SetCaret(int position) = 0;
    virtual void SetCaretBack(int position) = 0;
    // Home or End without Shift, once the edit control moved the caret.
    virtual void AfterHomeOrEnd(bool home, int caret) = 0;
    // Deletes the editable characters of [start, end) and answers their
    // count; start moves back when a character before it had to go too.
    virtual int DeleteRange(int& start, int& end) = 0;
    // Where the editable positions end: Delete gives up there.
    virtual int EditableEnd() const = 0;
    // Rebuilds the window text with the caret at caret.
    virtual void UpdateWindowText(int caret) = 0;
    virtual void ToggleInsertMode() = 0;

private:
    // The edit control's own handling of the key, then, unless Shift is
    // held, the caret onto an editable position.
    void FollowCaret(bool forward);

    CEdit& m_edit;
};

// Whether a key is held while the message is handled.
bool EditKeyHeld(int vk);
// The selection's start and end; both 0 without a window.
void GetEditCaretRange(const CEdit& edit, int& start, int& end);
// WM_COMMAND with the code to the edit control's parent; false without one.
bool NotifyEditParent(const CWnd& edit, UINT code);
// WM_SETTEXT of the control's own making: the edit control sets the text,
// then the parent hears EN_UPDATE and, when changes are told, EN_CHANGE.
LRESULT SetOwnWindowText(CEdit& edit, bool tellChange);
