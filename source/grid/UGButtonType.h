// CUGButtonType: a cell drawn as a push button captioned with its text that
// tells the grid when it is pressed, released and clicked.
#pragma once

#include "UGCellType.h"

enum
{
    CELLTYPE_EVENT_BUTTON_CLICKED = 1,
    CELLTYPE_EVENT_BUTTON_DOWN = 2,
    CELLTYPE_EVENT_BUTTON_UP = 3,
};

// Button style bit: a current button repaints the whole cell area.
enum
{
    UGCT_BUTTONFULLREPAINT = 0x10,
};

class CUGButtonType : public CUGCellType
{
public:
    CUGButtonType();
    ~CUGButtonType() override;

    int OnClick(int column, int row, int down, RECT* rect, POINT* point) override;
    int OnDoubleClick(int column, int row, RECT* rect, POINT* point) override;
    int OnKeyPressed(int column, int row, UINT* key) override;
    int OnPointerMove(int column, int row, POINT* point, UINT keyFlags) override;
    void OnDrawCell(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current) override;
    void OnLeftCurrent(int column, int row, CUGCell* cell) override;

    int IsPressed() const { return m_pressed; }

private:
    int m_pressed = 0;
    int m_pressedColumn = -1;
    int m_pressedRow = -1;
    RECT m_buttonRect = {};
};
