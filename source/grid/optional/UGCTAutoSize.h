// CUGCTAutoSize: a normal cell that widens its column or raises its row until
// its text fits, before it is drawn and whenever the column or row is sized.
#pragma once

#include "UGCellType.h"

class CUGCTAutoSize : public CUGCellType
{
public:
    void OnDrawCell(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current) override;
    void OnColumnWidthSet(int column, int row, int* width) override;
    void OnRowHeightSet(int column, int row, int* height) override;

private:
    // The cell's best size measured on the grid's window.
    SIZE BestSize(int column, int row);
};
