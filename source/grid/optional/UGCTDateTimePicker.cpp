// The date-time picker cell type: a month calendar in a nested message loop.
#include "UGCTDateTimePicker.h"

#include <windowsx.h>

#include <cstdlib>
#include <string>

#include "UGCtrl.h"
#include "UGXPThemes.h"

namespace
{
// The hit-test record at its full size (with the rectangle, offset, row and
// column of the hit), whatever the headers' target version.
struct FullHitTestInfo
{
    UINT cbSize;
    POINT pt;
    UINT uHit;
    SYSTEMTIME st;
    RECT rc;
    int iOffset;
    int iRow;
    int iCol;
};
// The calendar reads the record's layout from cbSize, so the record must be exactly this size.
static_assert(sizeof(FullHitTestInfo) == 60, "the month calendar's full hit-test record");

// The colour regions in the order of DateTimeSettings::colours.
const int kColourRegions[6] = {MCSC_BACKGROUND, MCSC_TEXT,    MCSC_MONTHBK,
                               MCSC_TITLETEXT,  MCSC_TITLEBK, MCSC_TRAILINGTEXT};
// Only these styles come back from a settings handler; every other style bit of the calendar is
// kept.
const int kSettingStyles = MCS_WEEKNUMBERS | MCS_NOTODAYCIRCLE | MCS_NOTODAY;

// Presses in the client or non-client area; any of them outside the calendar ends RunCalendarLoop.
bool IsButtonDown(UINT message)
{
    switch (message)
    {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
        return true;
    default:
        return false;
    }
}

// A window without a font is described by the stock GUI font; false means the description did not
// come back whole.
bool FontOf(HWND window, LOGFONTA* font)
{
    HFONT handle = reinterpret_cast<HFONT>(::SendMessageA(window, WM_GETFONT, 0, 0));
    if (!handle)
        handle = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    return ::GetObjectA(handle, sizeof *font, font) == static_cast<int>(sizeof *font);
}
} // namespace

// ---------------------------------------------------------------- sizing --

namespace
{
// A hidden child of the calendar, with its style less popup and visible, ID 100 and the calendar's
// font, so that it measures as the calendar would; the caller destroys it.
HWND MakeProbe(HWND calendar, DWORD style)
{
    const DWORD childStyle = (style & ~(WS_POPUP | WS_VISIBLE)) | WS_CHILD;
    HWND probe =
        ::CreateWindowExA(0, MONTHCAL_CLASSA, "", childStyle, 0, 0, 0, 0, calendar,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(100)), ::GetModuleHandleA(nullptr), nullptr);
    if (probe)
        ::SendMessageA(probe, WM_SETFONT, ::SendMessageA(calendar, WM_GETFONT, 0, 0), FALSE);
    return probe;
}

// The months a calendar shows whole at that client size.
int MonthsShown(HWND probe, long width, long height)
{
    ::SetWindowPos(probe, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    // The range is filled in but only the returned count is used.
    SYSTEMTIME range[2] = {};
    return static_cast<int>(::SendMessageA(probe, MCM_GETMONTHRANGE, GMR_VISIBLE, reinterpret_cast<LPARAM>(range)));
}
} // namespace

