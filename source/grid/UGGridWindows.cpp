/*
 * Gives the grid's child windows their shared behaviour: creation under one window class,
 * background painting, help and per-cell tooltips. F1 help, the help-mode hit test and tooltips
 * all map a point to a cell through the virtual CellUnderPoint. The base version reports no cell,
 * so only sections that override it name cells. The grid control supplies help topics, tip text
 * and background colours, and with no grid linked each handler answers nothing. The cell area
 * resolves points through the control's CellFromPoint.
 */
#include "UGGridWindows.h"

#include <commctrl.h>

#include "UGCtrl.h"

namespace
{
// Every section window is made of this class, so each receives double-click messages and has the
// arrow as its class cursor.
const char* ChildClass()
{
    return AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW));
}

const RECT kEmpty = {0, 0, 0, 0};

// The message by which a help mode asks a window for its topic at a point.
const UINT kHelpHitTest = 0x0366;
// The one tool of a section window: the whole window, its text on demand.
const UINT kCellTool = 1;
} // namespace

int CUGChildLink::OpenHelpTopic(int column, int row, int section) const
{
    if (!m_ctrl)
        return 0;
    // Casting through unsigned passes a topic as its 32-bit pattern; -1 becomes 0xFFFFFFFF instead
    // of being sign-extended to a 64-bit DWORD_PTR.
    const int topic = m_ctrl->OnHelpTopicRequest(column, row, section);
    if (topic)
        m_ctrl->WinHelp(static_cast<DWORD_PTR>(static_cast<unsigned>(topic)), HELP_CONTEXT);
    return topic;
}

BOOL CUGChildLink::HelpOnCurrentCell(const HELPINFO* info, int section) const
{
    if (!m_ctrl || !info || info->iContextType != HELPINFO_WINDOW)
        return FALSE;
    // Answers TRUE even when the topic is 0 and nothing opens, because the request counts as
    // handled.
    OpenHelpTopic(m_ctrl->GetCurrentColumn(), m_ctrl->GetCurrentRow(), section);
    return TRUE;
}

LRESULT CUGChildLink::TopicOfCurrentCell(int section) const
{
    // Gives the current cell's topic without opening help, or 0 when no grid is linked.
    return m_ctrl ? m_ctrl->OnHelpTopicRequest(m_ctrl->GetCurrentColumn(), m_ctrl->GetCurrentRow(), section) : 0;
}

