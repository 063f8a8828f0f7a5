/*
 * Keeps up to UG_MAX_TABS sheet tabs in parallel arrays indexed by position, each with a label, a
 * measured pixel width, a caller-chosen id and four colours. It draws them as a row of overlapping
 * trapezoids, shifted by m_scrollPos, to the right of a small horizontal scroll bar. Every change
 * to widths or to the tab count goes through MeasureLabel and ComputeMaxScroll, so the scroll
 * limit follows the tabs. A mouse press picks tabs by the same left-to-right walk the painter uses
 * and reports the choice through OnSheetTabChanged, while a press on the right-edge grip drags the
 * bar's width through ResizeBar. The CUGCtrl tab methods at the end forward to this window.
 */
#include "UGTab.h"

#include <algorithm>

#include "UGCtrl.h"

namespace
{
// Passed to Create so the window starts with no size; OnSize fits the scroll bar once the window
// is moved to a real height.
const RECT kEmpty = {0, 0, 0, 0};
const UINT kHelpHitTest = 0x0366;
// Pixels of the right edge where a press starts sizing the bar.
const int kGripWidth = 7;
// Button codes handed to OnSheetTabChanged as its last argument; CUGCtrl::SetCurrentTab passes 0
// for a change made by the program.
const int kLeftButton = -1;
const int kRightButton = 1;
} // namespace

