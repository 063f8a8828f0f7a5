// The radio cell type: a click on an option's line or Space chooses it.
#include "UGRadioType.h"

#include <climits>
#include <cstring>

#include "UGCtrl.h"
#include "UGXPThemes.h"

namespace
{
// These are the alignment bits this file tests to place captions. Centre is checked before right.
enum
{
    ALIGN_RIGHT = 0x2,
    ALIGN_CENTER = 0x4,
};

// The chosen index: the number cut to a whole one; -1 (none) for a number
// no index can be.
int ChosenIndex(CUGCell* cell)
{
    // The range is open, so INT_MIN and INT_MAX themselves give -1, and NaN fails both tests.
    // Otherwise the value is truncated: 2.7 gives 2 and -0.5 gives 0.
    const double value = cell->GetNumberValue();
    if (!(value > INT_MIN && value < INT_MAX))
        return -1;
    return static_cast<int>(value);
}
} // namespace

CUGRadioType::CUGRadioType()
{
    m_editable = 0;
    m_mayOverflow = 0;
}

CUGRadioType::~CUGRadioType() = default;

int CUGRadioType::CountOptions(const char* auxText)
{
    int count = 0;
    // Only '\n' characters are counted, so text after the last break adds no option. A null or
    // empty text gives 0; for example "Red\nGreen\nBlue" counts 2.
    for (const char* p = auxText; p && *p; ++p)
        if (*p == '\n')
            ++count;
    return count;
}

// Takes the height of "X" on a DC of the grid's window, using the cell's font, or else the grid's
// default font. It returns 0 when no DC can be had, and OnClick then ignores the click.
int CUGRadioType::LineHeight(CUGCell* cell)
{
    CFont* font = cell && cell->TestProperty(CELLPROP_FONT) ? cell->GetFontObject() : nullptr;
    if (!font && m_grid && m_grid->m_GI)
        font = m_grid->m_GI->m_defFont;
    const HWND wnd = m_grid ? m_grid->GetSafeHwnd() : nullptr;
    const HDC dc = ::GetDC(wnd);
    if (!dc)
        return 0;
    HGDIOBJ old = font && font->GetSafeHandle() ? ::SelectObject(dc, font->GetSafeHandle()) : nullptr;
    SIZE extent = {0, 0};
    ::GetTextExtentPoint32A(dc, "X", 1, &extent);
    // The old font is put back before the DC is released.
    if (old)
        ::SelectObject(dc, old);
    ::ReleaseDC(wnd, dc);
    return extent.cy;
}

void CUGRadioType::Choose(int column, int row, int index)
{
    // m_cell must already hold the cell read by the caller. Nothing is written or repainted when
    // the index is unchanged.
    if (index != ChosenIndex(&m_cell))
    {
        m_cell.SetNumberValue(index);
        m_grid->WriteCell(column, row, &m_cell);
        m_grid->RepaintCell(column, row);
    }
}

int CUGRadioType::OnClick(int column, int row, int down, RECT* rect, POINT* point)
{
    if (!down || !rect || !point || !m_grid)
        return 0;
    // m_cell is refreshed here because Choose compares against and writes back this copy.
    m_grid->ReadCell(column, row, &m_cell);
    if (m_cell.GetReadOnlyFlag() == 1)
        return 0;
    const int height = LineHeight(&m_cell);
    if (height <= 0 || point->y < rect->top)
        return 0;
    const int index = (point->y - rect->top) / height;
    if (index >= CountOptions(m_cell.GetAuxText()))
        return 0;
    Choose(column, row, index);
    // The grid is notified even when the click falls on the option already chosen.
    NotifyGrid(m_typeIndex, column, row, CELLTYPE_EVENT_RADIO_CHOSEN, index);
    return 1;
}

int CUGRadioType::OnKeyPressed(int, int, UINT* key)
{
    if (!key || *key != VK_SPACE || !m_grid)
        return 0;
    const int column = m_grid->GetCurrentColumn();
    const int row = m_grid->GetCurrentRow();
    m_grid->ReadCell(column, row, &m_cell);
    if (m_cell.GetReadOnlyFlag() == 1)
        return 0;
    // A cell without options has nothing to choose.
    const int count = CountOptions(m_cell.GetAuxText());
    if (count == 0)
        return 0;
    const int number = ChosenIndex(&m_cell);
    // Space steps to the next option and wraps. With 3 options, 0 goes to 1, 1 to 2, and 2 back to
    // 0. None (-1) and any out-of-range index go to 0.
    const int next = number < count - 1 && number >= -1 ? number + 1 : 0;
    Choose(column, row, next);
    NotifyGrid(m_typeIndex, column, row, CELLTYPE_EVENT_RADIO_CHOSEN, next);
    return 1;
}

