// A solid pen, one pixel wide, selected into a DC for the object's lifetime.
#pragma once

#include "afxwin.h"

class CScopedPen : public CPen
{
public:
    CScopedPen(HDC hDC, COLORREF color);
    ~CScopedPen() override;

    // Replaces the pen by one of another colour.
    void SetColor(COLORREF color);
    COLORREF GetColor() const;

private:
    void CreateAndSelect(COLORREF color);

    HDC m_hDC;
    HGDIOBJ m_hOldPen = nullptr;
};
