/*
 * Edits text through a CMaskPositions object that holds the mask, the typed characters and the
 * prompt. Keystrokes, clipboard messages and WM_SETTEXT are caught, applied to that object, and
 * the window text is then rebuilt from its display text by UpdateWindowText. UpdateWindowText
 * raises m_setTextDepth so that OnSetText passes the control's own text through instead of parsing
 * it again. Caret moves go through SetCaret and SetCaretBack, which step over positions that
 * cannot be typed. Inside a grid, each WM_SETFOCUS reloads the mask and text from the grid's edit
 * cell. Without a mask, most handlers fall back to the edit control's default behaviour.
 */
#include "UTMaskedEdit.h"

#include "FixedTextEdit.h"
#include "UGCtrl.h"

namespace
{
// Only the first character of the locale's string is used. A failed query or an empty string gives
// the fallback, so each separator always gets a character.
char LocaleChar(LCID locale, LCTYPE type, char fallback)
{
    char text[16] = {};
    if (!::GetLocaleInfoA(locale, type, text, sizeof(text)) || !text[0])
        return fallback;
    return text[0];
}
} // namespace

// Adapts the shared caret-key handling to this control: each hook forwards to the edit's own caret
// placement, deletion and redraw, and the end of the editable range is m_positions.Count().
class CUTMaskedEdit::FixedTextKeys : public CFixedTextKeys
{
public:
    explicit FixedTextKeys(CUTMaskedEdit& edit) : CFixedTextKeys(edit), m_edit(edit) {}

private:
    void SetCaret(int position) override { m_edit.SetCaret(position); }
    void SetCaretBack(int position) override { m_edit.SetCaretBack(position); }
    // Home goes on to the first input position; End stays where the edit put it.
    void AfterHomeOrEnd(bool home, int caret) override
    {
        if (home)
            m_edit.SetCaret(caret);
    }
    int DeleteRange(int& start, int& end) override { return m_edit.DeleteInputRange(start, end); }
    int EditableEnd() const override { return m_edit.m_positions.Count(); }
    void UpdateWindowText(int caret) override { m_edit.UpdateWindowText(caret); }
    void ToggleInsertMode() override { m_edit.m_insertMode = !m_edit.m_insertMode; }

    CUTMaskedEdit& m_edit;
};

BEGIN_MESSAGE_MAP(CUTMaskedEdit, CUGEditBase)
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
    ON_CONTROL_REFLECT_EX(EN_KILLFOCUS, &CUTMaskedEdit::OnKillFocusNotify)
    ON_WM_LBUTTONDOWN()
    ON_MESSAGE(WM_CUT, &CUTMaskedEdit::OnCut)
    ON_MESSAGE(WM_COPY, &CUTMaskedEdit::OnCopy)
    ON_MESSAGE(WM_PASTE, &CUTMaskedEdit::OnPaste)
    ON_MESSAGE(WM_CLEAR, &CUTMaskedEdit::OnClear)
    ON_MESSAGE(WM_SETTEXT, &CUTMaskedEdit::OnSetText)
    ON_MESSAGE(WM_UNDO, &CUTMaskedEdit::OnUndo)
    ON_MESSAGE(EM_UNDO, &CUTMaskedEdit::OnUndo)
END_MESSAGE_MAP()

CUTMaskedEdit::CUTMaskedEdit(const char* mask)
{
    // No window exists yet, so both calls only configure m_positions; neither touches any window
    // text.
    UseLocaleSeparators(LOCALE_USER_DEFAULT);
    SetMask(mask);
}

void CUTMaskedEdit::UseLocaleSeparators(LCID locale)
{
    // The fallbacks '.', ',', ':' and '/' apply separately to each separator the locale does not
    // give.
    m_positions.SetSeparators(LocaleChar(locale, LOCALE_SDECIMAL, '.'), LocaleChar(locale, LOCALE_STHOUSAND, ','),
                              LocaleChar(locale, LOCALE_STIME, ':'), LocaleChar(locale, LOCALE_SDATE, '/'));
    // The display text is rebuilt with the new separators, and a caret of -1 leaves the caret
    // unplaced.
    if (m_hWnd && m_positions.HasMask())
        UpdateWindowText(-1);
}

