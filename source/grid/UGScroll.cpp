/*
 * Keeps the grid's vertical and horizontal scroll bar windows in step with the sheet's state and
 * turns their messages into grid scrolling. Update compares the row or column count and the locked
 * count with the values it saw last. It resets the bar's range only when one of these changed,
 * then moves the thumb when the top row or left column changed. VScroll and HScroll give the cell
 * area the focus, mark the move as coming from a scroll bar and map each code to a grid scroll
 * call, showing a hint while the thumb is dragged if hints are on.
 */
#include "UGScroll.h"

#include <algorithm>

#include "UGCtrl.h"

namespace
{
const RECT kEmpty = {0, 0, 0, 0};
// Taller sheets than this map onto a bar of this many positions.
const int kScaledRows = 1000;
const int kMoveFromScrollBar = 4;
const UINT kHelpHitTest = 0x0366;

// Scroll messages come from the bar: the cell area takes the focus, and the
// move that follows is marked as coming from a scroll bar.
void PrepareMove(CUGCtrl* grid, CUGGridInfo* sheet)
{
    // Focus is moved only when the cell area window exists and does not already hold it.
    if (grid->m_CUGGrid && grid->m_CUGGrid->GetSafeHwnd() && ::GetFocus() != grid->m_CUGGrid->GetSafeHwnd())
        grid->m_CUGGrid->SetFocus();
    sheet->m_moveType = kMoveFromScrollBar;
}

// The point in the grid's client coordinates where the pointer is.
POINT CursorInGrid(CUGCtrl* grid)
{
    POINT p = {};
    ::GetCursorPos(&p);
    ::ScreenToClient(grid->GetSafeHwnd(), &p);
    return p;
}

RECT RectInGrid(CWnd* wnd, CUGCtrl* grid)
{
    RECT r = {};
    wnd->GetWindowRect(&r);
    ::MapWindowPoints(nullptr, grid->GetSafeHwnd(), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

void OpenMenu(CUGCtrl* grid, CUGGridInfo* sheet, CWnd* bar, CPoint point, int section)
{
    // Nothing opens unless the sheet has popup menus on; the bar's client point is passed to the
    // grid in screen coordinates.
    if (!grid || !sheet || !sheet->m_enablePopupMenu)
        return;
    POINT screen = point;
    bar->ClientToScreen(&screen);
    grid->ShowPopupMenu(0, 0, &screen, section);
}
} // namespace

// -------------------------------------------------------------- vertical --

BEGIN_MESSAGE_MAP(CUGVScroll, CScrollBar)
    ON_WM_RBUTTONDOWN()
    ON_WM_HELPINFO()
    ON_MESSAGE(kHelpHitTest, &CUGVScroll::OnHelpHitTest)
END_MESSAGE_MAP()

BOOL CUGVScroll::CreateChild(CWnd* parent, UINT id)
{
    if (!CScrollBar::Create(WS_CHILD | WS_VISIBLE | SBS_VERT, kEmpty, parent, id))
        return FALSE;
    // Tooltips are switched on at creation only if scroll hints are already on; EnableVScrollTips
    // changes them later.
    if (m_GI && m_GI->m_enableVScrollHints)
        EnableToolTips(TRUE);
    return TRUE;
}

void CUGVScroll::Update()
{
    CUGGridInfo* gi = m_GI;
    if (!m_ctrl || !gi || !m_hWnd || !gi->m_paintMode)
        return;

    bool rangeSet = false;
    // The range is rebuilt only when rows, scroll mode or locked rows changed since the last
    // Update; rangeSet then forces the thumb to be placed too.
    if (gi->m_numberRows != m_lastNumberRows || gi->m_vScrollMode != m_lastScrollMode ||
        gi->m_numLockRows != m_lastNumLockRow)
    {
        m_lastNumberRows = gi->m_numberRows;
        m_lastScrollMode = gi->m_vScrollMode;
        m_lastNumLockRow = gi->m_numLockRows;
        rangeSet = true;

        SCROLLINFO si = {};
        si.cbSize = sizeof(si);
        // Above kScaledRows rows the bar has kScaledRows positions: m_multiRange turns a row into
        // a position and m_multiPos turns a position into a row. With 5000 rows these are 0.2 and
        // 5, so top row 2500 shows at 500 and a drag to 500 asks for row 2500.
        if (gi->m_numberRows > kScaledRows)
        {
            m_multiRange = static_cast<double>(kScaledRows) / gi->m_numberRows;
            m_multiPos = static_cast<double>(gi->m_numberRows) / kScaledRows;
            // Scroll mode 2 keeps a three-position bar with no scaling.
            if (gi->m_vScrollMode == 2)
            {
                // The page goes too: one left from before would cover the
                // three positions and keep the thumb off the middle.
                si.fMask = SIF_PAGE | SIF_RANGE;
                si.nPage = 0;
                si.nMin = 0;
                si.nMax = 2;
                m_multiRange = 1.0;
                m_multiPos = 1.0;
            }
            else
            {
                si.fMask = SIF_PAGE | SIF_RANGE;
                si.nPage = 1;
                si.nMin = 0;
                si.nMax = kScaledRows;
            }
            SetScrollInfo(&si, FALSE);
        }
        else
        {
            if (gi->m_vScrollMode == 2)
            {
                si.fMask = SIF_PAGE | SIF_RANGE | SIF_POS;
                si.nPage = 0;
                si.nMin = 0;
                si.nMax = 2;
                si.nPos = 1;
            }
            else
            {
                // The page is the number of default-height rows that fit the grid area. Example:
                // 400 pixels with rows 20 high gives a page of 20; with 100 rows and 2 locked, the
                // range is 2 to 119.
                const int rowHeight = std::max(1, gi->m_defRowHeight);
                const int page = std::max(0, gi->m_gridHeight / rowHeight);
                si.fMask = SIF_PAGE | SIF_RANGE;
                si.nPage = static_cast<UINT>(page);
                si.nMin = gi->m_numLockRows;
                // An empty sheet gives no reversed range.
                si.nMax = std::max(si.nMin, page + gi->m_numberRows - 1);
            }
            SetScrollInfo(&si, FALSE);
            Invalidate();
            m_multiRange = 1.0;
            m_multiPos = 1.0;
        }
    }

    if (gi->m_topRow != gi->m_lastTopRow || rangeSet)
    {
        // Mode 2 always puts the thumb back in the middle; other modes scale the top row into a
        // position, and the grid is then told of the change.
        const int position = gi->m_vScrollMode == 2 ? 1 : static_cast<int>(gi->m_topRow * m_multiRange);
        SetScrollPos(position, TRUE);
        m_ctrl->OnScrollPositionChanged(GRIDAREA_VSCROLL, gi->m_lastTopRow, gi->m_topRow);
    }
}

void CUGVScroll::VScroll(UINT code, UINT position)
{
    CUGCtrl* grid = m_ctrl;
    CUGGridInfo* gi = m_GI;
    if (!grid || !gi)
        return;
    PrepareMove(grid, gi);
    // The thumb position scaled back to a row; only the two thumb codes use it.
    const int row = static_cast<int>(static_cast<unsigned>(position) * m_multiPos);
    switch (code)
    {
    // The four line and page codes go to ScrollTopRow as their own values; top and bottom go as 4
    // and 5.
    case SB_LINEUP:
    case SB_LINEDOWN:
    case SB_PAGEUP:
    case SB_PAGEDOWN:
        grid->ScrollTopRow(static_cast<int>(code));
        break;
    case SB_TOP:
        grid->ScrollTopRow(4);
        break;
    case SB_BOTTOM:
        grid->ScrollTopRow(5);
        break;
    case SB_THUMBPOSITION:
        if (gi->m_enableVScrollHints && grid->m_CUGHint)
            grid->m_CUGHint->Hide();
        grid->SetTopRow(row);
        break;
    case SB_THUMBTRACK:
        // Only scroll mode 1 moves the grid while dragging; in other modes the row is set when the
        // thumb is let go.
        if (gi->m_vScrollMode == 1)
            grid->SetTopRow(row);
        // The range reaches one position past the last row (the page is
        // added to it): the tip names the last row, never one that is not there.
        m_trackRowPos = std::max(0, std::min(row, gi->m_numberRows - 1));
        if (gi->m_enableVScrollHints && grid->m_CUGHint)
        {
            CString text;
            grid->OnVScrollTipText(m_trackRowPos, &text);
            CUGHint* hint = grid->m_CUGHint;
            hint->SetAlignment(UG_HINT_ALIGNRIGHT | UG_HINT_ALIGNVCENTER);
            hint->SetText(text.GetString(), FALSE);
            const RECT bar = RectInGrid(this, grid);
            // The hint sits just left of the bar, level with the pointer.
            hint->MoveHint(bar.left - 1, CursorInGrid(grid).y, 40);
            hint->Show();
        }
        break;
    default:
        break;
    }
    // The side heading repaints after every scroll message, whatever the code.
    if (grid->m_CUGSideHdg && grid->m_CUGSideHdg->GetSafeHwnd())
        grid->m_CUGSideHdg->Invalidate(FALSE);
}

void CUGVScroll::OnRButtonDown(UINT, CPoint point)
{
    OpenMenu(m_ctrl, m_GI, this, point, GRIDAREA_VSCROLL);
    // Default lets the scroll bar handle the click as well, after any menu.
    Default();
}

BOOL CUGVScroll::OnHelpInfo(HELPINFO* info)
{
    return HelpOnCurrentCell(info, GRIDAREA_VSCROLL);
}

LRESULT CUGVScroll::OnHelpHitTest(WPARAM, LPARAM)
{
    return TopicOfCurrentCell(GRIDAREA_VSCROLL);
}

// ------------------------------------------------------------ horizontal --

BEGIN_MESSAGE_MAP(CUGHScroll, CScrollBar)
    ON_WM_RBUTTONDOWN()
    ON_WM_HELPINFO()
    ON_MESSAGE(kHelpHitTest, &CUGHScroll::OnHelpHitTest)
END_MESSAGE_MAP()

BOOL CUGHScroll::CreateChild(CWnd* parent, UINT id)
{
    if (!CScrollBar::Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, kEmpty, parent, id))
        return FALSE;
    if (m_GI && m_GI->m_enableHScrollHints)
        EnableToolTips(TRUE);
    return TRUE;
}

void CUGHScroll::Update()
{
    CUGGridInfo* gi = m_GI;
    if (!m_ctrl || !gi || !m_hWnd || !gi->m_paintMode)
        return;

    // Rebuilt only when the column or locked column count changed; the range covers only the
    // scrolling columns, with position 0 as the first column after the locked ones.
    if (gi->m_numberCols != m_lastMaxCol || gi->m_numLockCols != m_lastNumLockCols)
    {
        m_lastMaxCol = gi->m_numberCols;
        m_lastNumLockCols = gi->m_numLockCols;
        // A default width of 0 would divide by zero; a page is then counted
        // in pixels, as if every column were one pixel wide.
        const int columnWidth = std::max(1, gi->m_defColWidth);
        // Example: a grid 600 wide with 100 locked and a default width of 50 gives a page of 10;
        // with 30 columns and 2 locked, the range is 0 to 37.
        const int page = std::max(0, (gi->m_gridWidth - gi->m_lockColWidth) / columnWidth);
        SCROLLINFO si = {};
        si.cbSize = sizeof(si);
        si.fMask = SIF_PAGE | SIF_RANGE;
        si.nPage = static_cast<UINT>(page);
        si.nMin = 0;
        si.nMax = std::max(0, page + gi->m_numberCols - gi->m_numLockCols - 1);
        SetScrollInfo(&si, FALSE);
        // A bar rect of no height makes the grid lay out its child windows again.
        if (gi->m_hScrollRect.top == gi->m_hScrollRect.bottom)
            m_ctrl->LayoutChildWindows();
    }

    // The position counts from the first unlocked column: left column 7 with 2 locked columns puts
    // the thumb at 5.
    if (gi->m_leftCol != gi->m_lastLeftCol)
    {
        SetScrollPos(gi->m_leftCol - gi->m_numLockCols, TRUE);
        m_ctrl->OnScrollPositionChanged(GRIDAREA_HSCROLL, gi->m_lastLeftCol, gi->m_leftCol);
    }
}

void CUGHScroll::HScroll(UINT code, UINT position)
{
    CUGCtrl* grid = m_ctrl;
    CUGGridInfo* gi = m_GI;
    if (!grid || !gi)
        return;
    PrepareMove(grid, gi);
    // The reverse of Update's position: position 5 with 2 locked columns is column 7.
    const int column = gi->m_numLockCols + static_cast<int>(position);
    switch (code)
    {
    case SB_LINELEFT:
    case SB_LINERIGHT:
    case SB_PAGELEFT:
    case SB_PAGERIGHT:
        grid->ScrollLeftColumn(static_cast<int>(code));
        break;
    case SB_LEFT:
        grid->ScrollLeftColumn(4);
        break;
    case SB_RIGHT:
        grid->ScrollLeftColumn(5);
        break;
    case SB_THUMBPOSITION:
        if (gi->m_enableHScrollHints && grid->m_CUGHint)
            grid->m_CUGHint->Hide();
        grid->SetLeftColumn(column);
        break;
    case SB_THUMBTRACK:
        // As on the vertical bar, only mode 1 moves during the drag, and the tip's column is kept
        // within the sheet.
        if (gi->m_hScrollMode == 1)
            grid->SetLeftColumn(column);
        m_trackColPos = std::max(0, std::min(column, gi->m_numberCols - 1));
        if (gi->m_enableHScrollHints && grid->m_CUGHint)
        {
            CString text;
            grid->OnHScrollTipText(m_trackColPos, &text);
            CUGHint* hint = grid->m_CUGHint;
            hint->SetAlignment(UG_HINT_ALIGNCENTER | UG_HINT_ALIGNBOTTOM);
            hint->SetText(text.GetString(), FALSE);
            const RECT bar = RectInGrid(this, grid);
            // The hint sits just above the bar, level with the pointer.
            hint->MoveHint(CursorInGrid(grid).x, bar.top - 1, 20);
            hint->Show();
        }
        break;
    default:
        break;
    }
}

void CUGHScroll::OnRButtonDown(UINT, CPoint point)
{
    OpenMenu(m_ctrl, m_GI, this, point, GRIDAREA_HSCROLL);
    Default();
}

BOOL CUGHScroll::OnHelpInfo(HELPINFO* info)
{
    return HelpOnCurrentCell(info, GRIDAREA_HSCROLL);
}

LRESULT CUGHScroll::OnHelpHitTest(WPARAM, LPARAM)
{
    return TopicOfCurrentCell(GRIDAREA_HSCROLL);
}

// ------------------------------------------------- the grid's tip switches --

namespace
{
void SwitchToolTips(CWnd* wnd, int flag)
{
    // Windows not yet made are skipped, and their tooltips are left unchanged.
    if (wnd && wnd->GetSafeHwnd())
        wnd->EnableToolTips(flag ? TRUE : FALSE);
}
} // namespace

int CUGCtrl::EnableCellToolTips(int flag)
{
    // The flag is stored as 0 or 1 and applied to the cell area, both headings and the corner
    // button.
    m_GI->m_enableHints = flag ? 1 : 0;
    SwitchToolTips(m_CUGGrid, flag);
    SwitchToolTips(m_CUGTopHdg, flag);
    SwitchToolTips(m_CUGSideHdg, flag);
    SwitchToolTips(m_CUGCnrBtn, flag);
    return 0;
}

int CUGCtrl::EnableVScrollTips(int flag)
{
    m_GI->m_enableVScrollHints = flag ? 1 : 0;
    SwitchToolTips(m_CUGVScroll, flag);
    return 0;
}

int CUGCtrl::EnableHScrollTips(int flag)
{
    m_GI->m_enableHScrollHints = flag ? 1 : 0;
    SwitchToolTips(m_CUGHScroll, flag);
    return 0;
}
