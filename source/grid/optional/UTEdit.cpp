/*
 * An edit control whose window text is always a fixed prefix, then the editable characters, then a
 * fixed suffix, with the three kept in separate char arrays. A template splits at its first single
 * "#" into prefix and suffix. Typing, keys, clipboard messages and WM_SETTEXT are intercepted so
 * that they change only the editable array, and UpdateWindowText then rebuilds the window text
 * from the arrays. A window position maps to an editable index by subtracting the prefix length.
 * Subclasses shape the text through PrepareFormat, NormaliseText and AdjustFixedText, and
 * Initialise must run once the window exists, either from Create or when an existing control is
 * subclassed.
 */
#include "UTEdit.h"

#include <cstring>

#include "FixedTextEdit.h"

namespace
{
// The one tool id used by every AddTool, UpdateTipText, SetToolRect and DelTool call.
const UINT_PTR kToolId = 1;

// Copies characters up to the NUL; a null text leaves the array empty.
void Assign(CArray<char, char>& array, const char* text)
{
    array.RemoveAll();
    for (const char* p = text; p && *p; ++p)
        array.Add(*p);
}

CString Join(const CArray<char, char>& array)
{
    CString text;
    for (int i = 0; i < array.GetSize(); ++i)
        text += array[i];
    return text;
}
} // namespace

// Lets CFixedTextKeys handle navigation and deletion keys while caret moves, deletions and redraws
// go through the edit's own fixed-text-aware methods. A new one is built for each key.
class CUTEdit::FixedTextKeys : public CFixedTextKeys
{
public:
    explicit FixedTextKeys(CUTEdit& edit) : CFixedTextKeys(edit), m_edit(edit) {}

private:
    void SetCaret(int position) override { m_edit.SetCaret(position); }
    void SetCaretBack(int position) override { m_edit.SetCaretBack(position); }
    void AfterHomeOrEnd(bool home, int caret) override
    {
        // If Home or End lands in fixed text, the caret is pulled back to the start or end of the
        // editable part.
        if (!m_edit.IsInsideEditable(caret))
            m_edit.SetCaret(home ? m_edit.PrefixLength() : m_edit.PrefixLength() + m_edit.EditableLength());
    }
    int DeleteRange(int& start, int& end) override { return m_edit.DeleteRange(&start, &end, 0); }
    int EditableEnd() const override { return m_edit.PrefixLength() + m_edit.EditableLength(); }
    void UpdateWindowText(int caret) override { m_edit.UpdateWindowText(caret); }
    // Flips the mode that OnChar and SetEditableText use to choose between inserting and
    // overwriting.
    void ToggleInsertMode() override { m_edit.m_insertMode = !m_edit.m_insertMode; }

    CUTEdit& m_edit;
};

BEGIN_MESSAGE_MAP(CUTEdit, CUGEditBase)
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
    ON_WM_LBUTTONDOWN()
    ON_MESSAGE(WM_CUT, &CUTEdit::OnCut)
    ON_MESSAGE(WM_COPY, &CUTEdit::OnCopy)
    ON_MESSAGE(WM_PASTE, &CUTEdit::OnPaste)
    ON_MESSAGE(WM_CLEAR, &CUTEdit::OnClear)
    ON_MESSAGE(WM_SETTEXT, &CUTEdit::OnSetText)
    ON_MESSAGE(WM_UNDO, &CUTEdit::OnUndo)
    ON_MESSAGE(EM_UNDO, &CUTEdit::OnUndo)
END_MESSAGE_MAP()

CUTEdit::CUTEdit()
    : m_textColour(::GetSysColor(COLOR_WINDOWTEXT)), m_backColour(::GetSysColor(COLOR_WINDOW)),
      m_readOnlyBackColour(::GetSysColor(COLOR_BTNFACE)), m_readOnlyTextColour(::GetSysColor(COLOR_GRAYTEXT))
{
}

CUTEdit::~CUTEdit()
{
    if (m_toolTip.m_hWnd)
        m_toolTip.DestroyWindow();
}

