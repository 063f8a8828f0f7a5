// stand-in until editing lands: the editor calls the program grids make.
// They answer "not started" and show no editor.
#include "UGCtrl.h"

int CUGCtrl::BeginEditCurrent()
{
    return BeginEditAt(m_GI->m_currentCol, m_GI->m_currentRow, 0);
}

int CUGCtrl::BeginEditCurrentWithKey(UINT key)
{
    return BeginEditAt(m_GI->m_currentCol, m_GI->m_currentRow, key);
}

int CUGCtrl::BeginEditAt(int column, int row, UINT key)
{
    return 1;
}
