// The date-time picker on the system's month calendar: the calendar runs its
// own message loop, so the tests drive it with a script of steps that a
// thread timer plays into that loop (keys and clicks posted to the
// calendar, pictures, a quit, a click on another window).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TypesWindowFixture.h"

namespace
{
using namespace opttest;

// The steps, one a tick, while the calendar is shown.
struct CalendarScript
{
    // The script the timer plays, each step taking the calendar window. Tick advances next past
    // each step it runs, so afterwards next tells how many steps were played, which the tests
    // compare with steps.size().
    static std::vector<std::function<void(HWND)>> steps;
    static size_t next;
    // The last calendar window a step ran against, kept so a test can check after the calendar
    // closes that this window no longer exists.
    static HWND seen;
    // The picker whose calendar Tick looks for. SetUp points it at the grid's picker and TearDown
    // clears it, so a tick outside a test plays nothing.
    static CUGCTDateTimePicker* type;

    // A thread timer callback: the timer has no window, so it runs from whichever loop on this
    // thread dispatches WM_TIMER, including the loop the calendar runs while it is open.
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        // Guards against reentry: if a step runs a message loop, a tick inside it returns here
        // instead of starting the next step before this one ends.
        static bool running = false;
        HWND calendar = type ? type->GetCalendarWindow() : nullptr;
        // No step plays until the calendar exists and is visible, and none after the last, so
        // ticks before the calendar opens or after the script ends do nothing.
        if (running || !calendar || !IsWindowVisible(calendar) || next >= steps.size())
            return;
        running = true;
        seen = calendar;
        // next is advanced before the step runs, so a step that closes the calendar, and ends its
        // loop, has already been counted.
        const auto step = steps[next++];
        step(calendar);
        running = false;
    }
};
// Static state shared by Tick and the fixture; SetUp resets all of it for every test.
std::vector<std::function<void(HWND)>> CalendarScript::steps;
size_t CalendarScript::next = 0;
HWND CalendarScript::seen = nullptr;
CUGCTDateTimePicker* CalendarScript::type = nullptr;

// Posts a key press and its release. A press lParam of 1 is a repeat count of one; the release
// adds the previous-state and transition bits (0xC0000000) that a key-up carries.
void CalendarKey(HWND calendar, UINT vk)
{
    // Posted, not sent, so the keys arrive through the calendar's own message loop as real input
    // would.
    PostMessageA(calendar, WM_KEYDOWN, vk, 1);
    PostMessageA(calendar, WM_KEYUP, vk, 0xC0000001);
}

