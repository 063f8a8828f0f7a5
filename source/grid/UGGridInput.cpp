// The cell area's input: clicks and drags move the current cell and select,
// keys move it with acceleration, the wheel scrolls, and the focus frame
// follows the focus.
#include "UGCtrl.h"

#include <algorithm>
#include <cmath>

namespace
{
// Steps of automatic scrolling and key acceleration stay within any grid.
const long long kMaxStep = 1000000;

// Ballistic step for a pointer `beyond` pixels past the edge of the cells.
int BallisticStep(double units, int mode)
{
    // The step is units raised to the ballistic mode, with units at least 1, and capped at
    // kMaxStep. For example, 3 units in mode 2 give 9.
    if (units < 1.0)
        units = 1.0;
    const double n = std::pow(units, mode);
    return static_cast<int>(std::min<double>(n, static_cast<double>(kMaxStep)));
}

// One automatic scroll step of a drag along the columns or the rows: a
// pointer at `at` (x or y) before the first cell, past the cell area or over
// its last visible cell moves the target that way, by one or, with a
// ballistic mode, faster the farther out it is. Answers whether it stepped.
bool DragScrollStep(CUGCtrl* grid, bool columns, long at, bool overLast)
{
    const CUGGridInfo* gi = grid->m_GI;
    const int extent = columns ? gi->m_gridWidth : gi->m_gridHeight;
    const int unit = std::max(1, columns ? gi->m_defColWidth : gi->m_defRowHeight);
    const bool back = at < 0;
    // When the pointer is inside the cells and not over the last visible one, no step is taken.
    if (!back && at <= extent && !overLast)
        return false;
    if (gi->m_ballisticMode <= 0)
    {
        // Without a ballistic mode, each step moves one cell, with 0 for back and 1 for forward.
        if (columns)
            grid->MoveCurrentColumn(back ? 0 : 1);
        else
            grid->MoveCurrentRow(back ? 0 : 1);
        return true;
    }
    // whole units before the first cell, a real measure past the last one
    const double units = back ? 1.0 - at / unit : static_cast<double>(at - extent) / unit + 1.0;
    const int step = BallisticStep(units, gi->m_ballisticMode);
    // The step is taken from the drag target, not from the current cell.
    const int target = (columns ? gi->m_dragCol : gi->m_dragRow) + (back ? -step : step);
    if (columns)
        grid->GotoColumn(target);
    else
        grid->GotoRow(target);
    return true;
}
} // namespace

// ------------------------------------------------------------------ focus --

void CUGGrid::OnSetFocus(CWnd* oldWnd)
{
    // A new focus starts without a pointer owner and without key acceleration.
    m_hasFocus = 1;
    m_typeOwnsPointer = 0;
    m_keyRepeatCount = 0;
    Default();
    if (!m_ctrl || !m_GI)
        return;
    m_ctrl->OnCellAreaFocusGained(GRIDAREA_CELLS);
    const int column = m_GI->m_currentCol;
    const int row = m_GI->m_currentRow;
    if (column < 0 || row < 0)
        return;
    RECT rect = {};
    // The rectangle repainted is the frame's: the whole row from x 0 with row highlighting, and
    // the single cell otherwise. DrawCells draws the frame only while this window has the focus.
    if (m_GI->m_highlightRowFlag)
    {
        m_ctrl->GetRangeRectangle(0, row, m_GI->m_numberCols - 1, row, &rect);
        rect.left = 0;
    }
    else
    {
        m_ctrl->GetCellRectangle(column, row, &rect);
    }
    PaintRectNow(&rect);
}

void CUGGrid::OnKillFocus(CWnd* newWnd)
{
    m_hasFocus = 0;
    Default();
    if (!m_ctrl || !m_GI)
        return;
    m_ctrl->OnCellAreaFocusLost(GRIDAREA_CELLS, newWnd);
    // The current cell is repainted so it is drawn without the focus frame. RedrawChanged lists
    // the whole row with row highlighting.
    if (m_GI->m_currentCol >= 0 && m_GI->m_currentRow >= 0)
        RepaintCell(m_GI->m_currentCol, m_GI->m_currentRow);
}

UINT CUGGrid::OnGetDlgCode()
{
    // An editor inside the cells takes every key it is given.
    const HWND focus = ::GetFocus();
    // When a child of the grid has the focus, the grid claims arrows and all keys without asking
    // the default handler.
    if (focus && focus != m_hWnd && ::IsChild(m_hWnd, focus))
        return DLGC_WANTARROWS | DLGC_WANTALLKEYS;
    return static_cast<UINT>(Default()) | DLGC_WANTARROWS | DLGC_WANTALLKEYS;
}