BEGIN_MESSAGE_MAP(CUGTab, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_HSCROLL()
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_SETCURSOR()
    ON_WM_LBUTTONUP()
    ON_WM_HELPINFO()
    ON_MESSAGE(kHelpHitTest, &CUGTab::OnHelpHitTest)
END_MESSAGE_MAP()

CUGTab::CUGTab()
{
    // Default font, 14 units high at weight 500. SetTabFont may point m_font elsewhere, but it
    // stores only the pointer, so that font must outlive its use here.
    m_defFont.CreateFont(14, 0, 0, 0, 500, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    m_font = &m_defFont;
    // The scroll bar at the left is as wide as two horizontal scroll-bar arrow buttons, and the
    // tabs start drawing right of it.
    m_scrollWidth = 2 * ::GetSystemMetrics(SM_CXHSCROLL);
}

CUGTab::~CUGTab()
{
    // The scroll bar is a child window made in OnCreate; it is destroyed only if that creation
    // happened.
    if (m_scroll.GetSafeHwnd())
        m_scroll.DestroyWindow();
}

BOOL CUGTab::CreateChild(CWnd* parent, UINT id)
{
    // CS_DBLCLKS lets the window receive double-click messages.
    const char* cls = AfxRegisterWndClass(CS_DBLCLKS);
    return CWnd::Create(cls, "", WS_CHILD | WS_VISIBLE, kEmpty, parent, id);
}

BOOL CUGTab::PreCreateWindow(CREATESTRUCTA& cs)
{
    // Keeps the bar's own painting from drawing over the child scroll bar.
    cs.style |= WS_CLIPCHILDREN;
    return CWnd::PreCreateWindow(cs);
}

// ------------------------------------------------------------------ tabs --

int CUGTab::MeasureLabel(const CString& label) const
{
    // Measures with a memory DC compatible with the screen, so widths can be taken before this
    // window exists.
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, m_font->m_hObject);
    SIZE size = {};
    ::GetTextExtentPoint32A(dc, label.GetString(), label.GetLength(), &size);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    // The 10 extra pixels match OnPaint, which draws the text 10 pixels in from the tab's slanted
    // left side.
    return static_cast<int>(size.cx) + 10;
}

int CUGTab::ClientWidth() const
{
    // Without a window the width is 0, so ComputeMaxScroll then treats the whole tab row as
    // overflow.
    if (!m_hWnd)
        return 0;
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    return client.right;
}

// The limit is how far the tabs plus the scroll bar overrun the client width, plus 20 spare
// pixels, or 0 when they fit. For widths 60, 80 and 100, a 34-pixel scroll bar and a 200-pixel
// client, the excess is 34 + 240 - 200 = 74 and the limit 94. With no tabs the old limit is kept.
void CUGTab::ComputeMaxScroll()
{
    if (m_tabCount < 1)
        return;
    int total = 0;
    for (int i = 0; i < m_tabCount; ++i)
        total += m_tabWidth[i];
    const int excess = m_scrollWidth + total - ClientWidth();
    m_maxScrollPos = excess > 0 ? excess + 20 : 0;
}

// Copies every per-tab entry of one slot to another; insert and remove shift slots one at a time,
// in the order that never overwrites a slot not yet copied.
void CUGTab::MoveTab(int to, int from)
{
    m_tabLabel[to] = m_tabLabel[from];
    m_tabWidth[to] = m_tabWidth[from];
    m_tabId[to] = m_tabId[from];
    m_tabTextColor[to] = m_tabTextColor[from];
    m_tabBackColor[to] = m_tabBackColor[from];
    m_tabHTextColor[to] = m_tabHTextColor[from];
    m_tabHBackColor[to] = m_tabHBackColor[from];
}

int CUGTab::AddTab(const char* label, long id)
{
    // Returns 0 on success and 1 when all UG_MAX_TABS slots are taken; a null label becomes empty.
    if (m_tabCount >= UG_MAX_TABS)
        return 1;
    const int i = m_tabCount;
    m_tabLabel[i] = label ? label : "";
    m_tabWidth[i] = MeasureLabel(m_tabLabel[i]);
    m_tabId[i] = id;
    m_tabTextColor[i] = ::GetSysColor(COLOR_WINDOWTEXT);
    m_tabBackColor[i] = ::GetSysColor(COLOR_BTNFACE);
    // The current-tab colours start as black text on the window colour, so the current tab stands
    // apart from the button-face ones.
    m_tabHTextColor[i] = RGB(0, 0, 0);
    m_tabHBackColor[i] = ::GetSysColor(COLOR_WINDOW);
    ++m_tabCount;
    ComputeMaxScroll();
    return 0;
}

int CUGTab::InsertTab(int position, const char* label, long id)
{
    // position may equal m_tabCount, which appends through AddTab without the immediate repaint
    // done below.
    if (position < 0 || position > m_tabCount || m_tabCount >= UG_MAX_TABS)
        return 1;
    if (position == m_tabCount)
        return AddTab(label, id);
    // Shifts from the end downward so each slot is copied before it is overwritten; the count
    // check above guarantees that slot m_tabCount exists.
    for (int i = m_tabCount; i > position; --i)
        MoveTab(i, i - 1);
    // Keeps m_currentTab naming the same tab after that tab moved one slot right.
    if (m_currentTab >= position)
        ++m_currentTab;
    m_tabLabel[position] = label ? label : "";
    m_tabWidth[position] = MeasureLabel(m_tabLabel[position]);
    m_tabId[position] = id;
    m_tabTextColor[position] = ::GetSysColor(COLOR_WINDOWTEXT);
    m_tabBackColor[position] = ::GetSysColor(COLOR_BTNFACE);
    m_tabHTextColor[position] = RGB(0, 0, 0);
    m_tabHBackColor[position] = RGB(255, 255, 255);
    ++m_tabCount;
    ComputeMaxScroll();
    Refresh();
    return 0;
}

// Shifts the later tabs left over the removed slot and keeps m_currentTab on the same tab when it
// sat after the removed one. Only the label of the freed last slot is cleared; its other entries
// are overwritten by the next add.
void CUGTab::RemoveAt(int index)
{
    const bool wasCurrent = index == m_currentTab;
    for (int i = index; i < m_tabCount - 1; ++i)
        MoveTab(i, i + 1);
    --m_tabCount;
    m_tabLabel[m_tabCount].Empty();
    // The program removed the tab: the first one becomes current without a
    // notification, as a choice by the program never sends one.
    if (wasCurrent)
    {
        if (m_tabCount > 0)
            SetCurrentTab(m_tabId[0]);
    }
    else if (index < m_currentTab)
    {
        --m_currentTab;
    }
    ComputeMaxScroll();
    if (m_hWnd)
        Invalidate();
}

int CUGTab::DeleteTab(long id)
{
    // With duplicate ids, the first tab carrying the id is removed.
    const int index = GetTabIndex(id);
    if (index < 0)
        return 1;
    RemoveAt(index);
    return 0;
}

int CUGTab::DeleteTabAt(int index)
{
    if (index < 0 || index >= m_tabCount)
        return 1;
    RemoveAt(index);
    return 0;
}

int CUGTab::SetCurrentTab(long id)
{
    const int index = GetTabIndex(id);
    if (index < 0)
        return 1;
    return SetCurrentTabAt(index);
}

// Makes index current and scrolls so the tab shows with room to spare. left is the tab's offset
// from the first tab, less 5 and at least 0. If it lies left of the view, the view starts there;
// otherwise the view must show room (twice the tab's width plus 10) from left on. For widths 60,
// 80 and 100 in a 200-pixel bar, choosing index 2 gives left 135 and room 210, so from offset 0
// the view first moves to 135 + 210 - 200 = 145.
int CUGTab::SetCurrentTabAt(int index)
{
    if (index < 0 || index >= m_tabCount)
        return 1;
    int left = -5;
    for (int i = 0; i < index; ++i)
        left += m_tabWidth[i];
    left = std::max(0, left);
    m_currentTab = index;
    if (left < m_scrollPos)
    {
        m_scrollPos = left;
    }
    else
    {
        // The bar's width as grid info holds it when attached; otherwise the window's own client
        // width.
        const int barWidth = m_GI ? m_GI->m_tabWidth : ClientWidth();
        const int room = 2 * m_tabWidth[index] + 10;
        if (left > barWidth - room + m_scrollPos)
            m_scrollPos = left + room - barWidth;
    }
    // The offset is then capped at m_maxScrollPos whenever the tab's left offset exceeds that
    // limit.
    if (left > m_maxScrollPos)
        m_scrollPos = m_maxScrollPos;
    if (m_hWnd)
        Invalidate();
    return 0;
}

long CUGTab::GetTabId(int index) const
{
    // -1 for an index out of range.
    return index >= 0 && index < m_tabCount ? m_tabId[index] : -1;
}

// Linear search from the first slot, so with duplicate ids the first match wins; -1 when the id is
// absent.
int CUGTab::GetTabIndex(long id) const
{
    for (int i = 0; i < m_tabCount; ++i)
        if (m_tabId[i] == id)
            return i;
    return -1;
}

int CUGTab::SetTabLabel(long id, const char* label)
{
    const int index = GetTabIndex(id);
    if (index < 0)
        return 1;
    SetTabLabelAt(index, label);
    return 0;
}

int CUGTab::GetTabLabel(long id, CString* label) const
{
    const int index = GetTabIndex(id);
    if (index < 0 || !label)
        return 1;
    *label = m_tabLabel[index];
    return 0;
}

// Unlike the id-based setters, returns 1 on success and 0 for an index out of range; the label is
// re-measured and the bar repainted.
int CUGTab::SetTabLabelAt(int index, const char* label)
{
    if (index < 0 || index >= m_tabCount)
        return 0;
    m_tabLabel[index] = label ? label : "";
    m_tabWidth[index] = MeasureLabel(m_tabLabel[index]);
    ComputeMaxScroll();
    Refresh();
    return 1;
}

int CUGTab::GetTabLabelAt(int index, CString* label) const
{
    if (index < 0 || index >= m_tabCount || !label)
        return 0;
    *label = m_tabLabel[index];
    return 1;
}

CString CUGTab::TabLabelAt(int index) const
{
    if (index < 0 || index >= m_tabCount)
        return CString();
    return m_tabLabel[index];
}

// Takes one of the four colour arrays by reference so each colour setter shares one lookup; no
// repaint is requested, so the change shows at the next paint.
int CUGTab::SetColourOf(COLORREF (&colours)[UG_MAX_TABS], long id, COLORREF colour)
{
    const int index = GetTabIndex(id);
    if (index < 0)
        return 1;
    colours[index] = colour;
    return 0;
}

int CUGTab::SetTabTextColor(long id, COLORREF colour)
{
    return SetColourOf(m_tabTextColor, id, colour);
}

int CUGTab::SetTabBackColor(long id, COLORREF colour)
{
    return SetColourOf(m_tabBackColor, id, colour);
}

int CUGTab::SetCurrentTabTextColor(long id, COLORREF colour)
{
    return SetColourOf(m_tabHTextColor, id, colour);
}

int CUGTab::SetCurrentTabBackColor(long id, COLORREF colour)
{
    return SetColourOf(m_tabHBackColor, id, colour);
}

// A null font is ignored; otherwise every tab is re-measured with the new font, the scroll limit
// recomputed and the bar repainted.
int CUGTab::SetTabFont(CFont* font)
{
    if (!font)
        return 0;
    m_font = font;
    for (int i = 0; i < m_tabCount; ++i)
        m_tabWidth[i] = MeasureLabel(m_tabLabel[i]);
    ComputeMaxScroll();
    Refresh();
    return 0;
}

void CUGTab::ResizeBar(int width)
{
    if (!m_ctrl || !m_GI)
        return;
    // The new width has a floor of 40 pixels, and m_tabSizing is raised only for the duration of
    // the layout pass.
    m_GI->m_tabWidth = std::max(40, width);
    m_ctrl->m_tabSizing = 1;
    m_ctrl->LayoutChildWindows();
    m_ctrl->m_tabSizing = 0;
}

void CUGTab::Refresh()
{
    if (!m_hWnd)
        return;
    Invalidate();
    // UpdateWindow makes the repaint happen before Refresh returns, rather than at the next idle
    // paint.
    UpdateWindow();
}

// -------------------------------------------------------------- messages --

int CUGTab::OnCreate(LPCREATESTRUCT)
{
    // Lets the default handler create the window first; -1 aborts creation before the scroll bar
    // is made.
    if (Default() == -1)
        return -1;
    RECT client;
    GetClientRect(&client);
    const RECT r = {0, 0, m_scrollWidth, client.bottom};
    m_scroll.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, r, this, UG_TAB_SCROLL_ID);
    return 0;
}

