// The cell area's painting: each listed cell through its cell type, the
// locked-part lines, the free area and the focus frame; the incremental
// repaint that scrolls what is drawn and paints only what changed.
#include "UGGridWindows.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "UGCtrl.h"
#include "UGXPThemes.h"

namespace
{
// True only when the two rectangles share some area; IntersectRect reports FALSE for an empty
// overlap, so rectangles that merely touch along an edge do not count.
bool Intersects(const RECT& a, const RECT& b)
{
    RECT common;
    return ::IntersectRect(&common, &a, &b) != FALSE;
}

// Containment is inclusive on every side, so a rectangle equal to outer counts as inside.
bool Inside(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}
} // namespace

CUGGrid::~CUGGrid()
{
    // m_bitmap is owned here; it is null when no double buffer was made.
    delete m_bitmap;
}

// Any existing off-screen bitmap is dropped first; only mode 1 builds a new one, so any other mode
// leaves none. Returns 1 when mode 1 was asked for but no bitmap could be made, in which case the
// mode falls back to 0; otherwise returns 0.
int CUGGrid::SetDoubleBufferMode(int mode)
{
    delete m_bitmap;
    m_bitmap = nullptr;
    m_doubleBufferMode = mode;
    if (mode == 1 && !MakeBitmap())
    {
        m_doubleBufferMode = 0;
        return 1;
    }
    return 0;
}

bool CUGGrid::MakeBitmap()
{
    delete m_bitmap;
    m_bitmap = nullptr;
    // Both sides are kept at 1 or more, so a grid with no window yet, or with an empty client
    // area, still gets a 1x1 bitmap.
    RECT client = {0, 0, 1, 1};
    if (GetSafeHwnd())
        GetClientRect(&client);
    // Without a window the DC is the screen's, so the bitmap still matches the display's format.
    CClientDC dc(GetSafeHwnd() ? this : nullptr);
    auto* bitmap = new CBitmap;
    if (!bitmap->CreateCompatibleBitmap(&dc, std::max(1, static_cast<int>(client.right)),
                                        std::max(1, static_cast<int>(client.bottom))))
    {
        delete bitmap;
        return false;
    }
    m_bitmap = bitmap;
    // A new bitmap holds nothing yet.
    m_fullRepaint = 1;
    return true;
}

// The buffer must match the new client size. MakeBitmap deletes the old bitmap before it tries, so
// on failure no bitmap is left and double buffering is switched off.
void CUGGrid::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    if (m_doubleBufferMode == 1 && !MakeBitmap())
        m_doubleBufferMode = 0;
}

BOOL CUGGrid::OnEraseBkgnd(CDC*)
{
    // The paint covers every pixel; only a themed parent background would
    // need erasing.
    return UGXPThemes::IsThemingEnabled() ? TRUE : FALSE;
}

LRESULT CUGGrid::OnThemeChanged(WPARAM, LPARAM)
{
    // Releases everything UGXPThemes holds, so drawing after a theme change does not reuse what
    // was taken for the old theme.
    UGXPThemes::ReleaseAll();
    return 0;
}

void CUGGrid::RedrawAll()
{
    // Invalidate(TRUE) marks the whole client area, and UpdateWindow sends the paint message at
    // once, so OnPaint turns that area into a full listing of the visible cells.
    Invalidate(TRUE);
    UpdateWindow();
}

// ------------------------------------------------------------ listing --

void CUGGrid::ListAll()
{
    // Before grid info is attached there is nothing to list, and the call does nothing.
    if (m_GI)
        m_paintRanges.AddRange(0, 0, m_GI->m_numberCols, m_GI->m_numberRows);
}

void CUGGrid::ListCurrent()
{
    // Lists both the previous and the current cell, so a move repaints the old cell without its
    // current look and the new cell with it. With row highlighting the whole row is listed instead
    // and the column is not consulted. A negative row means there is no such cell, and it is
    // skipped.
    CUGGridInfo* gi = m_GI;
    const int rows[] = {gi->m_lastRow, gi->m_currentRow};
    const int columns[] = {gi->m_lastCol, gi->m_currentCol};
    for (int i = 0; i < 2; ++i)
    {
        if (rows[i] < 0)
            continue;
        if (gi->m_highlightRowFlag)
            m_paintRanges.AddRange(0, rows[i], gi->m_numberCols, rows[i]);
        else if (columns[i] >= 0)
            m_paintRanges.AddCell(columns[i], rows[i]);
    }
}

