// The drop-list popup: placement against the desktop, its own modal loop
// with the mouse captured, keys taken before translation, and the choice
// written back through the grid.
#include "UGPopupBox.h"

#include <algorithm>
#include <string>

#include "UGCtrl.h"
#include "UGDropListType.h"

namespace
{
// Writes the chosen line into the list cell unless the cell is read-only:
// the grid hears the line's index, may change or refuse the text, and is
// told once the cell holds it.
void StoreChoice(CUGCtrl* grid, CUGCellType* type, int typeIndex, int column, int row, int index, CString text)
{
    // The read-only flag counts only when the cell sets that property.
    CUGCell cell;
    grid->ReadCell(column, row, &cell);
    if (cell.TestProperty(CELLPROP_READONLY) && cell.GetReadOnlyFlag())
        return;
    type->NotifyGrid(typeIndex, column, row, CELLTYPE_EVENT_LIST_INDEX, index);
    // The handler gets the address of text and may rewrite it; a zero answer leaves the cell
    // unchanged.
    if (!type->NotifyGrid(typeIndex, column, row, CELLTYPE_EVENT_LIST_SELECTING, reinterpret_cast<LONG_PTR>(&text)))
        return;
    // Read again, since the handlers above ran after the first read.
    grid->ReadCell(column, row, &cell);
    cell.SetString(text);
    grid->WriteCell(column, row, &cell);
    type->NotifyGrid(typeIndex, column, row, CELLTYPE_EVENT_LIST_SELECTED, reinterpret_cast<LONG_PTR>(&text));
    grid->RepaintCell(column, row);
}
} // namespace

// Mouse activation, clicks, moves, wheel and focus loss are handled here; keys arrive through
// PreTranslateMessage.
BEGIN_MESSAGE_MAP(CUGPopupBox, CDialog)
    ON_WM_PAINT()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_KILLFOCUS()
    ON_WM_MOUSEACTIVATE()
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

CUGPopupBox::CUGPopupBox()
{
    // Brushes start in the system window and highlight colours; ShowList may replace the
    // background one.
    m_backColor = ::GetSysColor(COLOR_WINDOW);
    m_highlightColor = ::GetSysColor(COLOR_HIGHLIGHT);
    m_backBrush.CreateSolidBrush(m_backColor);
    m_highlightBrush.CreateSolidBrush(m_highlightColor);
    // Style, extended style, no controls, no size: WM_INITDIALOG places it.
    DLGTEMPLATE* header = reinterpret_cast<DLGTEMPLATE*>(m_template);
    header->style = WS_POPUP | WS_CLIPSIBLINGS | WS_BORDER;
    header->dwExtendedStyle = WS_EX_NOACTIVATE | WS_EX_WINDOWEDGE | WS_EX_TOOLWINDOW;
    // Menu, class and title words stay 0.
}

CUGPopupBox::~CUGPopupBox() = default;

void CUGPopupBox::SetOwner(CUGCtrl* grid, CUGDropListType* type, int typeIndex, int* listColumn, int* listRow)
{
    // listColumn and listRow point at the owner's ints, which the popup sets to -1 after a choice
    // and to -2 after a cancel without one.
    m_grid = grid;
    m_type = type;
    m_typeIndex = typeIndex;
    m_listColumn = listColumn;
    m_listRow = listRow;
}

void CUGPopupBox::MeasureItems(CDC* dc, CFont* font, CStringList* choices, int* width, int* height)
{
    int w = 0, h = 0;
    if (dc && choices)
    {
        CFont* old = font ? dc->SelectObject(font) : nullptr;
        for (POSITION p = choices->GetHeadPosition(); p;)
        {
            const CString& text = choices->GetNext(p);
            // An empty choice is measured as one space so it still yields a line height, then its
            // width is set to 0.
            SIZE size = {0, 0};
            ::GetTextExtentPoint32A(dc->m_hDC, text.IsEmpty() ? " " : static_cast<const char*>(text),
                                    text.IsEmpty() ? 1 : text.GetLength(), &size);
            if (text.IsEmpty())
                size.cx = 0;
            w = std::max<int>(w, size.cx);
            h = std::max<int>(h, size.cy);
        }
        if (old)
            dc->SelectObject(old);
    }
    if (width)
        *width = w;
    if (height)
        *height = h;
}

