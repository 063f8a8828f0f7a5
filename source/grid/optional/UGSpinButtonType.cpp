// The spin button cell type: two half-height push buttons, up and down.
#include "UGSpinButtonType.h"

#include "UGCtrl.h"
#include "UGXPThemes.h"

namespace
{
// A filled black triangle for paper: apex `unit` beyond the centre, base
// `unit` before it, two units to either side.
void DrawPrintedTriangle(CDC* dc, const RECT& half, int unit, bool up)
{
    const int cx = (half.left + half.right) / 2;
    const int cy = (half.top + half.bottom) / 2;
    const int apex = up ? cy - unit : cy + unit;
    const int base = up ? cy + unit : cy - unit;
    POINT points[3] = {{cx, apex}, {cx - 2 * unit, base}, {cx + 2 * unit, base}};
    CBrush black(RGB(0, 0, 0));
    CBrush* oldBrush = dc->SelectObject(&black);
    CPen* oldPen = static_cast<CPen*>(dc->SelectStockObject(BLACK_PEN));
    dc->Polygon(points, 3);
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}
} // namespace

CUGSpinButtonType::CUGSpinButtonType() : m_buttonWidth(OptionalButtonWidth())
{
    CreateOptionalButtonTools(&m_buttonPen, &m_buttonBrush);
}

CUGSpinButtonType::~CUGSpinButtonType() = default;

int CUGSpinButtonType::ShrinkEditRect(RECT* rect)
{
    OptionalShrinkForButton(rect, m_buttonWidth);
    return 1;
}

void CUGSpinButtonType::RepaintPressedCell()
{
    OptionalRepaintPressedCell(m_grid, m_pressedColumn, m_pressedRow);
}

int CUGSpinButtonType::OnClick(int column, int row, int down, RECT* rect, POINT* point)
{
    if (!rect || !point)
        return 0;
    if (down)
    {
        if (!OptionalOnButton(*rect, *point, m_buttonWidth))
            return 0;
        m_pressedColumn = column;
        m_pressedRow = row;
        const int middle = rect->top + (rect->bottom - rect->top) / 2;
        int message;
        if (point->y < middle)
        {
            m_pressedHalf = {rect->right - m_buttonWidth, rect->top, rect->right, middle};
            m_upPressed = 1;
            m_pressedPart = 1;
            message = CELLTYPE_EVENT_SPIN_UP;
        }
        else
        {
            m_pressedHalf = {rect->right - m_buttonWidth, middle, rect->right, rect->bottom};
            m_downPressed = 1;
            m_pressedPart = 2;
            message = CELLTYPE_EVENT_SPIN_DOWN;
        }
        NotifyGrid(m_typeIndex, column, row, message, 0);
        RepaintPressedCell();
        return 1;
    }
    // Any release ends the press: a half left before the release must not
    // come down again under a later drag.
    m_pressedPart = 0;
    m_pressedHalf = {};
    if (!m_upPressed && !m_downPressed)
        return 0;
    m_upPressed = 0;
    m_downPressed = 0;
    RepaintPressedCell();
    return 1;
}

int CUGSpinButtonType::OnDoubleClick(int column, int row, RECT* rect, POINT* point)
{
    return OnClick(column, row, 1, rect, point);
}

int CUGSpinButtonType::OnPointerMove(int, int, POINT* point, UINT keyFlags)
{
    if (!(keyFlags & MK_LBUTTON) || !point || !OptionalInsideWithEdges(m_pressedHalf, *point))
    {
        if (m_upPressed || m_downPressed)
        {
            m_upPressed = 0;
            m_downPressed = 0;
            RepaintPressedCell();
        }
        return 0;
    }
    if (m_pressedPart == 1 && !m_upPressed)
    {
        m_upPressed = 1;
        RepaintPressedCell();
    }
    else if (m_pressedPart == 2 && !m_downPressed)
    {
        m_downPressed = 1;
        RepaintPressedCell();
    }
    return 0;
}

void CUGSpinButtonType::DrawHalf(CDC* dc, const RECT& half, CUGCell* cell, bool up, bool pressed, bool printing,
                                 double s, int cellHeight, int state)
{
    RECT face = half;
    DrawOptionalButtonFrame(this, dc, half, &face, cell, pressed);
    const int element = up ? XPCellTypeSpinUp : XPCellTypeSpinDown;
    const int themeState = pressed ? ThemeStatePressed : state;
    if (!up)
        dc->FillRect(&face, &m_buttonBrush);
    if (m_useVisualStyle &&
        UGXPThemes::DrawElementBackground(::WindowFromDC(dc->m_hDC), dc->m_hDC, element, themeState, &face, nullptr))
        return;
    if (up)
    {
        dc->SetBkColor(::GetSysColor(COLOR_BTNFACE));
        dc->FillRect(&face, &m_buttonBrush);
    }
    // A cell of 9 pixels or less has no room for the arrows.
    if (cellHeight <= 9)
        return;
    if (printing)
    {
        DrawPrintedTriangle(dc, half, OptionalScaled(1, s), up);
        return;
    }
    const int halfHeight = half.bottom - half.top;
    const int x0 = half.left + (m_buttonWidth - 5) / 2;
    const int y0 = half.top + (halfHeight - 3) / 2 + (up ? 0 : 1);
    DrawStrokeArrow(dc, x0, y0, !up, RGB(0, 0, 0));
}

void CUGSpinButtonType::OnDrawCell(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current)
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
    const OptionalButtonLayout layout = DrawOptionalButtonBorder(this, dc, rect, cell, m_buttonWidth, m_printScale);
    const RECT& buttons = layout.button;
    const bool printing = layout.printing;
    const double s = layout.scale;
    const int middle = buttons.top + (buttons.bottom - buttons.top) / 2;
    const RECT upper = {buttons.left, buttons.top, buttons.right, middle};
    const RECT lower = {buttons.left, middle, buttons.right, buttons.bottom};
    const int cellHeight = rect->bottom - rect->top;
    const int state = UGXPThemes::StateFromFlags(selected || current, false);
    DrawHalf(dc, upper, cell, true, m_upPressed && current, printing, s, cellHeight, state);
    DrawHalf(dc, lower, cell, false, m_downPressed && current, printing, s, cellHeight, state);

    DrawOptionalButtonEdge(dc, &m_buttonPen, buttons.left - layout.unit, rect->top, rect->bottom);
    DrawOptionalTextBeside(this, dc, layout.inner, OptionalScaled(m_buttonWidth + 1, s), column, row, cell, selected,
                           current);
}

void CUGSpinButtonType::MeasureBestSize(CDC* dc, SIZE* size, CUGCell* cell)
{
    CUGCellType::MeasureBestSize(dc, size, cell);
    OptionalAddButtonWidth(size, cell, m_buttonWidth);
}