void CUGGrid::RepaintCell(int column, int row)
{
    m_paintRanges.AddCell(column, row);
    RedrawChanged();
}

void CUGGrid::RepaintRow(int row)
{
    // Covers columns 0 through the last one of the row.
    if (m_GI)
        m_paintRanges.AddRange(0, row, m_GI->m_numberCols - 1, row);
    RedrawChanged();
}

void CUGGrid::RepaintColumn(int column)
{
    if (m_GI)
        m_paintRanges.AddRange(column, 0, column, m_GI->m_numberRows - 1);
    RedrawChanged();
}

void CUGGrid::RepaintRange(int firstColumn, int firstRow, int lastColumn, int lastRow)
{
    m_paintRanges.AddRange(firstColumn, firstRow, lastColumn, lastRow);
    RedrawChanged();
}

void CUGGrid::PaintRectNow(RECT* rect)
{
    // With no window there is no update region to add to.
    if (!GetSafeHwnd())
        return;
    // The paint message lists the cells under the rectangle next to those
    // already listed, and nothing invalid is left unpainted.
    InvalidateRect(rect, FALSE);
    UpdateWindow();
}

// ----------------------------------------------------------- painting --

void CUGGrid::OnPaint()
{
    // The update rectangle is read before CPaintDC is made, because BeginPaint validates the
    // region, and a read made afterwards would come back empty.
    RECT update = {};
    const BOOL hasUpdate = GetUpdateRect(&update, FALSE);
    // Begun even while painting is off: an update region left valid would
    // bring the paint message back at once, forever.
    CPaintDC dc(this);
    CUGGridInfo* gi = m_GI;
    if (!m_ctrl || !gi || !gi->m_paintMode)
        return;
    if (hasUpdate && !::IsRectEmpty(&update))
    {
        const auto clampColumn = [gi](int c) { return std::min(std::max(c, 0), gi->m_numberCols); };
        const auto clampRow = [gi](int r) { return std::min(std::max(r, 0), gi->m_numberRows); };
        // Right and bottom are measured one pixel inside, since RECT edges are exclusive. With
        // 50-pixel columns, an update of {0,0,100,40} spans columns 0..1, not 0..2. Each result is
        // clamped into 0..count.
        const int left = clampColumn(m_ctrl->ColumnAtX(update.left));
        const int top = clampRow(m_ctrl->RowAtY(update.top));
        int right = clampColumn(m_ctrl->ColumnAtX(update.right - 1));
        int bottom = clampRow(m_ctrl->RowAtY(update.bottom - 1));
        // When the bottom-right corner is a real cell inside a joined block, the listing is
        // widened to the block's far corner. For example, a block over columns 2..4 that the
        // update reaches only at column 2 is listed through column 4.
        if (right < gi->m_numberCols && bottom < gi->m_numberRows)
        {
            int c = right, r = bottom, lastColumn = right, lastRow = bottom;
            if (m_ctrl->GetJoinRange(&c, &r, &lastColumn, &lastRow) == 0)
            {
                right = std::max(right, lastColumn);
                bottom = std::max(bottom, lastRow);
            }
        }
        m_paintRanges.AddRange(left, top, right, bottom);
        const int col = gi->m_currentCol, row = gi->m_currentRow;
        // The current cell is listed even when it lies outside the update area, so its look is
        // refreshed in the same pass that draws the focus frame.
        if (row >= 0 && col >= 0 && (col < left || col > right || row < top || row > bottom))
        {
            if (gi->m_highlightRowFlag)
                m_paintRanges.AddRange(0, row, gi->m_numberCols, row);
            else
                m_paintRanges.AddCell(col, row);
        }
    }
    else
    {
        // With no update rectangle, every cell is listed.
        ListAll();
    }
    DrawListed(&dc);
}

