// The header band: the normal drawing under a vertical gradient.
#include "UGCTOutlookHeader.h"

#include "UGMsImg32.h"
#include "UGTypeDrawing.h"

CUGCTOutlookHeader::CUGCTOutlookHeader()
{
    m_captionFont.CreateFont(20, 0, 0, 0, 600, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
}

void CUGCTOutlookHeader::OnDrawCell(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current)
{
    if (!dc || !rect || !cell)
        return;
    const RECT cellRect = *rect;
    RECT base = cellRect;
    CUGCellType::OnDrawCell(dc, &base, column, row, cell, selected, current);

    // From RGB(89,135,214) at the top down to RGB(3,56,147).
    TRIVERTEX vertices[2] = {};
    vertices[0].x = cellRect.left;
    vertices[0].y = cellRect.top;
    vertices[0].Red = 0x5900;
    vertices[0].Green = 0x8700;
    vertices[0].Blue = 0xD600;
    vertices[1].x = cellRect.right;
    vertices[1].y = cellRect.bottom;
    vertices[1].Red = 0x0300;
    vertices[1].Green = 0x3800;
    vertices[1].Blue = 0x9300;
    GRADIENT_RECT mesh = {0, 1};
    CallGradientFill(dc->m_hDC, vertices, 2, &mesh, 1, GRADIENT_FILL_RECT_V);

    CFont* oldFont = m_captionFont.GetSafeHandle() ? dc->SelectObject(&m_captionFont) : nullptr;
    const COLORREF oldColour = dc->SetTextColor(RGB(255, 255, 255));
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    // The caption keeps its place in the band wherever the cell lies.
    dc->TextOut(cellRect.left + 6, cellRect.top + 4, ugdraw::DisplayText(cell));
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldColour);
    if (oldFont)
        dc->SelectObject(oldFont);
}
