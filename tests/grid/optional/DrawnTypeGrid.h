// A windowless grid for drawing the drawn optional types into memory DCs,
// with colours that tell every part apart.
#pragma once

#include <string>
#include <vector>

#include "DrawCanvas.h"
#include "UGCtrl.h"

namespace drawntest
{
const COLORREF kFill = RGB(255, 255, 200);
const COLORREF kInk = RGB(0, 0, 160);
const COLORREF kSelFill = RGB(0, 90, 0);
const COLORREF kSelInk = RGB(250, 0, 250);
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kWhite = RGB(255, 255, 255);

struct Event
{
    int type, column, row, message;
    LONG_PTR param;
};

class DrawGrid : public CUGCtrl
{
public:
    explicit DrawGrid(int columns = 2, int rows = 4, int width = 120)
    {
        SetColumnCount(columns, 0);
        SetRowCount(rows, 0);
        CUGCell defaults;
        GetGridDefaultCell(&defaults);
        defaults.SetForeColor(kInk);
        defaults.SetFillColor(kFill);
        defaults.SetSelectedFillColor(kSelFill);
        defaults.SetSelectedForeColor(kSelInk);
        SetGridDefaultCell(&defaults);
        for (int c = 0; c < columns; ++c)
        {
            SetColumnWidth(c, width);
            SetColumnDefaultCell(c, &defaults);
        }
    }
    // Draws cell (column, row) into the rectangle with the cell's own type
    // (or the one given).
    void Draw(CDC& dc, int column, int row, RECT rect, int selected = 0, int current = 0, CUGCellType* type = nullptr)
    {
        CUGCell cell;
        ReadCell(column, row, &cell);
        if (!type)
            type = GetCellTypeAt(cell.GetCellTypeIndex());
        type->OnDrawCell(&dc, &rect, column, row, &cell, selected, current);
    }
    int OnCellTypeEvent(int typeIndex, int column, int row, int message, LONG_PTR param) override
    {
        events.push_back({typeIndex, column, row, message, param});
        return 1;
    }
    std::vector<Event> events;
};
} // namespace drawntest
