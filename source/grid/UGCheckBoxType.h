// CUGCheckBoxType: a cell's number shown as a box that a click in the box or
// the space bar ticks; the label is the cell's aux text.
#pragma once

#include "UGCell.h"
#include "UGCellType.h"

enum
{
    CELLTYPE_EVENT_CHECK_CHANGED = 53,
};

// Check-box style bits.
enum
{
    UGCT_CHECKBOX3DRECESS = 0x100,
    UGCT_CHECKBOX3DRAISED = 0x200,
    UGCT_CHECKBOXROUND = 0x400,
    UGCT_CHECKBOXUSEALIGN = 0x800,
    UGCT_CHECKBOXCHECKMARK = 0x1000,
    UGCT_CHECKBOX3STATE = 0x2000,
    UGCT_CHECKBOXDISABLED = 0x4000,
};

class CUGCheckBoxType : public CUGCellType
{
public:
    CUGCheckBoxType();
    ~CUGCheckBoxType() override;

    const char* GetTypeName() override;
    const GUID* GetTypeGuid() override;
    int OnClick(int column, int row, int down, RECT* rect, POINT* point) override;
    int OnDoubleClick(int column, int row, RECT* rect, POINT* point) override;
    int OnCharTyped(int column, int row, UINT* character) override;
    void OnDrawCell(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current) override;
    void MeasureBestSize(CDC* dc, SIZE* size, CUGCell* cell) override;

    // The box within a rectangle of the given height for the cell's style
    // and alignment; s is the box size.
    static RECT BoxRect(const RECT& rect, int style, int alignment, int* size);
    // The value after a toggle: the integer part plus one, wrapped into 0..states - 1.
    static int NextValue(double value, int states);

private:
    // Writes the next value; answers it.
    int Toggle(int column, int row);
    // The box on paper: the screen's geometry grown by the print scale, drawn
    // in black with lines that stay visible at printer resolutions.
    void DrawBoxForPrinter(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int style);

    CPen m_shadowPen;
    CPen m_lightPen;
    CPen m_facePen;
    HBRUSH m_ditherBrush = nullptr;
    CUGCell m_cell;
};
