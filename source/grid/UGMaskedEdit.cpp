/*
 * Holds a grid cell's edit text to a parsed mask while masking is active. SetMask caps the length
 * at the mask's position count and reformats the current text. CheckChar vets each typed character
 * and types any literal at the caret first. Pastes pass whole through the mask. m_busy is set
 * around the class's own edits, so that ReformatText and the paste interception leave them alone.
 */
#include <algorithm>
#include <string>

#include "UGCtrl.h"
#include "UGEditBase.h"

namespace
{
const RECT kEmpty = {0, 0, 0, 0};

// The caret: the end of the selection, as the edit control reports it.
int Caret(CEdit& edit)
{
    int start = 0;
    int end = 0;
    edit.GetSel(start, end);
    return end;
}
} // namespace

BOOL CUGMaskedEdit::CreateChild(CWnd* parent, UINT id)
{
    return CEdit::Create(WS_CHILD | ES_AUTOHSCROLL, kEmpty, parent, id);
}

BOOL CUGMaskedEdit::PreCreateWindow(CREATESTRUCTA& cs)
{
    cs.style |= ES_AUTOHSCROLL;
    return CUGEditBase::PreCreateWindow(cs);
}

int CUGMaskedEdit::SetMask(const char* mask)
{
    // A null or empty mask turns masking off; the last parsed mask stays, but every path checks
    // m_maskActive first.
    if (!mask || !*mask)
    {
        m_maskActive = 0;
        return 0;
    }
    m_maskActive = 1;
    m_maskText = mask;
    m_mask.Parse(mask);
    // The limit counts positions: a backslash takes none.
    if (m_hWnd)
        SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(m_mask.PositionCount()));
    ReformatText();
    return 0;
}

int CUGMaskedEdit::ApplyMask(CString& text)
{
    if (!m_maskActive)
        return 1;
    text = m_mask.Apply(std::string(text.GetString())).c_str();
    return 0;
}

void CUGMaskedEdit::ReformatText()
{
    if (!m_maskActive || m_busy || !m_hWnd)
        return;
    int start = 0;
    int end = 0;
    GetSel(start, end);
    CString text;
    GetWindowText(text);
    if (text.IsEmpty())
        return;
    m_busy = 1;
    ApplyMask(text);
    SetWindowText(text);
    // The old selection numbers are put back, so the caret keeps its index even when literals
    // shift the text around it.
    SetSel(start, end);
    SendMessage(EM_SCROLLCARET);
    m_busy = 0;
}

BOOL CUGMaskedEdit::CheckChar(UINT ch)
{
    if (!m_maskActive)
        return TRUE;
    // Control characters (backspace among them) are the edit control's own.
    if (ch < 32 || ch == 127 || ch > 255)
        return ch < 256;
    // The selection is deleted first, so the caret is where the typed character will land.
    SendMessage(WM_CLEAR);
    int position = Caret(*this);
    // A caret at or past the last position means the mask is full, so the character is refused.
    if (position >= m_mask.PositionCount())
        return FALSE;
    // When the caret is on a literal, the literal is typed for the user and the character is
    // checked against the next position instead.
    if (m_mask.IsLiteral(position))
    {
        m_busy = 1;
        SendMessage(WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(m_mask.LiteralAt(position))));
        m_busy = 0;
        position = Caret(*this);
        if (position >= m_mask.PositionCount())
            return FALSE;
    }
    return CUGEditMask::Fits(m_mask.KindAt(position), static_cast<unsigned char>(ch)) ? TRUE : FALSE;
}

bool CUGMaskedEdit::AcceptTypedChar(UINT& ch)
{
    if (!CheckChar(ch))
        return false;
    // The grid gets the last word and may change ch through the pointer.
    if (m_ctrl && !m_ctrl->OnEditCharCheck(EditColumn(), EditRow(), this, &ch))
        return false;
    return true;
}

void CUGMaskedEdit::OnEditorFocusGained()
{
    SetMask(m_ctrl ? m_ctrl->m_editCell.GetMaskText() : nullptr);
    SetSel(0, -1);
    SendMessage(EM_SCROLLCARET);
}

void CUGMaskedEdit::OnEditorFocusLost()
{
    // A limit of 0 restores the control's default maximum length.
    SendMessage(EM_LIMITTEXT, 0);
}

LRESULT CUGMaskedEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PASTE && m_maskActive && !m_busy)
    {
        // Pasted text goes through the mask as typed text would, whole:
        // the control's own paste would cut it at the limit first.
        PasteThroughMask();
        return 0;
    }
    return CUGEditBase::WindowProc(message, wParam, lParam);
}

void CUGMaskedEdit::PasteThroughMask()
{
    if (GetStyle() & ES_READONLY)
        return;
    std::string pasted;
    if (::IsClipboardFormatAvailable(CF_TEXT) && ::OpenClipboard(m_hWnd))
    {
        if (HANDLE data = ::GetClipboardData(CF_TEXT))
        {
            if (const char* text = static_cast<const char*>(::GlobalLock(data)))
            {
                pasted = text;
                ::GlobalUnlock(data);
            }
        }
        ::CloseClipboard();
    }
    if (pasted.empty())
        return;
    int start = 0;
    int end = 0;
    GetSel(start, end);
    CString current;
    GetWindowText(current);
    const std::string text = current.GetString();
    // before is the masked text up to the end of the paste, and after is the whole masked text.
    // The caret goes to the length of before, just past the pasted part.
    const std::string before = m_mask.Apply(text.substr(0, static_cast<size_t>(start)) + pasted);
    const std::string after = m_mask.Apply(text.substr(0, static_cast<size_t>(start)) + pasted +
                                           text.substr(std::min(text.size(), static_cast<size_t>(end))));
    m_busy = 1;
    SetWindowText(after.c_str());
    const int caret = static_cast<int>(std::min(before.size(), after.size()));
    SetSel(caret, caret);
    SendMessage(EM_SCROLLCARET);
    m_busy = 0;
}
