// The drop-down grid cell type and the grid it shows in its pop-up window.
#include "UGCTDropGrid.h"

#include <algorithm>

#include "UGXPThemes.h"

namespace
{
const UINT kDropGridId = 0x363118;
// Posted to the pop-up window: delete the lists that were closed.
const UINT kDeleteRetired = WM_APP + 0x3631;
const int kPopupSize = 100;

void Line(CDC* dc, int x1, int y1, int x2, int y2)
{
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
}
} // namespace

// ------------------------------------------------------------ the list --

void CDropDownCug::OnCellDoubleClick(int, int, RECT*, POINT*, int)
{
    // Copied before the call: SelectDropItem's notification may close the list, which clears
    // m_owningType. The member is checked again afterwards so that a list already closed is not
    // closed a second time.
    CUGCTDropGrid* type = m_owningType;
    if (!type)
        return;
    type->SelectDropItem(nullptr);
    if (m_owningType)
        type->CloseDropGrid();
}

// Enter chooses the current cell and closes, the same as a double click. Escape closes without
// writing anything. Other keys are left to the list grid.
void CDropDownCug::OnCellAreaKeyDown(UINT* key, int)
{
    CUGCTDropGrid* type = m_owningType;
    if (!type || !key)
        return;
    if (*key == VK_ESCAPE)
        type->CloseDropGrid();
    else if (*key == VK_RETURN)
    {
        type->SelectDropItem(nullptr);
        if (m_owningType)
            type->CloseDropGrid();
    }
}

// Any loss of focus closes the list, including a press on the owning cell's own button. That is
// why OnClick has to recognise a list that was closed in the same message.
void CDropDownCug::OnAfterFocusLost(int)
{
    if (m_owningType)
        m_owningType->CloseDropGrid();
}

// ------------------------------------------------------------ the type --

LRESULT CUGCTDropGrid::CPopupWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Posted by RetireDropGrid, so it runs only after the message that retired a list has
    // returned. The retired grids are then never destroyed inside their own handlers.
    if (message == kDeleteRetired)
    {
        m_owner->DeleteRetiredGrids();
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// The pop-up is made once, hidden, with no size and no parent, as a topmost tool window. Every
// opening reuses it.
CUGCTDropGrid::CUGCTDropGrid()
    : m_buttonWidth(OptionalButtonWidth()), m_dropInfo(std::make_unique<DropGridInfo>()), m_popup(this)
{
    m_mayOverflow = 0;
    CreateOptionalButtonTools(&m_buttonPen, &m_buttonBrush);
    m_popup.CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 0, 0, nullptr,
                     nullptr);
}

// The current list is destroyed directly. The retired ones are deleted at once, because a message
// posted to the pop-up is of no use once the pop-up is destroyed.
CUGCTDropGrid::~CUGCTDropGrid()
{
    DestroyDropGrid();
    DeleteRetiredGrids();
    if (m_popup.GetSafeHwnd())
        m_popup.DestroyWindow();
}

// The owner is cleared first, so nothing that happens while the window is destroyed (a focus loss,
// for example) reaches this type.
void CUGCTDropGrid::DestroyDropGrid()
{
    if (!m_dropGrid)
        return;
    m_dropGrid->m_owningType = nullptr;
    m_dropGrid->DestroyWindow();
    m_dropGrid.reset();
}

// Its result of 1 is the value that ShowDropGrid returns when the list is not shown.
int CUGCTDropGrid::ReleaseButton()
{
    m_press.Raise(m_grid);
    m_press.Forget();
    return 1;
}

// Both owners are cleared, so any message still reaching the list does nothing. It is hidden now
// and destroyed when the pop-up handles kDeleteRetired.
void CUGCTDropGrid::RetireDropGrid()
{
    if (!m_dropGrid)
        return;
    m_dropGrid->m_owningType = nullptr;
    m_dropGrid->m_owningGrid = nullptr;
    if (m_dropGrid->GetSafeHwnd())
        m_dropGrid->ShowWindow(SW_HIDE);
    m_retired.push_back(std::move(m_dropGrid));
    if (m_popup.GetSafeHwnd())
        m_popup.PostMessage(kDeleteRetired, 0, 0);
}

void CUGCTDropGrid::DeleteRetiredGrids()
{
    // Moved out first: destroying a window may bring further messages here.
    std::vector<std::unique_ptr<CDropDownCug>> retired;
    retired.swap(m_retired);
    for (auto& grid : retired)
        if (grid->GetSafeHwnd())
            grid->DestroyWindow();
}

