/*
 * Buffers drawing: the constructor selects a bitmap sized to the area's right and bottom edges
 * into a new memory DC, and the destructor copies the area back to the target, reselects the old
 * bitmap and frees both.
 */
#include "BufferDC.h"

CBufferDC::CBufferDC(HDC hTarget, const RECT& area) : m_hTarget(hTarget), m_area(area)
{
    if (m_area.IsRectEmpty())
        ::GetClipBox(hTarget, &m_area);
    Attach(::CreateCompatibleDC(hTarget));
    m_bitmap.Attach(::CreateCompatibleBitmap(hTarget, m_area.right, m_area.bottom));
    m_hOldBitmap = ::SelectObject(m_hDC, m_bitmap.m_hObject);
    // Only the area is copied back; keep drawing outside it off the bitmap.
    if (m_area.top > 0)
        ExcludeClipRect(0, 0, m_area.right, m_area.top);
    if (m_area.left > 0)
        ExcludeClipRect(0, m_area.top, m_area.left, m_area.bottom);
}

CBufferDC::~CBufferDC()
{
    ::BitBlt(m_hTarget, m_area.left, m_area.top, m_area.Width(), m_area.Height(), m_hDC, m_area.left, m_area.top,
             SRCCOPY);
    ::SelectObject(m_hDC, m_hOldBitmap);
    m_bitmap.DeleteObject();
    DeleteDC();
}