bool ComputeMonthCalendarSize(HWND calendar, RECT* rect, int across, int down)
{
    // False for no rectangle, a calendar that is not a window, or fewer than 1 or more than 12
    // months across or down.
    if (!rect || !::IsWindow(calendar) || across <= 0 || down <= 0 || across > 12 || down > 12)
        return false;
    const DWORD style = static_cast<DWORD>(::GetWindowLongA(calendar, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(::GetWindowLongA(calendar, GWL_EXSTYLE));
    // A child of the same look, one month with the today line, to measure.
    HWND probe = MakeProbe(calendar, style & ~MCS_NOTODAY);
    if (!probe)
        return false;
    RECT minimum = {};
    // The smallest client rectangle of one month on the probe.
    const bool measured = ::SendMessageA(probe, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&minimum)) != 0;
    ::DestroyWindow(probe);
    if (!measured)
        return false;
    LOGFONTA font = {};
    FontOf(calendar, &font);
    // Months side by side are 6 pixels apart: a 180-wide month, 3 across, gives 3 * 186 - 6 = 552.
    // Each row after the first is one font height shorter: 160 high, font 14, 2 down gives 320 -
    // 14 = 306.
    long width = across * (minimum.right - minimum.left + 6) - 6;
    long height = down * (minimum.bottom - minimum.top) - std::labs(font.lfHeight) * (down - 1);

    // Some month calendars need a little more room between months than
    // that: grow the size, a row or a column at a time, until the control
    // itself lays out as many months as asked.
    probe = MakeProbe(calendar, style);
    if (probe)
    {
        RECT one = {};
        if (::SendMessageA(probe, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&one)))
        {
            const long oneWidth = one.right - one.left, oneHeight = one.bottom - one.top;
            // Each loop grows by 2 pixels and stops after one month's own width or height more,
            // even if the control never lays out as many; width is tried at one month's height,
            // height at one month's width.
            for (long limit = width + oneWidth; width < limit && MonthsShown(probe, width, oneHeight) < across;)
                width += 2;
            for (long limit = height + oneHeight; height < limit && MonthsShown(probe, oneWidth, height) < down;)
                height += 2;
        }
        ::DestroyWindow(probe);
    }
    // The client size grows by the calendar's frame; the result is placed at the origin.
    RECT frame = {0, 0, width, height};
    ::AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    *rect = {0, 0, frame.right - frame.left, frame.bottom - frame.top};
    return true;
}

bool SizeMonthCalendar(HWND calendar, int across, int down, int extraWidth, int extraHeight)
{
    // More than 12 months in all is refused before anything is measured.
    if (across <= 0 || down <= 0 || static_cast<long long>(across) * down > 12)
        return false;
    RECT size = {};
    if (!ComputeMonthCalendarSize(calendar, &size, across, down))
        return false;
    RECT window = {};
    ::GetWindowRect(calendar, &window);
    // The top-left corner stays where it is, taken in the parent's client coordinates for a child
    // window; the extra room is added on both sides.
    POINT corner = {window.left, window.top};
    if (::GetWindowLongA(calendar, GWL_STYLE) & WS_CHILD)
        ::ScreenToClient(::GetParent(calendar), &corner);
    return ::SetWindowPos(calendar, nullptr, corner.x, corner.y, size.right + 2 * extraWidth,
                          size.bottom + 2 * extraHeight, SWP_NOZORDER | SWP_NOACTIVATE) != FALSE;
}

// ------------------------------------------------------------------ type --

CUGCTDateTimePicker::CUGCTDateTimePicker() : m_buttonWidth(OptionalButtonWidth())
{
    // The date classes are registered before any calendar is created.
    INITCOMMONCONTROLSEX init = {sizeof init, ICC_DATE_CLASSES};
    ::InitCommonControlsEx(&init);
    m_mayOverflow = 0;
    // The pen and brush are used when the button is drawn without visual styles.
    CreateOptionalButtonTools(&m_linePen, &m_faceBrush);
}

CUGCTDateTimePicker::~CUGCTDateTimePicker() = default;

// The text is left empty for an invalid date or a failed conversion; otherwise it is the date part
// alone, in the user's locale, in the ANSI code page.
void CUGCTDateTimePicker::FormatDate(COleDateTime* date, CString* text)
{
    if (!date || !text)
        return;
    text->Empty();
    if (date->GetStatus() != COleDateTime::valid)
        return;
    BSTR wide = nullptr;
    if (FAILED(::VarBstrFromDate(date->m_dt, LOCALE_USER_DEFAULT, VAR_DATEVALUEONLY, &wide)) || !wide)
        return;
    const int length = ::WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    // The length counts the terminator, so 1 is an empty text.
    if (length > 1)
    {
        std::string narrow(static_cast<size_t>(length), '\0');
        ::WideCharToMultiByte(CP_ACP, 0, wide, -1, &narrow[0], length, nullptr, nullptr);
        *text = narrow.c_str();
    }
    ::SysFreeString(wide);
}

