// CUGEllipsisType: a cell with a "..." button at its right end; releasing the
// button over itself tells the grid, which opens whatever chooser it likes.
#pragma once

#include "UGOptionalTypes.h"

enum
{
    CELLTYPE_EVENT_ELLIPSIS_CLICKED = 100,
};

class CUGEllipsisType : public CUGCellType
{
public:
    CUGEllipsisType();
    ~CUGEllipsisType() override;

    const char* GetTypeName() override { return OptionalTypeName(UGOPT_ELLIPSIS); }
    const GUID* GetTypeGuid() override { return OptionalTypeGuid(UGOPT_ELLIPSIS); }
    int ShrinkEditRect(RECT* rect) override;
    int OnClick(int column, int row, int down, RECT* rect, POINT* point) override;
    int OnDoubleClick(int column, int row, RECT* rect, POINT* point) override;
    int OnPointerMove(int column, int row, POINT* point, UINT keyFlags) override;
    void OnDrawCell(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current) override;
    void MeasureBestSize(CDC* dc, SIZE* size, CUGCell* cell) override;

    int IsPressed() const { return m_press.pressed; }

private:
    int m_buttonWidth;
    OptionalButtonPress m_press;
    CPen m_buttonPen;
    CBrush m_buttonBrush;
};
