// CUGSpinButtonType: a cell with stacked up and down buttons at its right
// end; each press of a half tells the grid once (holding does not repeat).
#pragma once

#include "UGOptionalTypes.h"

enum
{
    CELLTYPE_EVENT_SPIN_UP = 16,
    CELLTYPE_EVENT_SPIN_DOWN = 17,
};

class CUGSpinButtonType : public CUGCellType
{
public:
    CUGSpinButtonType();
    ~CUGSpinButtonType() override;

    const char* GetTypeName() override { return OptionalTypeName(UGOPT_SPINBUTTON); }
    const GUID* GetTypeGuid() override { return OptionalTypeGuid(UGOPT_SPINBUTTON); }
    int ShrinkEditRect(RECT* rect) override;
    int OnClick(int column, int row, int down, RECT* rect, POINT* point) override;
    int OnDoubleClick(int column, int row, RECT* rect, POINT* point) override;
    int OnPointerMove(int column, int row, POINT* point, UINT keyFlags) override;
    void OnDrawCell(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current) override;
    void MeasureBestSize(CDC* dc, SIZE* size, CUGCell* cell) override;

    // 1 the upper half, 2 the lower half, 0 none.
    int GetPressedPart() const { return m_pressedPart; }
    int IsUpPressed() const { return m_upPressed; }
    int IsDownPressed() const { return m_downPressed; }

private:
    void RepaintPressedCell();
    void DrawHalf(CDC* dc, const RECT& half, CUGCell* cell, bool up, bool pressed, bool printing, double s,
                  int cellHeight, int state);

    CPen m_buttonPen;
    CBrush m_buttonBrush;
    int m_downPressed = 0;
    int m_upPressed = 0;
    int m_pressedPart = 0;
    int m_buttonWidth;
    RECT m_pressedHalf = {};
    int m_pressedColumn = -1;
    int m_pressedRow = -1;
};