void CUGGrid::DrawListed(CDC* dc)
{
    // Cells are drawn into m_bitmap, which keeps the previous frame's pixels. Unlisted cells
    // therefore keep their last image in the copy that is sent to the window.
    if (m_doubleBufferMode == 1 && m_bitmap)
    {
        CDC memDC;
        memDC.CreateCompatibleDC(dc);
        CBitmap* old = memDC.SelectObject(m_bitmap);
        DrawCells(dc, &memDC);
        // The bitmap is deselected before memDC is destroyed, so it can be selected again on the
        // next paint.
        memDC.SelectObject(old);
    }
    else
    {
        DrawCells(dc, nullptr);
    }
    // The listing is emptied whether or not anything was drawn, so the next paint starts from
    // nothing.
    m_paintRanges.Clear();
}

void CUGGrid::DrawCells(CDC* dc, CDC* memDC)
{
    CUGCtrl* ctrl = m_ctrl;
    CUGGridInfo* gi = m_GI;
    if (!ctrl || !gi || !dc)
        return;
    // All cell drawing targets the buffer when there is one; the window DC is used directly
    // otherwise.
    CDC* draw = memDC ? memDC : dc;
    // A cell type asking for a repaint while it draws gets it with the
    // next paint, not by painting again from inside this one.
    struct Busy
    {
        int& flag;
        explicit Busy(int& f) : flag(f) { flag = 1; }
        ~Busy() { flag = 0; }
    } busy(m_drawing);
    // Both DCs are saved so that the font and whatever OnPrepareSectionDC selects are undone at
    // the end.
    const int savedDraw = draw->SaveDC();
    const int savedWindow = memDC ? dc->SaveDC() : 0;
    if (gi->m_defFont)
    {
        draw->SelectObject(gi->m_defFont);
        if (memDC)
            dc->SelectObject(gi->m_defFont);
    }
    ctrl->OnPrepareSectionDC(dc, memDC, GRIDAREA_CELLS);
    if (m_fullRepaint)
    {
        ListAll();
        m_fullRepaint = 0;
    }

    // These start at the counts and are lowered to the column or row that reaches the window's
    // edge. When one is left at its count, the cells ended before that edge.
    gi->m_rightCol = gi->m_numberCols;
    gi->m_bottomRow = gi->m_numberRows;
    const int width = gi->m_gridWidth;
    const int height = gi->m_gridHeight;
    const int lockedColumns = std::min(gi->m_numLockCols, gi->m_numberCols);
    const int lockedRows = std::min(gi->m_numLockRows, gi->m_numberRows);
    // The scrolled part starts no earlier than the first unlocked index. With 2 locked columns and
    // m_leftCol at 5, the walk visits columns 0, 1, 5, 6 and so on.
    const int firstColumn = std::max(gi->m_leftCol, lockedColumns);
    const int firstRow = std::max(gi->m_topRow, lockedRows);
    int lockWidth = 0;
    for (int c = 0; c < lockedColumns; ++c)
        lockWidth += ctrl->ColumnWidth(c);
    int lockHeight = 0;
    for (int r = 0; r < lockedRows; ++r)
        lockHeight += ctrl->RowHeight(r);

    std::vector<std::pair<int, int>> drawnJoins;
    RECT focus = {};
    bool focusSeen = false;
    bool columnsEndEarly = false;
    int columnsEnd = 0;
    int y = 0;
    int askedAt = -1;
    for (int row = 0;; ++row)
    {
        // After the locked rows the walk jumps to the top scrolled row. When m_topRow is not past
        // the locked rows, no jump is made.
        if (row == lockedRows && row < firstRow)
            row = firstRow;
        if (row >= gi->m_numberRows)
        {
            // Room is left below the last row: the source and the program
            // may add rows. Asked once per height reached, so rows that add
            // no height cannot keep the walk going.
            if (y >= height || askedAt == y)
                break;
            askedAt = y;
            const int before = gi->m_numberRows;
            int added = 0;
            // The default data source is asked for rows if there is one, and the built-in memory
            // source otherwise. The program is told in either case, with the number of rows that
            // were added.
            if (CUGDataSource* source = gi->m_defDataSource ? gi->m_defDataSource : gi->m_CUGMem)
                source->OnRowsNeeded(before, 1, &added);
            ctrl->OnReachedLastRow(before, 1, added);
            if (gi->m_numberRows <= before)
                break;
            // The new rows are listed so that they are drawn. Setting row to before - 1 makes the
            // loop's increment land on the first new row.
            m_paintRanges.AddRange(0, before, gi->m_numberCols, gi->m_numberRows - 1);
            gi->m_bottomRow = gi->m_numberRows;
            row = before - 1;
            continue;
        }
        const int h = ctrl->RowHeight(row);
        // Rows of zero or negative height are hidden and take no space.
        if (h <= 0)
            continue;
        int x = 0;
        for (int col = 0; col < gi->m_numberCols; ++col)
        {
            if (col == lockedColumns && col < firstColumn)
                col = firstColumn;
            if (col >= gi->m_numberCols)
                break;
            const int w = ctrl->ColumnWidth(col);
            if (w <= 0)
                continue;
            // x is advanced before the listed check, so cells that are skipped still take up their
            // width.
            const RECT rect = {x, y, x + w, y + h};
            x += w;

            const int curCol = gi->m_currentCol, curRow = gi->m_currentRow;
            const bool listed = m_paintRanges.Contains(col, row) != 0;
            if (!listed && !(row == curRow && col == curCol))
            {
                // An unlisted cell that reaches the right edge still ends the row and sets
                // m_rightCol.
                if (x >= width)
                {
                    gi->m_rightCol = col;
                    break;
                }
                continue;
            }
            // A joined block counts as one cell spanning its rectangle.
            int originColumn = col, originRow = row, lastColumn = col, lastRow = row;
            const bool joined =
                gi->m_enableJoins && ctrl->GetJoinRange(&originColumn, &originRow, &lastColumn, &lastRow) == 0;
            RECT cellRect = rect;
            // A joined block's rectangle is built from its origin and its last cell, so it may
            // start to the left of, or above, the slot being visited.
            if (joined)
                cellRect = RECT{ctrl->ColumnLeft(originColumn), ctrl->RowTop(originRow),
                                ctrl->ColumnLeft(lastColumn) + ctrl->ColumnWidth(lastColumn),
                                ctrl->RowTop(lastRow) + ctrl->RowHeight(lastRow)};
            const bool inRows = curRow >= originRow && curRow <= lastRow;
            // With row highlighting, every cell of the current row counts as current. Otherwise
            // only the block or cell that holds the current column does.
            const bool current = inRows && (gi->m_highlightRowFlag || (curCol >= originColumn && curCol <= lastColumn));
            if (current && !gi->m_highlightRowFlag)
            {
                focus = cellRect;
                focusSeen = true;
            }

            // Only listed cells are drawn. An unlisted current cell gets this far only so that the
            // focus rectangle can be found.
            if (listed)
            {
                const std::pair<int, int> origin(originColumn, originRow);
                // A block seen from several of its slots is drawn once per pass; drawnJoins
                // remembers the origins already drawn.
                if (!joined || std::find(drawnJoins.begin(), drawnJoins.end(), origin) == drawnJoins.end())
                {
                    if (joined)
                        drawnJoins.push_back(origin);
                    // A block is read and drawn through its origin cell, where its content and
                    // cell type are kept.
                    ctrl->ReadCell(originColumn, originRow, &m_cell);
                    CUGCellType* type = ctrl->GetCellTypeAt(m_cell.GetCellTypeIndex());
                    // Saving the DC state per cell keeps the clip region and anything the cell
                    // type selects from reaching the next cell.
                    const int saved = draw->SaveDC();
                    // A block reaching under the locked part stays out of it.
                    if (joined)
                        draw->IntersectClipRect(col >= lockedColumns ? lockWidth : cellRect.left,
                                                row >= lockedRows ? lockHeight : cellRect.top, cellRect.right,
                                                cellRect.bottom);
                    RECT drawRect = cellRect;
                    if (current)
                    {
                        type->OnDrawCell(draw, &drawRect, originColumn, originRow, &m_cell, 0, 1);
                    }
                    else
                    {
                        int block = 0;
                        const int selected =
                            gi->m_multiSelect && gi->m_multiSelect->IsSelected(originColumn, originRow, &block);
                        // The block index is passed as block + 1, so block 0 still reads as
                        // selected and 0 keeps meaning "not selected".
                        type->OnDrawCell(draw, &drawRect, originColumn, originRow, &m_cell, selected ? block + 1 : 0,
                                         0);
                    }
                    draw->RestoreDC(saved);

                    // The lines that part the locked columns and rows from the rest.
                    const int lineSave = draw->SaveDC();
                    // The locked line sits on the last pixel of the last locked column, and it is
                    // drawn from that column (rect.right - 1) and from the first scrolled one
                    // (rect.left - 1). Repainting either side alone therefore restores the line.
                    // The end points are pushed one pixel further because LineTo leaves out its
                    // last point.
                    draw->SelectStockObject(BLACK_PEN);
                    if (lockedColumns > 0)
                    {
                        if (col == firstColumn)
                        {
                            draw->MoveTo(rect.left - 1, rect.top);
                            draw->LineTo(rect.left - 1, rect.bottom + 1);
                        }
                        if (col == lockedColumns - 1)
                        {
                            draw->MoveTo(rect.right - 1, rect.top);
                            draw->LineTo(rect.right - 1, rect.bottom + 1);
                        }
                    }
                    if (lockedRows > 0)
                    {
                        if (row == firstRow)
                        {
                            draw->MoveTo(rect.left, rect.top - 1);
                            draw->LineTo(rect.right + 1, rect.top - 1);
                        }
                        if (row == lockedRows - 1)
                        {
                            draw->MoveTo(rect.left, rect.bottom - 1);
                            draw->LineTo(rect.right + 1, rect.bottom - 1);
                        }
                    }
                    draw->RestoreDC(lineSave);
                }
            }
            // Once the row reaches the right edge, the rest of its columns are off-screen.
            if (x >= width)
            {
                gi->m_rightCol = col;
                break;
            }
        }
        // The row's columns ended short of the edge; columnsEnd marks where the uncovered strip
        // starts.
        if (x < width && gi->m_rightCol == gi->m_numberCols)
        {
            columnsEndEarly = true;
            columnsEnd = x;
        }
        if (row == gi->m_currentRow && gi->m_highlightRowFlag)
        {
            // The highlighted row's frame ends where its columns end. When they overflow the
            // window, it ends either at the window edge or at the full width of the locked plus
            // scrolled columns, which can be wider than the window.
            int right = x;
            if (x >= width)
            {
                if (gi->m_bExtendToEdge)
                {
                    right = width;
                }
                else
                {
                    right = lockWidth;
                    for (int c = firstColumn; c < gi->m_numberCols; ++c)
                        right += ctrl->ColumnWidth(c);
                }
            }
            focus = RECT{0, y, right, y + h};
            focusSeen = true;
        }
        y += h;
        if (y >= height)
        {
            // m_bottomRow is the row that reaches the bottom edge.
            gi->m_bottomRow = row;
            break;
        }
    }
    m_paintRanges.Clear();
    // Recording what was painted lets RedrawChanged measure how far the view has moved since.
    m_paintedLeftCol = gi->m_leftCol;
    m_paintedTopRow = gi->m_topRow;
    m_paintedLockedColumns = gi->m_numLockCols;
    m_paintedLockedRows = gi->m_numLockRows;

    // What no cell covers.
    CBrush back(ctrl->OnDefaultBackColor(GRIDAREA_CELLS));
    // The areas no cell covers are filled on every pass: the strip right of the last column, down
    // to the rows drawn, and everything below the last row.
    if (columnsEndEarly)
    {
        const RECT strip = {columnsEnd, 0, width, std::min(y, height)};
        draw->FillRect(&strip, &back);
    }
    if (y < height)
    {
        const RECT below = {0, y, width, height};
        draw->FillRect(&below, &back);
    }

    if (memDC)
        dc->BitBlt(0, 0, width, height, memDC, 0, 0, SRCCOPY);

    draw->RestoreDC(savedDraw);
    if (memDC)
        dc->RestoreDC(savedWindow);

    CWnd* focusWnd = CWnd::GetFocus();
    const bool hasFocus = focusWnd && focusWnd->GetSafeHwnd() == GetSafeHwnd();
    // The focus frame is drawn on the window DC after the copy, so the buffer never holds it and
    // the next copy removes it. It is shown only while this window has the focus or the find
    // dialog runs, and never during an edit.
    if (focusSeen && (hasFocus || ctrl->m_findDialogRunning) && !ctrl->m_editInProgress)
        ctrl->DrawCurrentCellFocus(dc, &focus);
}

