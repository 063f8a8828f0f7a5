// CUGArrowType: a small arrow glyph for cells that only point somewhere.
#pragma once

#include "UGCellType.h"

// Arrow style bits; the first found in this order wins.
enum
{
    UGCT_ARROWRIGHT = 0x10,
    UGCT_ARROWLEFT = 0x20,
    UGCT_ARROWDRIGHT = 0x40,
    UGCT_ARROWDLEFT = 0x80,
};

class CUGArrowType : public CUGCellType
{
public:
    CUGArrowType();

    const char* GetTypeName() override;
    const GUID* GetTypeGuid() override;
    void OnDrawCell(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current) override;
    void MeasureBestSize(CDC* dc, SIZE* size, CUGCell* cell) override;
};
