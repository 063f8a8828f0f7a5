// The drop-list cell type: its button, the list it opens, and what it tells
// the grid before the list opens and before a choice is stored.
#include "UGDropListType.h"

#include <algorithm>

#include "UGCtrl.h"
#include "UGPopupBox.h"

namespace
{
// {1667A6A0-F746-11D0-9C7F-0080C83F712F}
const GUID kDropListGuid = {0x1667a6a0, 0xf746, 0x11d0, {0x9c, 0x7f, 0x00, 0x80, 0xc8, 0x3f, 0x71, 0x2f}};

// Returns the cell's type style bits, or 0 when the cell sets no style, so style tests such as
// UGCT_DROPLISTHIDEBUTTON read as off for unstyled cells.
int Style(CUGCell* cell)
{
    return cell->TestProperty(CELLPROP_CELLTYPESTYLE) ? cell->GetCellTypeStyle() : 0;
}

// A cell counts as read-only only when it both carries the read-only property and its flag is
// nonzero; a cell without the property is treated as editable.
int ReadOnly(CUGCell* cell)
{
    return cell->TestProperty(CELLPROP_READONLY) && cell->GetReadOnlyFlag();
}

// Draws one segment with the pen currently selected into dc; as with LineTo, the end point itself
// is not painted.
void Line(HDC dc, int x1, int y1, int x2, int y2)
{
    ::MoveToEx(dc, x1, y1, nullptr);
    ::LineTo(dc, x2, y2);
}
} // namespace

CUGDropListType::CUGDropListType()
{
    m_mayOverflow = 0;
    // The button is as wide as a vertical scroll bar, so it matches the system's arrow buttons.
    m_buttonWidth = ::GetSystemMetrics(SM_CXVSCROLL);
    // Pen and brush in the button face colour are created once and reused by every OnDrawCell
    // call.
    m_facePen.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNFACE));
    m_faceBrush.CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
}

CUGDropListType::~CUGDropListType()
{
    // m_listBox stays null until ShowListBox runs, so this check and the delete both handle a list
    // box that was never created.
    if (m_listBox && m_listBox->GetSafeHwnd())
        m_listBox->DestroyWindow();
    delete m_listBox;
}

const char* CUGDropListType::GetTypeName()
{
    return "DropList";
}

const GUID* CUGDropListType::GetTypeGuid()
{
    return &kDropListGuid;
}

int CUGDropListType::ShrinkEditRect(RECT* rect)
{
    // Removes the button width plus one pixel for the separator line, so an editor never covers
    // the button; e.g. a cell spanning 100..180 with a 16-pixel button gives a right edge of 163.
    if (rect)
        rect->right -= m_buttonWidth + 1;
    return 0;
}

void CUGDropListType::SplitChoices(const char* text, CStringList* choices)
{
    if (!choices)
        return;
    choices->RemoveAll();
    if (!text)
        return;
    // Each newline closes one choice: "Red\nGreen\nBlue" yields Red and Green but drops Blue, and
    // "A\n\nB\n" yields A, an empty choice, then B.
    const char* start = text;
    for (const char* p = text; *p; ++p)
        if (*p == '\n')
        {
            choices->AddTail(CString(start, static_cast<int>(p - start)));
            start = p + 1;
        }
}

int CUGDropListType::OnClick(int column, int row, int down, RECT* rect, POINT* point)
{
    if (!m_grid || !rect || !point)
        return 0;
    // With multiple selection on, a click while Shift or Control is held returns 1 without opening
    // a list.
    if (m_grid->m_GI->m_multiSelectFlag && ((::GetKeyState(VK_SHIFT) | ::GetKeyState(VK_CONTROL)) & 0x8000))
        return 1;
    if (down)
    {
        // The button is the rightmost m_buttonWidth pixels; with right 200 and width 16, only x
        // from 185 upward hits it.
        if (point->x > rect->right - m_buttonWidth)
        {
            // A second press on the button of the cell whose list is recorded resets the record to
            // -1 and cancels the popup, so the button toggles the list.
            if (column == m_listColumn && row == m_listRow)
            {
                m_listColumn = m_listRow = -1;
                m_grid->m_CUGPopupBox.CancelList();
                return 0;
            }
            // A list opens only for the current cell: when the grid refused
            // to move there, the choice would land in another cell.
            if (column != m_grid->GetCurrentColumn() || row != m_grid->GetCurrentRow())
                return 0;
            // OnPointerMove uses this remembered rectangle to follow whether a held mouse stays
            // over the button.
            m_buttonRect = *rect;
            m_buttonRect.left = rect->right - m_buttonWidth;
            m_listColumn = column;
            m_listRow = row;
            m_pressed = 1;
            m_grid->RepaintCell(column, row);
            ShowPopup();
            return 1;
        }
        // A press outside the button resets a recorded column of -2 to -1; other values are kept.
        if (m_listColumn == -2)
            m_listColumn = m_listRow = -1;
        return 0;
    }
    // On release, a button drawn pressed is redrawn raised and the release is claimed with 1.
    if (m_pressed)
    {
        m_pressed = 0;
        m_grid->RepaintCell(column, row);
        return 1;
    }
    return 0;
}

