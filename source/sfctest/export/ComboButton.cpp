/*
 * A pop-up window, created hidden at construction, that lists texts under or above an owner
 * button. ShowList copies the items, font and colours, sizes the window from the widest and
 * tallest text, places it on the desktop and takes focus. Mouse moves and arrow keys move
 * m_highlight. A click or Enter goes through SelectItem, which hides the list and hands the text
 * to the parent CExportDlg; Escape or loss of focus only hides it, and Hide resets the highlight
 * to -1.
 */
#include "ComboButton.h"

#include <algorithm>

#include "ExportDlg.h"

namespace
{
const char kClassName[] = "ComboButton";

void RegisterComboButtonClass()
{
    WNDCLASSA existing{};
    // The class is registered once per module instance; later constructions find it and skip
    // registration.
    if (::GetClassInfoA(AfxGetInstanceHandle(), kClassName, &existing))
        return;
    WNDCLASSA windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = ::DefWindowProcA;
    windowClass.hInstance = AfxGetInstanceHandle();
    windowClass.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kClassName;
    ::RegisterClassA(&windowClass);
}
} // namespace

BEGIN_MESSAGE_MAP(CComboButton, CWnd)
    ON_WM_MOUSEACTIVATE()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_KILLFOCUS()
    ON_WM_KEYDOWN()
    ON_WM_PAINT()
END_MESSAGE_MAP()

CComboButton::CComboButton()
{
    RegisterComboButtonClass();
    // The window exists from construction on, as a hidden zero-size pop-up without an owner;
    // ShowList only sizes, moves and shows it.
    CreateEx(0, kClassName, "", WS_POPUP | WS_BORDER, 0, 0, 0, 0, nullptr, nullptr);
    m_highlightColor = ::GetSysColor(COLOR_HIGHLIGHT);
    m_highlightBrush.CreateSolidBrush(m_highlightColor);
    m_highlight = -1;
    m_marginX = 4;
    m_marginY = 2;
}

CComboButton::~CComboButton() = default;

CRect CComboButton::PlaceList(const RECT& owner, int width, int height, const RECT& desktop)
{
    // Example: owner bottom 500, height 200 and desktop bottom 1080 give top 500. With owner
    // bottom 950 the list would end at 1150, so it goes above, at owner.top - 200.
    const int top = desktop.bottom >= owner.bottom + height ? owner.bottom : owner.top - height;
    // Left is held at 0 or more, then pulled back so that the right edge meets the desktop's right
    // edge.
    int left = std::max(0, static_cast<int>(owner.left));
    if (left + width > desktop.right)
        left = desktop.right - width;
    return CRect(left, top, left + width, top + height);
}

CSize CComboButton::MeasureItems(CWnd* window, CFont* font, const CStringList& items)
{
    CSize largest(0, 0);
    CClientDC windowDC(window);
    CDC memory;
    // Without a memory DC, the size stays 0 x 0.
    if (!memory.CreateCompatibleDC(&windowDC))
        return largest;
    CFont* old = font ? memory.SelectObject(font) : nullptr;
    for (int i = 0; i < items.GetCount(); ++i)
    {
        const CSize size = memory.GetTextExtent(items.GetAt(items.FindIndex(i)));
        largest.cx = std::max(largest.cx, size.cx);
        largest.cy = std::max(largest.cy, size.cy);
    }
    if (old)
        memory.SelectObject(old);
    return largest;
}

void CComboButton::ShowList(const CStringList& items, int ownerLeft, int ownerTop, int ownerRight, int ownerBottom,
                            CWnd* parent, int initialIndex, CFont* font, COLORREF background)
{
    m_parent = parent ? parent->GetSafeHwnd() : nullptr;
    // An initial index outside the items falls back to the first row.
    m_highlight = initialIndex >= 0 && initialIndex < items.GetCount() ? initialIndex : 0;

    // A background of 0 counts as not given, and the parent DC's background colour is used
    // instead.
    if (background == 0 && parent)
    {
        CClientDC parentDC(parent);
        background = parentDC.GetBkColor();
    }
    m_background = background;
    m_backgroundBrush.DeleteObject();
    m_backgroundBrush.CreateSolidBrush(m_background);

    CFont* source = font ? font : (parent ? parent->GetFont() : nullptr);
    LOGFONTA logFont{};
    m_font.DeleteObject();
    // The font is copied through its LOGFONT, so the list holds its own font object. With no
    // source font, the system font is used.
    if (source && source->GetLogFont(&logFont))
        m_font.CreateFontIndirect(&logFont);
    else
        m_font.CreateStockObject(SYSTEM_FONT);
    SetFont(&m_font, TRUE);

    m_items.RemoveAll();
    for (int i = 0; i < items.GetCount(); ++i)
        m_items.AddTail(items.GetAt(items.FindIndex(i)));

    const CSize measured = MeasureItems(this, &m_font, m_items);
    m_itemHeight = measured.cy;
    // The list is as wide as the owner less 1 pixel, or as the widest text plus both side margins
    // if that is wider.
    const int width = std::max(static_cast<int>(measured.cx) + 2 * m_marginX, ownerRight - ownerLeft - 1);
    // Example: a text height of 16 gives rows of 20 pixels, so 5 items make a list 100 high.
    const int height = m_items.GetCount() * GetRowHeight();

    RECT desktop{};
    ::GetWindowRect(::GetDesktopWindow(), &desktop);
    const RECT owner = {ownerLeft, ownerTop, ownerRight, ownerBottom};
    const CRect place = PlaceList(owner, width, height, desktop);
    SetWindowPos(nullptr, place.left, place.top, place.Width(), place.Height(), SWP_NOZORDER | SWP_SHOWWINDOW);
    // The keys go to the list while it is open.
    SetFocus();
    Invalidate();
}

