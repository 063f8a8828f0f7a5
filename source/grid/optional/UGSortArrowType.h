// CUGSortArrowType: the cell's text with an up or down arrow at its right, a
// sort indicator for a heading.
#pragma once

#include "UGCellType.h"

// Style: the up arrow (otherwise the down arrow).
enum
{
    UGCT_SORTARROWUP = 0x10,
};

class CUGSortArrowType : public CUGCellType
{
public:
    CUGSortArrowType();

    const char* GetTypeName() override;
    const GUID* GetTypeGuid() override;
    void OnDrawCell(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current) override;
    void MeasureBestSize(CDC* dc, SIZE* size, CUGCell* cell) override;
    void DrawCellBackground(CDC* dc, RECT* rect, COLORREF color, int row, int column, CUGCell* cell, int current,
                            int selected) override;

    int GetArrowWidth() const { return m_arrowWidth; }

private:
    int m_arrowWidth;
    // Set while the text goes over the background already filled.
    bool m_textOnly = false;
};
