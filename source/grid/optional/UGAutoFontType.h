// CUGAutoFontType: the cell's text in a font whose height makes it just fill
// the cell's width (and no higher than the cell).
#pragma once

#include "UGCellType.h"

class CUGAutoFontType : public CUGCellType
{
public:
    CUGAutoFontType();

    const char* GetTypeName() override;
    const GUID* GetTypeGuid() override;
    void OnDrawCell(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current) override;

    // A new font (the caller deletes it) of the DC's face, weight 600, whose
    // height lets the text fill the rectangle's width: at most 499 pixels and
    // no higher than the rectangle (but at least 2).
    HFONT FitFont(HDC dc, RECT* rect, const char* text);
};
