/*
 * Keeps the multiple selection as a list of rectangular blocks, each marked selected or not, with
 * one active block that Shift moves and drags stretch. Click, key and drag handlers start, extend
 * or replace blocks and add what changed to the grid's repaint list. A cell's state comes from the
 * last block containing it, or from the first under UG_MULTISELECT_FIRSTDECIDES, so a later block
 * can deselect part of an earlier one. Cell and block enumeration keep their cursors in members
 * and share m_enumerating, so starting one ends the other; ClearAll and SetMode end both.
 */
#include "UGMultiSelect.h"

#include <algorithm>

#include "UGDefs.h"
#include "UGGridLink.h"
#include "UGPaintRangeList.h"
#include "UGSystemServices.h"

// Normalises the corners: start row 5 and end row 2 give top 2 and bottom 5. In row mode the block
// spans column 0 up to the column count.
void CUGMultiSelect::SetBounds(CUGSelectBlock& b) const
{
    b.top = std::min(b.startRow, b.endRow);
    b.bottom = std::max(b.startRow, b.endRow);
    if (m_mode & UG_MULTISELECT_ROW)
    {
        b.left = 0;
        b.right = m_grid ? m_grid->GetColumnCount() : 0;
    }
    else
    {
        b.left = std::min(b.startColumn, b.endColumn);
        b.right = std::max(b.startColumn, b.endColumn);
    }
}

void CUGMultiSelect::NotifyUpdated(const CUGSelectBlock& b)
{
    if (m_grid)
        m_grid->OnSelectionUpdated(b.right, b.top, b.left, b.bottom, static_cast<int>(m_blocks.size()));
}

int CUGMultiSelect::ClearAll()
{
    m_blocks.clear();
    m_active = false;
    m_activeBlock = -1;
    m_enumerating = false;
    m_lastClickColumn = -1;
    m_lastClickRow = -1;
    return 0;
}

int CUGMultiSelect::StartBlock(int column, int row)
{
    // Blocks already there stay, so successive Ctrl clicks pile up blocks; the new one becomes
    // active.
    m_originColumn = column;
    m_originRow = row;
    CUGSelectBlock b;
    b.startColumn = b.endColumn = column;
    b.startRow = b.endRow = row;
    b.selected = 1;
    SetBounds(b);
    m_blocks.push_back(b);
    m_active = true;
    m_activeBlock = static_cast<int>(m_blocks.size()) - 1;
    m_newBlock = true;
    NotifyUpdated(b);
    return 0;
}

int CUGMultiSelect::ExtendBlock(int column, int row)
{
    if (!m_active || m_activeBlock < 0)
        return 1;
    CUGSelectBlock& b = m_blocks[static_cast<size_t>(m_activeBlock)];
    const CUGSelectBlock old = b;
    // Only the end moves; the start stays where the block began.
    b.endColumn = column;
    b.endRow = row;
    SetBounds(b);
    b.selected = 1;
    m_newBlock = false;
    NotifyUpdated(b);
    if (CUGPaintRangeList* list = m_grid ? m_grid->GetRepaintRangeList() : nullptr)
    {
        // Only what changed: the rows between the two ends across both
        // blocks' columns, and the columns between them across both blocks' rows.
        list->AddRange(std::min(old.left, b.left), std::min(old.endRow, b.endRow), std::max(old.right, b.right),
                       std::max(old.endRow, b.endRow));
        // Example, as (column,row): a block from (2,2) to (4,4) extended to end at (5,6) adds the
        // ranges (2,4)-(5,6) and (4,2)-(5,6).
        list->AddRange(std::min(old.endColumn, b.endColumn), std::min(old.top, b.top),
                       std::max(old.endColumn, b.endColumn), std::max(old.bottom, b.bottom));
    }
    return 0;
}

int CUGMultiSelect::OnLeftClick(int column, int row, unsigned int keyFlags)
{
    m_lastClickColumn = column;
    m_lastClickRow = row;
    // Ctrl is checked before Shift, so Ctrl with Shift starts a new block.
    if (keyFlags & UG_MK_CONTROL)
        return StartBlock(column, row);
    if (keyFlags & UG_MK_SHIFT)
        return ExtendBlock(column, row);
    // A plain click repaints the old selection's whole extent before clearing it, then starts
    // afresh.
    AddSelectionToRepaint(m_grid ? m_grid->GetRepaintRangeList() : nullptr);
    ClearAll();
    return StartBlock(column, row);
}

