/*
 * Gives a button one tooltip tool over its client area. The tooltip window is created on first
 * need, from a text update or any pre-translated message, and that message is then relayed to it.
 */
#include "ToolTipButton.h"

namespace
{
const UINT_PTR kToolId = 1;
}

void CToolTipButton::EnsureToolTip()
{
    if (m_toolTip.m_hWnd || !m_hWnd)
        return;
    if (m_toolTip.Create(this, 0))
        m_toolTip.Activate(TRUE);
}

void CToolTipButton::SetToolTipText(const char* lpszText, BOOL bActivate)
{
    if (!lpszText)
        return;
    EnsureToolTip();
    if (!m_toolTip.m_hWnd)
        return;
    // Only the first call adds the tool, using the client rectangle of that moment.
    if (m_toolTip.GetToolCount() == 0)
    {
        CRect client;
        GetClientRect(&client);
        m_toolTip.AddTool(this, lpszText, &client, kToolId);
    }
    m_toolTip.UpdateTipText(lpszText, this, kToolId);
    m_toolTip.Activate(bActivate);
}

BOOL CToolTipButton::PreTranslateMessage(MSG* pMsg)
{
    EnsureToolTip();
    if (m_toolTip.m_hWnd)
        m_toolTip.RelayEvent(pMsg);
    return CButton::PreTranslateMessage(pMsg);
}