INT_PTR CUGPopupBox::ShowList(CStringList* choices, RECT* cellRect, CWnd* parent, int, int index, CFont* font,
                              COLORREF backColor)
{
    // Answers -1 while already showing, so a second call cannot nest modal loops.
    if (m_active || !choices || !cellRect || !parent || !parent->GetSafeHwnd())
        return -1;
    m_parent = parent;
    // An out-of-range starting index highlights the first line.
    m_highlighted = index >= 0 && index < choices->GetCount() ? index : 0;
    // The cell's corners go to screen coordinates, the frame the popup is placed in.
    RECT cell = *cellRect;
    ::MapWindowPoints(parent->GetSafeHwnd(), nullptr, reinterpret_cast<POINT*>(&cell), 2);

    // 0 asks for the parent's current background colour; the brush is rebuilt only when the colour
    // changes.
    if (backColor == 0)
    {
        HDC parentDC = ::GetDC(parent->GetSafeHwnd());
        backColor = ::GetBkColor(parentDC);
        ::ReleaseDC(parent->GetSafeHwnd(), parentDC);
    }
    if (backColor != m_backColor)
    {
        m_backColor = backColor;
        m_backBrush.DeleteObject();
        m_backBrush.CreateSolidBrush(m_backColor);
    }
    // The popup builds its own font from a LOGFONT, taken from the given font or else the
    // parent's, and failing both from the system font.
    m_font.DeleteObject();
    HFONT source = font ? static_cast<HFONT>(font->GetSafeHandle())
                        : reinterpret_cast<HFONT>(::SendMessageA(parent->GetSafeHwnd(), WM_GETFONT, 0, 0));
    LOGFONTA logFont = {};
    if (!source || !::GetObjectA(source, sizeof logFont, &logFont))
        ::GetObjectA(::GetStockObject(SYSTEM_FONT), sizeof logFont, &logFont);
    m_font.CreateFontIndirect(&logFont);
    // The choices are copied, so the caller's list may change while the popup is open.
    m_choices.RemoveAll();
    for (POSITION p = choices->GetHeadPosition(); p;)
        m_choices.AddTail(choices->GetNext(p));

    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    int widest = 0;
    MeasureItems(&memory, &m_font, &m_choices, &widest, &m_lineHeight);
    memory.DeleteDC();
    // With no choices, or only empty ones, the measured height is 0, so the font's own height is
    // used.
    if (m_lineHeight <= 0)
    {
        TEXTMETRICA metrics = {};
        HDC screen = ::GetDC(nullptr);
        HGDIOBJ old = ::SelectObject(screen, m_font.GetSafeHandle());
        ::GetTextMetricsA(screen, &metrics);
        ::SelectObject(screen, old);
        ::ReleaseDC(nullptr, screen);
        m_lineHeight = metrics.tmHeight;
    }

    RECT desktop = {};
    ::GetWindowRect(::GetDesktopWindow(), &desktop);
    const int band = m_lineHeight + 2 * m_vPadding;
    const int count = m_choices.GetCount();
    // At least as wide as the cell less one pixel, wider when a choice needs it.
    const int width = std::max<int>(widest + 2 * m_hPadding, cell.right - cell.left - 1);
    // Below the cell, else above it; a list that fits neither side shows
    // what fits on the roomier one and scrolls.
    const int roomBelow = desktop.bottom - cell.bottom, roomAbove = cell.top - desktop.top;
    // Example: desktop bottom 768, cell from 680 to 700, band 20, 50 choices: below needs 1002, so
    // above is tried; that exceeds the 680 above too, so the roomier side wins, above, with (680 -
    // 2) / 20 = 33 lines.
    m_visibleLines = count;
    bool above = cell.bottom + 2 + band * count > desktop.bottom;
    if (above && band > 0 && 2 + band * count > roomAbove)
    {
        above = roomAbove > roomBelow;
        m_visibleLines = std::max(1, ((above ? roomAbove : roomBelow) - 2) / band);
        m_visibleLines = std::min(m_visibleLines, count);
    }
    // The view starts at the highlighted line but no later than where the last page begins: 50
    // choices, 33 shown, index 40 gives 17.
    m_firstShown = std::max(0, std::min(m_highlighted, count - m_visibleLines));
    const int height = 2 + band * m_visibleLines;
    RECT& w = m_windowRect;
    w.top = above ? cell.top - height : cell.bottom;
    w.bottom = w.top + height;
    // A cell left of the desktop pins the popup at 0; one running past the right edge is pulled
    // back so the popup ends there.
    if (cell.left < 0)
        w.left = 0;
    else if (cell.left + width > desktop.right)
        w.left = desktop.right - width;
    else
        w.left = cell.left;
    w.right = w.left + width;

    // ChooseItem, CancelList and the key handling check m_active; DoModal answers with the code
    // EndDialog was given.
    m_active = 1;
    // A m_chosen left from an earlier showing would keep CancelList from marking a cancel.
    m_chosen = 0;
    InitModalIndirect(reinterpret_cast<LPCDLGTEMPLATE>(m_template), parent);
    const INT_PTR result = DoModal();
    m_active = 0;
    return result;
}