// A point of the calendar whose hit test answers the kind; for days, the
// first whose day of the month is `day` (0: any).
bool FindHit(HWND calendar, UINT kind, int day, POINT* point, SYSTEMTIME* date)
{
    RECT client = {};
    GetClientRect(calendar, &client);
    // Scans every second pixel of the client area, row by row, asking MCM_HITTEST at each point.
    // It returns the first point whose uHit equals kind exactly, so MCHT_CALENDARDATE does not
    // match a trailing day of the next or previous month. When no point matches, the result is
    // false and neither output is written.
    for (int y = client.top + 1; y < client.bottom; y += 2)
        for (int x = client.left + 1; x < client.right; x += 2)
        {
            MCHITTESTINFO hit = {};
            hit.cbSize = sizeof hit;
            hit.pt = {x, y};
            SendMessageA(calendar, MCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
            if (hit.uHit == kind && (day == 0 || hit.st.wDay == day))
            {
                *point = hit.pt;
                // The date is optional; callers that need only the point pass nullptr.
                if (date)
                    *date = hit.st;
                return true;
            }
        }
    return false;
}

// Posts a press and a release at a client point of the calendar, the release with no button held,
// so the calendar sees a whole click through its loop.
void CalendarClick(HWND calendar, POINT at)
{
    PostMessageA(calendar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    PostMessageA(calendar, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
}

// A window of its own that counts the presses it gets.
struct PressCounter
{
    // Static, so it counts WM_LBUTTONDOWN for every PressCounter window. Each constructor resets
    // it to zero.
    static int presses;
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // The press is counted and still handed on to DefWindowProcA.
        if (message == WM_LBUTTONDOWN)
            ++presses;
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    HWND hwnd = nullptr;
    PressCounter()
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "PressCounter";
        // When the class is already registered, RegisterClassA fails, but the class from the
        // earlier registration stays, so CreateWindowExA still finds it.
        RegisterClassA(&wc);
        // A visible popup with no owner at a fixed screen position, 50 by 50, for a click that
        // lands outside the calendar.
        hwnd = CreateWindowExA(0, "PressCounter", "", WS_POPUP | WS_VISIBLE, 600, 500, 50, 50, nullptr, nullptr,
                               wc.hInstance, nullptr);
        // Reset after creation, so every test that builds a counter starts from zero presses.
        presses = 0;
    }
    ~PressCounter() { DestroyWindow(hwnd); }
};
int PressCounter::presses = 0;

class DateWindow : public TypesWindow
{
protected:
    void SetUp() override
    {
        TypesWindow::SetUp();
        // The script state left by the previous test is cleared before the timer starts.
        CalendarScript::steps.clear();
        CalendarScript::next = 0;
        CalendarScript::seen = nullptr;
        CalendarScript::type = &grid.m_datePicker;
        // A null window makes the timer belong to the thread, so its ticks reach Tick even while
        // the calendar's own loop runs. At 20 ms a tick, each step waits at least that long after
        // the previous one.
        timer = SetTimer(nullptr, 0, 20, CalendarScript::Tick);
    }
    void TearDown() override
    {
        // The timer stops before type is cleared, so no tick can run against a picker that is
        // going away.
        KillTimer(nullptr, timer);
        CalendarScript::type = nullptr;
        TypesWindow::TearDown();
    }
    // Opens the calendar of (column, ROW_DATE) by its button; the script
    // runs while it is open; then the button comes up.
    void OpenByButton(int column, std::vector<std::function<void(HWND)>> steps)
    {
        // The new script replaces the old one and starts from its first step.
        CalendarScript::steps = std::move(steps);
        CalendarScript::next = 0;
        const LPARAM button = FromRight(column, ROW_DATE, 4, 10);
        // The steps play during the press: the calendar's loop runs while the press is handled, so
        // the release is posted only after the calendar has closed.
        Post(WM_LBUTTONDOWN, MK_LBUTTON, button);
        Post(WM_LBUTTONUP, 0, button);
    }

    UINT_PTR timer = 0;
};

TEST_F(DateWindow, SettingsThenTheChosenDate)
{
    // The picker's type index, the first field of every expected event.
    const int d = grid.datePicker;
    // The date each date cell holds when its calendar opens.
    const std::string opened = DateText(2024, 3, 15);
    // Filled by the steps of the "hit" cases, whose dates depend on the month layout or on today,
    // so the expected text is known only after the click.
    SYSTEMTIME hitDate = {};
    struct Case
    {
        const char* what;
        int column;
        std::vector<std::function<void(HWND)>> steps;
        std::string text; // the cell afterwards; empty: unchanged
    } cases[] = {
        {"escape", 0, {[](HWND c) { CalendarKey(c, VK_ESCAPE); }}, ""},
        {"enter at once", 0, {[](HWND c) { CalendarKey(c, VK_RETURN); }}, opened},
        // Enter takes the day the user moved to.
        {"moved on, enter",
         0,
         {[](HWND c) {
              SYSTEMTIME st = {};
              st.wYear = 2024;
              st.wMonth = 3;
              st.wDay = 16;
              // MCM_SETCURSEL moves the selection to 16 March without closing the calendar; the
              // Enter of the next step then takes that day.
              SendMessageA(c, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&st));
          },
          [](HWND c) { CalendarKey(c, VK_RETURN); }},
         DateText(2024, 3, 16)},
        {"click on the 20th",
         0,
         {[](HWND c) {
             POINT at = {};
             // An ASSERT inside a step returns from the step only; the click is then skipped.
             ASSERT_TRUE(FindHit(c, MCHT_CALENDARDATE, 20, &at, nullptr));
             CalendarClick(c, at);
         }},
         DateText(2024, 3, 20)},
        {"a trailing day of the next month",
         0,
         {[&hitDate](HWND c) {
             POINT at = {};
             // The first point on a day of the next month; its date is saved because which day
             // that is depends on the layout.
             ASSERT_TRUE(FindHit(c, MCHT_CALENDARDATENEXT, 0, &at, &hitDate));
             CalendarClick(c, at);
         }},
         "hit"},
        {"a trailing day of the month before",
         0,
         {[&hitDate](HWND c) {
             POINT at = {};
             ASSERT_TRUE(FindHit(c, MCHT_CALENDARDATEPREV, 0, &at, &hitDate));
             CalendarClick(c, at);
         }},
         "hit"},
        {"the today link",
         0,
         {[&hitDate](HWND c) {
             POINT at = {};
             ASSERT_TRUE(FindHit(c, MCHT_TODAYLINK, 0, &at, nullptr));
             // Today's date as the control reports it, read before the click, since the case
             // expects the cell to receive it.
             SendMessageA(c, MCM_GETTODAY, 0, reinterpret_cast<LPARAM>(&hitDate));
             CalendarClick(c, at);
         }},
         "hit"},
        {"read-only", 1, {[](HWND c) { CalendarKey(c, VK_RETURN); }}, ""},
    };
    for (const Case& c : cases)
    {
        grid.events.clear();
        // Columns 0 to 2 all go back to the same date, so each case starts alike whatever the
        // previous one changed.
        for (int column = 0; column < 3; ++column)
            grid.SetCellText(column, ROW_DATE, opened.c_str());
        OpenByButton(c.column, c.steps);
        // All steps have played and no step was left over when the calendar closed.
        EXPECT_EQ(c.steps.size(), CalendarScript::next) << c.what;
        EXPECT_EQ(nullptr, grid.m_datePicker.GetCalendarWindow()) << c.what;
        // The calendar window is destroyed, not just hidden.
        EXPECT_FALSE(IsWindow(CalendarScript::seen)) << c.what;
        EXPECT_EQ(0, grid.m_datePicker.IsDropped()) << c.what;
        EXPECT_EQ(0, grid.m_datePicker.IsPressed()) << c.what;
        EXPECT_EQ(c.column, grid.GetCurrentColumn()) << c.what;
        EXPECT_EQ(ROW_DATE, grid.GetCurrentRow()) << c.what;
        std::string text = c.text;
        // For "hit" cases the expected text comes from the saved date, and it must differ from the
        // opened date, or the case would show no change.
        if (text == "hit")
        {
            text = DateText(hitDate.wYear, hitDate.wMonth, hitDate.wDay);
            EXPECT_NE(opened, text) << c.what;
        }
        // Each opening first reports event 201 with "settings"; a chosen date adds event 200 with
        // the new text, while escape and the read-only case add nothing.
        std::vector<std::string> events = {Ev(d, c.column, ROW_DATE, 201, "settings")};
        if (!text.empty())
            events.push_back(Ev(d, c.column, ROW_DATE, 200, text));
        EXPECT_EQ(events, grid.events) << c.what;
        // Cells that kept their text still hold the opened date.
        EXPECT_EQ(text.empty() ? opened : text, grid.CellText(c.column, ROW_DATE)) << c.what;
    }
}

TEST_F(DateWindow, APressOnAnotherCellsButtonWorksOnThatCell)
{
    // The press reaches the type while another cell is current, as a
    // double click's does: the pressed cell becomes current and gets the date.
    grid.GotoCell(0, ROW_PLAIN);
    // Text on the current cell, which must survive the date being set on another cell.
    grid.SetCellText(0, ROW_PLAIN, "bez zmian");
    const std::string opened = grid.CellText(0, ROW_DATE);
    CalendarScript::steps = {[](HWND c) {
                                 SYSTEMTIME st = {};
                                 st.wYear = 2025;
                                 st.wMonth = 1;
                                 st.wDay = 7;
                                 SendMessageA(c, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&st));
                             },
                             [](HWND c) { CalendarKey(c, VK_RETURN); }};
    CalendarScript::next = 0;
    RECT rect = CellRect(0, ROW_DATE);
    // A point 4 px inside the cell's right edge and 5 px below its top.
    POINT point = {rect.right - 4, rect.top + 5};
    // OnClick is called directly rather than through window messages; the script plays inside it,
    // and the test expects it to return 1.
    EXPECT_EQ(1, grid.m_datePicker.OnClick(0, ROW_DATE, 1, &rect, &point));
    EXPECT_EQ(ROW_DATE, grid.GetCurrentRow());
    EXPECT_EQ(DateText(2025, 1, 7), grid.CellText(0, ROW_DATE));
    EXPECT_EQ("bez zmian", grid.CellText(0, ROW_PLAIN));
    EXPECT_NE(opened, grid.CellText(0, ROW_DATE));
}