BOOL CUTMaskedEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // PreSubclassWindow runs inside CEdit::Create, and m_creating keeps it from writing the masked
    // text while the window is still being made. The text is written once below, and only after
    // creation succeeds.
    m_creating = true;
    const BOOL made = CEdit::Create(style, rect, parent, id);
    m_creating = false;
    if (made && m_positions.HasMask())
        UpdateWindowText(0);
    return made;
}

void CUTMaskedEdit::PreSubclassWindow()
{
    CUGEditBase::PreSubclassWindow();
    // A control attached to a window that already exists gets its masked text here. Controls made
    // by Create skip this step and get their text in Create.
    if (!m_creating && m_positions.HasMask())
        UpdateWindowText(0);
}

// ---- the mask and the text ----

void CUTMaskedEdit::SetMask(const char* mask)
{
    m_positions.SetMask(mask);
    if (m_hWnd)
    {
        // The new mask is shown with the caret at the first input position. The modify flag is
        // then cleared, so the mask's own text does not count as a change by the user.
        UpdateWindowText(0);
        SendMessage(EM_SETMODIFY, FALSE);
    }
}

void CUTMaskedEdit::RemoveMask()
{
    m_positions.RemoveMask();
    if (m_hWnd)
        UpdateWindowText(-1);
}

CString CUTMaskedEdit::GetInputText() const
{
    // Without a mask, the window text itself is the input, and an empty string is returned when
    // there is no window.
    if (!m_positions.HasMask())
    {
        CString text;
        if (m_hWnd)
            GetWindowText(text);
        return text;
    }
    return m_positions.GetInputText().c_str();
}

int CUTMaskedEdit::SetInputText(const char* text, int keptCount, int raw)
{
    // The window text is rebuilt whatever the result, and the caret goes to the first input
    // position at or after 0.
    const int result = m_positions.SetInputText(text, keptCount, raw != 0);
    UpdateWindowText(0);
    return result;
}

void CUTMaskedEdit::SetPromptChar(char prompt)
{
    m_positions.SetPromptChar(prompt);
    UpdateWindowText(-1);
}

void CUTMaskedEdit::ClearInput(int flag)
{
    // A flag of 0 drops the mask entirely and leaves the window text as it stands.
    if (!flag)
    {
        RemoveMask();
        return;
    }
    m_positions.ClearInput();
    UpdateWindowText(0);
}

bool CUTMaskedEdit::IsEmpty() const
{
    // Without a mask, the control is empty when it has no window or its text length is 0.
    if (!m_positions.HasMask())
        return !m_hWnd || GetWindowTextLength() == 0;
    return m_positions.IsEmpty();
}

void CUTMaskedEdit::Beep()
{
    ::MessageBeep(MB_ICONEXCLAMATION);
}

bool CUTMaskedEdit::NotifyParent(UINT code)
{
    return NotifyEditParent(*this, code);
}

void CUTMaskedEdit::UpdateWindowText(int caret)
{
    if (!m_hWnd)
        return;
    // While the depth is above 0, OnSetText hands the display text straight to the window. Without
    // this, the text would be stripped of literals and entered again as new input.
    ++m_setTextDepth;
    SetWindowText(GetDisplayText());
    --m_setTextDepth;
    if (caret >= 0)
        SetCaret(caret);
}

void CUTMaskedEdit::PlaceCaret(int position)
{
    // Places an empty selection exactly at the given position and scrolls it into view, without
    // skipping literals. SetCaret and SetCaretBack add the mask's stepping on top of this.
    SendMessage(EM_SETSEL, static_cast<WPARAM>(position), static_cast<LPARAM>(position));
    SendMessage(EM_SCROLLCARET);
}

void CUTMaskedEdit::SetCaret(int position)
{
    if (!m_hWnd)
        return;
    const int next = NextInputPosition(position);
    // With auto-tab on, a next position equal to Count() means the caret ran past the last input
    // position. Focus then moves to the parent's next tab item, and nothing happens when there is
    // none or it is this control.
    if (m_autoTab && next == m_positions.Count())
    {
        HWND parent = ::GetParent(m_hWnd);
        HWND following = parent ? ::GetNextDlgTabItem(parent, m_hWnd, FALSE) : nullptr;
        if (following && following != m_hWnd)
            ::SetFocus(following);
        return;
    }
    PlaceCaret(next);
}

