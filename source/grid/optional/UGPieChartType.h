// CUGPieChartType: a pie of the numbers of a range of other cells of the same
// grid, each slice in its source cell's selected fill colour; or, in its
// swatch style, a colour sample beside the cell's text.
// A pie cell's text holds the range as four line-ended integers: start
// column, start row, end column, end row.
#pragma once

#include <vector>

#include "UGCellType.h"

enum
{
    UGCT_PIESMALLOFFSET = 0x10, // slices pushed out by 2 while the offset is 0
    UGCT_PIESWATCH = 0x40,      // a swatch instead of a pie
    UGCT_PIESWATCHLEFT = 0x80,  // the swatch at the left
};

class CUGPieChartType : public CUGCellType
{
public:
    CUGPieChartType();

    int SetSliceOffset(unsigned int offset);
    int GetSliceOffset() const { return m_sliceOffset; }

    // One slice as it is drawn: from and to in whole degrees.
    struct Slice
    {
        int start;
        int end;
        COLORREF colour;
    };
    // The slices of the cell's range; empty when the text names no whole
    // range, the range is reversed or nothing in it is above 0.
    std::vector<Slice> ComputeSlices(CUGCell* cell);
    // The pie's rectangle within the cell for an offset.
    RECT PieRect(const RECT& cell, int offset) const;

    const char* GetTypeName() override;
    const GUID* GetTypeGuid() override;
    int ShrinkEditRect(RECT* rect) override;
    void OnDrawCell(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current) override;
    void MeasureBestSize(CDC* dc, SIZE* size, CUGCell* cell) override;

    void DrawSlice(CDC* dc, RECT* rect, int start, int end, int offset, COLORREF colour);
    void DrawSwatch(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current);

private:
    int m_swatchWidth;
    int m_sliceOffset = 0;
    int m_keepSquare = 1;
};