BOOL CUTEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // MFC calls PreSubclassWindow during CEdit::Create, and the flag stops it from initialising
    // there, because Create initialises after the window is made.
    m_creating = true;
    const BOOL made = CEdit::Create(style, rect, parent, id);
    m_creating = false;
    if (!made)
        return FALSE;
    return Initialise() ? TRUE : FALSE;
}

void CUTEdit::PreSubclassWindow()
{
    CUGEditBase::PreSubclassWindow();
    // A control that is subclassed rather than created (for example a dialog's edit) is
    // initialised here, and m_initialised stops a second run.
    if (!m_creating && !m_initialised)
        Initialise();
}

// ---- template and fixed text ----

bool CUTEdit::SplitTemplate(const char* text, CString& prefix, CString& suffix)
{
    // A "##" adds a literal "#" to the current part, and the first single "#" switches to the
    // suffix; any later single "#" is dropped. "Tel ##: #" gives the prefix "Tel #: ", an empty
    // suffix and true, while "a##b" gives "a#b" and false.
    prefix.Empty();
    suffix.Empty();
    bool switched = false;
    for (const char* p = text; p && *p; ++p)
    {
        CString& part = switched ? suffix : prefix;
        if (*p == '#')
        {
            if (p[1] == '#')
            {
                part += '#';
                ++p;
            }
            else
                switched = true;
        }
        else
            part += *p;
    }
    return switched;
}

BOOL CUTEdit::SetTemplate(const char* text)
{
    if (!text || !*text || !std::strchr(text, '#'))
        return FALSE;
    CString prefix;
    CString suffix;
    // When every "#" is doubled there is no split, so the stored template is applied again and
    // FALSE is returned; if the stored template is empty, that inner call fails at once.
    if (!SplitTemplate(text, prefix, suffix))
    {
        const CString stored = m_template;
        SetTemplate(stored);
        return FALSE;
    }
    // A new template throws away the editable text before the fixed text, limit and window text
    // are rebuilt.
    m_editable.RemoveAll();
    m_template = text;
    SetFixedText(prefix, suffix);
    ApplyTextLimit();
    UpdateWindowText(0);
    return TRUE;
}

void CUTEdit::SetFixedText(const CString& prefix, const CString& suffix)
{
    Assign(m_prefix, prefix);
    Assign(m_suffix, suffix);
}

CString CUTEdit::GetPrefix() const
{
    return Join(m_prefix);
}

CString CUTEdit::GetSuffix() const
{
    return Join(m_suffix);
}

CString CUTEdit::EditableChars() const
{
    return Join(m_editable);
}

void CUTEdit::SetEditableChars(const CString& text)
{
    Assign(m_editable, text);
}

// ---- colours, tooltip, font ----

void CUTEdit::SetTextColour(COLORREF colour, BOOL redraw)
{
    // An unchanged colour causes no redraw.
    if (colour == m_textColour)
        return;
    m_textColour = colour;
    if (redraw && m_hWnd)
        RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
}

void CUTEdit::SetBackColour(COLORREF colour, BOOL redraw)
{
    if (colour == m_backColour)
        return;
    m_backColour = colour;
    if (redraw && m_hWnd)
        RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
}

int CUTEdit::SetToolTipText(const char* text)
{
    if (!m_toolTip.m_hWnd)
        return 0;
    // The text is kept only when the tooltip window exists; otherwise nothing changes and 0 is
    // returned.
    m_toolTipText = text ? text : "";
    m_toolTip.UpdateTipText(m_toolTipText, this, kToolId);
    return 1;
}

bool CUTEdit::CopyWindowFont()
{
    if (!m_hWnd)
        return false;
    HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    // A control with no font set counts as success and leaves m_font as it was.
    if (!font)
        return true;
    LOGFONTA logFont;
    if (::GetObjectA(font, sizeof(logFont), &logFont) != sizeof(logFont))
        return false;
    // m_font is replaced with a copy of the window's current font, which CtlColor selects and
    // focus gain sends back.
    m_font.DeleteObject();
    return m_font.CreateFontIndirect(&logFont) != FALSE;
}

bool CUTEdit::NotifyParent(UINT code)
{
    return NotifyEditParent(*this, code);
}

