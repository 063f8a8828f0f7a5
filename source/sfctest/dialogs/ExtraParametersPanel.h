// The extra-parameter table on a dialog's folding panel, over the
// placeholder that the dialog template reserves for it. The dialogs reach
// the table only through this class.
#pragma once

#include <vector>

#include "ExtraParameterRecord.h"
#include "afxwin.h"

class ExtraParametersPanel
{
public:
    // Takes the placeholder control of the dialog, with the rows to show.
    void Attach(CWnd& dialog, UINT placeholderId, int visibleRows);
    bool IsAttached() const { return m_placeholder != nullptr; }
    void Show(bool show);
    // Appends a row showing the parameter (its type in the side heading).
    void AddRow(const CExtraParameterRecord& parameter);
    // Fits the row heights to the visible rows.
    void FitRows();
    // False (after telling the user) when a formula does not parse.
    bool ValidateFormulas();
    // One record per filled row, in row order, each with the row's type (user
    // when the row has none) and the value evaluated from its formula.
    std::vector<CExtraParameterRecord> ReadRows() const;

private:
    CWnd* m_placeholder = nullptr;
    int m_visibleRows = 0;
    std::vector<CExtraParameterRecord> m_rows;
};
