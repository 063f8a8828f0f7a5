// The plain progress bar.
#include "UGProgressType.h"

#include <cmath>

#include "UGCtrl.h"
#include "UGTypeDrawing.h"
#include "UGXPThemes.h"

namespace
{
// Grid elements of the bar drawn in the visual style.
const int kElementBar = 0x40000;
// The bar's two parts use separate elements: kElementBar for the filled width and kElementChunks
// for what lies to its right, each drawn with state 1.
const int kElementChunks = 0x80000;
} // namespace

const char* CUGProgressType::GetTypeName()
{
    return OptionalTypeName(UGOPT_PROGRESS);
}

const GUID* CUGProgressType::GetTypeGuid()
{
    return OptionalTypeGuid(UGOPT_PROGRESS);
}

// A null cell counts as 0. Any comparison with NaN is false, so NaN also gives 0. For example,
// 57.9 gives 57, -3 gives 0 and 250 gives 100.
int CUGProgressType::PercentOf(CUGCell* cell)
{
    const double value = cell ? cell->GetNumberValue() : 0.0;
    // Clamped before the cut, so that huge numbers and NaN stay in range.
    if (!(value > 0))
        return 0;
    if (value >= 100)
        return 100;
    return static_cast<int>(value);
}

CString CUGProgressType::PercentText(int percent)
{
    CString text;
    // "%%" writes a literal percent sign, so 42 becomes "% 42".
    text.Format("%% %ld", static_cast<long>(percent));
    return text;
}

// Centre wins over right when both bits are set. Side alignments keep a 3-pixel margin across and
// a 1-pixel margin top or bottom. For example, a 40-wide text centred in a 100-wide rectangle
// starts at left + 30.
POINT CUGProgressType::PlaceText(const RECT& rect, SIZE extent, int alignment)
{
    POINT at;
    if (alignment & ugdraw::ALIGN_CENTER)
        at.x = rect.left + (ugdraw::Width(rect) - extent.cx) / 2;
    else if (alignment & ugdraw::ALIGN_RIGHT)
        at.x = rect.right - extent.cx - 3;
    else
        at.x = rect.left + 3;
    if (alignment & ugdraw::ALIGN_VCENTER)
        at.y = rect.top + (ugdraw::Height(rect) - extent.cy) / 2;
    else if (alignment & ugdraw::ALIGN_BOTTOM)
        at.y = rect.bottom - extent.cy - 1;
    else
        at.y = rect.top + 1;
    return at;
}

void CUGProgressType::OnDrawCell(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current)
{
    if (!dc || !rect || !cell)
        return;
    if (!m_fixedVisualStyle)
        m_useVisualStyle = cell->GetUseVisualStyle();
    DrawCellBorder(dc, rect, rect, cell);
    DrawCellBackground(dc, rect, cell->GetFillColor(), row, column, cell, current, selected);

    RECT bar = *rect;
    bar.top += 1;
    bar.bottom -= 1;
    const int percent = PercentOf(cell);
    const CString text = (ugdraw::Style(cell) & UGCT_PROGRESSUSEAUXTEXT) ? ugdraw::AuxText(cell) : PercentText(percent);

    CFont* oldFont = nullptr;
    if (cell->TestProperty(CELLPROP_FONT) && cell->GetFontObject())
        oldFont = dc->SelectObject(cell->GetFontObject());
    // The extent is measured after the cell's font is selected, so the placement fits the text as
    // it is drawn.
    const CSize extent = dc->GetTextExtent(text);
    const POINT at = PlaceText(bar, extent, ugdraw::Alignment(cell));
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldColour = dc->GetTextColor();

    const HWND window = ugdraw::WindowOf(dc);
    const bool themed = m_useVisualStyle && UGXPThemes::CanUseThemes();
    RECT filled = bar;
    // The multiplication comes before the division. For example, a 200-pixel bar at 37 gives 7400
    // / 100 = 74 filled pixels.
    filled.right = bar.left + ugdraw::Width(bar) * percent / 100;
    // The themed element is tried first. When themes are off or the theme call fails, a solid
    // rectangle in the selected fill colour is used instead.
    if (!(themed && UGXPThemes::DrawElementBackground(window, dc->m_hDC, kElementBar, 1, &filled, nullptr)))
        ugdraw::FillSolid(dc, filled, cell->GetSelectedFillColor());
    dc->SetTextColor(cell->GetSelectedForeColor());
    // The same text at the same point is written twice: clipped to the filled part in the selected
    // fore colour, then clipped to the rest in the normal fore colour. That is what makes the
    // colour change exactly where the bar ends.
    dc->ExtTextOut(at.x, at.y, ETO_CLIPPED, &filled, text, nullptr);

    // At 100 the filled part covers the whole bar, so nothing is left to draw.
    if (percent < 100)
    {
        RECT rest = bar;
        rest.left = filled.right;
        if (!(themed && UGXPThemes::DrawElementBackground(window, dc->m_hDC, kElementChunks, 1, &rest, nullptr)))
            ugdraw::FillSolid(dc, rest, cell->GetFillColor());
        dc->SetTextColor(cell->GetForeColor());
        dc->ExtTextOut(at.x, at.y, ETO_CLIPPED, &rest, text, nullptr);
    }

    dc->SetTextColor(oldColour);
    dc->SetBkMode(oldMode);
    if (oldFont)
        dc->SelectObject(oldFont);
}

void CUGProgressType::MeasureBestSize(CDC* dc, SIZE* size, CUGCell* cell)
{
    if (!cell)
        return;
    const CString text =
        (ugdraw::Style(cell) & UGCT_PROGRESSUSEAUXTEXT) ? ugdraw::AuxText(cell) : PercentText(PercentOf(cell));
    // The text being measured is stored as the cell's string, so the base measurement sizes what
    // OnDrawCell writes. The passed cell's own string is replaced.
    cell->SetString(text);
    CUGCellType::MeasureBestSize(dc, size, cell);
}
