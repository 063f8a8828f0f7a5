// A solid brush (or, for colour -1, the stock null brush) selected into a
// DC for the object's lifetime.
#pragma once

#include "afxwin.h"

class CScopedBrush : public CBrush
{
public:
    CScopedBrush(HDC hDC, COLORREF color);
    ~CScopedBrush() override;

    void SetColor(COLORREF color);
    COLORREF GetColor() const;

private:
    void CreateAndSelect(COLORREF color);

    HDC m_hDC;
    HGDIOBJ m_hOldBrush = nullptr;
};