int CUGCTDropGrid::ShrinkEditRect(RECT* rect)
{
    OptionalShrinkForButton(rect, m_buttonWidth);
    return 0;
}

// Opens the list for m_press.column and m_press.row, so OnClick (through Press) or OnKeyPressed
// must set them first.
int CUGCTDropGrid::ShowDropGrid()
{
    if (!m_grid)
        return 1;
    const int column = m_press.column;
    const int row = m_press.row;
    CUGCell cell;
    m_grid->ReadCell(column, row, &cell);
    RECT cellRect = {};
    m_grid->GetCellRectangle(column, row, &cellRect);
    // From the cell area's coordinates to the grid control's: below the top
    // heading and right of the side heading.
    if (row >= 0)
        ::OffsetRect(&cellRect, 0, m_grid->GetTopHeadingHeight());
    if (column >= 0)
        ::OffsetRect(&cellRect, m_grid->GetSideHeadingWidth(), 0);

    // A kPopupSize square whose top left is the cell's bottom left. For example, a cell ending at
    // (40, 60) gives (40, 60, 140, 160).
    RECT rect = {cellRect.left, cellRect.bottom, cellRect.left + kPopupSize, cellRect.bottom + kPopupSize};
    // Kept inside the owning grid's client area by moving it up or left. With a client bottom of
    // 300 and a rect from 250 to 350, the top becomes 200 and the bottom 300. Only when the move
    // would pass 0 does the rectangle shrink instead.
    if (!(OptionalCellStyle(&cell) & UGCT_DROPGRIDBEYONDGRID))
    {
        RECT client = {};
        if (m_grid->GetSafeHwnd())
            m_grid->GetClientRect(&client);
        if (rect.bottom > client.bottom)
        {
            rect.top = std::max(0L, rect.top - (rect.bottom - client.bottom));
            rect.bottom = client.bottom;
        }
        if (rect.right > client.right)
        {
            rect.left = std::max(0L, rect.left - (rect.right - client.right));
            rect.right = client.right;
        }
    }

    // Any previous list and any retired lists go before the new one is made.
    DestroyDropGrid();
    DeleteRetiredGrids();
    m_dropGrid = std::make_unique<CDropDownCug>();
    const RECT empty = {0, 0, 0, 0};
    // Created with no size as a child of the pop-up. It is sized to the pop-up's client area only
    // after the pop-up has been placed.
    if (!m_popup.GetSafeHwnd() || !m_dropGrid->CreateGridWindow(WS_CHILD | WS_BORDER, empty, &m_popup, kDropGridId))
    {
        m_dropGrid.reset();
        return ReleaseButton();
    }
    m_dropInfo->rect = rect;
    m_dropInfo->grid = m_dropGrid.get();
    m_dropInfo->popup = &m_popup;

    // A zero result from the grid means it refused, which undoes the opening. The application may
    // fill the list and change m_dropInfo->rect here.
    if (!NotifyGrid(m_typeIndex, column, row, CELLTYPE_EVENT_DROPGRID_OPENING,
                    reinterpret_cast<LONG_PTR>(m_dropInfo.get())))
    {
        // Refused: the button comes up and the unused list goes.
        m_dropGrid->DestroyWindow();
        m_dropGrid.reset();
        m_dropInfo->grid = nullptr;
        return ReleaseButton();
    }

    // The owners are set only once the grid has agreed, so the list's handlers cannot act while
    // the application is still filling it.
    m_dropGrid->m_owningGrid = m_grid;
    m_dropGrid->m_owningType = this;
    // The rectangle may have been changed by the application. It is converted to screen
    // coordinates because the pop-up is a top-level window.
    RECT screen = m_dropInfo->rect;
    if (m_grid->GetSafeHwnd())
        m_grid->ClientToScreen(&screen);
    m_popup.MoveWindow(&screen);
    m_popup.ShowWindow(SW_SHOW);
    RECT client = {};
    m_popup.GetClientRect(&client);
    m_dropGrid->ShowWindow(SW_SHOW);
    m_dropGrid->MoveWindow(0, 0, client.right - client.left, client.bottom - client.top);
    // Focus goes to the list. From then on, losing it closes the list through OnAfterFocusLost.
    m_dropGrid->SetFocus();
    // Keeps the button drawn sunken for as long as the list stays open.
    m_press.pressed = 1;
    m_press.Repaint(m_grid);
    return 0;
}