BOOL CUGGrid::OnSetCursor(CWnd*, UINT, UINT)
{
    // Returning TRUE in every case keeps the parent from setting a cursor of its own.
    if (m_GI && m_GI->m_arrowCursor)
        ::SetCursor(m_GI->m_arrowCursor);
    return TRUE;
}

int CUGGrid::OnMouseActivate(CWnd*, UINT, UINT)
{
    Default();
    // MA_ACTIVATE activates the window and keeps the click, so the press still reaches
    // OnLButtonDown.
    return MA_ACTIVATE;
}

// ------------------------------------------------------------------ mouse --

void CUGGrid::OnLButtonDown(UINT flags, CPoint point)
{
    if (::GetFocus() != m_hWnd)
        SetFocus();
    if (!m_ctrl || !m_GI || m_ctrl->m_editInProgress)
        return;
    ::SetCapture(m_hWnd);
    // m_moveType is 1 only for the length of the GotoCell and click calls, so those calls can tell
    // the move came from a press.
    m_GI->m_moveType = 1;
    m_GI->m_moveFlags = static_cast<int>(flags);
    int column = -1;
    int row = -1;
    RECT rect = {};
    if (m_ctrl->CellFromPointWithRect(point.x, point.y, &column, &row, &rect) == 0)
    {
        m_ctrl->GotoCell(column, row);
        // A nonzero result from the cell type's OnClick makes that type the pointer's owner until
        // the release.
        const int processed = m_ctrl->GetCellTypeOfCell(column, row)->OnClick(column, row, 1, &rect, &point);
        if (processed)
            m_typeOwnsPointer = 1;
        m_ctrl->OnCellClick(column, row, 1, &rect, &point, processed);
    }
    m_GI->m_moveType = 0;
    // m_buttonDown is set even for a press that missed the cells, so the release is still handled
    // and the capture released.
    m_buttonDown = 1;
}

void CUGGrid::OnLButtonUp(UINT flags, CPoint point)
{
    if (!m_buttonDown || !m_ctrl || !m_GI)
        return;
    int column = -1;
    int row = -1;
    RECT rect = {};
    int processed = 0;
    // Off the cells, the rectangle stays empty until the owner's own rectangle is looked up.
    const bool onCell = m_ctrl->CellFromPointWithRect(point.x, point.y, &column, &row, &rect) == 0;
    if (m_typeOwnsPointer)
    {
        // The type that took the press hears its release wherever it comes,
        // or a pressed button would stay down; off the cells, at its own cell.
        const int ownerColumn = m_GI->m_currentCol;
        const int ownerRow = m_GI->m_currentRow;
        RECT ownerRect = rect;
        if (!onCell)
            m_ctrl->GetCellRectangle(ownerColumn, ownerRow, &ownerRect);
        processed = m_ctrl->GetCellTypeOfCell(ownerColumn, ownerRow)
                        ->OnClick(onCell ? column : ownerColumn, onCell ? row : ownerRow, 0, &ownerRect, &point);
    }
    else if (onCell)
        processed = m_ctrl->GetCellTypeOfCell(column, row)->OnClick(column, row, 0, &rect, &point);
    // The program hears -1, -1 for a release off the cells.
    if (!onCell)
        column = row = -1;
    m_ctrl->OnCellClick(column, row, 0, &rect, &point, processed);
    m_buttonDown = 0;
    m_typeOwnsPointer = 0;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    // The drag target is reset to the current cell, so the next key or drag starts from there.
    m_GI->m_dragCol = m_GI->m_currentCol;
    m_GI->m_dragRow = m_GI->m_currentRow;
}

void CUGGrid::OnLButtonDblClk(UINT flags, CPoint point)
{
    if (!m_ctrl || !m_GI)
        return;
    int column = -1;
    int row = -1;
    RECT rect = {};
    if (m_ctrl->CellFromPointWithRect(point.x, point.y, &column, &row, &rect) != 0)
        return;
    // A double click neither moves the current cell nor takes the capture unless the type
    // processes it.
    const int processed = m_ctrl->GetCellTypeOfCell(column, row)->OnDoubleClick(column, row, &rect, &point);
    // A type that took the double click as a press hears its release too,
    // or its button would stay down.
    if (processed && !m_buttonDown)
    {
        ::SetCapture(m_hWnd);
        m_buttonDown = 1;
        m_typeOwnsPointer = 1;
    }
    m_ctrl->OnCellDoubleClick(column, row, &rect, &point, processed);
}