void CUGTab::OnSize(UINT, int, int cy)
{
    Default();
    if (m_scroll.GetSafeHwnd())
        m_scroll.MoveWindow(0, 1, m_scrollWidth, std::max(0, cy - 1));
    // A new client width changes how far the tabs overrun.
    ComputeMaxScroll();
}

void CUGTab::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    // With painting switched off in grid info, the paint is still begun and ended, so Windows
    // counts the area as validated and stops asking for it.
    if (m_GI && !m_GI->m_paintMode)
    {
        ::EndPaint(m_hWnd, &ps);
        return;
    }
    RECT client;
    GetClientRect(&client);
    HGDIOBJ oldFont = ::SelectObject(dc, m_font->m_hObject);
    ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
    const int top = 0;
    const int bottom = client.bottom - 1;
    HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
    HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(WHITE_BRUSH));
    ::SetBkMode(dc, TRANSPARENT);

    auto drawTab = [&](int i, int left, bool current) {
        const int right = left + m_tabWidth[i];
        // A brush is made per tab and deleted only after the white stock brush is selected back,
        // so a selected object is never deleted.
        HBRUSH brush = ::CreateSolidBrush(current ? m_tabHBackColor[i] : m_tabBackColor[i]);
        ::SelectObject(dc, brush);
        ::SetTextColor(dc, current ? m_tabHTextColor[i] : m_tabTextColor[i]);
        // The trapezoid is wider at the top: the top runs from left to right + 9 and the bottom
        // from left + 7 to right + 2, so neighbouring tabs overlap near the top.
        const POINT shape[4] = {{left, top}, {left + 7, bottom}, {right + 2, bottom}, {right + 9, top}};
        ::Polygon(dc, shape, 4);
        ::SelectObject(dc, ::GetStockObject(WHITE_BRUSH));
        ::DeleteObject(brush);
        if (current)
        {
            // Open towards the cells above.
            HPEN pen = ::CreatePen(PS_SOLID, 1, m_tabHBackColor[i]);
            ::SelectObject(dc, pen);
            ::MoveToEx(dc, left + 1, top, nullptr);
            ::LineTo(dc, right + 9, top);
            ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
            ::DeleteObject(pen);
        }
        ::ExtTextOutA(dc, left + 10, top + 1, 0, nullptr, m_tabLabel[i].GetString(),
                      static_cast<UINT>(m_tabLabel[i].GetLength()), nullptr);
    };

    // Tabs are laid out from the scroll bar's right edge less the scroll offset; the current one
    // is skipped here and drawn last, so its overlap covers its neighbours.
    int x = m_scrollWidth - m_scrollPos;
    int currentLeft = x;
    for (int i = 0; i < m_tabCount; ++i)
    {
        if (i == m_currentTab)
            currentLeft = x;
        else
            drawTab(i, x, false);
        x += m_tabWidth[i];
    }
    // Guards an m_currentTab out of range, as after all tabs are removed.
    if (m_currentTab >= 0 && m_currentTab < m_tabCount)
        drawTab(m_currentTab, currentLeft, true);

    // Six one-pixel columns at the right edge, from the outermost inwards, form the sizing grip
    // that OnMouseMove detects within kGripWidth pixels.
    const COLORREF grip[6] = {
        RGB(0, 0, 0),       ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_BTNFACE),
        RGB(255, 255, 255), ::GetSysColor(COLOR_BTNFACE)};
    for (int i = 0; i < 6; ++i)
    {
        HPEN pen = ::CreatePen(PS_SOLID, 1, grip[i]);
        ::SelectObject(dc, pen);
        ::MoveToEx(dc, client.right - 1 - i, 0, nullptr);
        ::LineTo(dc, client.right - 1 - i, client.bottom);
        ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
        ::DeleteObject(pen);
    }
    if (m_scroll.GetSafeHwnd())
    {
        m_scroll.Invalidate();
        m_scroll.UpdateWindow();
    }
    ::MoveToEx(dc, 0, 0, nullptr);
    ::LineTo(dc, m_scrollWidth + 1, 0);

    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
    ::SelectObject(dc, oldFont);
    ::EndPaint(m_hWnd, &ps);
}

