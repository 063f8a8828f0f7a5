/*
 * Collects rectangles of cells to repaint, plus a separate list of single cells. AddRange stores
 * each rectangle with its corners ordered and keeps the running bounds of all ranges, which
 * Contains uses to reject a cell before scanning. WidenFirstRange grows only the first rectangle.
 * GetBounds recomputes the bounds from the stored ranges.
 */
#include "UGPaintRangeList.h"

#include <algorithm>

int CUGPaintRangeList::Init()
{
    return Clear();
}

int CUGPaintRangeList::Clear()
{
    m_ranges.clear();
    m_cells.clear();
    m_left = m_right = m_top = m_bottom = 0;
    return 0;
}

int CUGPaintRangeList::AddRange(int left, int top, int right, int bottom)
{
    // Corners may come in either order: (5, 7, 2, 3) is stored as left 2, top 3, right 5, bottom
    // 7.
    const Range r = {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    // The first range sets the cached bounds outright, since the zeros left by Clear are not a
    // range.
    if (m_ranges.empty())
    {
        m_left = r.left;
        m_top = r.top;
        m_right = r.right;
        m_bottom = r.bottom;
    }
    else
    {
        m_left = std::min(m_left, r.left);
        m_top = std::min(m_top, r.top);
        m_right = std::max(m_right, r.right);
        m_bottom = std::max(m_bottom, r.bottom);
    }
    m_ranges.push_back(r);
    return 0;
}

int CUGPaintRangeList::WidenFirstRange(int left, int top, int right, int bottom)
{
    if (m_ranges.empty())
        return AddRange(left, top, right, bottom);
    Range& r = m_ranges.front();
    r.left = std::min({r.left, left, right});
    r.top = std::min({r.top, top, bottom});
    r.right = std::max({r.right, left, right});
    r.bottom = std::max({r.bottom, top, bottom});
    return 0;
}

int CUGPaintRangeList::Contains(int column, int row) const
{
    // A cell outside the cached bounds answers 0 without a scan; otherwise the ranges are checked
    // in order until one holds it.
    if (m_ranges.empty() || column < m_left || column > m_right || row < m_top || row > m_bottom)
        return 0;
    for (const Range& r : m_ranges)
        if (column >= r.left && column <= r.right && row >= r.top && row <= r.bottom)
            return 1;
    return 0;
}

int CUGPaintRangeList::AddListedCell(int column, int row)
{
    m_cells.push_back({column, row});
    return 0;
}

int CUGPaintRangeList::IsCellListed(int column, int row) const
{
    // Linear search; AddListedCell keeps duplicates, so a cell may be listed more than once.
    for (const Cell& c : m_cells)
        if (c.column == column && c.row == row)
            return 1;
    return 0;
}

int CUGPaintRangeList::GetBounds(int* left, int* top, int* right, int* bottom) const
{
    int l = 0, t = 0, r = 0, b = 0;
    if (!m_ranges.empty())
    {
        l = m_ranges[0].left;
        t = m_ranges[0].top;
        r = m_ranges[0].right;
        b = m_ranges[0].bottom;
        for (const Range& x : m_ranges)
        {
            l = std::min(l, x.left);
            t = std::min(t, x.top);
            r = std::max(r, x.right);
            b = std::max(b, x.bottom);
        }
    }
    if (left)
        *left = l;
    if (top)
        *top = t;
    if (right)
        *right = r;
    if (bottom)
        *bottom = b;
    return m_ranges.empty() ? 0 : 1;
}