BEGIN_MESSAGE_MAP(CUGSectionWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_HELPINFO()
    ON_MESSAGE(kHelpHitTest, &CUGSectionWnd::OnHelpHitTest)
    ON_NOTIFY_EX(TTN_NEEDTEXTA, kCellTool, &CUGSectionWnd::OnToolTipNeedText)
END_MESSAGE_MAP()

BOOL CUGSectionWnd::CreateChild(CWnd* parent, UINT id)
{
    return CWnd::Create(ChildClass(), "", WS_CHILD | WS_VISIBLE | m_style, kEmpty, parent, id);
}

HCURSOR CUGSectionWnd::CursorOr(HCURSOR cursor, const char* fallback)
{
    return cursor ? cursor : ::LoadCursor(nullptr, fallback);
}

HCURSOR CUGSectionWnd::SizingCursor(bool ready, bool rows) const
{
    if (ready && rows)
        return CursorOr(m_GI->m_NSResizeCursor, IDC_SIZENS);
    if (ready)
        return CursorOr(m_GI->m_WEResizeCursor, IDC_SIZEWE);
    return CursorOr(m_GI ? m_GI->m_arrowCursor : nullptr, IDC_ARROW);
}

CUGCellType* CUGSectionWnd::CellTypeOf(CUGCell* cell) const
{
    CUGCellType* type = m_ctrl->GetCellTypeAt(cell->GetCellTypeIndex());
    return type ? type : m_ctrl->GetCellTypeAt(0);
}

void CUGSectionWnd::FocusCells() const
{
    CUGGrid* cells = m_ctrl->m_CUGGrid;
    if (cells && cells->m_hWnd && ::GetFocus() != cells->m_hWnd)
        ::SetFocus(cells->m_hWnd);
}

int CUGSectionWnd::OnCreate(LPCREATESTRUCT)
{
    // Default runs first so the window exists before tooltips are enabled; -1 cancels the
    // creation.
    if (Default() == -1)
        return -1;
    // Hints are read only once, at creation, so changing the sheet's setting later does not affect
    // this window.
    if (m_GI && m_GI->m_enableHints)
        EnableToolTips(TRUE);
    return 0;
}

// A section that shows no cells keeps this answer, so help and tooltips find nothing in it.
int CUGSectionWnd::CellUnderPoint(POINT, int* column, int* row)
{
    *column = -1;
    *row = -1;
    return 1;
}

BOOL CUGSectionWnd::OnHelpInfo(HELPINFO* info)
{
    if (!info || info->iContextType != HELPINFO_WINDOW || !m_ctrl)
        return FALSE;
    int column = -1;
    int row = -1;
    bool onCell;
    // The high bit is set while F1 is held, which tells a key press apart from a help-mode click
    // at the pointer.
    if (m_section == GRIDAREA_CELLS && (::GetKeyState(VK_F1) & 0x8000))
    {
        // F1 asks about the current cell, wherever the pointer is.
        column = m_ctrl->GetCurrentColumn();
        row = m_ctrl->GetCurrentRow();
        onCell = true;
    }
    else
    {
        POINT point = info->MousePos;
        ScreenToClient(&point);
        onCell = CellUnderPoint(point, &column, &row) == 0;
    }
    const int topic = onCell ? OpenHelpTopic(column, row, m_section) : 0;
    // The headings and the corner answer for the request either way.
    return m_section == GRIDAREA_CELLS ? (topic ? TRUE : FALSE) : TRUE;
}

LRESULT CUGSectionWnd::OnHelpHitTest(WPARAM, LPARAM lParam)
{
    if (!m_ctrl)
        return 0;
    // The point is cast through short to keep negative coordinates; 0xFFF6 becomes -10.
    const POINT point = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    int column = -1;
    int row = -1;
    if (CellUnderPoint(point, &column, &row) != 0)
        return 0;
    return m_ctrl->OnHelpTopicRequest(column, row, m_section);
}

INT_PTR CUGSectionWnd::OnToolHitTest(CPoint point, tagTOOLINFOA* info) const
{
    int column = -1;
    int row = -1;
    // CellUnderPoint is not const, but this override must be.
    if (!m_ctrl || const_cast<CUGSectionWnd*>(this)->CellUnderPoint(point, &column, &row) != 0)
    {
        m_tipCellKnown = false;
        return -1;
    }
    // For example, moving from cell (2,5) to (3,5) records (3,5) and answers no tool. The next hit
    // test at (3,5) answers tool 1, so the tip appears after the initial delay.
    if (!m_tipCellKnown || column != m_tipColumn || row != m_tipRow)
    {
        // Onto another cell: its tip comes once the pointer rests there.
        m_tipColumn = column;
        m_tipRow = row;
        m_tipCellKnown = true;
        CancelToolTips();
        return -1;
    }
    if (info)
    {
        // uFlags 0 makes uId a plain ID. The client rectangle makes the whole window one tool, and
        // the callback text triggers TTN_NEEDTEXTA.
        info->uFlags = 0;
        info->hwnd = m_hWnd;
        info->uId = kCellTool;
        GetClientRect(&info->rect);
        info->lpszText = LPSTR_TEXTCALLBACKA;
    }
    return kCellTool;
}

BOOL CUGSectionWnd::OnToolTipNeedText(UINT, NMHDR* hdr, LRESULT* result)
{
    *result = 0;
    if (!m_ctrl || !hdr)
        return FALSE;
    // The tip's text lives here until the next tip asks for its own.
    static CString text;
    NMTTDISPINFOA* info = reinterpret_cast<NMTTDISPINFOA*>(hdr);
    POINT point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    int column = -1;
    int row = -1;
    if (CellUnderPoint(point, &column, &row) != 0)
        return TRUE;
    CString tip;
    // Only an answer of 1 supplies text; any other answer leaves the tip without text.
    if (m_ctrl->OnToolTipText(column, row, m_section, &tip) != 1)
        return TRUE;
    text = tip;
    ::SendMessageA(hdr->hwndFrom, TTM_SETMAXTIPWIDTH, 0, 0x7FFF);
    ::SendMessageA(hdr->hwndFrom, TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(0x7FFF, 0));
    ::SendMessageA(hdr->hwndFrom, TTM_SETDELAYTIME, TTDT_INITIAL, MAKELPARAM(200, 0));
    ::SendMessageA(hdr->hwndFrom, TTM_SETDELAYTIME, TTDT_RESHOW, MAKELPARAM(200, 0));
    info->lpszText = const_cast<char*>(static_cast<const char*>(text));
    return TRUE;
}

void CUGSectionWnd::OnPaint()
{
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    // With no grid, cells use the window colour and the other sections use the button face colour.
    const COLORREF colour = m_ctrl ? m_ctrl->OnDefaultBackColor(m_section)
                                   : ::GetSysColor(m_section == GRIDAREA_CELLS ? COLOR_WINDOW : COLOR_BTNFACE);
    dc.FillSolidRect(&client, colour);
}

BEGIN_MESSAGE_MAP(CUGGrid, CUGSectionWnd)
    ON_WM_GETDLGCODE()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSEWHEEL()
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_WM_CHAR()
    ON_WM_CAPTURECHANGED()
    ON_WM_SETCURSOR()
    ON_WM_MOUSEACTIVATE()
    ON_WM_VSCROLL()
    ON_WM_HSCROLL()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_MESSAGE(WM_THEMECHANGED, &CUGGrid::OnThemeChanged)
END_MESSAGE_MAP()

CUGGrid::CUGGrid() : CUGSectionWnd(GRIDAREA_CELLS)
{
}

int CUGGrid::CellUnderPoint(POINT point, int* column, int* row)
{
    *column = -1;
    *row = -1;
    // Answers 0 only when a grid is linked and CellFromPoint finds a cell; otherwise the column
    // and row stay -1.
    return m_ctrl && m_ctrl->CellFromPoint(point.x, point.y, column, row) == 0 ? 0 : 1;
}