void CUTMaskedEdit::SetCaretBack(int position)
{
    if (m_hWnd)
        PlaceCaret(PreviousInputPosition(position));
}

void CUTMaskedEdit::GetCaretRange(int& start, int& end) const
{
    GetEditCaretRange(*this, start, end);
}

// ---- messages ----

LRESULT CUTMaskedEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Inside a grid, the edit cell's mask and text are loaded before the default focus handling.
    // SetWindowText reaches OnSetText at depth 0, so the cell's text is stripped of literals and
    // fills the input positions.
    if (message == WM_SETFOCUS)
    {
        FindGrid();
        if (m_ctrl)
        {
            CUGCell* cell = m_ctrl->GetEditCell();
            SetMask(cell->GetMaskText());
            SetWindowText(cell->GetDisplayText());
        }
        const LRESULT result = CUGEditBase::WindowProc(message, wParam, lParam);
        int start = 0;
        int end = 0;
        GetCaretRange(start, end);
        const int length = GetWindowTextLength();
        // When the focus handling selected all of the text, the selection is replaced by a caret
        // at the first input position, so the first key typed does not delete the whole selection.
        if (m_positions.HasMask() && start == 0 && end == length)
            PlaceCaret(NextInputPosition(0));
        return result;
    }
    // Outside a grid the control is a dialog's edit: the keys that end a
    // grid's edit keep their ordinary meaning.
    if (message == WM_KEYDOWN || message == WM_CHAR || message == WM_GETDLGCODE)
    {
        FindGrid();
        if (!m_ctrl)
            return CEdit::WindowProc(message, wParam, lParam);
    }
    return CUGEditBase::WindowProc(message, wParam, lParam);
}

void CUTMaskedEdit::OnKeyDown(UINT key, UINT, UINT)
{
    FixedTextKeys keys(*this);
    // Caret keys go through the keys object. Keys it does not take, and every key in a read-only
    // or unmasked control, get the edit control's default handling.
    if (!m_positions.HasMask() || (GetStyle() & ES_READONLY) || !keys.OnKeyDown(key))
        Default();
}

void CUTMaskedEdit::OnChar(UINT ch, UINT, UINT)
{
    // A read-only control takes nothing, whatever its mask.
    if (!m_positions.HasMask() || (GetStyle() & ES_READONLY) || (ch < 32 && ch != 8) || ch == 127)
    {
        // Control characters other than backspace go to the default handler. DEL (127) is dropped
        // while a mask is set.
        if (ch != 127 || !m_positions.HasMask())
            Default();
        return;
    }
    if (ch == 8)
    {
        // Backspace goes through the keys object, which steps back over literals.
        FixedTextKeys(*this).OnBackspace();
        return;
    }
    int start = 0;
    int end = 0;
    GetCaretRange(start, end);
    const char typed = static_cast<char>(ch);
    int taken = -1;
    if (start == end)
    {
        // A caret on a literal or past the last input position beeps and moves forward to the next
        // input position.
        if (!IsInputPosition(start))
        {
            Beep();
            SetCaret(start);
            return;
        }
        // The answer is the input position that took the character, or a negative value when the
        // character was refused.
        taken = m_insertMode ? InsertInputChar(start, typed) : ReplaceInputChar(start, typed);
    }
    else
    {
        // A selection is emptied first. When nothing in it could be deleted, the key is refused.
        if (!DeleteInputRange(start, end))
        {
            Beep();
            SetCaret(start);
            return;
        }
        // A character typed over a selection is always inserted, whatever the insert mode.
        taken = InsertInputChar(start, typed);
    }
    if (taken >= 0)
    {
        // SetCaret steps over literals from the position after the one just filled, which can also
        // trigger auto-tab.
        UpdateWindowText(-1);
        SetCaret(taken + 1);
        return;
    }
    Beep();
    // The text is rebuilt even on refusal, because a selection may already have been deleted. The
    // caret returns to start without any stepping.
    UpdateWindowText(-1);
    PlaceCaret(start);
}

