// A windowless grid for the optional types' tests: it records every cell-type
// notification as "type,column,row,message,parameter" and reads cells back.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "UGCtrl.h"

namespace opttest
{
class RecordingGrid : public CUGCtrl
{
public:
    // Sizes the grid at construction so the tests can address cells with no further setup; the
    // second argument to both setters is 0.
    explicit RecordingGrid(int columns = 3, int rows = 8)
    {
        SetColumnCount(columns, 0);
        SetRowCount(rows, 0);
    }
    // Appends one string per notification in the order it arrives, so a test checks a whole
    // sequence with one comparison; it always answers 1.
    int OnCellTypeEvent(int typeIndex, int column, int row, int message, LONG_PTR param) override
    {
        events.push_back(std::to_string(typeIndex) + "," + std::to_string(column) + "," + std::to_string(row) + "," +
                         std::to_string(message) + "," + std::to_string(param));
        return 1;
    }
    // A key counts as held only while a test has put it in heldKeys, and then it reads as the
    // mapped value; any other key reads 0. This lets tests give modifier combinations without a
    // keyboard.
    int IsKeyHeld(int virtualKey) override { return heldKeys.count(virtualKey) ? heldKeys.at(virtualKey) : 0; }
    double Number(int column, int row)
    {
        CUGCell cell;
        ReadCell(column, row, &cell);
        return cell.GetNumberValue();
    }
    std::string CellText(int column, int row)
    {
        CString text;
        CopyCellText(column, row, &text);
        return static_cast<const char*>(text);
    }
    // Starts from the stored cell rather than the one ReadCell gives, sets only the flag and
    // writes it back, so properties set earlier on that cell stay.
    void SetReadOnly(int column, int row)
    {
        CUGCell cell;
        ReadStoredCell(column, row, &cell);
        cell.SetReadOnlyFlag(1);
        WriteCell(column, row, &cell);
    }

    // Only grows; each test clears it before acting.
    std::vector<std::string> events;
    std::map<int, int> heldKeys;
};

// "index,column,row,message,parameter" for the expected lists.
inline std::string Ev(int index, int column, int row, int message, long long param = 0)
{
    // Builds the same text as OnCellTypeEvent, so expected lists and recorded lists compare as
    // plain strings; param defaults to 0.
    return std::to_string(index) + "," + std::to_string(column) + "," + std::to_string(row) + "," +
           std::to_string(message) + "," + std::to_string(param);
}
} // namespace opttest