BOOL CUGPopupBox::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetFont(&m_font, FALSE);
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, m_windowRect.left, m_windowRect.top, m_windowRect.right - m_windowRect.left,
                   m_windowRect.bottom - m_windowRect.top, SWP_NOACTIVATE);
    // Keys reach the popup; the mouse does wherever it is.
    ::SetFocus(m_hWnd);
    ::SetCapture(m_hWnd);
    Invalidate();
    // FALSE, because the focus has been set here rather than by the dialog.
    return FALSE;
}

BOOL CUGPopupBox::PreTranslateMessage(MSG* msg)
{
    // Enter, Escape and the arrows are handled before CDialog's processing, which would treat
    // Enter and Escape as dialog commands; other keys pass through.
    if (msg->message == WM_KEYDOWN && m_active)
    {
        const int last = m_choices.GetCount() - 1;
        switch (msg->wParam)
        {
        case VK_RETURN:
            ChooseItem(-1);
            return TRUE;
        case VK_ESCAPE:
            CancelList();
            return TRUE;
        case VK_UP:
            if (m_highlighted > 0)
                Highlight(m_highlighted - 1);
            return TRUE;
        case VK_DOWN:
            if (m_highlighted < last)
                Highlight(m_highlighted + 1);
            return TRUE;
        default:
            break;
        }
    }
    return CDialog::PreTranslateMessage(msg);
}

void CUGPopupBox::Highlight(int index)
{
    // Repeating the same index does no work and no repaint.
    if (index == m_highlighted)
        return;
    m_highlighted = index;
    // Keeps the highlighted line among those shown.
    if (m_highlighted >= 0)
    {
        // Example: 5 lines shown from 0, highlighting 7 moves the first shown line to 3.
        if (m_highlighted < m_firstShown)
            m_firstShown = m_highlighted;
        else if (m_highlighted >= m_firstShown + m_visibleLines)
            m_firstShown = m_highlighted - m_visibleLines + 1;
    }
    if (m_hWnd)
        Invalidate();
}