void CUGRadioType::OnDrawCell(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current)
{
    if (!dc || !rect || !cell)
        return;
    if (!m_fixedVisualStyle)
        m_useVisualStyle = cell->GetUseVisualStyle();
    // The saved state is restored at the end, which undoes the clip, font, colours and background
    // mode set below.
    const int saved = dc->SaveDC();
    dc->IntersectClipRect(rect);
    RECT inner = *rect;
    DrawCellBorder(dc, rect, &inner, cell);
    if (cell->TestProperty(CELLPROP_FONT) && cell->GetFontObject())
        dc->SelectObject(cell->GetFontObject());

    COLORREF text = 0, back = 0;
    OptionalCellColours(m_grid, cell, selected, current, &text, &back);
    dc->SetTextColor(text);
    DrawCellBackground(dc, &inner, back, row, column, cell, current, selected);
    dc->SetBkMode(TRANSPARENT);

    const int h = dc->GetTextExtent(CString("X")).cy;
    const char* aux = cell->TestProperty(CELLPROP_AUXTEXT) ? cell->GetAuxText() : nullptr;
    const int chosen = ChosenIndex(cell);
    const int alignment = cell->TestProperty(CELLPROP_ALIGNMENT) ? cell->GetTextAlignment() : 0;
    const HWND wnd = ::WindowFromDC(dc->m_hDC);
    const int state = UGXPThemes::StateFromFlags(selected != 0, current != 0);
    int i = 0;
    for (const char* line = aux; h > 0 && line && *line; ++i)
    {
        const char* end = std::strchr(line, '\n');
        if (!end)
            break; // text after the last line break is no option
        // Lines are stacked h apart, starting one pixel below the cell's top. Drawing stops at the
        // first line that would start at or below the bottom.
        const int top = rect->top + 1 + i * h;
        if (top >= rect->bottom)
            break;
        const CString caption(line, static_cast<int>(end - line));
        line = end + 1;

        // The button sits 3 pixels in from the left. With h = 16 it spans 13 by 12 pixels.
        const RECT button = {rect->left + 3, top + 2, rect->left + 3 + h - 3, top + h - 2};
        const int element = i == chosen ? XPCellTypeRadioChecked : XPCellTypeRadioUnchecked;
        // Without a themed button, a white circle is drawn with a black pen. Stock objects are
        // selected, and the old pen and brush are put back afterwards.
        if (!(m_useVisualStyle && UGXPThemes::DrawElementBackground(wnd, dc->m_hDC, element, state, &button, nullptr)))
        {
            CBrush* oldBrush = static_cast<CBrush*>(dc->SelectStockObject(WHITE_BRUSH));
            CPen* oldPen = static_cast<CPen*>(dc->SelectStockObject(BLACK_PEN));
            dc->Ellipse(&button);
            if (i == chosen)
            {
                dc->SelectStockObject(BLACK_BRUSH);
                // The chosen option gets a black dot inset 2 pixels inside the circle.
                dc->Ellipse(button.left + 2, button.top + 2, button.right - 2, button.bottom - 2);
            }
            dc->SelectObject(oldPen);
            dc->SelectObject(oldBrush);
        }

        const RECT lineRect = {rect->left + 3 + h, top, rect->right, top + h};
        // When the theme draws the caption, continue skips the hand-placed text below.
        if (m_useVisualStyle && UGXPThemes::DrawElementText(wnd, dc->m_hDC, XPCellTypeRadioUnchecked, state, caption,
                                                            (alignment & ALIGN_CENTER)  ? DT_CENTER
                                                            : (alignment & ALIGN_RIGHT) ? DT_RIGHT
                                                                                        : 0,
                                                            0, &lineRect))
            continue;
        const int width = dc->GetTextExtent(caption).cx;
        int x = lineRect.left + 3;
        if (alignment & ALIGN_CENTER)
            x = lineRect.left + (lineRect.right - lineRect.left - width) / 2;
        else if (alignment & ALIGN_RIGHT)
            x = lineRect.right - 3 - width;
        // The caption is clipped to its own line, right of the button.
        dc->ExtTextOut(x, top, ETO_CLIPPED, &lineRect, caption, nullptr);
    }
    dc->RestoreDC(saved);
}

void CUGRadioType::MeasureBestSize(CDC* dc, SIZE* size, CUGCell* cell)
{
    if (!dc || !size || !cell)
        return;
    CFont* oldFont = nullptr;
    if (cell->TestProperty(CELLPROP_FONT) && cell->GetFontObject())
        oldFont = dc->SelectObject(cell->GetFontObject());
    RECT box = {0, 0, 0, 0};
    const char* aux = cell->TestProperty(CELLPROP_AUXTEXT) ? cell->GetAuxText() : nullptr;
    if (aux && *aux)
        dc->DrawText(CString(aux), &box, DT_CALCRECT | DT_NOPREFIX);
    // The width is the widest aux-text line plus the width of "X" (room for the button) plus 8.
    // size->cy is left as passed in.
    size->cx = (box.right - box.left) + dc->GetTextExtent(CString("X")).cx + 8;
    if (oldFont)
        dc->SelectObject(oldFont);
}