int CUGDropListType::OnDoubleClick(int column, int row, RECT* rect, POINT* point)
{
    // A double click on the button acts as another press, so quick repeated clicks still toggle
    // the list; elsewhere it returns 0.
    if (rect && point && point->x > rect->right - m_buttonWidth)
        return OnClick(column, row, 1, rect, point);
    return 0;
}

int CUGDropListType::OnKeyPressed(int column, int row, UINT* key)
{
    if (!key || !m_grid)
        return 0;
    // Enter, or Down with Control held, opens the list; the key is zeroed and 1 returned so the
    // caller sees it as consumed.
    if (*key == VK_RETURN || (*key == VK_DOWN && (::GetKeyState(VK_CONTROL) & 0x8000)))
    {
        m_listColumn = column;
        m_listRow = row;
        ShowPopup();
        *key = 0;
        return 1;
    }
    return 0;
}

int CUGDropListType::OnCharTyped(int, int, UINT* character)
{
    // Claims only the carriage return (13) that Enter also produces, pairing with OnKeyPressed.
    return character && *character == 13 ? 1 : 0;
}

int CUGDropListType::OnPointerMove(int, int, POINT* point, UINT keyFlags)
{
    // Without the left button held this returns 1; during a drag it repaints only when the pointer
    // crosses the button's edge, so the button pops up when dragged off and sinks when dragged
    // back.
    if (!(keyFlags & MK_LBUTTON))
        return 1;
    if (!point || !m_grid || m_listColumn < 0)
        return 0;
    const int inside = ::PtInRect(&m_buttonRect, *point) ? 1 : 0;
    if (inside != m_pressed)
    {
        m_pressed = inside;
        m_grid->RepaintCell(m_listColumn, m_listRow);
    }
    return 0;
}

void CUGDropListType::OnLeftCurrent(int, int, CUGCell*)
{
    // Leaving the cell clears the recorded list cell and cancels any popup, so no list stays open
    // over a cell that is no longer current.
    m_listColumn = m_listRow = -1;
    if (m_grid)
        m_grid->m_CUGPopupBox.CancelList();
}

int CUGDropListType::OnDropDownRequest()
{
    if (!m_grid)
        return 1;
    // Draws the current cell's button pressed before ShowPopup runs, then passes on its result;
    // without a grid it returns 1.
    m_pressed = 1;
    m_listColumn = m_grid->GetCurrentColumn();
    m_listRow = m_grid->GetCurrentRow();
    m_grid->RepaintCell(m_listColumn, m_listRow);
    return ShowPopup();
}

int CUGDropListType::ShowPopup()
{
    if (!m_grid || m_grid->m_CUGPopupBox.IsActive())
        return 1;
    CUGCell cell;
    m_grid->ReadCell(m_listColumn, m_listRow, &cell);
    // A read-only cell returns 0 without opening anything.
    if (ReadOnly(&cell))
        return 0;
    CString current;
    if (cell.TestProperty(CELLPROP_TEXT))
        cell.CopyDisplayText(&current);
    // The list is bound to the grid's current cell; SetOwner later receives the addresses of these
    // two members.
    m_listColumn = m_grid->GetCurrentColumn();
    m_listRow = m_grid->GetCurrentRow();

    CStringList choices;
    SplitChoices(cell.TestProperty(CELLPROP_AUXTEXT) ? cell.GetAuxText() : "", &choices);
    int index = -1, i = 0;
    // Finds the first choice equal to the current text; with choices A, B, B and text B the index
    // is 1, and it stays -1 when nothing matches.
    for (POSITION p = choices.GetHeadPosition(); p; ++i)
        if (choices.GetNext(p) == current && index < 0)
            index = i;
    // The grid receives the choice list's address with the opening event; a zero reply means
    // nothing opens and 1 is returned.
    if (!NotifyGrid(m_typeIndex, m_listColumn, m_listRow, CELLTYPE_EVENT_LIST_OPENING,
                    reinterpret_cast<LONG_PTR>(&choices)))
        return 1;

    // Font order: the cell's font, then the grid default, then one built from the stock system
    // font, which lives until this method returns and so outlasts ShowList.
    CFont* font = cell.TestProperty(CELLPROP_FONT) ? cell.GetFontObject() : nullptr;
    if (!font)
        font = m_grid->m_GI->m_defFont;
    CFont system;
    if (!font)
    {
        LOGFONTA logFont = {};
        ::GetObjectA(::GetStockObject(SYSTEM_FONT), sizeof logFont, &logFont);
        system.CreateFontIndirect(&logFont);
        font = &system;
    }
    RECT rect = {};
    m_grid->GetCellRectangle(m_listColumn, m_listRow, &rect);
    CUGPopupBox& popup = m_grid->m_CUGPopupBox;
    popup.SetOwner(m_grid, this, m_typeIndex, &m_listColumn, &m_listRow);
    // The cell is saved before ShowList because the popup holds pointers to m_listColumn and
    // m_listRow; when they come back negative, the repaint falls back to the saved cell.
    const int column = m_listColumn, row = m_listRow;
    popup.ShowList(&choices, &rect, m_grid->m_CUGGrid, 0, index, font, cell.GetFillColor());
    m_pressed = 1;
    m_grid->RepaintCell(m_listColumn >= 0 ? m_listColumn : column, m_listRow >= 0 ? m_listRow : row);
    return 0;
}

