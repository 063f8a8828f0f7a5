// ParameterRowsGrid: what the two grids whose rows hold extra parameters
// share: the columns (number, name, description, formula, its value, unit),
// the verdict on a formula typed into a row, and the check the owning dialog
// makes on OK that no row still holds a formula the evaluator refused.
#pragma once

#include <functional>

#include "GridCtrl.h"

class ParameterRowsGrid : public GridCtrl
{
public:
    enum
    {
        COL_NAME = 0,
        COL_DESCRIPTION = 1,
        COL_FORMULA = 2,
        COL_VALUE = 3,
        COL_UNIT = 4,
        COLUMN_COUNT = 5,
    };

    void OnCellClick(int column, int row, int down, RECT* rect, POINT* point, int processed) override;

protected:
    // One row, numbered 1, and the columns headed "Lp.", "Nazwa", "Opis",
    // "Obmiar", "Wartość", "Jednostka" with the widths of the side heading and
    // columns 0 to 3; the unit column takes what they leave, but stays usable.
    void CreateParameterColumns(const int (&widths)[COL_UNIT + 1]);

    enum FormulaVerdict
    {
        FORMULA_EMPTY,
        FORMULA_FAULTY,
        FORMULA_ACCEPTED,
    };
    // Shows the verdict on the row's formula text: nothing for an empty one,
    // the syntax error in red with the formula cell's mark set, or the value
    // in black with the mark cleared. An accepted height below zero warns
    // (heightWarning: the message box type) and is shown all the same.
    FormulaVerdict ShowFormulaVerdict(int row, const CString& text, bool height, UINT heightWarning, double& value);

    // False, after warning the user, at the first row holding a parameter
    // whose formula cell carries the mark.
    bool ValidateFormulaMarks(const std::function<bool(int row)>& holdsParameter);
};

// A formula as the grids and the dialogs judge it: accepted only when
// normalising finds nothing, the parentheses balance and evaluating reports
// no error; the value then goes to *value.
bool EvaluateGridFormula(const char* text, double* value);