TEST_F(DateWindow, KeysOpenTheCalendarOfTheCurrentCell)
{
    const int d = grid.datePicker;
    struct Case
    {
        const char* what;
        UINT key;
        bool ctrl;
        bool opens;
    } cases[] = {
        {"enter", VK_RETURN, false, true}, {"ctrl and down", VK_DOWN, true, true}, {"down", VK_DOWN, false, false}};
    for (const Case& c : cases)
    {
        grid.events.clear();
        grid.GotoCell(0, ROW_DATE);
        // Escape closes the calendar at once if it opens; if it does not, the script never plays.
        CalendarScript::steps = {[](HWND cal) { CalendarKey(cal, VK_ESCAPE); }};
        CalendarScript::next = 0;
        // Ctrl is marked held for this key only and cleared right after it.
        if (c.ctrl)
            grid.heldKeys[VK_CONTROL] = 1;
        Key(c.key);
        grid.heldKeys.clear();
        // Opening yields exactly one event, the settings event. A plain down arrow opens nothing
        // and moves to the next row.
        EXPECT_EQ(c.opens ? 1u : 0u, grid.events.size()) << c.what;
        if (c.opens)
        {
            EXPECT_EQ(Ev(d, 0, ROW_DATE, 201, "settings"), grid.events[0]) << c.what;
            EXPECT_EQ(ROW_DATE, grid.GetCurrentRow()) << c.what;
        }
        else
            EXPECT_EQ(ROW_DATE + 1, grid.GetCurrentRow()) << c.what;
    }
}

