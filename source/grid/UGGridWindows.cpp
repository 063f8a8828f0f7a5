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
    ON_WM_GETDLGCODE()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSEWHEEL()
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_WM_CHAR()
    ON_WM_CAPTURECHANGED()
    ON_WM_SETCURSOR()
    ON_WM_MOUSEACTIVATE()
    ON_WM_VSCROLL()
    ON_WM_HSCROLL()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_MESSAGE(WM_THEMECHANGED, &CUGGrid::OnThemeChanged)
END_MESSAGE_MAP()

CUGGrid::CUGGrid() : CUGSectionWnd(GRIDAREA_CELLS) {}