// ---------------------------------------------------- incremental paint --

bool CUGGrid::IsCovered()
{
    // Answers true whenever part of the cell area might not be showing its own pixels.
    // RedrawChanged then repaints in full instead of scrolling pixels from the screen.
    if (!IsWindowVisible())
        return true;
    RECT mine;
    GetWindowRect(&mine);
    RECT desktop;
    ::GetWindowRect(::GetDesktopWindow(), &desktop);
    if (!Inside(mine, desktop))
        return true;
    HWND wnd = m_hWnd;
    while (wnd)
    {
        // GW_HWNDPREV walks toward the top of the z-order, so each sibling visited lies above the
        // window, at every level up to the top-level one.
        for (HWND above = ::GetWindow(wnd, GW_HWNDPREV); above; above = ::GetWindow(above, GW_HWNDPREV))
        {
            RECT theirs;
            if (::IsWindowVisible(above) && ::GetWindowRect(above, &theirs) && Intersects(mine, theirs))
                return true;
        }
        // A window that is not a child is top level, and the climb ends there.
        if (!(::GetWindowLongPtrA(wnd, GWL_STYLE) & WS_CHILD))
            break;
        HWND parent = ::GetParent(wnd);
        if (!parent)
            break;
        // A parent too small to show all of the cell area hides part of it.
        RECT client;
        ::GetClientRect(parent, &client);
        ::MapWindowPoints(parent, nullptr, reinterpret_cast<POINT*>(&client), 2);
        if (!Inside(mine, client))
            return true;
        wnd = parent;
    }
    HWND active = ::GetActiveWindow();
    // An active window under another root, such as a separate top-level window, may overlap the
    // grid without being a sibling of any of its ancestors.
    if (active && active != ::GetAncestor(m_hWnd, GA_ROOT) && ::IsWindowVisible(active))
    {
        RECT theirs;
        if (::GetWindowRect(active, &theirs) && Intersects(mine, theirs))
            return true;
    }
    return false;
}

