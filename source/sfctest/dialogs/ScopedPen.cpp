/*
 * Creates the pen and selects it at once, but keeps the DC's previous pen from the first selection
 * only. SetColor's swaps therefore leave the destructor restoring the pen the DC had originally.
 */
#include "ScopedPen.h"

CScopedPen::CScopedPen(HDC hDC, COLORREF color) : m_hDC(hDC)
{
    CreateAndSelect(color);
}

CScopedPen::~CScopedPen()
{
    if (m_hOldPen)
        ::SelectObject(m_hDC, m_hOldPen);
    DeleteObject();
}

void CScopedPen::CreateAndSelect(COLORREF color)
{
    CreatePen(PS_SOLID, 1, color);
    HGDIOBJ previous = ::SelectObject(m_hDC, m_hObject);
    if (!m_hOldPen)
        m_hOldPen = previous;
}

void CScopedPen::SetColor(COLORREF color)
{
    ::SelectObject(m_hDC, m_hOldPen);
    DeleteObject();
    CreateAndSelect(color);
}

COLORREF CScopedPen::GetColor() const
{
    LOGPEN logPen = {};
    GetLogPen(&logPen);
    return logPen.lopnColor;
}
