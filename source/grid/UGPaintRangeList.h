// CUGPaintRangeList: the cell ranges the cell area has to repaint, and a list
// of single cells.
#pragma once

#include <vector>

class CUGPaintRangeList
{
public:
    int Init();
    int Clear();
    int AddRange(int left, int top, int right, int bottom);
    int AddCell(int column, int row) { return AddRange(column, row, column, row); }
    // Widens the first range (not the bounds), or adds one to an empty list.
    int WidenFirstRange(int left, int top, int right, int bottom);
    int WidenFirstRange(int column, int row) { return WidenFirstRange(column, row, column, row); }
    int Contains(int column, int row) const;
    int AddListedCell(int column, int row);
    int IsCellListed(int column, int row) const;
    // 1 with the bounds of the ranges, 0 and zeros when there are none.
    int GetBounds(int* left, int* top, int* right, int* bottom) const;
    int GetRangeCount() const { return static_cast<int>(m_ranges.size()); }

private:
    struct Range
    {
        int left, top, right, bottom;
    };
    struct Cell
    {
        int column, row;
    };
    std::vector<Range> m_ranges;
    std::vector<Cell> m_cells;
    int m_left = 0, m_right = 0, m_top = 0, m_bottom = 0;
};
