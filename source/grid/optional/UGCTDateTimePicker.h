// CUGCTDateTimePicker: a cell for a date, with a drop-down button that opens
// the system's month calendar under the cell. The calendar runs its own
// message loop until the user picks a day, presses Enter or Escape, or
// clicks elsewhere; a picked date is written into the cell in the user's
// date form. The grid may restyle the calendar first (201) and is told the
// chosen date (200).
#pragma once

#include "afxcmn.h"

#include "UGOptionalTypes.h"

enum
{
    CELLTYPE_EVENT_DATE_CHOSEN = 200,
    CELLTYPE_EVENT_DATE_SETTINGS = 201,
};

// The parameter of message 201: the new calendar's own settings, applied
// as the grid leaves them.
struct DateTimeSettings
{
    int style; // MCS_WEEKNUMBERS, MCS_NOTODAYCIRCLE and MCS_NOTODAY bits only
    int firstDayOfWeek;
    int monthDelta;
    int monthsAcross;
    int monthsDown;
    LOGFONTA font;
    // Background, text, month background, title text, title background,
    // trailing text (the calendar's colour regions in their order).
    COLORREF colours[6];
    COleDateTime date; // parsed from the cell's text
};

// The parameter of message 200.
struct DateTimeChoice
{
    COleDateTime date;
    CString text;
};

// Sizes a calendar to show months across by months down (at most 12 in
// all), keeping its top left corner and growing it by twice the extras.
bool SizeMonthCalendar(HWND calendar, int across, int down, int extraWidth, int extraHeight);
// The window size that shows months across by months down, at (0, 0).
bool ComputeMonthCalendarSize(HWND calendar, RECT* rect, int across, int down);

class CUGCTDateTimePicker : public CUGCellType
{
public:
    CUGCTDateTimePicker();
    ~CUGCTDateTimePicker() override;

    const char* GetTypeName() override { return OptionalTypeName(UGOPT_DATETIMEPICKER); }
    const GUID* GetTypeGuid() override { return OptionalTypeGuid(UGOPT_DATETIMEPICKER); }
    int ShrinkEditRect(RECT* rect) override;
    int OnClick(int column, int row, int down, RECT* rect, POINT* point) override;
    int OnDoubleClick(int column, int row, RECT* rect, POINT* point) override;
    int OnKeyPressed(int column, int row, UINT* key) override;
    int OnCharTyped(int column, int row, UINT* character) override;
    int OnPointerMove(int column, int row, POINT* point, UINT keyFlags) override;
    void OnDrawCell(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current) override;
    void OnLeftCurrent(int column, int row, CUGCell* cell) override;
    void MeasureBestSize(CDC* dc, SIZE* size, CUGCell* cell) override;

    // The date alone in the user's date form.
    virtual void FormatDate(COleDateTime* date, CString* text);
    // False, with an invalid date, for a text that is no date.
    virtual bool ParseDate(CString* text, COleDateTime* date);
    // Moves a screen rectangle, without resizing it, onto the monitor's work
    // area (its whole area under a topmost window).
    virtual void FitRectToScreen(RECT* rect);

    // Opens the calendar on the grid's current cell and returns when it has
    // closed: 0, or 1 when the calendar could not be made.
    int ShowCalendar();

    int IsPressed() const { return m_press.pressed; }
    int IsDropped() const { return m_dropped; }
    // The open calendar, null when none.
    HWND GetCalendarWindow() const { return m_calendar; }

private:
    enum LoopEnd
    {
        LOOP_CANCELLED,
        LOOP_ACCEPTED,
    };
    LoopEnd RunCalendarLoop(CMonthCalCtrl& calendar, COleDateTime* date, MSG* outsideClick, bool* hasOutsideClick);

    int m_buttonWidth;
    OptionalButtonPress m_press;
    CPen m_linePen;
    CBrush m_faceBrush;
    int m_dropped = 0;
    HWND m_calendar = nullptr;
};