void CComboButton::Hide()
{
    // Read before hiding, because hiding can change which window is active.
    const bool wasActive = ::GetActiveWindow() == GetSafeHwnd();
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOZORDER | SWP_HIDEWINDOW);
    m_highlight = -1;
    // The dialog the list opened from gets the keys back.
    if (wasActive && m_parent && ::IsWindow(m_parent))
        ::SetActiveWindow(m_parent);
}

CString CComboButton::GetSelectedText() const
{
    const POSITION p = m_items.FindIndex(m_highlight);
    return p ? m_items.GetAt(p) : CString();
}

void CComboButton::SelectItem(int index)
{
    if (index >= 0 && index < m_items.GetCount())
        m_highlight = index;
    // Hide resets m_highlight to -1, so the choice is saved and restored for GetSelectedText.
    const int kept = m_highlight;
    Hide();
    m_highlight = kept;
    const CString text = GetSelectedText();
    if (text.IsEmpty())
        return;
    // Only a parent that is a permanent CExportDlg object receives the text; any other parent gets
    // nothing.
    if (CExportDlg* dialog = dynamic_cast<CExportDlg*>(CWnd::FromHandlePermanent(m_parent)))
        dialog->SetAllUnits(text);
}

int CComboButton::OnMouseActivate(CWnd*, UINT, UINT)
{
    // Clicking activates the pop-up, so it keeps the keyboard focus.
    return MA_ACTIVATE;
}

void CComboButton::OnMouseMove(UINT, CPoint point)
{
    const int rowHeight = GetRowHeight();
    if (rowHeight <= 0)
        return;
    // The row under the cursor; for example, y 45 with 20-pixel rows is row 2.
    const int index = point.y / rowHeight;
    if (index != m_highlight)
    {
        m_highlight = index;
        Invalidate();
    }
}

void CComboButton::OnLButtonUp(UINT, CPoint)
{
    SelectItem(-1);
}

void CComboButton::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    switch (key)
    {
    case VK_RETURN:
        SelectItem(-1);
        break;
    case VK_ESCAPE:
        Hide();
        break;
    case VK_UP:
        if (m_highlight > 0)
        {
            --m_highlight;
            Invalidate();
        }
        break;
    case VK_DOWN:
        // Moves down only while a row remains below; for example, with 5 items, 3 moves to 4, but
        // 4 stays.
        if (m_items.GetCount() - m_highlight >= 2)
        {
            ++m_highlight;
            Invalidate();
        }
        break;
    default:
        break;
    }
    CWnd::OnKeyDown(key, repeat, flags);
}

void CComboButton::OnKillFocus(CWnd* newWindow)
{
    // Losing focus closes the list without taking an item.
    CWnd::OnKillFocus(newWindow);
    Hide();
}

void CComboButton::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillRect(&client, &m_backgroundBrush);
    dc.SetBkColor(m_background);
    CFont* old = m_font.GetSafeHandle() ? dc.SelectObject(&m_font) : nullptr;
    const int rowHeight = GetRowHeight();
    int i = 0;
    // All rows are drawn first; the highlighted row is then repainted as white text on a highlight
    // band over them.
    for (POSITION p = m_items.GetHeadPosition(); p; ++i)
        dc.TextOut(m_marginX, m_marginY + i * rowHeight, m_items.GetNext(p));
    if (m_highlight >= 0 && m_highlight < m_items.GetCount())
    {
        const CRect band(0, m_highlight * rowHeight, client.Width(), (m_highlight + 1) * rowHeight);
        dc.FillRect(&band, &m_highlightBrush);
        dc.SetTextColor(RGB(255, 255, 255));
        dc.SetBkColor(m_highlightColor);
        dc.TextOut(m_marginX, m_marginY + m_highlight * rowHeight, GetSelectedText());
    }
    if (old)
        dc.SelectObject(old);
}