// Each arrow click moves the view 5 pixels; the right arrow acts only while the offset is more
// than 5 below the limit, so the offset never passes m_maxScrollPos. Default runs for every code.
void CUGTab::OnHScroll(UINT code, UINT, CScrollBar*)
{
    if (code == SB_LINELEFT && m_scrollPos > 0)
    {
        m_scrollPos -= 5;
        Refresh();
    }
    else if (code == SB_LINERIGHT && m_scrollPos < m_maxScrollPos - 5)
    {
        m_scrollPos += 5;
        Refresh();
    }
    Default();
}

// Tab i owns x from its left edge to two pixels past its right edge, so where two tabs overlap the
// earlier one wins; -1 when x hits no tab.
int CUGTab::TabAt(int x) const
{
    int left = m_scrollWidth - m_scrollPos;
    for (int i = 0; i < m_tabCount; ++i)
    {
        const int right = left + m_tabWidth[i];
        if (x >= left && x <= right + 2)
            return i;
        left = right;
    }
    return -1;
}

void CUGTab::Press(int x, int button)
{
    // While the grip is armed, a press starts a resize with mouse capture instead of choosing a
    // tab.
    if (m_resizeReady)
    {
        SetCapture();
        m_resizeInProgress = 1;
        return;
    }
    // Positions as they were before the press; a press in the pixels two
    // neighbours share chooses both in turn.
    int lefts[UG_MAX_TABS];
    int left = m_scrollWidth - m_scrollPos;
    for (int i = 0; i < m_tabCount; ++i)
    {
        lefts[i] = left;
        left += m_tabWidth[i];
    }
    const int width = ClientWidth();
    for (int i = 0; i < m_tabCount; ++i)
    {
        const int l = lefts[i];
        const int r = l + m_tabWidth[i];
        if (x < l || x > r + 2)
            continue;
        const int old = m_currentTab;
        m_currentTab = i;
        // When the chosen tab's left edge less 5 sits under the scroll bar, the view scrolls back
        // to clear it: with a 34-pixel bar, offset 50 and l = 20, the offset becomes max(0, 50 +
        // 20 - 5 - 34) = 31.
        if (l - 5 < m_scrollWidth)
            m_scrollPos = std::max(0, m_scrollPos + l - 5 - m_scrollWidth);
        // When the right edge plus 19 passes the client width, the view scrolls right by the
        // overrun, capped at m_maxScrollPos.
        if (r + 19 > width)
            m_scrollPos = std::min(m_maxScrollPos, m_scrollPos + r + 19 - width);
        Invalidate();
        // The grid hears of each choice made by the mouse, with the tab's id, the new and old
        // index and the button.
        if (m_ctrl)
            m_ctrl->OnSheetTabChanged(static_cast<int>(m_tabId[i]), i, old, button);
    }
}