HBRUSH CUTEdit::CtlColor(CDC* dc, UINT)
{
    COLORREF text = m_textColour;
    COLORREF back = m_backColour;
    // A disabled control takes the system grey colours, even if it is also read-only.
    if (!IsWindowEnabled())
    {
        text = ::GetSysColor(COLOR_GRAYTEXT);
        back = ::GetSysColor(COLOR_BTNFACE);
    }
    else if (HasStyle(ES_READONLY))
    {
        text = m_readOnlyTextColour;
        back = m_readOnlyBackColour;
    }
    if (!m_font.GetSafeHandle())
        CopyWindowFont();
    if (m_font.GetSafeHandle())
        dc->SelectObject(&m_font);
    dc->SetTextColor(text);
    dc->SetBkColor(back);
    // The brush is made again on every call and kept in a member so that the returned handle stays
    // valid after return.
    m_backBrush.DeleteObject();
    m_backBrush.CreateSolidBrush(back);
    return static_cast<HBRUSH>(m_backBrush.GetSafeHandle());
}

BOOL CUTEdit::PreTranslateMessage(MSG* msg)
{
    if (m_toolTip.m_hWnd)
    {
        // Mouse messages are relayed so that the tooltip can show over the control.
        m_toolTip.Activate(TRUE);
        m_toolTip.RelayEvent(msg);
    }
    return CUGEditBase::PreTranslateMessage(msg);
}

void CUTEdit::OnSize(UINT, int, int)
{
    // The control is resized first, then the tool's rectangle follows the new client area.
    Default();
    if (m_toolTip.m_hWnd)
    {
        RECT client;
        GetClientRect(&client);
        m_toolTip.SetToolRect(this, kToolId, &client);
    }
}

void CUTEdit::OnDestroy()
{
    if (m_toolTip.m_hWnd)
    {
        m_toolTip.DelTool(this, kToolId);
        m_toolTip.DestroyWindow();
    }
    Default();
}

// ---- positions ----

int CUTEdit::WindowToEditIndex(int position) const
{
    // With a prefix of 2 and 3 editable characters, window positions 2 to 5 map to indexes 0 to 3,
    // and 1 or 6 give -1.
    if (position < PrefixLength() || position > PrefixLength() + EditableLength())
        return -1;
    return position - PrefixLength();
}

int CUTEdit::EditToWindowIndex(int index) const
{
    if (index < 0 || index > EditableLength())
        return -1;
    return index + PrefixLength();
}

bool CUTEdit::CanEditAt(int position) const
{
    // The end position is excluded because no character sits there; IsInsideEditable includes it
    // as a caret place. With prefix 2 and 3 characters, CanEditAt holds for 2 to 4 and
    // IsInsideEditable for 2 to 5.
    return position >= PrefixLength() && position < PrefixLength() + EditableLength();
}

bool CUTEdit::IsInsideEditable(int position) const
{
    return position >= PrefixLength() && position <= PrefixLength() + EditableLength();
}

int CUTEdit::NextEditablePos(int position) const
{
    if (IsInsideEditable(position))
        return position;
    // A position in the prefix clamps to the start of the editable text, and one past it clamps to
    // the end.
    return position < PrefixLength() ? PrefixLength() : PrefixLength() + EditableLength();
}

int CUTEdit::PreviousEditablePos(int position) const
{
    if (IsInsideEditable(position))
        return position;
    // Same clamping as NextEditablePos.
    return position < PrefixLength() ? PrefixLength() : PrefixLength() + EditableLength();
}

void CUTEdit::SetCaret(int position)
{
    if (!m_hWnd)
        return;
    const int caret = NextEditablePos(position);
    // Start and end are equal, so the selection collapses to a caret.
    SendMessage(EM_SETSEL, static_cast<WPARAM>(caret), static_cast<LPARAM>(caret));
    SendMessage(EM_SCROLLCARET);
}

void CUTEdit::SetCaretBack(int position)
{
    if (!m_hWnd)
        return;
    const int caret = PreviousEditablePos(position);
    SendMessage(EM_SETSEL, static_cast<WPARAM>(caret), static_cast<LPARAM>(caret));
    SendMessage(EM_SCROLLCARET);
}

void CUTEdit::GetCaretRange(int& start, int& end) const
{
    GetEditCaretRange(*this, start, end);
}

// ---- the editable text ----

