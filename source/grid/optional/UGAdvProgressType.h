// CUGAdvProgressType: the cell's number as a bar of coloured segments (by
// default green to 50, yellow to 90, red to 100) in one of four directions,
// with ticks; clicks and drags on the bar set the number.
#pragma once

#include <vector>

#include "UGCellType.h"

// Style: show the cell's aux text instead of the percentage.
enum
{
    UGCT_ADVPROGRESSUSEAUXTEXT = 1,
};

// Directions of the bar.
enum
{
    UGCT_PROGRESS_TOP_TO_BOTTOM = 1,
    UGCT_PROGRESS_LEFT_TO_RIGHT = 2,
    UGCT_PROGRESS_RIGHT_TO_LEFT = 3,
    UGCT_PROGRESS_BOTTOM_TO_TOP = 4,
};

class CUGAdvProgressType : public CUGCellType
{
public:
    CUGAdvProgressType();
    // scheme: 1 the three default segments, 0 one green segment, 255 a ramp
    // of a hundred segments; any other scheme leaves no segments.
    CUGAdvProgressType(int adjustable, int tickStep, int scheme);

    int SetSegmentCount(int count);
    int SetSegmentLimit(int index, int limit);
    int SetSegmentColour(int index, COLORREF colour);
    int SetTickStep(int step);
    int SetDirection(int direction);
    int SetInset(int inset);
    int SetAdjustable(int flag);

    int GetSegmentCount() const { return static_cast<int>(m_limits.size()); }
    int GetSegmentLimit(int index) const { return m_limits.at(static_cast<size_t>(index)); }
    COLORREF GetSegmentColour(int index) const { return m_colours.at(static_cast<size_t>(index)); }
    int GetTickStep() const { return m_tickStep; }
    int GetDirection() const { return m_direction; }
    int GetInset() const { return m_inset; }
    int IsAdjustable() const { return m_adjustable; }

    const char* GetTypeName() override;
    const GUID* GetTypeGuid() override;
    int OnClick(int column, int row, int down, RECT* rect, POINT* point) override;
    int OnDoubleClick(int column, int row, RECT* rect, POINT* point) override;
    int OnPointerMove(int column, int row, POINT* point, UINT keyFlags) override;
    void OnDrawCell(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current) override;
    void MeasureBestSize(CDC* dc, SIZE* size, CUGCell* cell) override;

private:
    void SetScheme(int scheme);
    // The percentage at the point along the bar of the rectangle.
    double PercentAt(const RECT& rect, POINT point) const;
    void StorePercent(int column, int row, double percent);

    int m_dragging = 0;
    int m_adjustable = 1;
    int m_dragRow = -1;
    int m_dragColumn = -1;
    RECT m_dragRect = {};
    std::vector<int> m_limits;
    std::vector<COLORREF> m_colours;
    int m_tickStep = 5;
    int m_direction = UGCT_PROGRESS_LEFT_TO_RIGHT;
    int m_inset = 4;
};