void CUGGrid::OnRButtonDown(UINT flags, CPoint point)
{
    if (!m_ctrl || !m_GI || m_ctrl->m_editInProgress)
        return;
    m_GI->m_moveType = 2;
    m_GI->m_moveFlags = static_cast<int>(flags);
    int column = -1;
    int row = -1;
    RECT rect = {};
    if (m_ctrl->CellFromPointWithRect(point.x, point.y, &column, &row, &rect) == 0)
    {
        m_ctrl->GotoCell(column, row);
        const int processed = m_ctrl->GetCellTypeOfCell(column, row)->OnRightClick(column, row, 1, &rect, &point);
        m_ctrl->OnCellRightClick(column, row, 1, &rect, &point, processed);
        // The popup is placed in screen coordinates, since the point is relative to the grid's
        // client area.
        if (m_GI->m_enablePopupMenu)
        {
            POINT screen = point;
            ::ClientToScreen(m_hWnd, &screen);
            m_ctrl->ShowPopupMenu(column, row, &screen, GRIDAREA_CELLS);
        }
    }
    m_GI->m_moveType = 0;
    // This shares m_buttonDown with the left button, so OnRButtonUp handles the release.
    m_buttonDown = 1;
}

void CUGGrid::OnRButtonUp(UINT flags, CPoint point)
{
    if (!m_buttonDown || !m_ctrl || !m_GI)
        return;
    int column = -1;
    int row = -1;
    RECT rect = {};
    if (m_ctrl->CellFromPointWithRect(point.x, point.y, &column, &row, &rect) == 0)
    {
        const int processed = m_ctrl->GetCellTypeOfCell(column, row)->OnRightClick(column, row, 0, &rect, &point);
        m_ctrl->OnCellRightClick(column, row, 0, &rect, &point, processed);
    }
    m_GI->m_dragCol = m_GI->m_currentCol;
    m_GI->m_dragRow = m_GI->m_currentRow;
    m_buttonDown = 0;
}

void CUGGrid::OnCaptureChanged(CWnd* wnd)
{
    // Losing the capture ends any press: its release will not come here.
    if (!wnd || wnd->GetSafeHwnd() != m_hWnd)
    {
        m_buttonDown = 0;
        m_typeOwnsPointer = 0;
    }
    Default();
}

void CUGGrid::OnMouseMove(UINT flags, CPoint point)
{
    if (!m_ctrl || !m_GI || m_ctrl->m_editInProgress)
        return;
    // The owning cell type gets every move at the current cell, even moves off the cells.
    if (m_typeOwnsPointer)
    {
        const int column = m_GI->m_currentCol;
        const int row = m_GI->m_currentRow;
        const int processed = m_ctrl->GetCellTypeOfCell(column, row)->OnPointerMove(column, row, &point, flags);
        m_ctrl->OnCellMouseMove(column, row, &point, flags, processed);
        return;
    }
    m_GI->m_moveType = 3;
    m_GI->m_moveFlags = static_cast<int>(flags);
    int column = -1;
    int row = -1;
    RECT rect = {};
    if (m_ctrl->CellFromPointWithRect(point.x, point.y, &column, &row, &rect) == 0)
    {
        const int processed = m_ctrl->GetCellTypeOfCell(column, row)->OnPointerMove(column, row, &point, flags);
        m_ctrl->OnCellMouseMove(column, row, &point, flags, processed);
    }
    // m_dragging keeps a move dispatched from inside DragSelect's wait loop from starting a second
    // loop.
    if ((flags & MK_LBUTTON) && m_buttonDown && !m_dragging)
        DragSelect(point, flags);
    m_GI->m_moveType = 0;
}

