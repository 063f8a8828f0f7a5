// The marquee: drawing at the cell's offset, and the timer that moves it.
#include "UGMarqueeType.h"

#include "UGCtrl.h"
#include "UGPaintRangeList.h"
#include "UGTypeDrawing.h"

// A cell's scroll offset is kept in its user value. OnDrawCell draws the text starting at the
// cell's right edge minus that offset, so each increase moves the text one pixel left. The offset
// wraps to 0 once the text has fully left the cell. The timer starts lazily on the first screen
// draw, using the type index as its id on the grid's window. MarqueeTimerProc matches cells by
// that id, bumps their offsets, writes them back and repaints them. Any running timer is stopped
// before a restart and in the destructor.
CUGMarqueeType::CUGMarqueeType()
{
    m_mayOverflow = 0;
}

CUGMarqueeType::~CUGMarqueeType()
{
    StopTimer();
}

const char* CUGMarqueeType::GetTypeName()
{
    return OptionalTypeName(UGOPT_MARQUEE);
}

const GUID* CUGMarqueeType::GetTypeGuid()
{
    return OptionalTypeGuid(UGOPT_MARQUEE);
}

void CUGMarqueeType::StopTimer()
{
    // The timer is killed only while its window still exists, since the grid may already be gone.
    if (m_timer && m_timerWindow && ::IsWindow(m_timerWindow))
        ::KillTimer(m_timerWindow, static_cast<UINT_PTR>(m_timer));
    m_timer = 0;
    m_timerWindow = nullptr;
}

void CUGMarqueeType::StartTimer()
{
    StopTimer();
    // The type index becomes the timer id, and MarqueeTimerProc uses that id to find this type's
    // cells; without a positive index and a window, nothing starts.
    if (!m_grid || !m_grid->GetSafeHwnd() || m_typeIndex <= 0)
        return;
    const UINT_PTR id = ::SetTimer(m_grid->GetSafeHwnd(), static_cast<UINT_PTR>(m_typeIndex),
                                   static_cast<UINT>(m_interval), MarqueeTimerProc);
    if (id)
    {
        // The timer counts as running only when SetTimer succeeded.
        m_timer = m_typeIndex;
        m_timerWindow = m_grid->GetSafeHwnd();
    }
}

int CUGMarqueeType::SetInterval(int milliseconds)
{
    if (milliseconds <= 0)
        return 1;
    m_interval = milliseconds;
    // A stopped timer is not started here; the next screen draw starts it.
    if (m_timer)
        StartTimer();
    return 0;
}

void CUGMarqueeType::OnDrawCell(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current)
{
    if (!dc || !rect || !cell)
        return;
    if (!m_fixedVisualStyle)
        m_useVisualStyle = cell->GetUseVisualStyle();
    // Printing never starts the timer.
    if (!m_timer && !dc->IsPrinting())
        StartTimer();
    DrawCellBorder(dc, rect, rect, cell);
    const int w = ugdraw::Width(*rect);
    CFont* oldFont = nullptr;
    if (cell->TestProperty(CELLPROP_FONT) && cell->GetFontObject())
        oldFont = dc->SelectObject(cell->GetFontObject());
    const CString text = ugdraw::DisplayText(cell);
    const CSize extent = dc->GetTextExtent(text);

    // Once the text has left at the left edge it enters again at the right.
    int offset = cell->GetUserValue();
    // Text 80 wide in a cell 100 wide draws for offsets 0 to 179; at 180 it would sit at left -
    // 80, fully out of view. The offset is then reset and written back so the stored value
    // matches. A negative offset is reset too.
    if (offset >= extent.cx + w || offset < 0)
    {
        offset = 0;
        cell->SetUserValue(0);
        if (m_grid)
            m_grid->WriteCell(column, row, cell);
    }

    dc->SetTextColor(ugdraw::TextColour(m_grid, cell, selected, current));
    ugdraw::FillSolid(dc, *rect, ugdraw::BackColour(m_grid, cell, selected, current));
    const int alignment = ugdraw::Alignment(cell);
    int y = rect->top + 1;
    if (alignment & ugdraw::ALIGN_VCENTER)
        y = rect->top + (ugdraw::Height(*rect) - extent.cy) / 2;
    else if (alignment & ugdraw::ALIGN_BOTTOM)
        y = rect->bottom - extent.cy - 1;
    dc->SetBkMode(TRANSPARENT);
    // At offset 0 the text starts just past the right edge, clipped out, and slides in as the
    // offset grows.
    dc->ExtTextOut(rect->left + w - offset, y, ETO_CLIPPED, rect, text, nullptr);
    dc->SetBkMode(OPAQUE);
    if (oldFont)
        dc->SelectObject(oldFont);
}

void CALLBACK MarqueeTimerProc(HWND window, UINT, UINT_PTR timerId, DWORD)
{
    // Only windows MFC keeps a permanent object for, and that are grids, are stepped.
    CUGCtrl* grid = dynamic_cast<CUGCtrl*>(CWnd::FromHandlePermanent(window));
    if (!grid || !grid->m_CUGGrid)
        return;
    const int type = static_cast<int>(timerId);
    CUGCell cell;
    for (int row = grid->GetFirstVisibleRow(); row <= grid->GetLastVisibleRow() && row < grid->GetRowCount(); ++row)
        for (int column = grid->GetFirstVisibleColumn();
             column <= grid->GetLastVisibleColumn() && column < grid->GetColumnCount(); ++column)
        {
            grid->ReadStoredCell(column, row, &cell);
            // Only cells that have their own cell type set to this timer's type are moved.
            if (!cell.TestProperty(CELLPROP_CELLTYPE) || cell.GetCellTypeIndex() != type)
                continue;
            // The offset is not bounded here; OnDrawCell wraps it.
            cell.SetUserValue(cell.GetUserValue() + 1);
            grid->WriteCell(column, row, &cell);
            RECT rect;
            grid->GetCellRectangle(column, row, &rect);
            grid->m_CUGGrid->GetRepaintRangeList()->AddCell(column, row);
            if (column != grid->GetCurrentColumn() || row != grid->GetCurrentRow())
                grid->ForceFullRepaint();
            grid->m_CUGGrid->PaintRectNow(&rect);
        }
}
