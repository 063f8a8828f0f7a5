#include "UGCtrl.h"

// stand-in until editing lands: asks the grid, hides the editor, stores the
// text and reports the move on.
int CUGCtrl::EndEdit(const char* text, int cancelled, int continueFlag, int nextColumn, int nextRow)
{
    if (!m_editInProgress)
        cancelled = 1;
    if (!OnEditEnd(m_editColumn, m_editRow, m_editCtrl, text, cancelled))
        return 0;
    if (m_editCtrl)
        m_editCtrl->ShowWindow(SW_HIDE);
    if (!cancelled && m_editInProgress)
        SetCellText(m_editColumn, m_editRow, text);
    m_editInProgress = 0;
    if (continueFlag)
        OnEditMoveOn(m_editColumn, m_editRow, &nextColumn, &nextRow);
    return 1;
}