int CUGCTDropGrid::SelectDropItem(DropGridSelection* selection)
{
    if (!m_grid)
        return 1;
    const int column = m_press.column;
    const int row = m_press.row;
    CUGCell cell;
    m_grid->ReadCell(column, row, &cell);
    // For a read-only cell nothing is written and the grid is not told.
    if (cell.GetReadOnlyFlag() == 1)
        return 1;
    // When no selection is given, one is built from the list's current cell. Its cell is the
    // dropped cell as read, with its text replaced by the text of the list cell (or an empty
    // string).
    DropGridSelection own = {};
    if (!selection)
    {
        if (!m_dropGrid)
            return 1;
        own.column = m_dropGrid->GetCurrentColumn();
        own.row = m_dropGrid->GetCurrentRow();
        const char* text = m_dropGrid->GetCellText(own.column, own.row);
        cell.SetString(text ? text : "");
        own.cell = &cell;
        own.grid = m_dropGrid.get();
        selection = &own;
    }
    // The cell is written only when the grid returns non-zero and the selection still carries a
    // cell.
    if (NotifyGrid(m_typeIndex, column, row, CELLTYPE_EVENT_DROPGRID_SELECTED, reinterpret_cast<LONG_PTR>(selection)) &&
        selection->cell)
    {
        m_grid->WriteCell(column, row, selection->cell);
        return 0;
    }
    return 1;
}

void CUGCTDropGrid::CloseDropGrid()
{
    const int column = m_press.column;
    const int row = m_press.row;
    // The list hears nothing more: hiding it takes its focus away.
    if (m_dropGrid)
    {
        m_dropGrid->m_owningType = nullptr;
        m_dropGrid->m_owningGrid = nullptr;
    }
    if (m_popup.GetSafeHwnd() && m_popup.IsWindowVisible())
        m_popup.ShowWindow(SW_HIDE);
    NotifyGrid(m_typeIndex, column, row, CELLTYPE_EVENT_DROPGRID_CLOSED, 0);
    // The list is retired rather than destroyed, since this may be running inside one of the
    // list's own handlers.
    RetireDropGrid();
    m_press.pressed = 0;
    // A position of (-1, -1) is not recorded. Otherwise the cell and the time of the current
    // message are kept, for OnClick to compare against.
    if (column != -1 || row != -1)
    {
        m_closedColumn = column;
        m_closedRow = row;
        m_closedTime = ::GetMessageTime();
    }
    m_press.Forget();
    if (m_grid && m_grid->GetSafeHwnd())
    {
        m_grid->Invalidate();
        m_grid->SetFocus();
    }
}

int CUGCTDropGrid::OnClick(int column, int row, int down, RECT* rect, POINT* point)
{
    if (!rect || !point)
        return 0;
    if (down)
    {
        if (!OptionalOnButton(*rect, *point, m_buttonWidth))
            return 0;
        // A press on the button of the cell whose list is open counts as a request to close it.
        const bool remembered = column == m_press.column && row == m_press.row;
        // A press on the open list's own button closes it. The press has
        // usually closed it already by taking the focus: then it is the
        // list that closed in this very message.
        const bool closedByThisPress =
            column == m_closedColumn && row == m_closedRow && ::GetMessageTime() == m_closedTime && !m_dropGrid;
        // Cleared here so that a recorded close is matched by only one press.
        m_closedColumn = m_closedRow = -1;
        if (remembered || closedByThisPress)
        {
            if (m_dropGrid)
                CloseDropGrid();
            m_press.Forget();
            return 1;
        }
        m_press.Press(m_grid, column, row, *rect, m_buttonWidth);
        ShowDropGrid();
        return 1;
    }
    // On button-up the list stays open and only the button is repainted.
    if (m_press.pressed)
    {
        m_press.Repaint(m_grid);
        return 1;
    }
    return 0;
}

int CUGCTDropGrid::OnKeyPressed(int column, int row, UINT* key)
{
    if (OptionalOpensOnKey(m_grid, key))
    {
        m_press.column = column;
        m_press.row = row;
        // The key is zeroed so the grid does not act on it as well.
        ShowDropGrid();
        *key = 0;
        return 1;
    }
    return 0;
}

