#include "UGGridWindows.h"

#include "UGCtrl.h"

namespace
{
const char* ChildClass()
{
    return AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW));
}

const RECT kEmpty = {0, 0, 0, 0};
} // namespace

BEGIN_MESSAGE_MAP(CUGSectionWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BOOL CUGSectionWnd::CreateChild(CWnd* parent, UINT id)
{
    return CWnd::Create(ChildClass(), "", WS_CHILD | WS_VISIBLE, kEmpty, parent, id);
}

void CUGSectionWnd::OnPaint()
{
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    const COLORREF colour = m_ctrl ? m_ctrl->OnDefaultBackColor(m_section)
                                   : ::GetSysColor(m_section == GRIDAREA_CELLS ? COLOR_WINDOW : COLOR_BTNFACE);
    dc.FillSolidRect(&client, colour);
}

BEGIN_MESSAGE_MAP(CUGGrid, CUGSectionWnd)
    ON_WM_SETFOCUS()
    ON_WM_GETDLGCODE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_MESSAGE(WM_THEMECHANGED, &CUGGrid::OnThemeChanged)
END_MESSAGE_MAP()

CUGGrid::CUGGrid() : CUGSectionWnd(GRIDAREA_CELLS) {}

void CUGGrid::OnSetFocus(CWnd*)
{
    if (m_ctrl)
        m_ctrl->OnCellAreaFocusGained(GRIDAREA_CELLS);
}