void CUGPopupBox::OnPaint()
{
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    ::FillRect(dc, &client, static_cast<HBRUSH>(m_backBrush.GetSafeHandle()));
    HGDIOBJ oldFont = ::SelectObject(dc, m_font.GetSafeHandle());
    const COLORREF oldBack = ::SetBkColor(dc, m_backColor);
    const COLORREF oldText = ::SetTextColor(dc, RGB(0, 0, 0));
    const int band = m_lineHeight + 2 * m_vPadding;
    int i = 0;
    for (POSITION p = m_choices.GetHeadPosition(); p; ++i)
    {
        const CString& text = m_choices.GetNext(p);
        // Every choice is walked to keep i in step with the list; only the m_visibleLines lines
        // from m_firstShown are drawn, each 2 pixels below its band's top.
        const int line = i - m_firstShown;
        if (line < 0 || line >= m_visibleLines)
            continue;
        ::TextOutA(dc, m_hPadding, 2 + line * band, text, text.GetLength());
        // The highlighted line is drawn twice: its band is filled with the highlight brush over
        // the plain text, then the text is drawn again in white.
        if (i == m_highlighted)
        {
            RECT highlight = {0, line * band, client.right, (line + 1) * band};
            ::FillRect(dc, &highlight, static_cast<HBRUSH>(m_highlightBrush.GetSafeHandle()));
            ::SetTextColor(dc, RGB(255, 255, 255));
            ::SetBkColor(dc, m_highlightColor);
            ::TextOutA(dc, client.left + m_hPadding, highlight.top + 2, text, text.GetLength());
            ::SetTextColor(dc, RGB(0, 0, 0));
            ::SetBkColor(dc, m_backColor);
        }
    }
    ::SetTextColor(dc, oldText);
    ::SetBkColor(dc, oldBack);
    ::SelectObject(dc, oldFont);
    ::EndPaint(m_hWnd, &paint);
}

void CUGPopupBox::OnMouseMove(UINT, CPoint point)
{
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    // With the mouse captured, moves arrive from anywhere; those more than 100 pixels beside the
    // popup leave the highlight alone.
    if (point.x < client.left - 100 || point.x > client.right + 100)
        return;
    const int band = m_lineHeight + 2 * m_vPadding;
    if (band <= 0 || m_choices.IsEmpty())
        return;
    int index = m_firstShown + (point.y >= 0 ? point.y / band : -1);
    index = std::max(0, std::min(index, m_choices.GetCount() - 1));
    Highlight(index);
}

BOOL CUGPopupBox::OnMouseWheel(UINT, short delta, CPoint)
{
    const int last = m_choices.GetCount() - 1;
    // Each wheel message moves one line, whatever the size of delta.
    if (delta > 0 && m_highlighted > 0)
        Highlight(m_highlighted - 1);
    else if (delta < 0 && m_highlighted < last)
        Highlight(m_highlighted + 1);
    return TRUE;
}

void CUGPopupBox::OnLButtonDown(UINT, CPoint point)
{
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    // The capture brings clicks outside the popup here too; those cancel.
    if (::PtInRect(&client, point))
        ChooseItem(-1);
    else
        CancelList();
}

void CUGPopupBox::OnKillFocus(CWnd*)
{
    // Losing the focus cancels; once ChooseItem or CancelList has run, m_active is already 0 and
    // this does nothing.
    CancelList();
}

int CUGPopupBox::OnMouseActivate(CWnd*, UINT, UINT)
{
    // A click does not activate the popup, and the click's message is discarded.
    return MA_NOACTIVATEANDEAT;
}

CString CUGPopupBox::GetItemText()
{
    // With no line highlighted (-1) or an index past the end, the text is empty.
    POSITION p = m_choices.FindIndex(m_highlighted);
    return p ? m_choices.GetAt(p) : CString();
}

void CUGPopupBox::GiveFocusBack()
{
    if (m_parent && m_parent->GetSafeHwnd())
        ::SetFocus(m_parent->GetSafeHwnd());
}

void CUGPopupBox::RepaintListCell()
{
    if (m_grid && m_listColumn && m_listRow)
        m_grid->RepaintCell(*m_listColumn, *m_listRow);
}

