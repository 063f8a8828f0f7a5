// Drawing without flicker: a memory DC over an off-screen bitmap that is
// copied to the target once, when the object goes.
#pragma once

#include "afxwin.h"

class CBufferDC : public CDC
{
public:
    // An empty area buffers the target's clip box. The bitmap starts at the
    // target's origin, so the memory DC and the target share coordinates.
    CBufferDC(HDC hTarget, const RECT& area);
    ~CBufferDC() override;

    const CRect& GetArea() const { return m_area; }

private:
    HDC m_hTarget;
    CBitmap m_bitmap;
    CRect m_area;
    HGDIOBJ m_hOldBitmap = nullptr;
};