void CUGTab::OnLButtonDown(UINT, CPoint point)
{
    Press(point.x, kLeftButton);
    Default();
}

void CUGTab::OnRButtonDown(UINT, CPoint point)
{
    // With popup menus enabled, a right press only opens the menu for the tab index under it (-1
    // over no tab) and leaves the current tab unchanged.
    if (m_GI && m_GI->m_enablePopupMenu)
    {
        POINT screen = point;
        ClientToScreen(&screen);
        if (m_ctrl)
            m_ctrl->ShowPopupMenu(TabAt(point.x), 0, &screen, GRIDAREA_TABS);
        return;
    }
    Press(point.x, kRightButton);
}

void CUGTab::OnMouseMove(UINT, CPoint point)
{
    if (m_resizeInProgress)
    {
        // While resizing, the cursor's x in this window becomes the new bar width.
        ResizeBar(point.x);
        return;
    }
    // Arms the grip when the cursor is within kGripWidth pixels of the right edge; Press and
    // OnSetCursor read the flag.
    m_resizeReady = point.x > ClientWidth() - kGripWidth ? 1 : 0;
}

BOOL CUGTab::OnSetCursor(CWnd*, UINT, UINT)
{
    // The resize cursor comes from grid info, so without grid info the arrow shows even over the
    // grip.
    HCURSOR cursor = m_resizeReady && m_GI ? m_GI->m_WEResizeCursor : ::LoadCursor(nullptr, IDC_ARROW);
    ::SetCursor(cursor);
    return TRUE;
}

