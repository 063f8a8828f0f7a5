// CUGLabeledType: a small caption line (the cell's aux text) above the value
// (the cell's text).
#pragma once

#include "UGCellType.h"

class CUGLabeledType : public CUGCellType
{
public:
    CUGLabeledType();

    // Caption height (above 0), weight, face and colour; 1 and nothing
    // changed when the font cannot be made.
    int SetLabelFont(int height, int weight, const char* face, COLORREF colour);
    int GetLabelHeight() const { return m_labelHeight; }
    COLORREF GetLabelColour() const { return m_labelColour; }
    CFont* GetLabelFont() { return &m_labelFont; }

    const char* GetTypeName() override;
    const GUID* GetTypeGuid() override;
    int ShrinkEditRect(RECT* rect) override;
    void OnDrawCell(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current) override;
    void MeasureBestSize(CDC* dc, SIZE* size, CUGCell* cell) override;

private:
    int m_labelHeight = 12;
    CFont m_labelFont;
    COLORREF m_labelColour = RGB(0, 0, 0);
};