int CUGDropListType::ShowListBox()
{
    if (!m_grid || !m_grid->m_CUGGrid || !m_grid->m_CUGGrid->GetSafeHwnd())
        return 1;
    m_listColumn = m_grid->GetCurrentColumn();
    m_listRow = m_grid->GetCurrentRow();
    CUGCell cell;
    m_grid->ReadCell(m_listColumn, m_listRow, &cell);
    if (ReadOnly(&cell))
        return 0;
    CString current;
    if (cell.TestProperty(CELLPROP_TEXT))
        cell.CopyDisplayText(&current);
    CStringList choices;
    SplitChoices(cell.TestProperty(CELLPROP_AUXTEXT) ? cell.GetAuxText() : "", &choices);
    if (!NotifyGrid(m_typeIndex, m_listColumn, m_listRow, CELLTYPE_EVENT_LIST_OPENING,
                    reinterpret_cast<LONG_PTR>(&choices)))
        return 1;

    HWND area = m_grid->m_CUGGrid->GetSafeHwnd();
    CFont* font = cell.TestProperty(CELLPROP_FONT) ? cell.GetFontObject() : nullptr;
    if (!font)
        font = m_grid->m_GI->m_defFont;
    HGDIOBJ fontHandle = font ? font->GetSafeHandle() : ::GetStockObject(SYSTEM_FONT);
    // The line height of the font as the screen shows it.
    TEXTMETRICA metrics = {};
    // Metrics are read with the font selected into a screen DC, and the old object is restored
    // before the DC is released.
    HDC screen = ::GetDC(area);
    HGDIOBJ old = ::SelectObject(screen, fontHandle);
    ::GetTextMetricsA(screen, &metrics);
    ::SelectObject(screen, old);
    ::ReleaseDC(area, screen);

    RECT rect = {};
    m_grid->GetCellRectangle(m_listColumn, m_listRow, &rect);
    RECT client = {};
    ::GetClientRect(area, &client);
    // At most 15 lines plus 6 pixels: 4 choices at a 16-pixel line height give 70 pixels, and 20
    // choices give 246.
    const int lines = std::min(choices.GetCount(), 15);
    const int height = lines * metrics.tmHeight + 6;
    const int width = rect.right - rect.left;
    RECT box = {rect.left, rect.bottom, rect.left + width, rect.bottom + height};
    // The box sits under the cell and is shifted up or left to stay inside the client area; with
    // client bottom 300 and box bottom 346 it moves up by 46.
    if (box.bottom > client.bottom)
        ::OffsetRect(&box, 0, client.bottom - box.bottom);
    if (box.right > client.right)
        ::OffsetRect(&box, client.right - box.right, 0);

    // Any earlier list box is destroyed and replaced, so this type owns at most one at a time.
    if (m_listBox && m_listBox->GetSafeHwnd())
        m_listBox->DestroyWindow();
    delete m_listBox;
    m_listBox = new CUGLstBox;
    m_listBox->SetOwner(m_grid, this, m_typeIndex, &m_listColumn, &m_listRow);
    if (!m_listBox->Create(WS_CHILD | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, box,
                           m_grid->m_CUGGrid, 0))
        return 1;
    m_listBox->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(fontHandle), 0);
    int index = 0, selected = -1;
    // Choices are added in order and the first one matching the current text is selected; no match
    // leaves nothing selected.
    for (POSITION p = choices.GetHeadPosition(); p; ++index)
    {
        const CString& text = choices.GetNext(p);
        m_listBox->AddString(text);
        if (selected < 0 && text == current)
            selected = index;
    }
    if (selected >= 0)
        m_listBox->SetCurSel(selected);
    m_listBox->ShowWindow(SW_SHOW);
    m_listBox->SetFocus();
    return 0;
}