int CUGCTDropGrid::OnCharTyped(int, int, UINT* character)
{
    return OptionalOpeningCharacter(character);
}

int CUGCTDropGrid::OnPointerMove(int, int, POINT* point, UINT keyFlags)
{
    // Returns 1 when the left button is up. While it is down and a cell is remembered, the press
    // follows the pointer.
    if (!(keyFlags & MK_LBUTTON))
        return 1;
    if (point && m_press.Remembers())
        m_press.Follow(m_grid, *point);
    return 0;
}

void CUGCTDropGrid::OnLeftCurrent(int, int, CUGCell*)
{
    // Moving away from the current cell closes any open list.
    if (m_press.pressed == 1)
        CloseDropGrid();
}

void CUGCTDropGrid::MeasureBestSize(CDC* dc, SIZE* size, CUGCell* cell)
{
    CUGCellType::MeasureBestSize(dc, size, cell);
    OptionalAddButtonWidth(size, cell, m_buttonWidth);
}

void CUGCTDropGrid::OnDrawCell(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current)
{
    if (!dc || !rect || !cell)
        return;
    if (!m_fixedVisualStyle)
        m_useVisualStyle = cell->GetUseVisualStyle();
    RECT whole = *rect;
    // The text is drawn over the whole cell first; the button is then painted over its right part.
    DrawCellText(dc, &whole, 0, column, row, cell, selected, current);
    if (!OptionalShowsButton(cell, current))
    {
        CUGCellType::OnDrawCell(dc, rect, column, row, cell, selected, current);
        return;
    }
    const OptionalButtonLayout layout = DrawOptionalButtonBorder(this, dc, rect, cell, m_buttonWidth, m_printScale);
    const RECT& button = layout.button;
    const bool sunken = m_press.pressed == 1 && column == m_press.column && row == m_press.row;
    RECT face = button;
    DrawOptionalButtonFrame(this, dc, button, &face, cell, sunken);

    // When the theme draws the combo-box button, nothing else is drawn.
    if (m_useVisualStyle &&
        UGXPThemes::DrawClassBackground(::WindowFromDC(dc->m_hDC), dc->m_hDC, "COMBOBOX", 1,
                                        UGXPThemes::StateFromFlags(selected != 0, current != 0), &face, nullptr, false))
        return;

    dc->FillRect(&face, &m_buttonBrush);
    DrawOptionalButtonEdge(dc, &m_buttonPen, button.left - 1, button.top, button.bottom);

    const int bw = button.right - button.left;
    const int bh = button.bottom - button.top;
    // When printing, a filled triangle is drawn, scaled to the button. With bw = 20 and bh = 24
    // its corners are (6, 10), (14, 10) and (10, 14), measured from the button's top left.
    if (layout.printing)
    {
        const POINT triangle[3] = {{button.left + bw * 3 / 10, button.top + bh * 5 / 12},
                                   {button.left + bw * 7 / 10, button.top + bh * 5 / 12},
                                   {button.left + bw / 2, button.top + bh * 7 / 12}};
        CBrush black(RGB(0, 0, 0));
        CBrush* oldBrush = dc->SelectObject(&black);
        CPen* old = static_cast<CPen*>(dc->SelectStockObject(BLACK_PEN));
        dc->Polygon(triangle, 3);
        Line(dc, button.left, button.top, button.right, button.top);
        dc->SelectObject(old);
        dc->SelectObject(oldBrush);
        return;
    }
    // Centres a 5-by-3 arrow. With layout.width = 17 and bh = 16, x0 is left + 6 and y0 is top +
    // 6.
    const int x0 = button.left + (layout.width - 5) / 2;
    const int y0 = button.top + (bh - 3) / 2;
    if (cell->GetReadOnlyFlag() == 1)
    {
        // Engraved: grey strokes with a white edge below them.
        DrawStrokeArrow(dc, x0, y0, true, RGB(128, 128, 128));
        CPen white(PS_SOLID, 1, RGB(255, 255, 255));
        CPen* old = dc->SelectObject(&white);
        Line(dc, x0 + 3, y0 + 2, x0 + 5, y0);
        Line(dc, x0 + 3, y0 + 3, x0 + 6, y0);
        dc->SelectObject(old);
    }
    else
        DrawStrokeArrow(dc, x0, y0, true, RGB(0, 0, 0));
}
