/*
 * Queues records until FitRows writes them into the grid. While the grid has not attached, every
 * call falls back: Show and FitRows do nothing, validation passes, and ReadRows hands back the
 * queue itself.
 */
#include "ExtraParametersPanel.h"

void ExtraParametersPanel::Attach(CWnd& dialog, UINT placeholderId, int visibleRows)
{
    m_grid.SetVisibleRows(visibleRows);
    m_attached = m_grid.AttachToDialogItem(&dialog, placeholderId) != FALSE;
}

void ExtraParametersPanel::Show(bool show)
{
    if (m_attached)
        m_grid.ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void ExtraParametersPanel::AddRow(const CExtraParameterRecord& parameter)
{
    m_queued.push_back(parameter);
}

void ExtraParametersPanel::FitRows()
{
    if (!m_attached)
        return;
    WriteExtraParametersToGrid(m_grid, m_queued);
    // Emptied so that a second FitRows does not add the same rows again.
    m_queued.clear();
}

bool ExtraParametersPanel::ValidateFormulas()
{
    return !m_attached || m_grid.ValidateFormulas();
}

std::vector<CExtraParameterRecord> ExtraParametersPanel::ReadRows()
{
    // Without a grid the rows given stay as they were: nothing is lost.
    if (!m_attached)
        return m_queued;
    return ReadExtraParametersFromGrid(m_grid);
}
