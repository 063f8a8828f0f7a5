// CUGProgressType: the cell's number (0 to 100) as a bar filled from the left
// in the selected colours, with its percentage written across it; the text
// changes colour where the bar ends.
#pragma once

#include "UGCellType.h"

// Style: show the cell's aux text instead of the percentage.
enum
{
    UGCT_PROGRESSUSEAUXTEXT = 2,
};

class CUGProgressType : public CUGCellType
{
public:
    const char* GetTypeName() override;
    const GUID* GetTypeGuid() override;
    void OnDrawCell(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current) override;
    void MeasureBestSize(CDC* dc, SIZE* size, CUGCell* cell) override;

    // The cell's number cut to a whole percentage between 0 and 100.
    static int PercentOf(CUGCell* cell);
    // The percentage as it is written: a percent sign, a space and the number.
    static CString PercentText(int percent);
    // Where a text of that extent is written in the rectangle for the cell's
    // alignment bits.
    static POINT PlaceText(const RECT& rect, SIZE extent, int alignment);
};