// The date is made zero and invalid first, so every false return leaves it invalid.
bool CUGCTDateTimePicker::ParseDate(CString* text, COleDateTime* date)
{
    if (!date)
        return false;
    date->m_dt = 0;
    date->SetStatus(COleDateTime::invalid);
    if (!text || text->IsEmpty())
        return false;
    const int length = ::MultiByteToWideChar(CP_ACP, 0, text->GetString(), -1, nullptr, 0);
    if (length <= 0)
        return false;
    std::wstring wide(static_cast<size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, text->GetString(), -1, &wide[0], length);
    DATE value = 0;
    if (FAILED(::VarDateFromStr(&wide[0], LOCALE_USER_DEFAULT, VAR_DATEVALUEONLY, &value)))
        return false;
    date->m_dt = value;
    date->SetStatus(COleDateTime::valid);
    return true;
}

void CUGCTDateTimePicker::FitRectToScreen(RECT* rect)
{
    if (!rect)
        return;
    // A topmost top-level window may use the whole monitor under the cursor; any other gets the
    // monitor's work area.
    HWND top = m_grid && m_grid->GetSafeHwnd() ? ::GetAncestor(m_grid->GetSafeHwnd(), GA_ROOT) : nullptr;
    const bool topmost = top && (::GetWindowLongA(top, GWL_EXSTYLE) & WS_EX_TOPMOST);
    RECT area = {};
    POINT cursor = {};
    ::GetCursorPos(&cursor);
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (::GetMonitorInfoA(::MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST), &info))
        area = topmost ? info.rcMonitor : info.rcWork;
    else if (topmost)
        ::GetWindowRect(::GetDesktopWindow(), &area);
    else
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);

    RECT inside = {};
    // A rectangle wholly inside is left alone; otherwise it is shifted right and bottom edges
    // first, then left and top, so a rectangle larger than the area keeps its top-left corner
    // inside.
    if (::IntersectRect(&inside, rect, &area) && ::EqualRect(&inside, rect))
        return;
    if (rect->right > area.right)
        ::OffsetRect(rect, area.right - rect->right, 0);
    if (rect->left < area.left)
        ::OffsetRect(rect, area.left - rect->left, 0);
    if (rect->bottom > area.bottom)
        ::OffsetRect(rect, 0, area.bottom - rect->bottom);
    if (rect->top < area.top)
        ::OffsetRect(rect, 0, area.top - rect->top);
}

int CUGCTDateTimePicker::ShrinkEditRect(RECT* rect)
{
    OptionalShrinkForButton(rect, m_buttonWidth);
    return 1;
}

int CUGCTDateTimePicker::OnClick(int column, int row, int down, RECT* rect, POINT* point)
{
    if (!rect || !point || !m_grid)
        return 0;
    if (down)
    {
        // A press anywhere but on the button is not handled here.
        if (!OptionalOnButton(*rect, *point, m_buttonWidth))
            return 0;
        m_press.Press(m_grid, column, row, *rect, m_buttonWidth);
        // The calendar works on the current cell: the clicked one, made
        // current first (a double click does not move the current cell).
        if (m_grid->GetCurrentColumn() != column || m_grid->GetCurrentRow() != row)
            m_grid->GotoCell(column, row);
        // When the grid does not move to the cell, the button is raised and no calendar opens,
        // though the click is still handled.
        if (m_grid->GetCurrentColumn() != column || m_grid->GetCurrentRow() != row)
        {
            m_press.Raise(m_grid);
            return 1;
        }
        ShowCalendar();
        return 1;
    }
    // A release is handled only while this type's button shows pressed.
    if (!m_press.pressed)
        return 0;
    m_press.Raise(m_grid);
    return 1;
}

int CUGCTDateTimePicker::OnDoubleClick(int column, int row, RECT* rect, POINT* point)
{
    // The second click of a double click opens the calendar as a press would.
    return OnClick(column, row, 1, rect, point);
}

int CUGCTDateTimePicker::OnKeyPressed(int, int, UINT* key)
{
    if (OptionalOpensOnKey(m_grid, key))
    {
        // The key is zeroed after the calendar closes, so the grid does not act on it too.
        ShowCalendar();
        *key = 0;
        return 1;
    }
    return 0;
}

int CUGCTDateTimePicker::OnCharTyped(int, int, UINT* character)
{
    return OptionalOpeningCharacter(character);
}

int CUGCTDateTimePicker::OnPointerMove(int, int, POINT* point, UINT keyFlags)
{
    // While no left button is held or the calendar is open, nothing follows the pointer.
    if (!(keyFlags & MK_LBUTTON) || m_dropped)
        return 1;
    if (point && m_press.Remembers())
        m_press.Follow(m_grid, *point);
    return 0;
}

