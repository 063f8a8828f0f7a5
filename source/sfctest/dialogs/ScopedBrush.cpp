/*
 * Creates the brush and selects it at once, but remembers the DC's previous brush only on the
 * first selection. SetColor can therefore swap brushes any number of times, and the destructor
 * still restores what the DC held before this object.
 */
#include "ScopedBrush.h"

CScopedBrush::CScopedBrush(HDC hDC, COLORREF color) : m_hDC(hDC)
{
    CreateAndSelect(color);
}

CScopedBrush::~CScopedBrush()
{
    if (m_hOldBrush)
        ::SelectObject(m_hDC, m_hOldBrush);
    DeleteObject();
}

void CScopedBrush::CreateAndSelect(COLORREF color)
{
    if (color == static_cast<COLORREF>(-1))
    {
        Attach(::GetStockObject(NULL_BRUSH));
        m_bNoDelete = true; // a stock object is never deleted
    }
    else
    {
        CreateSolidBrush(color);
    }
    HGDIOBJ previous = ::SelectObject(m_hDC, m_hObject);
    if (!m_hOldBrush)
        m_hOldBrush = previous;
}

void CScopedBrush::SetColor(COLORREF color)
{
    ::SelectObject(m_hDC, m_hOldBrush);
    DeleteObject();
    CreateAndSelect(color);
}

COLORREF CScopedBrush::GetColor() const
{
    LOGBRUSH logBrush = {};
    GetLogBrush(&logBrush);
    return logBrush.lbColor;
}
