// ExtraParametersGrid: the grid in which the user lists extra parameters (or
// the drawing's extra objects): name, description, formula, its value and a
// unit, one row each, always with one empty row at the end to type the next
// one into. A formula is evaluated as soon as its cell is edited; a faulty one
// is shown in red and marked, so the owning dialog refuses OK while it stays.
#pragma once

#include <vector>

#include "ExtraParameterRecord.h"
#include "ParameterRowsGrid.h"

class ExtraParametersGrid : public ParameterRowsGrid
{
public:
    ExtraParametersGrid();
    ~ExtraParametersGrid() override;

    void OnGridCreated() override;
    void OnCellAreaKeyDown(UINT* key, int processed) override;
    int OnEditBegin(int column, int row, CWnd** editor) override;
    int OnEditEnd(int column, int row, CWnd* editor, const char* text, int cancelled) override;

    // False (after warning the user) when a parameter row still holds a
    // formula the evaluator refused. The owning dialogs call it first on OK.
    bool ValidateFormulas();
};

// The rows <-> records mapping every owning dialog uses.
//
// Fills a freshly created grid with one row per record (type kept in the row
// heading, value shown with the configured decimals) and the trailing empty
// row after them.
void WriteExtraParametersToGrid(ExtraParametersGrid& grid, const std::vector<CExtraParameterRecord>& records);
// One record per row that holds any text, in row order; rows whose cells are
// all empty are skipped, so nothing the user cleared comes back as an empty
// parameter. The value is the formula evaluated again (0 for an empty or
// faulty formula), never the shown text; a row without a type is a user
// parameter.
std::vector<CExtraParameterRecord> ReadExtraParametersFromGrid(ExtraParametersGrid& grid);