void CUTEdit::GetEditableText(CString& text) const
{
    text = EditableChars();
}

int CUTEdit::SetEditableText(const char* text, int index)
{
    if (index < 0 || index > EditableLength())
        return 0;
    int at = index;
    for (const char* p = text; p && *p; ++p, ++at)
    {
        // In overwrite mode, characters past the end are appended. "ab" with "xyz" at index 1
        // becomes "ax", then "axy", then "axyz".
        if (m_insertMode || at >= EditableLength())
            m_editable.InsertAt(at, *p);
        else
            m_editable.SetAt(at, *p);
    }
    ApplyTextLimit();
    // A caret of -1 leaves the caret where the control has it.
    UpdateWindowText(-1);
    return 1;
}

void CUTEdit::ClearText(int editableOnly)
{
    if (editableOnly)
        m_editable.RemoveAll();
    else
        ResetContents();
    UpdateWindowText(0);
}

void CUTEdit::ResetContents()
{
    m_prefix.RemoveAll();
    m_suffix.RemoveAll();
    m_editable.RemoveAll();
}

void CUTEdit::Beep()
{
    ::MessageBeep(MB_ICONEXCLAMATION);
}

int CUTEdit::PrepareFormat()
{
    return 1;
}

int CUTEdit::NormaliseText()
{
    return 0;
}

void CUTEdit::AdjustFixedText()
{
}

int CUTEdit::Initialise()
{
    // The format is prepared first. ClearText(0) then empties prefix, suffix and editable text,
    // and the window's former text becomes the editable text.
    PrepareFormat();
    if (!m_toolTip.m_hWnd && m_toolTip.Create(this))
    {
        RECT client;
        GetClientRect(&client);
        m_toolTip.AddTool(this, m_toolTipText, &client, kToolId);
    }
    CopyWindowFont();
    CString text;
    GetWindowText(text);
    ClearText(0);
    SetEditableText(text, 0);
    m_initialised = 1;
    return 1;
}

void CUTEdit::UpdateWindowText(int caret)
{
    if (!m_hWnd)
        return;
    // The depth count marks this SetWindowText as the edit's own, so OnSetText passes it through
    // instead of reading it as new editable text.
    ++m_setTextDepth;
    SetWindowText(GetPrefix() + EditableChars() + GetSuffix());
    --m_setTextDepth;
    SendMessage(EM_SETMODIFY, TRUE);
    if (caret >= 0)
        SetCaret(caret);
}

int CUTEdit::ApplyTextLimit()
{
    // NormaliseText lets a subclass reshape the editable text and returns how far the caret
    // shifts; the base returns 0.
    const int shift = NormaliseText();
    if (m_hWnd)
    {
        CString counted;
        GetEditableText(counted);
        // Text over the control's limit is rolled back to the last accepted characters, so
        // m_lastAccepted always holds text within the limit.
        if (static_cast<UINT>(counted.GetLength()) > GetLimitText())
        {
            m_editable.Copy(m_lastAccepted);
            // Shaped again, so that what the text stands for follows it back.
            NormaliseText();
        }
    }
    m_lastAccepted.Copy(m_editable);
    return shift;
}

int CUTEdit::DeleteRange(int* start, int* end, int)
{
    int count = 0;
    char lowest = 0;
    char highest = 0;
    // Walking from the end downwards keeps the indexes of lower positions valid after each
    // RemoveAt. Positions in fixed text are skipped, so highest is the last character removed and
    // lowest is the first.
    for (int position = *end - 1; position >= *start; --position)
    {
        if (!CanEditAt(position))
            continue;
        const int index = position - PrefixLength();
        const char ch = m_editable[index];
        if (!count)
            highest = ch;
        lowest = ch;
        m_editable.RemoveAt(index);
        ++count;
    }
    // A line break goes whole; a range that took a whole break leaves its
    // neighbours alone.
    if (count && lowest == '\r' && highest != '\n' && CanEditAt(*start) && m_editable[*start - PrefixLength()] == '\n')
    {
        m_editable.RemoveAt(*start - PrefixLength());
        ++count;
    }
    else if (count && highest == '\n' && lowest != '\r' && CanEditAt(*start - 1) &&
             m_editable[*start - 1 - PrefixLength()] == '\r')
    {
        m_editable.RemoveAt(*start - 1 - PrefixLength());
        --*start;
        ++count;
    }
    // The window is rebuilt only when something was removed, and the caret is left where it is.
    if (count)
        UpdateWindowText(-1);
    return count;
}

