#include "ExtraParametersPanel.h"

void ExtraParametersPanel::Attach(CWnd& dialog, UINT placeholderId, int visibleRows)
{
    m_placeholder = dialog.GetDlgItem(placeholderId);
    m_visibleRows = visibleRows;
}

void ExtraParametersPanel::Show(bool show)
{
    if (m_placeholder)
        m_placeholder->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void ExtraParametersPanel::AddRow(const CExtraParameterRecord& parameter) { m_rows.push_back(parameter); }

void ExtraParametersPanel::FitRows() {}

bool ExtraParametersPanel::ValidateFormulas() { return true; }

std::vector<CExtraParameterRecord> ExtraParametersPanel::ReadRows() const { return m_rows; }