int CUGMultiSelect::OnRightClick(int column, int row, unsigned int keyFlags)
{
    const int state = IsSelected(column, row);
    // A right click inside the selection keeps it and returns the cell's state; outside the
    // selection, it acts as a plain left click.
    if (state)
        return state;
    return OnLeftClick(column, row, 0);
}

int CUGMultiSelect::OnKeyMove(int column, int row)
{
    // The move is compared with the last click, not the last key move, since only clicks update
    // these members.
    if (column == m_lastClickColumn && row == m_lastClickRow)
        return 0;
    CUGSystemServices& system = UGSystem();
    if (system.IsKeyDown(UG_VK_SHIFT))
        return ExtendBlock(column, row);
    if (system.IsKeyDown(UG_VK_CONTROL))
        return 0;
    AddSelectionToRepaint(m_grid ? m_grid->GetRepaintRangeList() : nullptr);
    ClearAll();
    return StartBlock(column, row);
}

int CUGMultiSelect::OnDrag(int column, int row, unsigned int keyFlags)
{
    if (column == m_lastClickColumn && row == m_lastClickRow)
        return 0;
    return ExtendBlock(column, row);
}

int CUGMultiSelect::ToggleCell(int column, int row)
{
    for (size_t i = m_blocks.size(); i-- > 0;)
    {
        CUGSelectBlock& b = m_blocks[i];
        // Searches newest first for a single-cell block on exactly this cell and flips it.
        if (b.left == column && b.right == column && b.top == row && b.bottom == row)
        {
            b.selected = b.selected ? 0 : 1;
            return 0;
        }
    }
    const int before = IsSelected(column, row);
    StartBlock(column, row);
    // Otherwise a new single-cell block gets the opposite of the current state; under last-decides
    // it overrides every earlier block there.
    m_blocks.back().selected = before ? 0 : 1;
    return 0;
}

int CUGMultiSelect::GetOrigin(int* column, int* row)
{
    if (!m_active)
        return 1;
    if (column)
        *column = m_originColumn;
    if (row)
        *row = m_originRow;
    return 0;
}

int CUGMultiSelect::GetCurrentBlock(int* left, int* top, int* right, int* bottom)
{
    if (!m_active || m_activeBlock < 0)
        return 1;
    const CUGSelectBlock& b = m_blocks[static_cast<size_t>(m_activeBlock)];
    if (left)
        *left = b.left;
    if (top)
        *top = b.top;
    if (right)
        *right = b.right;
    if (bottom)
        *bottom = b.bottom;
    return 0;
}

int CUGMultiSelect::GetTotalRange(int* left, int* top, int* right, int* bottom)
{
    if (m_blocks.empty())
        return 1;
    // The bounding box includes deselected blocks too.
    int l = m_blocks[0].left, t = m_blocks[0].top, r = m_blocks[0].right, b = m_blocks[0].bottom;
    for (const CUGSelectBlock& x : m_blocks)
    {
        l = std::min(l, x.left);
        t = std::min(t, x.top);
        r = std::max(r, x.right);
        b = std::max(b, x.bottom);
    }
    if (left)
        *left = l;
    if (top)
        *top = t;
    if (right)
        *right = r;
    if (bottom)
        *bottom = b;
    return 0;
}

int CUGMultiSelect::GetBlockCount()
{
    return static_cast<int>(m_blocks.size());
}

template <class Contains>
int CUGMultiSelect::Decide(Contains contains, int* blockIndex) const
{
    int state = 0, index = 0;
    for (size_t i = 0; i < m_blocks.size(); ++i)
    {
        if (!contains(m_blocks[i]))
            continue;
        state = m_blocks[i].selected;
        index = static_cast<int>(i);
        // Without this flag the loop runs on and the last containing block decides. A selected
        // block over the cell, followed by a deselected single-cell block on it, gives 0. A cell
        // in no block gives 0 with index 0.
        if (m_mode & UG_MULTISELECT_FIRSTDECIDES)
            break;
    }
    if (blockIndex)
        *blockIndex = index;
    return state;
}

int CUGMultiSelect::IsSelected(int column, int row, int* blockIndex)
{
    return Decide(
        [&](const CUGSelectBlock& b) {
            return column >= b.left && column <= b.right && row >= b.top && row <= b.bottom;
        },
        blockIndex);
}