BOOL CUTMaskedEdit::OnKillFocusNotify()
{
    HWND parent = ::GetParent(m_hWnd);
    if (!parent)
        return FALSE;
    // The parent can change these fields in place, because SendMessage passes it a pointer to
    // them. By default the leave is allowed and the input must be complete.
    MaskedEditLeaveInfo info = {};
    info.hdr.hwndFrom = m_hWnd;
    info.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    info.hdr.code = MASKEDIT_NOTIFY_LEAVE;
    info.allowLeave = 1;
    info.checkComplete = 1;
    info.caretPosition = 0;
    ::SendMessageA(parent, WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
    // The base IsInputComplete always answers 1, so only the parent or an overriding class can
    // hold the focus here. The caret goes to the parent's chosen position, which is 0 unless the
    // parent changed it.
    if (!info.allowLeave || (info.checkComplete && !IsInputComplete()))
    {
        SetFocus();
        Beep();
        PlaceCaret(info.caretPosition);
    }
    // The parent hears of the focus loss as well.
    return FALSE;
}

void CUTMaskedEdit::OnLButtonDown(UINT, CPoint)
{
    // The first click into an empty control that lacks focus puts the caret at the first input
    // position instead of where the click landed. Default is skipped so the click cannot move the
    // caret.
    if (::GetFocus() != m_hWnd && IsEmpty())
    {
        SetFocus();
        PlaceCaret(NextInputPosition(0));
        return;
    }
    Default();
}

void CUTMaskedEdit::DeleteSelection(int start, int end)
{
    DeleteInputRange(start, end);
    UpdateWindowText(-1);
    PlaceCaret(start);
}

// Cut and clear: the edit control does its part (the clipboard, for a cut),
// then the mask's typed positions under the selection are emptied.
LRESULT CUTMaskedEdit::RemoveSelectionThroughMask()
{
    // The selection is read before Default runs, because a default cut or clear changes both the
    // selection and the text. DeleteSelection then overwrites whatever Default left with the
    // mask's display text.
    if (!m_positions.HasMask() || (GetStyle() & ES_READONLY))
        return Default();
    int start = 0;
    int end = 0;
    GetCaretRange(start, end);
    const LRESULT result = Default();
    DeleteSelection(start, end);
    return result;
}

LRESULT CUTMaskedEdit::OnCut(WPARAM, LPARAM)
{
    return RemoveSelectionThroughMask();
}

LRESULT CUTMaskedEdit::OnCopy(WPARAM, LPARAM)
{
    return Default();
}

LRESULT CUTMaskedEdit::OnClear(WPARAM, LPARAM)
{
    return RemoveSelectionThroughMask();
}

LRESULT CUTMaskedEdit::OnPaste(WPARAM, LPARAM)
{
    if (!m_positions.HasMask() || (GetStyle() & ES_READONLY))
        return Default();
    int start = 0;
    int end = 0;
    GetCaretRange(start, end);
    // The default paste writes straight into the window text, mixing the clipboard text with
    // literals and prompts. The whole text is then read back into the mask, and the caret goes to
    // the first empty input position from where the paste began.
    const LRESULT result = Default();
    CString text;
    GetWindowText(text);
    m_positions.SetInputText(text, 0, false);
    UpdateWindowText(-1);
    PlaceCaret(FirstEmptyInputPosition(start));
    return result;
}

LRESULT CUTMaskedEdit::OnSetText(WPARAM, LPARAM lParam)
{
    // The control's own rebuilt text goes to the window as it is. Change notification follows
    // m_changeNotification.
    if (m_setTextDepth > 0)
        return SetOwnWindowText(*this, m_changeNotification != 0);
    if (!m_positions.HasMask())
        return Default();
    // Notification stays off while the external text is entered. That text has its literals
    // stripped and is entered raw, and the answer 1 reports success for WM_SETTEXT.
    m_changeNotification = 0;
    const char* text = reinterpret_cast<const char*>(lParam);
    const std::string stripped = m_positions.StripLiterals(text ? text : "");
    SetInputText(stripped.c_str(), 0, 1);
    m_changeNotification = 1;
    return 1;
}

// The edit control's undo knows nothing of the mask.
LRESULT CUTMaskedEdit::OnUndo(WPARAM, LPARAM)
{
    // While a mask is set, undo answers 0 and changes nothing.
    return m_positions.HasMask() ? 0 : Default();
}
