// The ellipsis cell type: a push button that is pressed while the pointer
// stays on it and reports a release over it.
#include "UGEllipsisType.h"

#include "UGCtrl.h"
#include "UGXPThemes.h"

// A cell type that reserves a button strip, m_buttonWidth wide, at the right of each cell and
// reports a click on it to the grid. A left press on the button is recorded in m_press. Pointer
// moves with the button held let m_press follow the pointer. The release raises the button and
// sends CELLTYPE_EVENT_ELLIPSIS_CLICKED only when it lands over the pressed button of the same
// cell. Drawing uses the pressed state and the current-cell flag to choose a sunken or raised
// face, themed when possible and three painted dots otherwise. The editor rectangle and the best
// size both leave room for the strip.
CUGEllipsisType::CUGEllipsisType() : m_buttonWidth(OptionalButtonWidth())
{
    m_mayOverflow = 0;
    CreateOptionalButtonTools(&m_buttonPen, &m_buttonBrush);
}

CUGEllipsisType::~CUGEllipsisType() = default;

int CUGEllipsisType::ShrinkEditRect(RECT* rect)
{
    // The editor gets the cell minus the button strip, so the button stays visible and clickable
    // while editing.
    OptionalShrinkForButton(rect, m_buttonWidth);
    return 0;
}

int CUGEllipsisType::OnClick(int column, int row, int down, RECT* rect, POINT* point)
{
    if (!rect || !point)
        return 0;
    if (down)
    {
        // A press on the button is consumed (1) so the grid does not act on it. A press anywhere
        // else drops any earlier press and lets the grid handle the click normally.
        if (OptionalOnButton(*rect, *point, m_buttonWidth))
        {
            m_press.Press(m_grid, column, row, *rect, m_buttonWidth);
            return 1;
        }
        m_press.Forget();
        return 0;
    }
    // A release with no remembered press belongs to the grid.
    if (!m_press.pressed)
        return 0;
    // The button counts as clicked only when it comes up over itself: a
    // release that arrives elsewhere without a move before it is no click.
    const int pressedColumn = m_press.column;
    // The cell is copied before m_press.Forget(), because the notification is sent after it.
    const int pressedRow = m_press.row;
    const bool over = column == pressedColumn && row == pressedRow && OptionalInsideWithEdges(m_press.button, *point);
    m_press.Raise(m_grid);
    m_press.Forget();
    if (over)
        NotifyGrid(m_typeIndex, pressedColumn, pressedRow, CELLTYPE_EVENT_ELLIPSIS_CLICKED, 0);
    // The release is consumed even when it ends off the button, so a pressed button never passes
    // its release on to the grid.
    return 1;
}

int CUGEllipsisType::OnDoubleClick(int, int, RECT*, POINT*)
{
    // Handled, so that a double click does not start the editor.
    return 1;
}

int CUGEllipsisType::OnPointerMove(int, int, POINT* point, UINT keyFlags)
{
    // Only a drag with the left button down that started on a button is tracked; Follow decides
    // whether the move was handled.
    if (!(keyFlags & MK_LBUTTON) || !point || !m_press.Remembers())
        return 0;
    return m_press.Follow(m_grid, *point) ? 1 : 0;
}

void CUGEllipsisType::OnDrawCell(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current)
{
    if (!dc || !rect || !cell)
        return;
    // The theme setting follows each cell unless the type was given a fixed one.
    if (!m_fixedVisualStyle)
        m_useVisualStyle = cell->GetUseVisualStyle();
    // When the cell shows no button in its current state, it is drawn as a plain cell.
    if (!OptionalShowsButton(cell, current))
    {
        CUGCellType::OnDrawCell(dc, rect, column, row, cell, selected, current);
        return;
    }
    const OptionalButtonLayout layout = DrawOptionalButtonBorder(this, dc, rect, cell, m_buttonWidth, m_printScale);
    const RECT& button = layout.button;
    const int unit = layout.unit;

    // The face is drawn sunken only in the current cell, since a press always starts in the cell
    // being clicked.
    const bool sunken = m_press.pressed && current;
    RECT face = button;
    DrawOptionalButtonFrame(this, dc, button, &face, cell, sunken);

    bool themed = false;
    // Both the background and the "..." text must draw through the theme, or the classic face
    // below is painted instead.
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
        DrawOptionalButtonEdge(dc, &m_buttonPen, button.left - 1, button.top, button.bottom);
        // Three dots of 2 units, 3 units apart, a quarter above the bottom.
        const int buttonHeight = button.bottom - button.top;
        // The division comes before the multiply: a button 18 high gives 18/4 = 4, times 3 = 12,
        // so y = top + 12.
        const int y = button.top + (buttonHeight / 4) * 3;
        // The dots span 7 units. With layout.width 17 and unit 1, x0 = left + 5 and the dots start
        // at left + 5, left + 8 and left + 11.
        const int x0 = button.left + (layout.width - 7 * unit) / 2;
        const int dot = OptionalScaled(2, layout.scale);
        for (int i = 0; i < 3; ++i)
            dc->FillSolidRect(x0 + 3 * unit * i, y, unit, dot, RGB(0, 0, 0));
    }

    // The text is laid out in the inner area beside the button, kept one scaled pixel clear of it.
    DrawOptionalTextBeside(this, dc, layout.inner, OptionalScaled(m_buttonWidth + 1, layout.scale), column, row, cell,
                           selected, current);
}

void CUGEllipsisType::MeasureBestSize(CDC* dc, SIZE* size, CUGCell* cell)
{
    CUGCellType::MeasureBestSize(dc, size, cell);
    // The base size is measured for the text alone; the button width is added on top.
    OptionalAddButtonWidth(size, cell, m_buttonWidth);
}