int CUTEdit::InsertChar(int position, char ch)
{
    if (!IsInsideEditable(position))
        position = NextEditablePos(position + 1);
    m_editable.InsertAt(position - PrefixLength(), ch);
    const int shift = ApplyTextLimit();
    UpdateWindowText(-1);
    // The returned position is the inserted character's, after any shift from normalising; callers
    // put the caret one past it.
    return position + shift;
}

int CUTEdit::ReplaceChar(int position, char ch)
{
    if (!CanEditAt(position))
    {
        position = NextEditablePos(position + 1);
        if (!CanEditAt(position))
            return -1;
    }
    m_editable.SetAt(position - PrefixLength(), ch);
    const int shift = ApplyTextLimit();
    UpdateWindowText(-1);
    return position + shift;
}

// ---- messages ----

LRESULT CUTEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETFOCUS)
    {
        // The base handles the focus first, then the caret and font are adjusted.
        const LRESULT result = CUGEditBase::WindowProc(message, wParam, lParam);
        AfterFocusGained();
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

void CUTEdit::AfterFocusGained()
{
    if (!m_keepSelectionOnFocus)
    {
        int start = 0;
        int end = 0;
        GetCaretRange(start, end);
        const int length = GetWindowTextLength();
        // If the whole text is selected on focus, the selection collapses to the start of the
        // editable part so that typing does not fall on fixed text.
        if (start == 0 && end == length)
            SetCaret(PrefixLength());
    }
    if (m_font.GetSafeHandle())
    {
        m_fontResetting = 1;
        SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetSafeHandle()), TRUE);
        m_fontResetting = 0;
    }
}

void CUTEdit::OnKeyDown(UINT key, UINT, UINT)
{
    FixedTextKeys keys(*this);
    // Keys that CFixedTextKeys does not handle, and every key in a read-only control, go to the
    // edit control.
    if (HasStyle(ES_READONLY) || !keys.OnKeyDown(key))
        Default();
}

void CUTEdit::OnChar(UINT ch, UINT, UINT)
{
    if (HasStyle(ES_READONLY))
    {
        Default();
        return;
    }
    const bool multiLine = HasStyle(ES_MULTILINE);
    // Enter is stored only in a multi-line control with ES_WANTRETURN; otherwise the control gets
    // it.
    if (ch == 13 && !(multiLine && HasStyle(ES_WANTRETURN)))
    {
        Default();
        return;
    }
    if (ch == 10)
    {
        if (!multiLine)
        {
            Default();
            return;
        }
        // In a multi-line control a line feed is stored as Enter, even without ES_WANTRETURN,
        // because the Enter test is already behind it.
        ch = 13;
    }
    if (ch == 8)
    {
        // Backspace goes through CFixedTextKeys so that it removes only editable characters.
        FixedTextKeys(*this).OnBackspace();
        return;
    }
    int start = 0;
    int end = 0;
    GetCaretRange(start, end);
    // Other control characters (copy, paste, cut) are the edit control's;
    // Ctrl+Backspace would delete a word past our text.
    if ((ch < 32 && ch != 13) || ch == 127)
    {
        if (ch != 127)
            Default();
        return;
    }
    if (start == end)
    {
        // With ES_NUMBER, non-digits go to the control's own handling instead of into the editable
        // array.
        if (HasStyle(ES_NUMBER) && !(ch >= '0' && ch <= '9') && ch != 13)
        {
            Default();
            return;
        }
        // A caret in fixed text beeps and is moved to the nearest editable place.
        if (!IsInsideEditable(start))
        {
            Beep();
            SetCaret(start);
            return;
        }
        // Inserts or overwrites by mode; both return the stored character's position, or -1 when
        // there is nothing to overwrite.
        auto put = [this](int at, char c) { return m_insertMode ? InsertChar(at, c) : ReplaceChar(at, c); };
        int result = 0;
        if (ch == 13)
        {
            // Enter stores the pair "\r\n", with the "\n" one place past the "\r".
            result = put(start, '\r');
            if (result != -1)
                result = put(result + 1, '\n');
        }
        else
            result = put(start, static_cast<char>(ch));
        if (result == -1)
        {
            Beep();
            UpdateWindowText(start);
        }
        else
            UpdateWindowText(result + 1);
        return;
    }
    // A selection first loses its editable characters, then the same character is posted again to
    // go through the caret path above; if nothing editable was selected, the edit beeps.
    if (DeleteRange(&start, &end, 1))
    {
        SetCaret(start);
        PostMessage(WM_CHAR, ch, 0);
        return;
    }
    Beep();
    SetCaret(start);
}

