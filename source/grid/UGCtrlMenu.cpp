// stand-in until the popup menu lands: the right clicks of the bars and tabs
// ask the program and open the grid's menu.
#include "UGCtrl.h"

int CUGCtrl::ShowPopupMenu(int column, int row, POINT* point, int section)
{
    if (!m_GI->m_enablePopupMenu)
        return 1;
    if (!OnPopupMenuOpening(column, row, section))
        return 2;
    m_menuColumn = column;
    m_menuRow = row;
    m_menuSection = section;
    const POINT at = point ? *point : POINT{0, 0};
    if (!::TrackPopupMenu(m_menu->GetSafeHmenu(), TPM_RIGHTBUTTON, at.x, at.y, 0, m_hWnd, nullptr))
        return 3;
    return 0;
}