// Brings the screen up to date after the view moves or cells change. It scrolls the pixels already
// drawn by the distance the view moved, then lists and draws only the exposed cells and the
// current cell. Nothing happens while painting is off or a draw is in progress.
void CUGGrid::RedrawChanged()
{
    CUGCtrl* ctrl = m_ctrl;
    CUGGridInfo* gi = m_GI;
    if (!ctrl || !gi || !GetSafeHwnd() || !gi->m_paintMode || m_drawing)
        return;
    RECT pending;
    // Pixels that cannot be trusted are not scrolled: paint everything.
    if (GetUpdateRect(&pending, FALSE) || ctrl->m_findDialogRunning || gi->m_vScrollMode || gi->m_hScrollMode ||
        m_paintedLeftCol < 0 || m_fullRepaint || m_paintedLockedColumns != gi->m_numLockCols ||
        m_paintedLockedRows != gi->m_numLockRows || IsCovered())
    {
        Invalidate(FALSE);
        UpdateWindow();
        return;
    }

    const int lockedColumns = std::min(gi->m_numLockCols, gi->m_numberCols);
    const int lockedRows = std::min(gi->m_numLockRows, gi->m_numberRows);
    int dx = 0;
    int dy = 0;
    bool all = false;
    if (gi->m_leftCol != m_paintedLeftCol)
    {
        const int from = std::min(gi->m_leftCol, m_paintedLeftCol);
        const int to = std::max(gi->m_leftCol, m_paintedLeftCol);
        int sum = 0;
        // The widths of the columns between the old and new left column give the shift, and
        // summing stops once the shift passes the width. For example, moving left from 3 to 5 over
        // widths 60 and 70 gives dx 130. A shift wider than the window is repainted in full.
        for (int c = from; c < to && sum <= gi->m_gridWidth; ++c)
            sum += ctrl->ColumnWidth(c);
        if (sum > gi->m_gridWidth)
            all = true;
        else
            dx = gi->m_leftCol > m_paintedLeftCol ? sum : -sum;
    }
    if (gi->m_topRow != m_paintedTopRow)
    {
        const int from = std::min(gi->m_topRow, m_paintedTopRow);
        const int to = std::max(gi->m_topRow, m_paintedTopRow);
        // A long long is used because, with uniform heights, a large jump times the row height can
        // exceed an int.
        long long sum = 0;
        if (gi->m_uniformRowHeightFlag)
            sum = static_cast<long long>(to - from) * gi->m_defRowHeight;
        else
            for (int r = from; r < to && sum <= gi->m_gridHeight; ++r)
                sum += ctrl->RowHeight(r);
        if (sum > gi->m_gridHeight)
            all = true;
        else
            dy = static_cast<int>(gi->m_topRow > m_paintedTopRow ? sum : -sum);
    }

    CClientDC dc(this);
    if (all)
    {
        ListAll();
    }
    else if (dx || dy)
    {
        RECT client;
        GetClientRect(&client);
        CDC memDC;
        CBitmap* old = nullptr;
        const bool buffered = m_doubleBufferMode == 1 && m_bitmap;
        if (buffered)
        {
            memDC.CreateCompatibleDC(&dc);
            old = memDC.SelectObject(m_bitmap);
        }
        // The clip area is the scrolled area itself, so nothing outside it moves.
        const auto scroll = [&](int sx, int sy, const RECT& area) {
            dc.ScrollDC(sx, sy, &area, &area, nullptr, nullptr);
            // The off-screen copy has to move with the screen.
            if (buffered)
                memDC.ScrollDC(sx, sy, &area, &area, nullptr, nullptr);
        };
        if (dx)
        {
            // Horizontal scrolling starts at the right edge of the last locked column, so the
            // locked columns stay put. With locked columns 0..1 of width 40 each, it starts at x
            // 80.
            const RECT area = {ctrl->ColumnLeft(lockedColumns > 0 ? lockedColumns - 1 : 0) +
                                   (lockedColumns > 0 ? ctrl->ColumnWidth(lockedColumns - 1) : 0),
                               0, client.right, client.bottom};
            scroll(-dx, 0, area);
            // Moving right exposes columns from the last painted right column on; moving left
            // exposes those from the new left column through the old one.
            if (dx > 0)
                m_paintRanges.AddRange(gi->m_rightCol, 0, gi->m_numberCols, gi->m_numberRows);
            else
                m_paintRanges.AddRange(gi->m_leftCol, 0, m_paintedLeftCol, gi->m_numberRows);
        }
        if (dy)
        {
            int lockHeight = 0;
            for (int r = 0; r < lockedRows; ++r)
                lockHeight += ctrl->RowHeight(r);
            // Vertical scrolling starts below the locked rows, which stay put.
            const RECT area = {0, lockHeight, client.right, client.bottom};
            scroll(0, -dy, area);
            if (dy > 0)
                m_paintRanges.AddRange(0, gi->m_bottomRow, gi->m_numberCols, gi->m_numberRows);
            else
                m_paintRanges.AddRange(0, gi->m_topRow, gi->m_numberCols, m_paintedTopRow);
        }
        if (buffered)
            memDC.SelectObject(old);
    }
    // The old and new current cells are always listed, so the focus look follows the move even
    // when nothing scrolled.
    ListCurrent();
    DrawListed(&dc);
}