void CUGCTDateTimePicker::OnLeftCurrent(int, int, CUGCell*)
{
    m_press.Forget();
}

void CUGCTDateTimePicker::MeasureBestSize(CDC* dc, SIZE* size, CUGCell* cell)
{
    CUGCellType::MeasureBestSize(dc, size, cell);
    OptionalAddButtonWidth(size, cell, m_buttonWidth);
}

// Reads the current cell's display text as a date, opens a popup calendar under the cell, lets a
// handler change its settings, runs the loop and writes an accepted date. Returns 1 when no
// calendar opens, else 0 after it closes.
int CUGCTDateTimePicker::ShowCalendar()
{
    if (!m_grid)
        return 1;
    const int column = m_grid->GetCurrentColumn();
    const int row = m_grid->GetCurrentRow();
    CUGCell cell;
    m_grid->ReadCell(column, row, &cell);
    CString text;
    cell.CopyDisplayText(&text);
    COleDateTime date;
    ParseDate(&text, &date);
    // The placeholder mark is cleared in the stored cell as soon as the calendar opens, even if no
    // date is then chosen.
    if (cell.GetUserValue() != 0)
    {
        CUGCell stored;
        m_grid->ReadStoredCell(column, row, &stored);
        stored.SetUserValue(0);
        m_grid->WriteCell(column, row, &stored);
        m_grid->RepaintCell(column, row);
    }

    RECT rect = {};
    m_grid->GetCellRectangle(column, row, &rect);
    // The cell rectangle is mapped from the grid's inner window to the screen.
    if (m_grid->m_CUGGrid && m_grid->m_CUGGrid->GetSafeHwnd())
        ::MapWindowPoints(m_grid->m_CUGGrid->GetSafeHwnd(), nullptr, reinterpret_cast<POINT*>(&rect), 2);

    // The font outlives the calendar that shows it.
    CFont font;
    CMonthCalCtrl calendar;
    // A popup at the cell's left, one pixel below it, with no size until it is sized just after.
    if (!calendar.CreateEx(WS_EX_DLGMODALFRAME, MONTHCAL_CLASSA, "", WS_POPUP, rect.left, rect.bottom + 1, 0, 0,
                           m_grid->GetSafeHwnd(), nullptr))
        return 1;
    // Set while the calendar is open and cleared once it is destroyed.
    m_calendar = calendar.GetSafeHwnd();
    // One month to start with, whole within its frame.
    RECT minimum = {};
    if (calendar.GetMinReqRect(&minimum))
    {
        ::AdjustWindowRectEx(&minimum, static_cast<DWORD>(::GetWindowLongA(m_calendar, GWL_STYLE)), FALSE,
                             static_cast<DWORD>(::GetWindowLongA(m_calendar, GWL_EXSTYLE)));
        calendar.SetWindowPos(nullptr, 0, 0, minimum.right - minimum.left, minimum.bottom - minimum.top,
                              SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // The settings start from the calendar's own values and one month by one, so a handler changes
    // only what it sets.
    DateTimeSettings settings = {};
    settings.style = static_cast<int>(::GetWindowLongA(m_calendar, GWL_STYLE) & kSettingStyles);
    settings.firstDayOfWeek = calendar.GetFirstDayOfWeek();
    settings.monthDelta = calendar.GetMonthDelta();
    settings.monthsAcross = 1;
    settings.monthsDown = 1;
    FontOf(m_calendar, &settings.font);
    for (int i = 0; i < 6; ++i)
        settings.colours[i] = calendar.GetColor(kColourRegions[i]);
    settings.date = date;
    NotifyGrid(m_typeIndex, column, row, CELLTYPE_EVENT_DATE_SETTINGS, reinterpret_cast<LONG_PTR>(&settings));

    // A handler may have destroyed the calendar; the loop then ends at once as cancelled.
    if (::IsWindow(m_calendar))
    {
        for (int i = 0; i < 6; ++i)
            calendar.SetColor(kColourRegions[i], settings.colours[i]);
        calendar.SetFirstDayOfWeek(settings.firstDayOfWeek);
        const LONG style = ::GetWindowLongA(m_calendar, GWL_STYLE);
        ::SetWindowLongA(m_calendar, GWL_STYLE, (style & ~kSettingStyles) | (settings.style & kSettingStyles));
        calendar.SetMonthDelta(settings.monthDelta);
        if (font.CreateFontIndirect(&settings.font))
            calendar.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font.GetSafeHandle()), TRUE);
        // A size that cannot be computed leaves the one-month size.
        SizeMonthCalendar(m_calendar, settings.monthsAcross, settings.monthsDown, 0, 0);

        RECT window = {};
        calendar.GetWindowRect(&window);
        FitRectToScreen(&window);
        calendar.SetWindowPos(nullptr, window.left, window.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (date.GetStatus() == COleDateTime::valid)
            calendar.SetCurSel(date);
        ::ReleaseCapture();
        // Shown without activation; the focus is then given to the calendar.
        calendar.ShowWindow(SW_SHOWNA);
        calendar.SetFocus();
    }
    // Set for the whole loop; OnPointerMove follows no drag while it is set.
    m_dropped = 1;

    MSG outsideClick = {};
    bool hasOutsideClick = false;
    COleDateTime chosen = date;
    const LoopEnd end = RunCalendarLoop(calendar, &chosen, &outsideClick, &hasOutsideClick);
    m_dropped = 0;
    // The button is raised however the loop ended.
    m_press.Raise(m_grid);

    // A date that does not convert is never written, nor is a read-only cell.
    if (end == LOOP_ACCEPTED && chosen.GetStatus() == COleDateTime::valid)
    {
        CUGCell current;
        m_grid->ReadCell(column, row, &current);
        DateTimeChoice choice;
        choice.date = chosen;
        FormatDate(&choice.date, &choice.text);
        // Only a read-only flag of exactly 1 stops the write.
        if (current.GetReadOnlyFlag() != 1 && !choice.text.IsEmpty())
        {
            // The handler sees the choice first; the text written is choice.text as the handler
            // leaves it.
            NotifyGrid(m_typeIndex, column, row, CELLTYPE_EVENT_DATE_CHOSEN, reinterpret_cast<LONG_PTR>(&choice));
            m_grid->SetCellText(column, row, choice.text);
            m_grid->RepaintCell(column, row);
        }
    }

    if (::IsWindow(m_calendar))
        calendar.DestroyWindow();
    m_calendar = nullptr;
    if (m_grid->m_CUGGrid && m_grid->m_CUGGrid->GetSafeHwnd())
        m_grid->m_CUGGrid->SetFocus();
    // The outside press that ended the loop is dispatched only after the calendar is gone and the
    // grid has the focus.
    if (hasOutsideClick)
        ::DispatchMessageA(&outsideClick);
    return 0;
}

// Pumps all the thread's messages. Accepted on Enter (the current selection) or a release on a day
// or the today link; cancelled on Escape, an outside press (kept for the caller), quit, a message
// error or the calendar gone.
CUGCTDateTimePicker::LoopEnd CUGCTDateTimePicker::RunCalendarLoop(CMonthCalCtrl& calendar, COleDateTime* date,
                                                                  MSG* outsideClick, bool* hasOutsideClick)
{
    const HWND window = calendar.GetSafeHwnd();
    for (;;)
    {
        // A calendar that is gone has nothing more to choose.
        if (!::IsWindow(window))
            return LOOP_CANCELLED;
        MSG msg = {};
        const BOOL got = ::GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0)
        {
            // The application is quitting: its own loop must see the quit too.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            return LOOP_CANCELLED;
        }
        if (got == -1)
            return LOOP_CANCELLED;
        // Messages to the calendar's children count as on the calendar.
        const bool onCalendar = msg.hwnd == window || ::IsChild(window, msg.hwnd);
        if (IsButtonDown(msg.message) && !onCalendar)
        {
            *outsideClick = msg;
            *hasOutsideClick = true;
            return LOOP_CANCELLED;
        }
        // Only keys on the calendar are looked at; any other key is dispatched as usual.
        if (msg.message == WM_KEYDOWN && onCalendar)
        {
            if (msg.wParam == VK_ESCAPE)
            {
                ::DispatchMessageA(&msg);
                return LOOP_CANCELLED;
            }
            if (msg.wParam == VK_RETURN)
            {
                // The day the user moved to with the keys.
                COleDateTime selected;
                if (calendar.GetCurSel(selected))
                    *date = selected;
                ::DispatchMessageA(&msg);
                return LOOP_ACCEPTED;
            }
        }
        // Only releases on the calendar window itself are hit-tested; a release on a child is
        // dispatched as usual.
        if (msg.message == WM_LBUTTONUP && msg.hwnd == window)
        {
            FullHitTestInfo hit = {};
            hit.cbSize = sizeof hit;
            hit.pt = {GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
            ::SendMessageA(window, MCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
            bool accepted = false;
            // A failed GetToday gives an invalid date, which the caller never writes.
            if (hit.uHit == MCHT_TODAYLINK)
            {
                COleDateTime today;
                if (!calendar.GetToday(today))
                    today.SetStatus(COleDateTime::invalid);
                *date = today;
                accepted = true;
            }
            else if (hit.uHit == MCHT_CALENDARDATE || hit.uHit == MCHT_CALENDARDATEPREV ||
                     hit.uHit == MCHT_CALENDARDATENEXT)
            {
                *date = COleDateTime(hit.st);
                accepted = true;
            }
            ::DispatchMessageA(&msg);
            if (accepted)
                return LOOP_ACCEPTED;
            continue;
        }
        ::DispatchMessageA(&msg);
    }
}

void CUGCTDateTimePicker::OnDrawCell(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current)
{
    if (!dc || !rect || !cell)
        return;
    if (!m_fixedVisualStyle)
        m_useVisualStyle = cell->GetUseVisualStyle();
    // A placeholder text (the cell's user value set) is grey until a date is chosen.
    const bool placeholder = cell->GetUserValue() != 0;
    // The foreground colour is kept so that the grey of a placeholder is undone after drawing,
    // dropping the property when the cell had none.
    const bool hadForeColor = cell->TestProperty(CELLPROP_FORECOLOR) != 0;
    const COLORREF foreColor = cell->GetForeColor();
    if (placeholder)
        cell->SetForeColor(::GetSysColor(COLOR_GRAYTEXT));
    auto restore = [&] {
        if (!placeholder)
            return;
        if (hadForeColor)
            cell->SetForeColor(foreColor);
        else
            cell->DropProperty(CELLPROP_FORECOLOR);
    };
    // Without the button the cell draws as an ordinary cell.
    if (!OptionalShowsButton(cell, current))
    {
        CUGCellType::OnDrawCell(dc, rect, column, row, cell, selected, current);
        restore();
        return;
    }
    RECT inner = *rect;
    DrawCellBorder(dc, rect, &inner, cell);
    // The button keeps its screen width on paper.
    const RECT button = {inner.right - m_buttonWidth, inner.top, inner.right, inner.bottom};
    RECT face = button;
    DrawOptionalButtonFrame(this, dc, button, &face, cell, m_press.pressed && current);

    bool themed = false;
    // Themed only when both backgrounds draw; otherwise the classic face, edge and arrow are
    // drawn.
    if (m_useVisualStyle)
    {
        const HWND wnd = ::WindowFromDC(dc->m_hDC);
        const int state = UGXPThemes::StateFromFlags(selected != 0, current != 0);
        themed = UGXPThemes::DrawElementBackground(wnd, dc->m_hDC, XPCellTypeData, state, &face, nullptr) &&
                 UGXPThemes::DrawElementBackground(wnd, dc->m_hDC, XPCellTypeDropDown, state, &face, nullptr);
    }
    if (!themed)
    {
        dc->FillRect(&face, &m_faceBrush);
        DrawOptionalButtonEdge(dc, &m_linePen, button.left - 1, button.top, button.bottom);
        // The arrow is centred: a 17-wide button puts it 6 pixels in.
        DrawStrokeArrow(dc, button.left + (m_buttonWidth - 5) / 2, button.top + (button.bottom - button.top - 3) / 2,
                        true, RGB(0, 0, 0));
    }
    // The text is drawn beside the button, with its width and one pixel kept free.
    DrawOptionalTextBeside(this, dc, inner, m_buttonWidth + 1, column, row, cell, selected, current);
    restore();
}
