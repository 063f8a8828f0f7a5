// The extra-parameter grid on a dialog's folding panel, over the placeholder
// that the dialog template reserves for it. The dialogs reach the grid only
// through this class.
#pragma once

#include <vector>

#include "ExtraParameterRecord.h"
#include "ExtraParametersGrid.h"
#include "afxwin.h"

class ExtraParametersPanel
{
public:
    // Puts the grid over the placeholder control, with the rows to show.
    void Attach(CWnd& dialog, UINT placeholderId, int visibleRows);
    bool IsAttached() const { return m_attached; }
    void Show(bool show);
    // Queues a row showing the parameter (its type in the side heading);
    // FitRows puts the queued rows into the grid.
    void AddRow(const CExtraParameterRecord& parameter);
    // Fills the grid with the queued rows and fits the row heights.
    void FitRows();
    // False (after telling the user) when a formula does not parse.
    bool ValidateFormulas();
    // One record per filled row, in row order, each with the row's type (user
    // when the row has none) and the value evaluated from its formula.
    std::vector<CExtraParameterRecord> ReadRows();

    ExtraParametersGrid& Grid() { return m_grid; }

private:
    ExtraParametersGrid m_grid;
    bool m_attached = false;
    std::vector<CExtraParameterRecord> m_queued;
};
