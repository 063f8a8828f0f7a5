// Notes shown on hover.
#include "UGNoteType.h"

#include "UGCtrl.h"
#include "UGTypeDrawing.h"

namespace
{
// Child-window identifier the note edit control is created with under the grid window.
const UINT kNoteId = 300;
// Timer identifier set on the note window; NoteHoverTimerProc kills this same identifier once the
// cursor leaves.
const UINT_PTR kHoverTimerId = 100;
// The hover check runs every 200 milliseconds while a note is shown.
const UINT kHoverInterval = 200;
const COLORREF kNoteBack = RGB(250, 255, 220);
} // namespace

// One rectangle shared by all note types, so only the most recently shown note's cell is tracked;
// it is in screen coordinates because NoteHoverTimerProc compares it with GetCursorPos.
RECT CUGNoteType::s_hoverRect = {0, 0, 0, 0};

// ------------------------------------------------------------ the window --

BEGIN_MESSAGE_MAP(CUGNoteTypeEWnd, CEdit)
    ON_WM_CREATE()
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR_REFLECT()
    ON_CONTROL_REFLECT(EN_UPDATE, &CUGNoteTypeEWnd::OnUpdate)
    ON_WM_SHOWWINDOW()
    ON_WM_PAINT()
END_MESSAGE_MAP()

CUGNoteTypeEWnd::~CUGNoteTypeEWnd()
{
    // The window may already be gone if the owning type's destructor destroyed it first, so it is
    // only destroyed while a handle remains.
    if (GetSafeHwnd())
        DestroyWindow();
}

int CUGNoteTypeEWnd::OnCreate(LPCREATESTRUCT)
{
    // Default lets the edit control finish its own creation first; the brush and font are made
    // only when that succeeds.
    if (Default() == -1)
        return -1;
    m_brush.CreateSolidBrush(kNoteBack);
    m_font.CreateFont(14, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    // Passing TRUE redraws the control at once in the 14-pixel Arial font.
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetSafeHandle()), TRUE);
    return 0;
}

BOOL CUGNoteTypeEWnd::OnEraseBkgnd(CDC* dc)
{
    RECT client;
    GetClientRect(&client);
    dc->FillRect(&client, &m_brush);
    return TRUE;
}

HBRUSH CUGNoteTypeEWnd::CtlColor(CDC* dc, UINT)
{
    dc->SetBkColor(kNoteBack);
    return static_cast<HBRUSH>(m_brush.GetSafeHandle());
}

void CUGNoteTypeEWnd::OnUpdate()
{
    FitToText();
}

void CUGNoteTypeEWnd::OnShowWindow(BOOL, UINT)
{
    Default();
    FitToText();
}

