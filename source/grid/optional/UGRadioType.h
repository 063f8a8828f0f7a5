// CUGRadioType: a cell showing a column of options, one line each, with a
// round button before each caption. The options are the lines of the cell's
// aux text (each ended by "\n"); the chosen one's index is the cell's number.
#pragma once

#include "UGOptionalTypes.h"
#include "UGCell.h"

enum
{
    CELLTYPE_EVENT_RADIO_CHOSEN = 100,
};

class CUGRadioType : public CUGCellType
{
public:
    CUGRadioType();
    ~CUGRadioType() override;

    const char* GetTypeName() override { return OptionalTypeName(UGOPT_RADIO); }
    const GUID* GetTypeGuid() override { return OptionalTypeGuid(UGOPT_RADIO); }
    int OnClick(int column, int row, int down, RECT* rect, POINT* point) override;
    int OnKeyPressed(int column, int row, UINT* key) override;
    void OnDrawCell(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current) override;
    void MeasureBestSize(CDC* dc, SIZE* size, CUGCell* cell) override;

    // The number of options of an aux text: its lines ended by "\n".
    static int CountOptions(const char* auxText);

private:
    int LineHeight(CUGCell* cell);
    void Choose(int column, int row, int index);

    CUGCell m_cell;
};