int CUGMultiSelect::IsColumnSelected(int column)
{
    // In row mode every block spans from column 0 up to the column count, so column 1 stands in
    // for any column.
    if (m_mode & UG_MULTISELECT_ROW)
        column = 1;
    return Decide([&](const CUGSelectBlock& b) { return column >= b.left && column <= b.right; }, nullptr);
}

int CUGMultiSelect::IsRowSelected(int row)
{
    return Decide([&](const CUGSelectBlock& b) { return row >= b.top && row <= b.bottom; }, nullptr);
}

int CUGMultiSelect::SetMode(int mode)
{
    ClearAll();
    m_mode = mode;
    return 0;
}

int CUGMultiSelect::GetMode()
{
    return m_mode;
}

int CUGMultiSelect::EnumFirst(int* column, int* row)
{
    const int currentColumn = m_grid ? m_grid->GetCurrentColumn() : -1;
    const int currentRow = m_grid ? m_grid->GetCurrentRow() : -1;
    // With no blocks the current cell is the only answer; enumeration is not started, so EnumNext
    // then returns 1.
    if (m_blocks.empty())
    {
        if (column)
            *column = currentColumn;
        if (row)
            *row = currentRow;
        return 0;
    }
    GetTotalRange(&m_enumLeft, &m_enumTop, &m_enumRight, &m_enumBottom);
    if (m_grid)
    {
        m_enumLeft = std::min(m_enumLeft, currentColumn);
        m_enumRight = std::max(m_enumRight, currentColumn);
        m_enumTop = std::min(m_enumTop, currentRow);
        m_enumBottom = std::max(m_enumBottom, currentRow);
    }
    m_enumColumn = m_enumLeft;
    m_enumRow = m_enumTop;
    m_enumerating = true;
    return EnumNext(column, row);
}

int CUGMultiSelect::EnumNext(int* column, int* row)
{
    if (!m_enumerating)
        return 1;
    for (; m_enumRow <= m_enumBottom; ++m_enumRow, m_enumColumn = m_enumLeft)
    {
        // Row mode yields one cell per selected row, at the left column, then pushes the column
        // past the right edge so the loop moves to the next row.
        if (m_mode == UG_MULTISELECT_ROW)
        {
            if (m_enumColumn <= m_enumRight && IsSelected(m_enumLeft, m_enumRow))
            {
                if (column)
                    *column = m_enumLeft;
                if (row)
                    *row = m_enumRow;
                m_enumColumn = m_enumRight + 1;
                return 0;
            }
            continue;
        }
        for (; m_enumColumn <= m_enumRight; ++m_enumColumn)
        {
            if (IsSelected(m_enumColumn, m_enumRow))
            {
                if (column)
                    *column = m_enumColumn;
                if (row)
                    *row = m_enumRow;
                // The cursor moves past the answer, so the next call resumes at the following
                // cell.
                ++m_enumColumn;
                return 0;
            }
        }
    }
    // Reaching the end stops the enumeration; further calls return 1 until EnumFirst.
    m_enumerating = false;
    return 1;
}

int CUGMultiSelect::EnumFirstBlock(int* left, int* top, int* right, int* bottom)
{
    m_enumBlock = 0;
    m_enumerating = true;
    return EnumNextBlock(left, top, right, bottom);
}

int CUGMultiSelect::EnumNextBlock(int* left, int* top, int* right, int* bottom)
{
    if (!m_enumerating || m_enumBlock >= static_cast<int>(m_blocks.size()))
    {
        m_enumerating = false;
        return 1;
    }
    // Blocks come in stored order, deselected ones included.
    const CUGSelectBlock& b = m_blocks[static_cast<size_t>(m_enumBlock++)];
    if (left)
        *left = b.left;
    if (top)
        *top = b.top;
    if (right)
        *right = b.right;
    if (bottom)
        *bottom = b.bottom;
    return 0;
}

int CUGMultiSelect::AddSelectionToRepaint(CUGPaintRangeList* list)
{
    int l, t, r, b;
    // Returns 1 with no list or no blocks; otherwise the whole bounding box is repainted.
    if (!list || GetTotalRange(&l, &t, &r, &b) != 0)
        return 1;
    return list->AddRange(l, t, r, b);
}