// Resizes the note to its wrapped text, keeping the current client width as the wrapping width and
// the window's top-left corner where it is.
void CUGNoteTypeEWnd::FitToText()
{
    CWnd* parent = GetParent();
    if (!GetSafeHwnd() || !parent)
        return;
    CString text;
    GetWindowText(text);
    // The trailing space gives the measured text a little extra room.
    text += " ";
    RECT client;
    GetClientRect(&client);
    RECT measured = {0, 0, client.right - client.left, 0};
    CClientDC dc(this);
    CFont* oldFont = m_font.GetSafeHandle() ? dc.SelectObject(&m_font) : nullptr;
    // DT_CALCRECT draws nothing; it only sets measured's right and bottom to the wrapped text's
    // extent.
    dc.DrawText(text, &measured, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    if (oldFont)
        dc.SelectObject(oldFont);
    RECT window;
    GetWindowRect(&window);
    parent->ScreenToClient(&window);
    // Twelve pixels are added each way for the border and the 4 and 6 pixel text inset used by
    // OnPaint.
    const RECT fitted = {window.left, window.top, window.left + (measured.right - measured.left) + 12,
                         window.top + (measured.bottom - measured.top) + 12};
    MoveWindow(&fitted);
    // Removes the note's area from the parent's update region so the grid does not paint over the
    // note.
    parent->ValidateRect(&fitted);
}

void CUGNoteTypeEWnd::OnPaint()
{
    CPaintDC dc(this);
    CString text;
    GetWindowText(text);
    RECT client;
    GetClientRect(&client);
    // The text is inset 4 pixels from the left and 6 from the top, inside the 12 pixels that
    // FitToText adds.
    client.left += 4;
    client.top += 6;
    CFont* oldFont = m_font.GetSafeHandle() ? dc.SelectObject(&m_font) : nullptr;
    dc.SetBkMode(TRANSPARENT);
    dc.DrawText(text, &client, DT_WORDBREAK | DT_NOPREFIX);
    if (oldFont)
        dc.SelectObject(oldFont);
}

// -------------------------------------------------------------- the type --

CUGNoteType::CUGNoteType()
{
    // Note cells do not let their text overflow into neighbouring cells.
    m_mayOverflow = 0;
    // The back pointer lets NoteHoverTimerProc, which only gets the window handle, clear this
    // type's timer flag.
    m_noteWnd.m_owner = this;
}

CUGNoteType::~CUGNoteType()
{
    StopHoverTimer();
    if (m_noteWnd.GetSafeHwnd())
        m_noteWnd.DestroyWindow();
}

int CUGNoteType::SetNoteSize(int width, int height)
{
    if (width <= 0 || height <= 0)
        return 1;
    m_noteWidth = width;
    m_noteHeight = height;
    return 0;
}

const char* CUGNoteType::GetTypeName()
{
    return OptionalTypeName(UGOPT_NOTE);
}

const GUID* CUGNoteType::GetTypeGuid()
{
    return OptionalTypeGuid(UGOPT_NOTE);
}

void CUGNoteType::StopHoverTimer()
{
    // KillTimer needs the window, but the flag is cleared either way so a later show starts a
    // fresh timer.
    if (m_hoverTimer && m_noteWnd.GetSafeHwnd())
        m_noteWnd.KillTimer(kHoverTimerId);
    m_hoverTimer = 0;
}

void CUGNoteType::HideNote()
{
    if (m_noteWnd.GetSafeHwnd())
        m_noteWnd.ShowWindow(SW_HIDE);
}

void CUGNoteType::OnDrawCell(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current)
{
    if (!dc || !rect || !cell)
        return;
    if (!m_fixedVisualStyle)
        m_useVisualStyle = cell->GetUseVisualStyle();
    // The note window is created lazily on the first draw after the grid's window exists;
    // m_created stops a second Create.
    if (!m_created && m_grid && m_grid->m_CUGGrid && m_grid->m_CUGGrid->GetSafeHwnd())
    {
        const RECT empty = {0, 0, 0, 0};
        if (m_noteWnd.Create(WS_CHILD | WS_CLIPSIBLINGS | WS_BORDER | ES_MULTILINE, empty, m_grid->m_CUGGrid, kNoteId))
            m_created = 1;
    }
    DrawCellBorder(dc, rect, rect, cell);
    // Only the cell's own text is drawn here; the note text is read from the stored cell when the
    // note is shown.
    DrawCellText(dc, rect, 0, column, row, cell, selected, current);
    if (!ugdraw::AuxText(cell).IsEmpty())
    {
        CBrush red(RGB(255, 0, 0));
        CBrush* oldBrush = dc->SelectObject(&red);
        // A 6-pixel right triangle at the cell's top-right corner, drawn only when the cell has
        // aux text.
        const POINT corner[3] = {{rect->right, rect->top}, {rect->right, rect->top + 6}, {rect->right - 6, rect->top}};
        ::BeginPath(dc->m_hDC);
        // The polygon goes into a path and FillPath fills it with the red brush without stroking
        // an outline.
        dc->Polygon(corner, 3);
        ::EndPath(dc->m_hDC);
        ::FillPath(dc->m_hDC);
        dc->SelectObject(oldBrush);
    }
}

int CUGNoteType::OnPointerMove(int column, int row, POINT* point, UINT)
{
    if (!m_grid || !point || !m_noteWnd.GetSafeHwnd())
        return 0;
    RECT cellRect;
    if (m_grid->GetCellRectangle(column, row, &cellRect) != 0)
        return 0;
    // Strictly inside: a point on the cell's edge counts as outside here, although the timer
    // procedure counts edges as inside.
    const bool inside =
        point->x > cellRect.left && point->x < cellRect.right && point->y > cellRect.top && point->y < cellRect.bottom;
    const bool visible = m_noteWnd.IsWindowVisible() != 0;
    // A hidden note is shown on entry; a note that is visible while no timer runs is hidden on the
    // next move inside the cell; leaving the cell hides the note and stops the timer.
    if (inside && !visible)
    {
        // The note is raised 15 pixels above the cell's top unless the top is 15 or less; for
        // example, a top of 40 gives 25 and a top of 10 stays 10.
        const int top = cellRect.top <= 15 ? cellRect.top : cellRect.top - 15;
        m_noteWnd.SetWindowPos(&CWnd::wndTop, cellRect.right + 5, top, m_noteWidth, m_noteHeight, 0);
        CUGCell cell;
        // The note's text comes from the stored cell, not from the drawn cell.
        m_grid->ReadStoredCell(column, row, &cell);
        m_noteWnd.SetWindowText(ugdraw::AuxText(&cell));
        m_noteWnd.ShowWindow(SW_SHOW);
        RECT screen = cellRect;
        if (m_grid->m_CUGGrid)
            m_grid->m_CUGGrid->ClientToScreen(&screen);
        s_hoverRect = screen;
        // Any earlier timer is stopped before a new one is set, so at most one runs per type.
        StopHoverTimer();
        // The flag is set only when SetTimer succeeds.
        if (m_noteWnd.SetTimer(kHoverTimerId, kHoverInterval, NoteHoverTimerProc))
            m_hoverTimer = static_cast<int>(kHoverTimerId);
    }
    else if (inside && visible && !m_hoverTimer)
        HideNote();
    else if (!inside)
    {
        HideNote();
        StopHoverTimer();
    }
    return 0;
}

void CUGNoteType::OnLeftCurrent(int column, int row, CUGCell*)
{
    StopHoverTimer();
    HideNote();
    if (m_grid)
        m_grid->RepaintCell(column, row);
}

// Scrolling moves the cell away from the note, so a visible note is hidden and the grid is
// repainted where the note had covered it.
void CUGNoteType::OnViewScrolled(int, int, CUGCell*)
{
    if (m_noteWnd.GetSafeHwnd() && m_noteWnd.IsWindowVisible())
    {
        HideNote();
        if (m_grid && m_grid->m_CUGGrid && m_grid->m_CUGGrid->GetSafeHwnd())
            m_grid->m_CUGGrid->Invalidate();
    }
}

// Runs on the note window's timer; it returns early while the cursor is still over the hovered
// cell.
void CALLBACK NoteHoverTimerProc(HWND window, UINT, UINT_PTR timerId, DWORD)
{
    POINT cursor;
    ::GetCursorPos(&cursor);
    const RECT& r = CUGNoteType::s_hoverRect;
    // Edges count as inside.
    if (cursor.x >= r.left && cursor.x <= r.right && cursor.y >= r.top && cursor.y <= r.bottom)
        return;
    ::ShowWindow(window, SW_HIDE);
    ::KillTimer(window, timerId);
    // The timer is already killed; the owner is looked up from the permanent handle map only to
    // clear its flag, and nothing more happens if the handle does not map to a note window.
    auto* note = dynamic_cast<CUGNoteTypeEWnd*>(CWnd::FromHandlePermanent(window));
    if (note && note->m_owner)
        note->m_owner->m_hoverTimer = 0;
}