TEST_F(DateWindow, AClickElsewhereEndsItAndStillReachesItsWindow)
{
    PressCounter other;
    const std::string before = grid.CellText(0, ROW_DATE);
    // The step posts a press to the other window while the calendar is open. It must end the
    // calendar, leave the cell unchanged and still reach the counter window.
    OpenByButton(0, {[&other](HWND) { PostMessageA(other.hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5)); }});
    EXPECT_EQ(1, PressCounter::presses);
    EXPECT_EQ(nullptr, grid.m_datePicker.GetCalendarWindow());
    EXPECT_EQ(before, grid.CellText(0, ROW_DATE));
    // Only the settings event of the opening.
    EXPECT_EQ(1u, grid.events.size());
}

TEST_F(DateWindow, NoDateQuitAndAVanishedCalendarEndWithoutHarm)
{
    struct Case
    {
        const char* what;
        const char* text;
        std::function<void(HWND)> step;
        bool quit;
    } cases[] = {
        {"text that is no date, escape", "abc", [](HWND c) { CalendarKey(c, VK_ESCAPE); }, false},
        {"quit while open", nullptr, [](HWND) { PostQuitMessage(7); }, true},
        {"calendar destroyed", nullptr, [](HWND c) { DestroyWindow(c); }, false},
    };
    for (const Case& c : cases)
    {
        grid.events.clear();
        // The first case puts text that is no date in the cell; the others keep the cell's current
        // text.
        const std::string before = c.text ? c.text : grid.CellText(0, ROW_DATE);
        grid.SetCellText(0, ROW_DATE, before.c_str());
        CalendarScript::steps = {c.step};
        CalendarScript::next = 0;
        const LPARAM button = FromRight(0, ROW_DATE, 4, 10);
        // Only the press is posted here; this test runs its own loop so that it can see WM_QUIT.
        PostMessageA(Cells(), WM_LBUTTONDOWN, MK_LBUTTON, button);
        // The press is handled here, and the calendar's loop with it.
        MSG msg;
        bool quitSeen = false;
        const DWORD start = GetTickCount();
        // Loops until the single step has played or kPatience ms have passed; the unsigned
        // subtraction stays right across a wrap of GetTickCount.
        while (GetTickCount() - start < afxtest::kPatience && CalendarScript::next < 1)
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            {
                // A quit is recorded and not dispatched; the quit step posted exit code 7.
                if (msg.message == WM_QUIT)
                {
                    quitSeen = true;
                    EXPECT_EQ(7, static_cast<int>(msg.wParam));
                    continue;
                }
                DispatchMessageA(&msg);
            }
        // What the loop left behind, the quit among it.
        for (int i = 0; i < 5; ++i)
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            {
                if (msg.message == WM_QUIT)
                {
                    quitSeen = true;
                    EXPECT_EQ(7, static_cast<int>(msg.wParam));
                    continue;
                }
                DispatchMessageA(&msg);
            }
        // The release is posted only after the calendar is gone.
        Post(WM_LBUTTONUP, 0, button);
        // In the quit case the quit must come out to this loop; in the other cases no quit may
        // appear.
        EXPECT_EQ(c.quit, quitSeen) << c.what;
        EXPECT_EQ(nullptr, grid.m_datePicker.GetCalendarWindow()) << c.what;
        EXPECT_EQ(before, grid.CellText(0, ROW_DATE)) << c.what;
        // Each case ends with only the settings event: no date is written.
        EXPECT_EQ(1u, grid.events.size()) << c.what;
    }
}

