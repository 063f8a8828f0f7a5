// The push-button cell type: pressed while the left button is held over the
// cell it went down in, clicked when it comes up there.
#include "UGButtonType.h"

#include "UGCtrl.h"

CUGButtonType::CUGButtonType()
{
    m_mayOverflow = 0;
}

CUGButtonType::~CUGButtonType() = default;

// Answers 1 with a grid and repaints the cell whether the button went down or up. The recorded
// cell and rectangle are what OnPointerMove and OnDrawCell check later.
int CUGButtonType::OnClick(int column, int row, int down, RECT* rect, POINT*)
{
    if (!m_grid)
        return 0;
    if (down)
    {
        // The grid's answer does not matter: the button looks pressed either way.
        NotifyGrid(m_typeIndex, column, row, CELLTYPE_EVENT_BUTTON_DOWN, 0);
        m_pressed = 1;
        m_pressedColumn = column;
        m_pressedRow = row;
        // Without a rectangle, the one from the previous press is kept for OnPointerMove.
        if (rect)
            m_buttonRect = *rect;
    }
    else
    {
        NotifyGrid(m_typeIndex, column, row, CELLTYPE_EVENT_BUTTON_UP, 0);
        // The press may have been cancelled by dragging out of the rectangle or by leaving the
        // cell, and then the release sends no click.
        if (m_pressed && column == m_pressedColumn && row == m_pressedRow)
            NotifyGrid(m_typeIndex, column, row, CELLTYPE_EVENT_BUTTON_CLICKED, 0);
        m_pressed = 0;
    }
    m_grid->RepaintCell(column, row);
    return 1;
}

int CUGButtonType::OnDoubleClick(int column, int row, RECT* rect, POINT* point)
{
    // A double click acts as a second press; its release still comes through OnClick.
    return OnClick(column, row, 1, rect, point);
}

int CUGButtonType::OnKeyPressed(int, int, UINT* key)
{
    // Only Enter is handled. It clicks the current cell at once, without any down or up event.
    if (!key || *key != VK_RETURN || !m_grid)
        return 0;
    NotifyGrid(m_typeIndex, m_grid->GetCurrentColumn(), m_grid->GetCurrentRow(), CELLTYPE_EVENT_BUTTON_CLICKED, 0);
    return 1;
}

int CUGButtonType::OnPointerMove(int, int, POINT* point, UINT keyFlags)
{
    // Only a drag with the left button held counts. Moving back into the rectangle presses the
    // button again, and each change repaints the pressed cell once.
    if (!(keyFlags & MK_LBUTTON) || !point || !m_grid)
        return 0;
    // Edges count as inside.
    const bool inside = point->x >= m_buttonRect.left && point->x <= m_buttonRect.right &&
                        point->y >= m_buttonRect.top && point->y <= m_buttonRect.bottom;
    if (inside)
    {
        if (!m_pressed)
        {
            m_pressed = 1;
            m_grid->RepaintCell(m_pressedColumn, m_pressedRow);
        }
        return 1;
    }
    if (m_pressed)
    {
        m_pressed = 0;
        m_grid->RepaintCell(m_pressedColumn, m_pressedRow);
    }
    return 0;
}

void CUGButtonType::OnLeftCurrent(int, int, CUGCell*)
{
    // Leaving the cell cancels a press, so a release elsewhere gives no click.
    m_pressed = 0;
}

void CUGButtonType::OnDrawCell(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current)
{
    if (!dc || !rect || !cell)
        return;
    if (!m_fixedVisualStyle)
        m_useVisualStyle = cell->GetUseVisualStyle();
    // The press state belongs to this type object, so the column and row check decides which cell
    // shows sunken.
    const bool sunken = m_pressed && current && column == m_pressedColumn && row == m_pressedRow;
    // The mask is written onto the cell being drawn, choosing its look afresh on each draw.
    cell->SetBorderMask(sunken ? 0x1000 : 0x2000);
    RECT inner = *rect;
    // The text is then drawn in the rectangle that DrawCellBorder receives as its second argument.
    DrawCellBorder(dc, rect, &inner, cell);
    DrawCellText(dc, &inner, 0, column, row, cell, selected, current);
    const int style = cell->TestProperty(CELLPROP_CELLTYPESTYLE) ? cell->GetCellTypeStyle() : 0;
    if ((style & UGCT_BUTTONFULLREPAINT) && current && m_grid)
        m_grid->ForceFullRepaint();
}
