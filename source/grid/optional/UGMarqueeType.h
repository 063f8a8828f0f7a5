// CUGMarqueeType: each cell's text scrolls from right to left, one pixel per
// timer step, like a news ticker. A cell's scroll offset is its user value.
// The timer is a window timer of the grid whose id is the type's index.
#pragma once

#include "UGCellType.h"

class CUGMarqueeType : public CUGCellType
{
public:
    CUGMarqueeType();
    ~CUGMarqueeType() override;

    // Starts the timer on the grid's window, stopping a running one first.
    void StartTimer();
    // Milliseconds between steps (above 0); a running timer restarts with it.
    int SetInterval(int milliseconds);
    int GetInterval() const { return m_interval; }
    int IsTimerRunning() const { return m_timer != 0; }

    const char* GetTypeName() override;
    const GUID* GetTypeGuid() override;
    void OnDrawCell(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current) override;

private:
    void StopTimer();

    int m_timer = 0;
    int m_interval = 50;
    // The window the timer runs on: the type may outlive its grid.
    HWND m_timerWindow = nullptr;
};

// Steps every marquee cell of the timer's type that the grid shows.
void CALLBACK MarqueeTimerProc(HWND window, UINT message, UINT_PTR timerId, DWORD time);
