// A grid for the windowless classes to talk to: counts, the data-source
// column of each grid column, the current cell, a repaint list and a record
// of the selection notifications.
#pragma once

#include <vector>

#include "UGGridLink.h"
#include "UGPaintRangeList.h"

class FakeGrid : public CUGGridLink
{
public:
    FakeGrid(int columns, int rows) : rows(rows)
    {
        for (int c = 0; c < columns; ++c)
            sourceColumns.push_back(c);
    }

    int GetColumnCount() override { return static_cast<int>(sourceColumns.size()); }
    int GetRowCount() override { return rows; }
    int GetCurrentColumn() override { return currentColumn; }
    int GetCurrentRow() override { return currentRow; }
    int GetDataSourceColumn(int column) override
    {
        return column >= 0 && column < GetColumnCount() ? sourceColumns[static_cast<size_t>(column)] : column;
    }
    int SetDataSourceColumn(int column, int value) override
    {
        if (column < 0 || column >= GetColumnCount())
            return 1;
        sourceColumns[static_cast<size_t>(column)] = value;
        return 0;
    }
    void OnSelectionUpdated(int right, int top, int left, int bottom, int count) override
    {
        updates.push_back({left, top, right, bottom, count});
    }
    CUGPaintRangeList* GetRepaintRangeList() override { return &repaint; }

    struct Update
    {
        int left, top, right, bottom, count;
    };

    std::vector<int> sourceColumns;
    int rows;
    int currentColumn = -1;
    int currentRow = -1;
    CUGPaintRangeList repaint;
    std::vector<Update> updates;
};