// Moves the target with the pointer and, while the pointer stays beyond the
// cells, keeps scrolling at the ballistic pace until the pointer moves, the
// button comes up or the capture goes elsewhere.
void CUGGrid::DragSelect(CPoint point, UINT flags)
{
    CUGCtrl* grid = m_ctrl;
    CUGGridInfo* gi = m_GI;
    m_dragging = 1;
    for (;;)
    {
        if (!m_buttonDown || ::GetCapture() != m_hWnd)
            break;
        const int beforeColumn = gi->m_dragCol;
        const int beforeRow = gi->m_dragRow;
        const int beforeTop = gi->m_topRow;
        const int beforeLeft = gi->m_leftCol;
        gi->m_moveType = 3;
        gi->m_moveFlags = static_cast<int>(flags);

        // m_rightCol and m_bottomRow are brought up to date first, so the over-last tests below
        // compare against the present view.
        grid->ComputeLastVisible();
        int column = -1;
        int row = -1;
        bool overLastColumn = false;
        bool overLastRow = false;
        if (grid->CellFromPoint(point.x, point.y, &column, &row) == 0)
        {
            overLastColumn = column == gi->m_rightCol;
            overLastRow = row == gi->m_bottomRow;
            // Without drag scrolling, reaching the last visible column or row ends the step.
            if (!gi->m_dragScrollFlag && (overLastColumn || overLastRow))
                break;
            if (gi->m_numLockCols == 0 && gi->m_numLockRows == 0)
            {
                grid->GotoCell(column, row);
            }
            else
            {
                // Moving from the scrolled part into the locked part steps the target back by one
                // instead of going to the locked cell under the pointer.
                if (gi->m_dragCol >= gi->m_numLockCols && column < gi->m_numLockCols)
                    grid->MoveCurrentColumn(0);
                else
                    grid->GotoColumn(column);
                if (gi->m_dragRow >= gi->m_numLockRows && row < gi->m_numLockRows)
                    grid->MoveCurrentRow(0);
                else
                    grid->GotoRow(row);
            }
        }

        const bool acrossColumns = DragScrollStep(grid, true, point.x, overLastColumn);
        const bool acrossRows = DragScrollStep(grid, false, point.y, overLastRow);
        const bool scrolling = acrossColumns || acrossRows;

        // Only a view that moved is worth another step; a pointer inside
        // the cells, or an edge already reached, waits for the next message.
        const bool moved = gi->m_dragCol != beforeColumn || gi->m_dragRow != beforeRow || gi->m_topRow != beforeTop ||
                           gi->m_leftCol != beforeLeft;
        // A step is repeated only when it scrolled and changed the target or the view.
        if (!scrolling || !moved)
            break;

        // Wait one ballistic delay, handling the thread's messages meanwhile;
        // a move or release of the pointer ends the drag and stays queued.
        const DWORD delay = static_cast<DWORD>(std::max(gi->m_ballisticDelay, 15));
        const DWORD start = ::GetTickCount();
        bool stop = false;
        for (;;)
        {
            MSG msg;
            // Messages are looked at before being removed, so a pointer move or release that ends
            // the loop stays queued and reaches OnMouseMove or OnLButtonUp as usual.
            while (!stop && ::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE))
            {
                if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP)
                {
                    stop = true;
                    break;
                }
                ::PeekMessageA(&msg, nullptr, msg.message, msg.message, PM_REMOVE);
                if (msg.message == WM_QUIT)
                {
                    ::PostQuitMessage(static_cast<int>(msg.wParam));
                    stop = true;
                    break;
                }
                ::TranslateMessage(&msg);
                ::DispatchMessageA(&msg);
            }
            // A release handled inside the loop clears m_buttonDown, and capture lost elsewhere
            // also ends the drag.
            if (stop || !m_buttonDown || ::GetCapture() != m_hWnd)
            {
                stop = true;
                break;
            }
            const DWORD passed = ::GetTickCount() - start;
            if (passed >= delay)
                break;
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, delay - passed, QS_ALLINPUT);
        }
        if (stop)
            break;
    }
    gi->m_moveType = 0;
    m_dragging = 0;
}

BOOL CUGGrid::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    if (m_ctrl && m_GI)
    {
        m_GI->m_moveType = 4;
        // Each 120 units of delta scroll 3 rows, and integer division drops partial notches. A
        // delta of -240 moves the top row down by 6, while a delta of 60 scrolls nothing.
        m_ctrl->SetTopRow(m_GI->m_topRow - (delta / 120) * 3);
        m_GI->m_moveType = 0;
        if (m_ctrl->m_CUGVScroll && m_ctrl->m_CUGVScroll->GetSafeHwnd())
            m_ctrl->m_CUGVScroll->Invalidate(FALSE);
    }
    return static_cast<BOOL>(Default());
}

void CUGGrid::OnVScroll(UINT code, UINT position, CScrollBar* bar)
{
    // Scroll messages are sent on to the control, which owns the scrolling.
    if (m_ctrl)
        m_ctrl->SendMessage(WM_VSCROLL, MAKEWPARAM(code, position),
                            reinterpret_cast<LPARAM>(bar ? bar->GetSafeHwnd() : nullptr));
}

void CUGGrid::OnHScroll(UINT code, UINT position, CScrollBar* bar)
{
    if (m_ctrl)
        m_ctrl->SendMessage(WM_HSCROLL, MAKEWPARAM(code, position),
                            reinterpret_cast<LPARAM>(bar ? bar->GetSafeHwnd() : nullptr));
}

