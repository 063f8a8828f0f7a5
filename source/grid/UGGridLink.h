// What the windowless grid classes ask of the grid that owns them. The grid
// object implements these under its own operation names, so a data source or
// selection told its grid reaches the grid's real counts and notifications;
// a class that has no grid yet gets the answers of an empty grid.
#pragma once

class CUGCell;
class CUGPaintRangeList;

class CUGGridLink
{
public:
    virtual ~CUGGridLink() = default;

    virtual int GetColumnCount() = 0;
    virtual int GetRowCount() = 0;
    virtual int GetCurrentColumn() = 0;
    virtual int GetCurrentRow() = 0;
    // The data-source column of a grid column in range, else the argument.
    virtual int GetDataSourceColumn(int column) = 0;
    virtual int SetDataSourceColumn(int column, int value) = 0;

    // Questions and notifications with defaults.
    virtual int CompareCellsForSort(CUGCell* cell1, CUGCell* cell2, int flags);
    virtual void OnSelectionUpdated(int rightColumn, int topRow, int leftColumn, int bottomRow, int blockCount) {}
    // The cell area's list of ranges to repaint; null when nothing is shown.
    virtual CUGPaintRangeList* GetRepaintRangeList() { return nullptr; }
};

// The grid's default sort comparison: numbers (number, bool, currency) by
// value, everything else by display text, cells without text last; flag 2
// reverses. Null cells count as greater.
int UGCompareCellsDefault(CUGCell* cell1, CUGCell* cell2, int flags);