int CUGPopupBox::ChooseItem(int index)
{
    if (!m_active)
        return 1;
    // An empty list offers nothing: a "choice" there cancels, or it would wipe the cell's text.
    if (m_choices.IsEmpty())
        return CancelList();
    if (index >= 0 && index < m_choices.GetCount())
        m_highlighted = index;
    // Both flags are set before EndDialog and GiveFocusBack, so the focus loss those cause finds
    // the popup inactive and neither cancels nor marks -2.
    m_chosen = 1;
    m_active = 0;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    EndDialog(1);
    GiveFocusBack();

    // The text is taken while m_highlighted still names the chosen line.
    if (m_grid && m_listColumn && m_listRow)
        StoreChoice(m_grid, m_type, m_typeIndex, *m_listColumn, *m_listRow, m_highlighted, GetItemText());
    m_parent = nullptr;
    RepaintListCell();
    m_active = 0;
    // -1 tells the owner that a choice was made and the list is closed.
    if (m_listRow)
        *m_listRow = -1;
    if (m_listColumn)
        *m_listColumn = -1;
    return 0;
}

int CUGPopupBox::CancelList()
{
    if (!m_active)
        return 1;
    m_active = 0;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    EndDialog(2);
    RepaintListCell();
    // -2 marks a cancel; a close after a choice keeps its -1.
    if (!m_chosen && m_listRow && m_listColumn)
        *m_listRow = *m_listColumn = -2;
    m_chosen = 0;
    m_highlighted = -1;
    GiveFocusBack();
    return 0;
}

// ------------------------------------------------------------- list box --

BEGIN_MESSAGE_MAP(CUGLstBox, CListBox)
    ON_WM_LBUTTONUP()
    ON_WM_KEYDOWN()
    ON_WM_KILLFOCUS()
    ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

void CUGLstBox::SetOwner(CUGCtrl* grid, CUGCellType* type, int typeIndex, int* listColumn, int* listRow)
{
    m_grid = grid;
    m_type = type;
    m_typeIndex = typeIndex;
    m_listColumn = listColumn;
    m_listRow = listRow;
    // Reset so that a reused box can choose again.
    m_chosen = 0;
}

void CUGLstBox::OnLButtonUp(UINT, CPoint point)
{
    // Default runs first so the list box updates its selection before ChooseItem reads it.
    Default();
    const LRESULT hit = SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(point.x, point.y));
    // A high word of 0 means the release was on an item inside the client area.
    if (HIWORD(hit) == 0)
        ChooseItem();
}

void CUGLstBox::OnKeyDown(UINT key, UINT, UINT)
{
    if (key == VK_RETURN)
        ChooseItem();
    else if (key == VK_ESCAPE && m_grid && m_grid->m_CUGGrid)
        ::SetFocus(m_grid->m_CUGGrid->GetSafeHwnd());
    else
        Default();
}

void CUGLstBox::OnKillFocus(CWnd*)
{
    Default();
    // -2 marks leaving without a choice; after ChooseItem m_chosen is set and the -1 it wrote
    // stays.
    if (!m_chosen && m_listColumn && m_listRow)
        *m_listColumn = *m_listRow = -2;
    if (m_grid && m_grid->m_CUGGrid && m_grid->m_CUGGrid->GetSafeHwnd())
        ::InvalidateRect(m_grid->m_CUGGrid->GetSafeHwnd(), nullptr, FALSE);
    // Closed once the focus change is over.
    ::PostMessageA(m_hWnd, WM_CLOSE, 0, 0);
}

int CUGLstBox::ChooseItem()
{
    // m_chosen keeps a second Enter or click from storing the choice twice.
    if (!m_grid || !m_type || !m_listColumn || !m_listRow || m_chosen)
        return 1;
    const int index = GetCurSel();
    if (index < 0)
        return 1;
    m_chosen = 1;
    CString text;
    // GetTextLen excludes the terminator, hence the extra byte in the buffer.
    const int length = GetTextLen(index);
    if (length > 0)
    {
        std::string buffer(static_cast<size_t>(length) + 1, '\0');
        SendMessage(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&buffer[0]));
        text = buffer.c_str();
    }
    StoreChoice(m_grid, m_type, m_typeIndex, *m_listColumn, *m_listRow, index, text);
    *m_listColumn = *m_listRow = -1;
    // The focus goes back after the ints are set to -1; the focus loss this causes sees m_chosen
    // set.
    if (m_grid->m_CUGGrid)
        ::SetFocus(m_grid->m_CUGGrid->GetSafeHwnd());
    return 0;
}