void CUGDropListType::OnDrawCell(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current)
{
    if (!dc || !rect || !cell)
        return;
    if (!m_fixedVisualStyle)
        m_useVisualStyle = cell->GetUseVisualStyle();
    // With the hide-button style, cells other than the current one are drawn as plain cells
    // without a button.
    if ((Style(cell) & UGCT_DROPLISTHIDEBUTTON) && !current)
    {
        CUGCellType::OnDrawCell(dc, rect, column, row, cell, selected, current);
        return;
    }
    const long left = rect->left;
    DrawCellBorder(dc, rect, rect, cell);

    const bool printing = dc->IsPrinting() != 0;
    const double scale = printing ? m_printScale : 1.0;
    RECT button = *rect;
    // When printing, the button width is scaled; with width 16 and scale 4 it spans 64 device
    // pixels, inset 4 on each side.
    button.left = button.right - static_cast<int>(m_buttonWidth * scale);
    if (printing)
    {
        const int inset = static_cast<int>(scale);
        ::InflateRect(&button, -inset, -inset);
    }
    // The frame, raised or pressed, drawn by the border code on a copy of the cell.
    CUGCell frame;
    frame.CopyFrom(cell);
    // The pressed look needs both m_pressed and the current cell; every other cell is drawn
    // raised.
    frame.SetBorderMask(m_pressed && current ? 0x1000 : 0x2000);
    RECT face = button;
    DrawCellBorder(dc, &button, &face, &frame);
    ::FillRect(dc->m_hDC, &face, static_cast<HBRUSH>(m_faceBrush.GetSafeHandle()));

    HDC h = dc->m_hDC;
    HGDIOBJ oldPen = ::SelectObject(h, m_facePen.GetSafeHandle());
    // The separator line one pixel left of the button is drawn in the face colour.
    Line(h, button.left - 1, button.top, button.left - 1, button.bottom);
    if (printing)
    {
        const int w = button.right - button.left, ht = button.bottom - button.top;
        // The printed arrow is a triangle filled from 30% to 70% of the width and 5/12 to 7/12 of
        // the height; on a 60 by 48 button it spans (18,20), (42,20), (30,28) relative to the
        // corner.
        POINT points[3] = {{button.left + w * 3 / 10, button.top + ht * 5 / 12},
                           {button.left + w * 7 / 10, button.top + ht * 5 / 12},
                           {button.left + w / 2, button.top + ht * 7 / 12}};
        CRgn region;
        if (region.CreatePolygonRgn(points, 3, ALTERNATE))
        {
            CBrush black(RGB(0, 0, 0));
            dc->FillRgn(&region, &black);
        }
        ::SelectObject(h, ::GetStockObject(BLACK_PEN));
        Line(h, button.left, button.top, button.right, button.top);
    }
    else
    {
        // The screen arrow is centred: with width 17 and height 20, x0 sits 6 pixels from the left
        // and y0 sits 8 pixels down; its rows paint 5 and 3 pixels because LineTo skips the end
        // point.
        const int x0 = button.left + (m_buttonWidth - 5) / 2;
        const int y0 = button.top + (button.bottom - button.top - 3) / 2;
        const bool readOnly = ReadOnly(cell) != 0;
        CPen grey(PS_SOLID, 1, RGB(128, 128, 128));
        ::SelectObject(h, readOnly ? grey.GetSafeHandle() : ::GetStockObject(BLACK_PEN));
        Line(h, x0, y0, x0 + 5, y0);
        Line(h, x0 + 1, y0 + 1, x0 + 4, y0 + 1);
        Line(h, x0 + 2, y0 + 2, x0 + 2, y0 + 1);
        // A read-only cell's arrow is grey with added white lines, so it reads as disabled.
        if (readOnly)
        {
            ::SelectObject(h, ::GetStockObject(WHITE_PEN));
            Line(h, x0 + 3, y0 + 2, x0 + 5, y0);
            Line(h, x0 + 3, y0 + 3, x0 + 6, y0);
        }
        ::SelectObject(h, oldPen);
    }
    ::SelectObject(h, oldPen);

    rect->left = left;
    // Text is drawn from the original left edge to just before the separator, so it never overlaps
    // the button.
    rect->right = button.left - 1;
    DrawCellText(dc, rect, 0, column, row, cell, selected, current);
}

void CUGDropListType::MeasureBestSize(CDC* dc, SIZE* size, CUGCell* cell)
{
    CUGCellType::MeasureBestSize(dc, size, cell);
    // The button width is added only when the button is always shown; with the hide-button style
    // it appears only on the current cell.
    if (size && cell && !(Style(cell) & UGCT_DROPLISTHIDEBUTTON))
        size->cx += m_buttonWidth;
}
