// Small pieces the drawn optional cell types share: the colours a cell is
// drawn in, its style and alignment bits, its text and the paper's scale.
#pragma once

#include "UGCell.h"
#include "UGCtrl.h"
#include "UGOptionalTypes.h"

namespace ugdraw
{
// Alignment bits of a cell.
enum
{
    ALIGN_LEFT = 0x1,
    ALIGN_RIGHT = 0x2,
    ALIGN_CENTER = 0x4,
    ALIGN_BOTTOM = 0x10,
    ALIGN_VCENTER = 0x20,
};

inline int Style(CUGCell* cell)
{
    return OptionalCellStyle(cell);
}

inline int Alignment(CUGCell* cell)
{
    return cell->TestProperty(CELLPROP_ALIGNMENT) ? cell->GetTextAlignment() : 0;
}

// The family's colours of the cell's text and background.
inline COLORREF TextColour(CUGCtrl* grid, CUGCell* cell, int selected, int current)
{
    COLORREF text = cell->GetForeColor();
    OptionalCellColours(grid, cell, selected, current, &text, nullptr);
    return text;
}

inline COLORREF BackColour(CUGCtrl* grid, CUGCell* cell, int selected, int current)
{
    COLORREF back = cell->GetFillColor();
    OptionalCellColours(grid, cell, selected, current, nullptr, &back);
    return back;
}

inline CString DisplayText(CUGCell* cell)
{
    const char* text = cell->TestProperty(CELLPROP_TEXT) ? cell->GetDisplayText() : nullptr;
    return text ? CString(text) : CString();
}

inline CString AuxText(CUGCell* cell)
{
    const char* text = cell->TestProperty(CELLPROP_AUXTEXT) ? cell->GetAuxText() : nullptr;
    return text ? CString(text) : CString();
}

// The type's printing scale on paper, 1 on the screen.
inline double PaperScale(CDC* dc, double printScale)
{
    return OptionalDrawScale(dc, printScale);
}

inline HWND WindowOf(CDC* dc)
{
    return dc ? ::WindowFromDC(dc->m_hDC) : nullptr;
}

inline void FillSolid(CDC* dc, const RECT& rect, COLORREF colour)
{
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    CBrush brush(colour);
    dc->FillRect(&rect, &brush);
}

inline int Width(const RECT& r)
{
    return r.right - r.left;
}

inline int Height(const RECT& r)
{
    return r.bottom - r.top;
}
} // namespace ugdraw
