// A grid in a dialog of the tests' resources that registers every optional
// type in its creation hook, as an application's grid would, and records
// what the types tell it.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "AfxTestDriver.h"
#include "UGCTDateTimePicker.h"
#include "UGCTDropGrid.h"
#include "UGEllipsisType.h"
#include "UGRadioType.h"
#include "UGSliderType.h"
#include "UGSpinButtonType.h"

namespace opttest
{
const UINT IDD_TYPES = 2100;
const UINT IDC_TYPES_GRID = 2101;

class AllTypesGrid : public CUGCtrl
{
public:
    // Each registration returns the index the grid assigned to the type, and it is kept in the
    // matching int field. OnCellTypeEvent compares its typeIndex against these fields, so until
    // this hook has run they stay -1 and no event takes a type-specific branch.
    void OnGridCreated() override
    {
        dropGrid = RegisterCellType(&m_dropGrid);
        datePicker = RegisterCellType(&m_datePicker);
        ellipsis = RegisterCellType(&m_ellipsis);
        spin = RegisterCellType(&m_spin);
        radio = RegisterCellType(&m_radio);
        slider = RegisterCellType(&m_slider);
    }
    // Records every event as "type,column,row,message,value". The value defaults to param printed
    // as a number; four drop grid and date picker messages replace it with text. The answer is 1
    // except for the drop grid's opening and selection, where the test's answerOpening and
    // answerSelected decide it.
    int OnCellTypeEvent(int typeIndex, int column, int row, int message, LONG_PTR param) override
    {
        std::string value = std::to_string(param);
        int answer = 1;
        if (typeIndex == dropGrid && message == CELLTYPE_EVENT_DROPGRID_OPENING)
        {
            // For this message param points to a DropGridInfo. It is handed to fillList, when a
            // test has set one, before the answer is returned.
            auto* info = reinterpret_cast<DropGridInfo*>(param);
            value = "open";
            if (fillList)
                fillList(info);
            answer = answerOpening;
        }
        else if (typeIndex == dropGrid && message == CELLTYPE_EVENT_DROPGRID_SELECTED)
        {
            auto* selection = reinterpret_cast<DropGridSelection*>(param);
            // GetDisplayText can give null, which would be undefined for a std::string; that case
            // records an empty value instead.
            value = selection->cell->GetDisplayText() ? selection->cell->GetDisplayText() : "";
            answer = answerSelected;
        }
        else if (typeIndex == datePicker && message == CELLTYPE_EVENT_DATE_SETTINGS)
        {
            value = "settings";
            // The settings hook is optional, and the answer stays 1 either way.
            if (dateSettings)
                dateSettings(reinterpret_cast<DateTimeSettings*>(param));
        }
        else if (typeIndex == datePicker && message == CELLTYPE_EVENT_DATE_CHOSEN)
            value = reinterpret_cast<DateTimeChoice*>(param)->text.GetString();
        // For example, type 0, column 1, row 2, message 100 and param 7 give "0,1,2,100,7".
        events.push_back(std::to_string(typeIndex) + "," + std::to_string(column) + "," + std::to_string(row) + "," +
                         std::to_string(message) + "," + value);
        return answer;
    }
    // Keys missing from heldKeys read as 0. Checking count first keeps at() from throwing.
    int IsKeyHeld(int virtualKey) override { return heldKeys.count(virtualKey) ? heldKeys.at(virtualKey) : 0; }
    std::string CellText(int column, int row)
    {
        CString text;
        CopyCellText(column, row, &text);
        return static_cast<const char*>(text);
    }
    double Number(int column, int row)
    {
        CUGCell cell;
        ReadCell(column, row, &cell);
        return cell.GetNumberValue();
    }
    // The flag is set on a local copy of the stored cell, so WriteCell is needed for the grid to
    // see it.
    void SetReadOnly(int column, int row)
    {
        CUGCell cell;
        ReadStoredCell(column, row, &cell);
        cell.SetReadOnlyFlag(1);
        WriteCell(column, row, &cell);
    }

    CUGCTDropGrid m_dropGrid;
    CUGCTDateTimePicker m_datePicker;
    CUGEllipsisType m_ellipsis;
    CUGSpinButtonType m_spin;
    CUGRadioType m_radio;
    CUGSliderType m_slider;
    // Indices from RegisterCellType; each holds -1 until OnGridCreated fills it.
    int dropGrid = -1, datePicker = -1, ellipsis = -1, spin = -1, radio = -1, slider = -1;

    // Filled in arrival order by OnCellTypeEvent; tests compare it whole.
    std::vector<std::string> events;
    std::map<int, int> heldKeys;
    std::function<void(DropGridInfo*)> fillList;
    std::function<void(DateTimeSettings*)> dateSettings;
    // What OnCellTypeEvent returns for the drop grid's opening and selection messages; both
    // default to 1.
    int answerOpening = 1;
    int answerSelected = 1;
};
} // namespace opttest