void CUTEdit::OnLButtonDown(UINT, CPoint)
{
    Default();
    int start = 0;
    int end = 0;
    GetCaretRange(start, end);
    // A click that leaves the caret in fixed text moves it to the start of the editable text.
    if (start == end && !IsInsideEditable(start))
        SetCaret(PrefixLength());
}

LRESULT CUTEdit::OnCut(WPARAM, LPARAM)
{
    if (HasStyle(ES_READONLY))
        return Default();
    int start = 0;
    int end = 0;
    GetCaretRange(start, end);
    // The control puts the selection on the clipboard and removes it from the window, then the
    // arrays lose only the editable part and the window is rebuilt, bringing back any fixed text
    // that was cut.
    const LRESULT result = Default();
    DeleteRange(&start, &end, 0);
    UpdateWindowText(start);
    return result;
}

LRESULT CUTEdit::OnCopy(WPARAM, LPARAM)
{
    return Default();
}

// The edit control's own clear would take fixed text with it: only the
// editable characters of the selection go.
LRESULT CUTEdit::OnClear(WPARAM, LPARAM)
{
    if (HasStyle(ES_READONLY))
        return 0;
    int start = 0;
    int end = 0;
    GetCaretRange(start, end);
    if (DeleteRange(&start, &end, 0))
        UpdateWindowText(start);
    return 0;
}

LRESULT CUTEdit::OnPaste(WPARAM, LPARAM)
{
    if (HasStyle(ES_READONLY))
        return Default();
    int start = 0;
    int end = 0;
    GetCaretRange(start, end);
    // The control pastes into the window text. The fixed prefix and suffix are stripped when still
    // intact, and everything left becomes the editable text; with a prefix of "$", "$12x" gives
    // "12x".
    const LRESULT result = Default();
    CString text;
    GetWindowText(text);
    const CString prefix = GetPrefix();
    const CString suffix = GetSuffix();
    if (!prefix.IsEmpty() && text.Left(prefix.GetLength()) == prefix)
        text = text.Mid(prefix.GetLength());
    if (!suffix.IsEmpty() && text.GetLength() >= suffix.GetLength() && text.Right(suffix.GetLength()) == suffix)
        text = text.Left(text.GetLength() - suffix.GetLength());
    m_editable.RemoveAll();
    SetEditableText(text, 0);
    SetCaret(NextEditablePos(start));
    return result;
}

LRESULT CUTEdit::OnSetText(WPARAM, LPARAM lParam)
{
    // The edit's own writes go straight to the window. Text from outside becomes editable text
    // only, with change notification off while it is stored.
    if (m_setTextDepth > 0)
        return SetOwnWindowText(*this, m_changeNotification != 0);
    const char* text = reinterpret_cast<const char*>(lParam);
    // Turns a double into its significant digits, the place of its decimal point and its sign by
    // printing the magnitude as fixed-point text and then taking out the point and the leading
    // zeros. It also splits text into tokens in the manner of strtok, but steps over each
    // double-byte pair of the system code page so that a trail byte is never taken for a
    // delimiter. The tokeniser keeps its place in *context between calls, so the first call passes
    // the text and later calls pass null.
    m_editable.RemoveAll();
    m_changeNotification = 0;
    SetEditableText(text, 0);
    m_changeNotification = 1;
    return 1;
}

// The edit control's undo knows nothing of the fixed text.
LRESULT CUTEdit::OnUndo(WPARAM, LPARAM)
{
    // Returns 0, so nothing is undone.
    return 0;
}
