// CUGSliderType: a cell drawn as a horizontal track with a thumb for a value
// from 0 to 100, kept as the cell's text; the thumb is dragged with the mouse.
#pragma once

#include "UGOptionalTypes.h"

enum
{
    CELLTYPE_EVENT_SLIDER_MOVED = 100,
};

class CUGSliderType : public CUGCellType
{
public:
    CUGSliderType();
    ~CUGSliderType() override;

    const char* GetTypeName() override { return OptionalTypeName(UGOPT_SLIDER); }
    const GUID* GetTypeGuid() override { return OptionalTypeGuid(UGOPT_SLIDER); }
    int OnClick(int column, int row, int down, RECT* rect, POINT* point) override;
    int OnPointerMove(int column, int row, POINT* point, UINT keyFlags) override;
    void OnDrawCell(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current) override;

    // A cell's value: its display text as a whole number, held to 0..100.
    static int ValueOf(CUGCell* cell);
    int IsDragging() const { return m_dragging; }

private:
    CPen m_lightPen;
    CPen m_darkPen;
    int m_dragging = 0;
};
