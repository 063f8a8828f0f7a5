#include "ExtraParametersGrid.h"

#include <algorithm>
#include <string>

#include "DialogServices.h"
#include "FormulaEvaluator.h"
#include "TakeoffCodes.h"
#include "res/resource.h"

namespace
{
const COLORREF TEXT_BLACK = RGB(0, 0, 0);
const COLORREF TEXT_RED = RGB(255, 0, 0);

struct ColumnSetup
{
    int column;
    const char* heading;
    int width;
};
// "Wartość" in the program's code page (Windows-1250).
const ColumnSetup COLUMNS[] = {
    {-1, "Lp.", 30},
    {ExtraParametersGrid::COL_NAME, "Nazwa", 140},
    {ExtraParametersGrid::COL_DESCRIPTION, "Opis", 145},
    {ExtraParametersGrid::COL_FORMULA, "Obmiar", 110},
    {ExtraParametersGrid::COL_VALUE, "Warto\x9c\xe6", 80},
    {ExtraParametersGrid::COL_UNIT, "Jednostka", 0},
};
const int FIXED_COLUMNS_WIDTH = 30 + 140 + 145 + 110 + 80;


CString RowNumber(int row)
{
    CString text;
    text.Format("%d", row + 1);
    return text;
}
} // namespace

bool EvaluateGridFormula(const char* text, double* value)
{
    std::string formula = text ? text : "";
    CFormulaEvaluator evaluator;
    if (evaluator.Normalize(formula) != -1 || evaluator.GetDepth() != 0)
        return false;
    const double result = evaluator.Evaluate(formula);
    if (evaluator.GetError() != 0)
        return false;
    *value = result;
    return true;
}

ExtraParametersGrid::ExtraParametersGrid() = default;
ExtraParametersGrid::~ExtraParametersGrid() = default;

void ExtraParametersGrid::OnGridCreated()
{
    SetRowCount(1, 0);
    SetColumnCount(COLUMN_COUNT, 0);

    RECT client = {};
    GetClientRect(&client);
    for (const ColumnSetup& setup : COLUMNS)
    {
        SetCellText(setup.column, -1, setup.heading);
        int width = setup.width;
        // The unit column takes what the others leave, but stays usable.
        if (setup.column == COL_UNIT)
            width = std::max(static_cast<int>(client.right - client.left) - FIXED_COLUMNS_WIDTH, static_cast<int>(MIN_LAST_COLUMN_WIDTH));
        SetColumnWidth(setup.column, width);
    }
    SetCellText(-1, 0, RowNumber(0));

    LayoutChildWindows();
    m_headingRows = 1;
    m_headingColumns = 1;
    SetRowHeights(m_visibleRows, 4);
}

void ExtraParametersGrid::OnCellClick(int column, int row, int, RECT*, POINT*, int)
{
    ClearSelection();
    SelectSingleCell(column, row);
    RepaintAll();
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
        CUGCell formulaCell;
        ReadStoredCell(COL_FORMULA, row, &formulaCell);
        if (newText.IsEmpty())
        {
            // Nothing left to be faulty: the red goes with the mark.
            SetCellText(COL_VALUE, row, "");
            SetCellForeColor(COL_VALUE, row, TEXT_BLACK);
            formulaCell.SetForeColor(TEXT_BLACK);
            formulaCell.SetUserValue(0);
            WriteCell(COL_FORMULA, row, &formulaCell);
        }
        else
        {
            double value = 0.0;
            if (!EvaluateGridFormula(newText, &value))
            {
                SetCellText(COL_VALUE, row, LoadDialogString(IDS_SYNTAX_ERROR));
                SetCellForeColor(COL_VALUE, row, TEXT_RED);
                formulaCell.SetForeColor(TEXT_RED);
                formulaCell.SetUserValue(1);
                WriteCell(COL_FORMULA, row, &formulaCell);
                return 1;
            }
            CUGCell heading;
            ReadStoredCell(-1, row, &heading);
            if (heading.GetUserValue() == PARAM_TYPE_HEIGHT && value < 0.0)
                AfxShowMessageBox(GetParent() ? GetParent()->GetSafeHwnd() : nullptr,
                                  LoadDialogString(IDS_HEIGHT_BELOW_ZERO), DIALOG_PRODUCT_NAME,
                                  MB_OK | MB_ICONWARNING);
            SetCellText(COL_VALUE, row, FormatWithPrecision(value));
            SetCellForeColor(COL_VALUE, row, TEXT_BLACK);
            formulaCell.SetForeColor(TEXT_BLACK);
            formulaCell.SetUserValue(0);
            WriteCell(COL_FORMULA, row, &formulaCell);
        }
    }

    // Keep exactly one empty row at the end: undo the row the edit added
    // when nothing was typed, and let an emptied last parameter row become
    // the new empty row.
    const int beforeLast = GetRowCount() - 2;
    if (beforeLast >= 0 &&
        ((IsRowEmpty(beforeLast) && newText.IsEmpty()) ||
         (row == beforeLast && IsRowEmptyAfterEdit(row, column, newText))))
        RemoveRow(GetRowCount() - 1);

    SetRowHeights(m_visibleRows, 4);
    RepaintAll();
    return 1;
}

bool ExtraParametersGrid::ValidateFormulas()
{
    for (int row = 0; row < GetRowCount() - 1; ++row)
    {
        CUGCell formulaCell;
        ReadStoredCell(COL_FORMULA, row, &formulaCell);
        if (formulaCell.GetUserValue() == 1)
        {
            AfxShowMessageBox(GetParent() ? GetParent()->GetSafeHwnd() : nullptr,
                              LoadDialogString(IDS_EXTRA_PARAM_SYNTAX_ERROR), DIALOG_PRODUCT_NAME,
                              MB_OK | MB_ICONWARNING);
            return false;
        }
    }
    return true;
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
