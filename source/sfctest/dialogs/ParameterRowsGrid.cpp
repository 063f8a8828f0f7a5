/*
 * Implements what the two parameter grids share: the column headings and widths, the verdict on
 * one row's formula, and the check run on OK. When the evaluator refuses a row's text,
 * ShowFormulaVerdict leaves a mark (user value 1) in that row's formula cell. ValidateFormulaMarks
 * later looks for the mark on the rows the caller says hold parameters, so the mark is what
 * carries a refused formula through to closing the dialog.
 */
#include "ParameterRowsGrid.h"

#include <algorithm>
#include <string>

#include "DialogServices.h"
#include "FormulaEvaluator.h"
#include "res/resource.h"

namespace
{
const COLORREF TEXT_BLACK = RGB(0, 0, 0);
const COLORREF TEXT_RED = RGB(255, 0, 0);

// There is one heading more than columns: entry 0 heads the side heading (column -1), so column c
// takes entry c + 1.
const UINT HEADINGS[ParameterRowsGrid::COLUMN_COUNT + 1] = {
    IDS_EXPORT_HEADING_NUMBER,  IDS_EXPORT_HEADING_NAME,  IDS_EXPORT_HEADING_DESC,
    IDS_EXPORT_HEADING_MEASURE, IDS_EXPORT_HEADING_VALUE, IDS_HEADING_UNIT,
};
} // namespace

bool EvaluateGridFormula(const char* text, double* value)
{
    std::string formula = text ? text : "";
    CFormulaEvaluator evaluator;
    // Normalize must answer -1 and the depth must be zero (the parentheses balance); anything else
    // is refused before evaluating.
    if (evaluator.Normalize(formula) != -1 || evaluator.GetDepth() != 0)
        return false;
    const double result = evaluator.Evaluate(formula);
    // *value is written only on success, so a refused formula leaves the caller's variable
    // untouched.
    if (evaluator.GetError() != 0)
        return false;
    *value = result;
    return true;
}

void ParameterRowsGrid::OnCellClick(int column, int row, int, RECT*, POINT*, int)
{
    // A click always leaves exactly that one cell selected.
    ClearSelection();
    SelectSingleCell(column, row);
    RepaintAll();
}

void ParameterRowsGrid::CreateParameterColumns(const int (&widths)[COL_UNIT + 1])
{
    SetRowCount(1, 0);
    SetColumnCount(COLUMN_COUNT, 0);

    RECT client = {};
    GetClientRect(&client);
    int fixed = 0;
    for (int width : widths)
        fixed += width;
    // Column -1 is the side heading. The unit column gets the client width left after all five
    // fixed widths, the side heading's included, but never less than MIN_LAST_COLUMN_WIDTH. For
    // example, a 600-pixel client and fixed widths 40 + 120 + 160 + 100 + 80 = 500 leave 100.
    for (int column = -1; column < COLUMN_COUNT; ++column)
    {
        SetCellText(column, -1, LoadDialogString(HEADINGS[column + 1]));
        const int width = column == COL_UNIT ? std::max(static_cast<int>(client.right - client.left) - fixed,
                                                        static_cast<int>(MIN_LAST_COLUMN_WIDTH))
                                             : widths[column + 1];
        SetColumnWidth(column, width);
    }
    SetCellText(-1, 0, "1");

    LayoutChildWindows();
    m_headingRows = 1;
    m_headingColumns = 1;
}

ParameterRowsGrid::FormulaVerdict ParameterRowsGrid::ShowFormulaVerdict(int row, const CString& text, bool height,
                                                                        UINT heightWarning, double& value)
{
    CUGCell formula;
    // The formula cell is read whole, so its text and its other settings survive when the colour
    // and the mark are written back.
    ReadStoredCell(COL_FORMULA, row, &formula);
    FormulaVerdict verdict = FORMULA_EMPTY;
    COLORREF colour = TEXT_BLACK;
    if (text.IsEmpty())
    {
        SetCellText(COL_VALUE, row, "");
    }
    else if (!EvaluateGridFormula(text, &value))
    {
        verdict = FORMULA_FAULTY;
        colour = TEXT_RED;
        SetCellText(COL_VALUE, row, LoadDialogString(IDS_SYNTAX_ERROR));
    }
    else
    {
        verdict = FORMULA_ACCEPTED;
        // The warning neither changes the verdict nor stops the value from being shown.
        if (height && value < 0.0)
            AfxShowMessageBox(GetParent() ? GetParent()->GetSafeHwnd() : nullptr,
                              LoadDialogString(IDS_HEIGHT_BELOW_ZERO), DIALOG_PRODUCT_NAME, heightWarning);
        SetCellText(COL_VALUE, row, FormatWithPrecision(value));
    }
    SetCellForeColor(COL_VALUE, row, colour);
    formula.SetForeColor(colour);
    formula.SetUserValue(verdict == FORMULA_FAULTY ? 1 : 0);
    WriteCell(COL_FORMULA, row, &formula);
    return verdict;
}

bool ParameterRowsGrid::ValidateFormulaMarks(const std::function<bool(int row)>& holdsParameter)
{
    // Stops at the first marked row, so the user sees one warning however many rows are faulty.
    for (int row = 0; row < GetRowCount(); ++row)
    {
        if (!holdsParameter(row))
            continue;
        CUGCell formula;
        ReadStoredCell(COL_FORMULA, row, &formula);
        if (formula.GetUserValue() != 1)
            continue;
        AfxShowMessageBox(GetParent() ? GetParent()->GetSafeHwnd() : nullptr,
                          LoadDialogString(IDS_EXTRA_PARAM_SYNTAX_ERROR), DIALOG_PRODUCT_NAME, MB_OK | MB_ICONWARNING);
        return false;
    }
    return true;
}
