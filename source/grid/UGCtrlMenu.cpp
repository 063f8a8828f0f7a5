// The grid's popup menu: the program fills it when it opens and its
// commands (ids from 1000) come back through OnPopupMenuCommand.
#include "UGCtrl.h"

int CUGCtrl::ShowPopupMenu(int column, int row, POINT* point, int section)
{
    if (!m_GI->m_enablePopupMenu)
        return 1;
    // The tab bar's column is a tab, never part of a join.
    if (section != GRIDAREA_TABS)
        GetJoinOrigin(&column, &row);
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

int CUGCtrl::EnablePopupMenu(int flag)
{
    m_GI->m_enablePopupMenu = flag ? 1 : 0;
    return 0;
}

int CUGCtrl::EmptyPopupMenu()
{
    while (::DeleteMenu(m_menu->GetSafeHmenu(), 0, MF_BYPOSITION))
    {
    }
    return 0;
}

int CUGCtrl::AddPopupMenuItem(int id, const char* text)
{
    BOOL done;
    if (id == -1 || !text || !*text)
        done = m_menu->AppendMenu(MF_SEPARATOR, 0, "");
    else
        done = m_menu->AppendMenu(MF_STRING, static_cast<UINT_PTR>(static_cast<unsigned>(id)), text);
    return done ? 0 : 1;
}

int CUGCtrl::RemovePopupMenuItem(int id)
{
    return ::DeleteMenu(m_menu->GetSafeHmenu(), static_cast<UINT>(id), MF_BYCOMMAND) ? 0 : 1;
}
