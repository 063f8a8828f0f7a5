// The ellipsis cell type: a push button that is pressed while the pointer
// stays on it and reports a release over it.
#include "UGEllipsisType.h"

#include "UGCtrl.h"
#include "UGXPThemes.h"

CUGEllipsisType::CUGEllipsisType() : m_buttonWidth(OptionalButtonWidth())
{
    m_mayOverflow = 0;
    m_buttonPen.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNFACE));
    m_buttonBrush.CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
}

CUGEllipsisType::~CUGEllipsisType() = default;

int CUGEllipsisType::ShrinkEditRect(RECT* rect)
{
    if (rect)
        rect->right -= m_buttonWidth + 1;
    return 0;
}

void CUGEllipsisType::RepaintPressedCell()
{
    if (m_grid)
        m_grid->RepaintCell(m_pressedColumn, m_pressedRow);
}

int CUGEllipsisType::OnClick(int column, int row, int down, RECT* rect, POINT* point)
{
    if (!rect || !point)
        return 0;
    if (down)
    {
        if (point->x > rect->right - m_buttonWidth)
        {
            m_buttonRect = {rect->right - m_buttonWidth, rect->top, rect->right, rect->bottom};
            m_pressedColumn = column;
            m_pressedRow = row;
            m_pressed = 1;
            RepaintPressedCell();
            return 1;
        }
        m_pressedColumn = -1;
        m_pressedRow = -1;
        return 0;
    }
    if (!m_pressed)
        return 0;
    // The button counts as clicked only when it comes up over itself: a
    // release that arrives elsewhere without a move before it is no click.
    const int pressedColumn = m_pressedColumn;
    const int pressedRow = m_pressedRow;
    const bool over = column == pressedColumn && row == pressedRow && OptionalInsideWithEdges(m_buttonRect, *point);
    m_pressed = 0;
    RepaintPressedCell();
    m_pressedColumn = -1;
    m_pressedRow = -1;
    if (over)
        NotifyGrid(m_typeIndex, pressedColumn, pressedRow, CELLTYPE_EVENT_ELLIPSIS_CLICKED, 0);
    return 1;
}

int CUGEllipsisType::OnDoubleClick(int, int, RECT*, POINT*)
{
    // Handled, so that a double click does not start the editor.
    return 1;
}

int CUGEllipsisType::OnPointerMove(int, int, POINT* point, UINT keyFlags)
{
    if (!(keyFlags & MK_LBUTTON) || !point || !HasPressedCell())
        return 0;
    if (OptionalInsideWithEdges(m_buttonRect, *point))
    {
        if (!m_pressed)
        {
            m_pressed = 1;
            RepaintPressedCell();
        }
        return 1;
    }
    if (m_pressed)
    {
        m_pressed = 0;
        RepaintPressedCell();
    }
    return 0;
}

void CUGEllipsisType::OnDrawCell(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current)
{
    if (!dc || !rect || !cell)
        return;
    if (!m_fixedVisualStyle)
        m_useVisualStyle = cell->GetUseVisualStyle();
    if (!OptionalShowsButton(cell, current))
    {
        CUGCellType::OnDrawCell(dc, rect, column, row, cell, selected, current);
        return;
    }
    const double s = OptionalDrawScale(dc, m_printScale);
    const bool printing = dc->IsPrinting() != 0;
    const int unit = OptionalScaled(1, s);
    const int width = OptionalScaled(m_buttonWidth, s);

    RECT inner = *rect;
    DrawCellBorder(dc, rect, &inner, cell);
    RECT button = {inner.right - width, inner.top, inner.right, inner.bottom};
    if (printing)
        ::InflateRect(&button, -unit, -unit);

    const bool sunken = m_pressed && current;
    RECT face = button;
    DrawOptionalButtonFrame(this, dc, button, &face, cell, sunken);

    bool themed = false;
    if (m_useVisualStyle && UGXPThemes::CanUseThemes())
    {
        const int state = sunken ? ThemeStatePressed : UGXPThemes::StateFromFlags(selected != 0, current != 0);
        const HWND wnd = ::WindowFromDC(dc->m_hDC);
        themed = UGXPThemes::DrawElementBackground(wnd, dc->m_hDC, XPCellTypeButton, state, &face, nullptr) &&
                 UGXPThemes::DrawElementText(wnd, dc->m_hDC, XPCellTypeButton, state, "...", DT_CENTER, 0, &face);
    }
    if (!themed)
    {
        dc->SetBkColor(::GetSysColor(COLOR_BTNFACE));
        dc->FillRect(&face, &m_buttonBrush);
        CPen* oldPen = dc->SelectObject(&m_buttonPen);
        dc->MoveTo(button.left - 1, button.top);
        dc->LineTo(button.left - 1, button.bottom);
        dc->SelectObject(oldPen);
        // Three dots of 2 units, 3 units apart, a quarter above the bottom.
        const int buttonHeight = button.bottom - button.top;
        const int y = button.top + (buttonHeight / 4) * 3;
        const int x0 = button.left + (width - 7 * unit) / 2;
        const int dot = OptionalScaled(2, s);
        for (int i = 0; i < 3; ++i)
            dc->FillSolidRect(x0 + 3 * unit * i, y, unit, dot, RGB(0, 0, 0));
    }

    RECT text = inner;
    text.right -= OptionalScaled(m_buttonWidth + 1, s);
    if (text.right > text.left)
        DrawCellText(dc, &text, 0, column, row, cell, selected, current);
}

void CUGEllipsisType::MeasureBestSize(CDC* dc, SIZE* size, CUGCell* cell)
{
    CUGCellType::MeasureBestSize(dc, size, cell);
    if (size && !(OptionalCellStyle(cell) & UGCT_BUTTONONCURRENTONLY))
        size->cx += m_buttonWidth;
}