TEST_F(DateWindow, MonthsAcrossAndDownUpToTwelve)
{
    struct Case
    {
        int across, down;
        int shown; // months the calendar shows
    } cases[] = {{1, 1, 1}, {3, 4, 12}, {2, 2, 4}, {13, 1, 1}, {4, 4, 1}};
    // The cases expect up to twelve months: 3 by 4 shows 12 and 2 by 2 shows 4, while 13 by 1 and
    // 4 by 4 go past twelve and the calendar shows one month.
    for (const Case& c : cases)
    {
        // The settings hook gives the picker this case's months across and down.
        grid.dateSettings = [&c](DateTimeSettings* s) {
            s->monthsAcross = c.across;
            s->monthsDown = c.down;
        };
        RECT shownRect = {}, expected = {};
        int months = 0;
        OpenByButton(0, {[&](HWND cal) {
                             GetWindowRect(cal, &shownRect);
                             // The size the calendar should have: one month when it falls back to
                             // one, else across by down.
                             ComputeMonthCalendarSize(cal, &expected, c.shown == 1 ? 1 : c.across,
                                                      c.shown == 1 ? 1 : c.down);
                             SYSTEMTIME range[2] = {};
                             // With GMR_VISIBLE the message returns the number of months shown in
                             // full.
                             months = static_cast<int>(
                                 SendMessageA(cal, MCM_GETMONTHRANGE, GMR_VISIBLE, reinterpret_cast<LPARAM>(range)));
                             // Only the twelve-month layout is pictured.
                             if (c.across == 3)
                             {
                                 UpdateWindow(cal);
                                 afxtest::CaptureWindow(cal).Save("datepicker-twelve-months");
                             }
                         },
                         [](HWND cal) { CalendarKey(cal, VK_ESCAPE); }});
        const std::string what = std::to_string(c.across) + "x" + std::to_string(c.down);
        EXPECT_EQ(c.shown, months) << what;
        if (c.shown > 1)
        {
            // For several months the expected right and bottom are compared with the shown width
            // and height; a single month's size is not checked.
            EXPECT_EQ(expected.right, shownRect.right - shownRect.left) << what;
            EXPECT_EQ(expected.bottom, shownRect.bottom - shownRect.top) << what;
        }
    }
}

