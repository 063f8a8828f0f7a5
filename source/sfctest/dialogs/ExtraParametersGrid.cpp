#include "ExtraParametersGrid.h"

#include "DialogServices.h"
#include "TakeoffCodes.h"

namespace
{
CString RowNumber(int row)
{
    CString text;
    text.Format("%d", row + 1);
    return text;
}
} // namespace

ExtraParametersGrid::ExtraParametersGrid() = default;
ExtraParametersGrid::~ExtraParametersGrid() = default;

void ExtraParametersGrid::OnGridCreated()
{
    CreateParameterColumns({30, 140, 145, 110, 80});
    SetRowHeights(m_visibleRows, 4);
}

void ExtraParametersGrid::OnCellAreaKeyDown(UINT* key, int)
{
    if (!key)
        return;
    const int column = GetCurrentColumn();
    const int row = GetCurrentRow();
    if (*key == VK_TAB && column == COL_VALUE)
    {
        *key = VK_RIGHT;
        return;
    }
    if (*key != VK_DELETE || column == COL_VALUE)
        return;
    if (DeleteCellValue(column, row) != 0)
        return;
    RepaintAll();
    // A deleted formula takes its value (and the red of a faulty one) along.
    if (column == COL_FORMULA)
    {
        DeleteCellValue(COL_VALUE, row);
        RepaintAll();
    }
}

int ExtraParametersGrid::OnEditBegin(int column, int row, CWnd**)
{
    // Headings, the row numbers and the computed values are the program's.
    if (row < 0 || column < 0 || column == COL_VALUE)
        return 0;
    if (column == COL_UNIT)
    {
        CUGCell heading;
        ReadStoredCell(-1, row, &heading);
        if (heading.GetUserValue() == PARAM_TYPE_HEIGHT)
            return 0;
    }
    const int last = GetRowCount() - 1;
    if (!IsRowEmpty(last) || row == last)
    {
        if (AddRow() == 0)
        {
            const int added = GetRowCount() - 1;
            SetCellText(-1, added, RowNumber(added));
            RepaintAll();
        }
    }
    SetRowHeights(m_visibleRows, 4);
    return 1;
}

int ExtraParametersGrid::OnEditEnd(int column, int row, CWnd*, const char* text, int cancelled)
{
    // A cancelled edit leaves the cell as it was.
    CString newText = cancelled ? CString(GetCellText(column, row)) : CString(text ? text : "");

    if (column == COL_FORMULA && !cancelled)
    {
        CUGCell heading;
        ReadStoredCell(-1, row, &heading);
        double value = 0.0;
        if (ShowFormulaVerdict(row, newText, heading.GetUserValue() == PARAM_TYPE_HEIGHT, MB_OK | MB_ICONWARNING,
                               value) == FORMULA_FAULTY)
            return 1;
    }

    // Keep exactly one empty row at the end: undo the row the edit added
    // when nothing was typed, and let an emptied last parameter row become
    // the new empty row.
    const int beforeLast = GetRowCount() - 2;
    if (beforeLast >= 0 && ((IsRowEmpty(beforeLast) && newText.IsEmpty()) ||
                            (row == beforeLast && IsRowEmptyAfterEdit(row, column, newText))))
        RemoveRow(GetRowCount() - 1);

    SetRowHeights(m_visibleRows, 4);
    RepaintAll();
    return 1;
}

bool ExtraParametersGrid::ValidateFormulas()
{
    // The last row too: the rows read back include it when it is not empty.
    return ValidateFormulaMarks([](int) { return true; });
}

// --------------------------------------------------- rows <-> records --

void WriteExtraParametersToGrid(ExtraParametersGrid& grid, const std::vector<CExtraParameterRecord>& records)
{
    for (const CExtraParameterRecord& record : records)
    {
        if (grid.AddRow() != 0)
            break;
        const int row = grid.GetRowCount() - 2;
        const int empty = row + 1;
        grid.SetCellText(-1, empty, RowNumber(empty));
        CUGCell heading;
        grid.ReadStoredCell(-1, row, &heading);
        heading.SetString(RowNumber(row));
        heading.SetUserValue(record.GetType());
        grid.WriteCell(-1, row, &heading);
        grid.SetCellText(ExtraParametersGrid::COL_NAME, row, record.GetName());
        grid.SetCellText(ExtraParametersGrid::COL_DESCRIPTION, row, record.GetDescription());
        grid.SetCellText(ExtraParametersGrid::COL_FORMULA, row, record.GetExpression());
        grid.SetCellText(ExtraParametersGrid::COL_VALUE, row, FormatWithPrecision(record.GetValue()));
        grid.SetCellText(ExtraParametersGrid::COL_UNIT, row, record.GetUnit());
    }
    grid.SetRowHeights(grid.GetVisibleRows(), 4);
    grid.RepaintAll();
}

std::vector<CExtraParameterRecord> ReadExtraParametersFromGrid(ExtraParametersGrid& grid)
{
    std::vector<CExtraParameterRecord> records;
    // The last row too: it is normally the empty one, and a row the user
    // filled is never dropped for being last.
    for (int row = 0; row < grid.GetRowCount(); ++row)
    {
        if (grid.IsRowEmpty(row))
            continue;
        CUGCell heading;
        grid.ReadStoredCell(-1, row, &heading);
        CExtraParameterRecord record;
        record.SetType(heading.GetUserValue() == 0 ? PARAM_TYPE_USER : heading.GetUserValue());
        record.SetName(grid.GetCellText(ExtraParametersGrid::COL_NAME, row));
        record.SetDescription(grid.GetCellText(ExtraParametersGrid::COL_DESCRIPTION, row));
        const CString formula = grid.GetCellText(ExtraParametersGrid::COL_FORMULA, row);
        record.SetExpression(formula);
        double value = 0.0;
        if (!formula.IsEmpty() && !EvaluateGridFormula(formula, &value))
            value = 0.0;
        record.SetValue(value);
        record.SetUnit(grid.GetCellText(ExtraParametersGrid::COL_UNIT, row));
        records.push_back(record);
    }
    return records;
}
