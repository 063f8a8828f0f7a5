// CGridRange and CGridRangeList: the cells a grid style applies to - one
// cell, a run of columns or of rows, or a block - and a list of them.
// Values only, free of windows.
#pragma once

#include <cstdint>

#include "afxtempl.h"

enum GridRangeKind
{
    GRID_RANGE_CELL = 1,
    GRID_RANGE_COLUMNS = 2,
    GRID_RANGE_ROWS = 3,
    GRID_RANGE_BLOCK = 4,
};

struct CGridRange
{
    int32_t kind = GRID_RANGE_COLUMNS;
    int32_t top = 0;
    int32_t left = 0;
    int32_t bottom = 0;
    int32_t right = 0;

    static CGridRange Cell(int column, int row);
    static CGridRange Block(int leftColumn, int topRow, int rightColumn, int bottomRow);
    // A negative last means the first alone.
    static CGridRange Columns(int first, int last);
    static CGridRange Rows(int first, int last);

    // Makes this range a block and answers a copy of it.
    CGridRange AsBlock();
    int RowSpan() const { return bottom - top; }
    int ColumnSpan() const { return right - left; }

    bool operator==(const CGridRange& o) const
    {
        return kind == o.kind && top == o.top && left == o.left && bottom == o.bottom && right == o.right;
    }
};
static_assert(sizeof(CGridRange) == 20, "a range is five 32-bit ints");

struct CGridRangeList
{
    virtual ~CGridRangeList() = default;

    void Add(const CGridRange& range) { m_ranges.Add(range); }
    // The first range; an empty list throws std::invalid_argument.
    const CGridRange& First() const;
    void RemoveAll() { m_ranges.RemoveAll(); }
    int GetCount() const { return m_ranges.GetSize(); }

    CArray<CGridRange> m_ranges;
};