void CUGTab::OnLButtonUp(UINT, CPoint)
{
    ::ReleaseCapture();
    // Ends a resize; capture is released even when none was in progress.
    m_resizeInProgress = 0;
}

BOOL CUGTab::OnHelpInfo(HELPINFO* info)
{
    return HelpOnCurrentCell(info, GRIDAREA_TABS);
}

LRESULT CUGTab::OnHelpHitTest(WPARAM, LPARAM)
{
    return TopicOfCurrentCell(GRIDAREA_TABS);
}

// ------------------------------------------------ the grid's forwarders --

int CUGCtrl::AddTab(const char* label, long id)
{
    return m_CUGTab->AddTab(label, id);
}

int CUGCtrl::InsertTab(int position, const char* label, long id)
{
    return m_CUGTab->InsertTab(position, label, id);
}

int CUGCtrl::RemoveTab(long id)
{
    return m_CUGTab->DeleteTab(id);
}

int CUGCtrl::SetTabBackColor(long id, COLORREF colour)
{
    return m_CUGTab->SetTabBackColor(id, colour);
}

int CUGCtrl::SetTabTextColor(long id, COLORREF colour)
{
    return m_CUGTab->SetTabTextColor(id, colour);
}

int CUGCtrl::SetTabWidth(int width)
{
    // Unlike ResizeBar, stores the width with no minimum and no new layout.
    m_GI->m_tabWidth = width;
    return 0;
}

int CUGCtrl::SetCurrentTab(long id)
{
    // Reads the old index first so the notification can carry both; a change made by the program
    // is reported with button 0, unlike RemoveAt's silent switch.
    const int old = m_CUGTab->GetCurrentTab();
    if (m_CUGTab->SetCurrentTab(id))
        return 1;
    OnSheetTabChanged(static_cast<int>(id), m_CUGTab->GetCurrentTab(), old, 0);
    return 0;
}

int CUGCtrl::GetCurrentTab()
{
    return m_CUGTab->GetCurrentTab();
}