// ------------------------------------------------------------------- keys --

void CUGGrid::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    if (!m_ctrl || !m_GI)
        return;
    CUGCtrl* grid = m_ctrl;
    CUGGridInfo* gi = m_GI;
    gi->m_moveType = 0;

    // Held keys speed up: every divisor repeats the step grows as q^3 + 1.
    int step = 1;
    if (gi->m_ballisticKeyMode > 0)
    {
        ++m_keyRepeatCount;
        const long long q = std::min<long long>(m_keyRepeatCount / gi->m_ballisticKeyMode, 100);
        step = static_cast<int>(std::min<long long>(q * q * q + 1, kMaxStep));
        if (gi->m_ballisticKeyDelay > 0 && q == 0 && m_keyRepeatCount > 1)
            ::Sleep(static_cast<DWORD>(gi->m_ballisticKeyDelay));
    }

    const int column = gi->m_currentCol;
    const int row = gi->m_currentRow;
    // The cell type sees the key first and gets it by pointer, so the switch below acts on the key
    // as the type left it.
    const int processed = grid->GetCellTypeOfCell(column, row)->OnKeyPressed(column, row, &key);
    grid->OnCellAreaKeyDown(&key, processed);

    // The joined block the target is in, if any.
    int originColumn = gi->m_dragCol;
    int originRow = gi->m_dragRow;
    int lastColumn = originColumn;
    int lastRow = originRow;
    // The join is looked up at the drag target, since that is where the arrows move from.
    const bool joined = gi->m_enableJoins && originColumn >= 0 && originRow >= 0 &&
                        grid->GetJoinRange(&originColumn, &originRow, &lastColumn, &lastRow) == 0;
    switch (key)
    {
    case VK_LEFT:
        // Left moves off the block's left edge and then to the origin of any block it lands in.
        // For example, from a block over columns 3..5 with step 1, the target goes to column 2 or
        // to that column's block origin.
        if (joined && originColumn - step >= 0)
        {
            int c = originColumn - step;
            int r = gi->m_dragRow;
            grid->GetJoinOrigin(&c, &r);
            grid->GotoCell(c, r);
        }
        else
            grid->GotoColumn((joined ? originColumn : gi->m_dragCol) - step);
        break;
    case VK_RIGHT:
        // Right and Down move from the block's last column or row, so one press leaves the block.
        grid->GotoColumn((joined ? lastColumn : gi->m_dragCol) + step);
        break;
    case VK_UP:
        if (joined && originRow - step >= 0)
        {
            int c = gi->m_dragCol;
            int r = originRow - step;
            grid->GetJoinOrigin(&c, &r);
            grid->GotoCell(c, r);
        }
        else
            grid->GotoRow((joined ? originRow : gi->m_dragRow) - step);
        break;
    case VK_DOWN:
        grid->GotoRow((joined ? lastRow : gi->m_dragRow) + step);
        break;
    case VK_PRIOR:
        grid->MoveCurrentRow(2);
        break;
    case VK_NEXT:
        grid->MoveCurrentRow(3);
        break;
    case VK_HOME:
        // With Ctrl held, Home and End move along the rows; without it, along the columns.
        if (grid->IsKeyHeld(VK_CONTROL))
            grid->MoveCurrentRow(4);
        else
            grid->MoveCurrentColumn(4);
        break;
    case VK_END:
        if (grid->IsKeyHeld(VK_CONTROL))
            grid->MoveCurrentRow(5);
        else
            grid->MoveCurrentColumn(5);
        break;
    default:
        break;
    }
}

void CUGGrid::OnKeyUp(UINT key, UINT repeat, UINT flags)
{
    // Releasing the key ends the acceleration, so the next press starts at step 1.
    m_keyRepeatCount = 0;
    if (!m_ctrl || !m_GI)
        return;
    const int column = m_GI->m_currentCol;
    const int row = m_GI->m_currentRow;
    const int processed = m_ctrl->GetCellTypeOfCell(column, row)->OnKeyReleased(column, row, &key);
    m_ctrl->OnCellAreaKeyUp(&key, processed);
}

void CUGGrid::OnChar(UINT character, UINT repeat, UINT flags)
{
    if (!m_ctrl || !m_GI)
        return;
    const int column = m_GI->m_currentCol;
    const int row = m_GI->m_currentRow;
    const int processed = m_ctrl->GetCellTypeOfCell(column, row)->OnCharTyped(column, row, &character);
    m_ctrl->OnCellAreaChar(&character, processed);
}