TEST_F(DateWindow, OpensUnderTheCellAndPictures)
{
    RECT cell = CellRect(0, ROW_DATE);
    // The cell is mapped to screen coordinates so it can be compared with the calendar's window
    // rectangle.
    MapWindowPoints(Cells(), nullptr, reinterpret_cast<POINT*>(&cell), 2);
    RECT shown = {};
    OpenByButton(0, {[&](HWND cal) {
                         GetWindowRect(cal, &shown);
                         UpdateWindow(cal);
                         afxtest::CaptureWindow(cal).Save("datepicker-calendar");
                         // Painted now: a pump here would take the calendar's messages.
                         RedrawWindow(grid.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
                         afxtest::CaptureWindow(grid.m_hWnd).Save("datepicker-pressed");
                     },
                     [](HWND cal) { CalendarKey(cal, VK_ESCAPE); }});
    EXPECT_EQ(cell.left, shown.left);
    // The calendar opens one pixel below the cell, its left edge on the cell's left edge.
    EXPECT_EQ(cell.bottom + 1, shown.top);
    grid.GotoCell(0, ROW_DATE);
    Picture("datepicker-current");
    // With the current cell in column 2, the picture shows whether column 0 still draws its
    // button.
    grid.GotoCell(2, ROW_DATE);
    Picture("datepicker-button-on-current-only");
}

TEST_F(DateWindow, ARectangleBeyondTheWorkAreaMovesByTheExcess)
{
    // The expected rectangles are built from the work area of the monitor nearest the cursor.
    POINT cursor = {};
    GetCursorPos(&cursor);
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetMonitorInfoA(MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST), &info));
    const RECT w = info.rcWork;
    struct Case
    {
        const char* what;
        RECT in;
        RECT out;
    } cases[] = {
        {"inside",
         {w.left + 10, w.top + 10, w.left + 200, w.top + 150},
         {w.left + 10, w.top + 10, w.left + 200, w.top + 150}},
        {"beyond the right",
         {w.right - 50, w.top + 10, w.right + 30, w.top + 100},
         {w.right - 80, w.top + 10, w.right, w.top + 100}},
        {"beyond the bottom",
         {w.left + 5, w.bottom - 20, w.left + 105, w.bottom + 60},
         {w.left + 5, w.bottom - 80, w.left + 105, w.bottom}},
        {"beyond both",
         {w.right - 10, w.bottom - 10, w.right + 90, w.bottom + 90},
         {w.right - 100, w.bottom - 100, w.right, w.bottom}},
        {"before the left and above the top",
         {w.left - 40, w.top - 7, w.left + 60, w.top + 93},
         {w.left, w.top, w.left + 100, w.top + 100}},
    };
    for (const Case& c : cases)
    {
        RECT r = c.in;
        // Each rectangle past an edge moves back by its excess and keeps its size. For "beyond the
        // right", a rectangle 80 wide that ends 30 past the right edge moves 30 left, to right
        // minus 80 through right; in the last case it moves 40 right and 7 down.
        grid.m_datePicker.FitRectToScreen(&r);
        EXPECT_TRUE(EqualRect(&r, &c.out))
            << c.what << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
}
} // namespace
