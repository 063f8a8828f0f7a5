// A caption line above the value.
#include "UGLabeledType.h"

#include <algorithm>

#include "UGCtrl.h"
#include "UGTypeDrawing.h"

// The cell is drawn in two bands. The top m_labelHeight pixels show the aux text in m_labelFont
// and m_labelColour, clipped to that band, and the rest shows the cell's text drawn the normal
// way. SetLabelFont changes the font and the band height together, so the band always matches the
// caption font. ShrinkEditRect moves the editor below the caption, and MeasureBestSize widens the
// cell to fit the caption.
CUGLabeledType::CUGLabeledType()
{
    m_mayOverflow = 0;
    // The default font is built at the default m_labelHeight of 12, so the band and the font agree
    // from the start.
    m_labelFont.CreateFont(m_labelHeight, 0, 0, 0, 300, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
}

int CUGLabeledType::SetLabelFont(int height, int weight, const char* face, COLORREF colour)
{
    // The caption line is as high as its font: it needs a height.
    if (height <= 0)
        return 1;
    CFont font;
    // The font is made in a local first, so a failed call leaves the current font, height and
    // colour untouched.
    if (!font.CreateFont(height, 0, 0, 0, weight, 0, 0, 0, 0, 0, 0, 0, 0, face ? face : ""))
        return 1;
    m_labelFont.DeleteObject();
    // The member takes over the handle; the local is detached so its destructor does not delete
    // it.
    m_labelFont.Attach(font.Detach());
    m_labelHeight = height;
    m_labelColour = colour;
    return 0;
}

const char* CUGLabeledType::GetTypeName()
{
    return OptionalTypeName(UGOPT_LABELED);
}

const GUID* CUGLabeledType::GetTypeGuid()
{
    return OptionalTypeGuid(UGOPT_LABELED);
}

int CUGLabeledType::ShrinkEditRect(RECT* rect)
{
    if (rect)
        rect->top += m_labelHeight;
    if (m_grid && m_grid->IsEditing())
        m_grid->RepaintCell(m_grid->GetEditColumn(), m_grid->GetEditRow());
    return 0;
}

void CUGLabeledType::OnDrawCell(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current)
{
    if (!dc || !rect || !cell)
        return;
    if (!m_fixedVisualStyle)
        m_useVisualStyle = cell->GetUseVisualStyle();
    DrawCellBorder(dc, rect, rect, cell);
    ugdraw::FillSolid(dc, *rect, ugdraw::BackColour(m_grid, cell, selected, current));
    // Over the background just filled.
    dc->SetBkMode(TRANSPARENT);

    // The clamp keeps the caption inside short cells. A cell 10 high with a 12-pixel label gets
    // the whole cell as its caption, and the value rectangle below is then empty (top equals
    // bottom).
    const RECT caption = {rect->left, rect->top, rect->right, std::min<LONG>(rect->bottom, rect->top + m_labelHeight)};
    CFont* oldFont = m_labelFont.GetSafeHandle() ? dc->SelectObject(&m_labelFont) : nullptr;
    dc->SetTextColor(m_labelColour);
    dc->ExtTextOut(rect->left, rect->top, ETO_CLIPPED, &caption, ugdraw::AuxText(cell), nullptr);
    if (oldFont)
        dc->SelectObject(oldFont);

    dc->SetTextColor(ugdraw::TextColour(m_grid, cell, selected, current));
    RECT value = *rect;
    value.top = std::min<LONG>(value.bottom, value.top + m_labelHeight);
    DrawCellText(dc, &value, 0, column, row, cell, selected, current);
    // Puts back the default mode after the transparent text drawing.
    dc->SetBkMode(OPAQUE);
}

void CUGLabeledType::MeasureBestSize(CDC* dc, SIZE* size, CUGCell* cell)
{
    // The base type supplies the height and the value's width; only the width is widened here.
    CUGCellType::MeasureBestSize(dc, size, cell);
    if (!dc || !size || !cell)
        return;
    const CString caption = ugdraw::AuxText(cell);
    RECT box = {0, 0, 0, 0};
    CFont* oldFont = m_labelFont.GetSafeHandle() ? dc->SelectObject(&m_labelFont) : nullptr;
    dc->DrawText(caption, &box, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    if (oldFont)
        dc->SelectObject(oldFont);
    // The wider of the value and the caption decides the width.
    size->cx = std::max<LONG>(size->cx, box.right - box.left);
}
