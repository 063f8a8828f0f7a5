/*
 * Builds ranges from column and row arguments. The fields are ordered kind, top, left, bottom,
 * right, so each factory reorders its arguments into that layout.
 */
#include "GridRange.h"

#include <stdexcept>

CGridRange CGridRange::Cell(int column, int row)
{
    // The row fills both top and bottom, and the column fills both left and right.
    return {GRID_RANGE_CELL, row, column, row, column};
}

CGridRange CGridRange::Block(int leftColumn, int topRow, int rightColumn, int bottomRow)
{
    return {GRID_RANGE_BLOCK, topRow, leftColumn, bottomRow, rightColumn};
}

CGridRange CGridRange::Columns(int first, int last)
{
    if (last < 0)
        last = first;
    // Columns(3, -1) gives the single column 3, with 3 in every coordinate.
    return {GRID_RANGE_COLUMNS, first, first, last, last};
}

CGridRange CGridRange::Rows(int first, int last)
{
    if (last < 0)
        last = first;
    return {GRID_RANGE_ROWS, first, first, last, last};
}

CGridRange CGridRange::AsBlock()
{
    // Changes this range in place before answering the copy.
    kind = GRID_RANGE_BLOCK;
    return *this;
}

const CGridRange& CGridRangeList::First() const
{
    if (m_ranges.GetSize() == 0)
        throw std::invalid_argument("CGridRangeList::First of an empty list");
    return m_ranges[0];
}
