// The segmented progress bar: drawing in four directions, and setting the
// number by pressing and dragging on the bar.
#include "UGAdvProgressType.h"

#include <algorithm>

#include "UGCtrl.h"
#include "UGProgressType.h"
#include "UGTypeDrawing.h"

namespace
{
// The largest segment count SetSegmentCount accepts.
const int kMaxSegments = 100;

// The bar's axis: positions run from start to end (end may lie before start).
struct Axis
{
    bool vertical;
    int start;
    int end;
};

// Left to right is the default and also covers any other value. Right to left starts at r.right,
// so its length is negative.
Axis AxisOf(const RECT& r, int direction)
{
    switch (direction)
    {
    case UGCT_PROGRESS_TOP_TO_BOTTOM:
        return {true, static_cast<int>(r.top), static_cast<int>(r.bottom)};
    case UGCT_PROGRESS_RIGHT_TO_LEFT:
        return {false, static_cast<int>(r.right), static_cast<int>(r.left)};
    case UGCT_PROGRESS_BOTTOM_TO_TOP:
        return {true, static_cast<int>(r.bottom), static_cast<int>(r.top)};
    default:
        return {false, static_cast<int>(r.left), static_cast<int>(r.right)};
    }
}

// The part of the bar between two positions along its axis.
RECT Span(const RECT& bar, const Axis& axis, int from, int to)
{
    RECT r = bar;
    // The two ends are ordered, so a reversed axis still gives a rectangle with low edges first.
    const int low = std::min(from, to), high = std::max(from, to);
    if (axis.vertical)
        r.top = low, r.bottom = high;
    else
        r.left = low, r.right = high;
    return r;
}
} // namespace

CUGAdvProgressType::CUGAdvProgressType()
{
    m_editable = 0;
    SetScheme(1);
}

CUGAdvProgressType::CUGAdvProgressType(int adjustable, int tickStep, int scheme)
{
    m_editable = 0;
    m_adjustable = adjustable ? 1 : 0;
    SetTickStep(tickStep);
    SetScheme(scheme);
}

void CUGAdvProgressType::SetScheme(int scheme)
{
    m_limits.clear();
    m_colours.clear();
    // Scheme 1 has three segments ending at 50, 90 and 100; scheme 0 has a single one. Any other
    // scheme except 255 leaves both lists empty, so the bar draws wholly unfilled.
    if (scheme == 1)
    {
        m_limits = {50, 90, 100};
        m_colours = {RGB(0, 128, 0), RGB(200, 200, 0), RGB(255, 0, 0)};
    }
    else if (scheme == 0)
    {
        m_limits = {100};
        m_colours = {RGB(0, 128, 0)};
    }
    else if (scheme == 255)
    {
        // Scheme 255 gives 100 one-percent segments whose colour channels step with each segment.
        for (int j = 0; j < 100; ++j)
        {
            m_limits.push_back(j + 1);
            m_colours.push_back(RGB(156 + j, 2 + 2 * j, 119 - j));
        }
    }
}

int CUGAdvProgressType::SetSegmentCount(int count)
{
    // No segments would leave nothing to divide the bar by.
    if (count <= 0 || count > kMaxSegments)
        return 1;
    std::vector<int> limits;
    std::vector<COLORREF> colours;
    for (int i = 1; i <= count; ++i)
    {
        // Limits are multiples of 100 / count in integer division. Count 3 gives 33, 66 and 99, so
        // the bar's last percent is drawn as unfilled.
        limits.push_back(i * (100 / count));
        colours.push_back(RGB(255 - ((200 / count * i) % 256), 0, 0));
    }
    m_limits.swap(limits);
    m_colours.swap(colours);
    return 0;
}

int CUGAdvProgressType::SetSegmentLimit(int index, int limit)
{
    if (limit < 0 || limit > 100 || index < 0 || index >= GetSegmentCount())
        return 1;
    // Each limit must rise above the one before it; the one after is not checked. The setters
    // answer 0 when they accept and 1 when they refuse.
    if (index > 0 && limit <= m_limits[static_cast<size_t>(index) - 1])
        return 1;
    m_limits[static_cast<size_t>(index)] = limit;
    return 0;
}

int CUGAdvProgressType::SetSegmentColour(int index, COLORREF colour)
{
    if (index < 0 || index >= GetSegmentCount())
        return 1;
    m_colours[static_cast<size_t>(index)] = colour;
    return 0;
}

int CUGAdvProgressType::SetTickStep(int step)
{
    if (step < 0 || step > 100)
        return 1;
    m_tickStep = step;
    return 0;
}

int CUGAdvProgressType::SetDirection(int direction)
{
    // Only directions 1 to 4 are accepted.
    if (direction < 1 || direction > 4)
        return 1;
    m_direction = direction;
    return 0;
}

int CUGAdvProgressType::SetInset(int inset)
{
    m_inset = inset;
    return 0;
}

int CUGAdvProgressType::SetAdjustable(int flag)
{
    m_adjustable = flag ? 1 : 0;
    return 0;
}

const char* CUGAdvProgressType::GetTypeName()
{
    return OptionalTypeName(UGOPT_ADVPROGRESS);
}

const GUID* CUGAdvProgressType::GetTypeGuid()
{
    return OptionalTypeGuid(UGOPT_ADVPROGRESS);
}

// ----------------------------------------------------------------- input --

double CUGAdvProgressType::PercentAt(const RECT& rect, POINT point) const
{
    const Axis axis = AxisOf(rect, m_direction);
    // On a reversed axis the length is negative, so the fraction still rises from the start. For
    // left 0, right 200 and x 50 the answer is 25; a zero length gives 0.
    const int length = axis.end - axis.start;
    if (length == 0)
        return 0.0;
    const int position = axis.vertical ? point.y : point.x;
    return static_cast<double>(position - axis.start) / length * 100.0;
}

void CUGAdvProgressType::StorePercent(int column, int row, double percent)
{
    // Without a grid, nothing is stored; otherwise the stored cell gets the number, is written
    // back and repainted.
    if (!m_grid)
        return;
    CUGCell cell;
    m_grid->ReadStoredCell(column, row, &cell);
    cell.SetNumberValue(percent);
    m_grid->WriteCell(column, row, &cell);
    m_grid->RepaintCell(column, row);
}

int CUGAdvProgressType::OnClick(int column, int row, int down, RECT* rect, POINT* point)
{
    if (!m_adjustable || !rect || !point)
        return 0;
    // Releasing the button ends any drag.
    if (!down)
    {
        m_dragging = 0;
        return 0;
    }
    double percent = PercentAt(*rect, *point);
    // Presses within 2 of either end snap to it, so 98.5 gives 100 and 1 gives 0. Drags do not
    // snap.
    if (percent > 98)
        percent = 100;
    else if (percent < 2)
        percent = 0;
    StorePercent(column, row, percent);
    m_dragging = 1;
    m_dragColumn = column;
    m_dragRow = row;
    // The cell's rect is kept so later moves measure against the bar they started on.
    m_dragRect = *rect;
    return 1;
}

int CUGAdvProgressType::OnDoubleClick(int column, int row, RECT* rect, POINT* point)
{
    // A double click acts as a press.
    return OnClick(column, row, 1, rect, point);
}

int CUGAdvProgressType::OnPointerMove(int column, int row, POINT* point, UINT keyFlags)
{
    // Only a move with the left button held, after a press that started a drag, changes the value.
    if (!(keyFlags & MK_LBUTTON) || !m_adjustable || !m_dragging || !point)
        return 0;
    POINT p = *point;
    // The point is clamped into the kept rect and the percent into 0 to 100, so dragging past the
    // bar sets 0 or 100.
    p.x = std::max<LONG>(m_dragRect.left, std::min<LONG>(p.x, m_dragRect.right));
    p.y = std::max<LONG>(m_dragRect.top, std::min<LONG>(p.y, m_dragRect.bottom));
    StorePercent(m_dragColumn, m_dragRow, std::max(0.0, std::min(100.0, PercentAt(m_dragRect, p))));
    return 1;
}

// --------------------------------------------------------------- drawing --

void CUGAdvProgressType::OnDrawCell(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current)
{
    if (!dc || !rect || !cell)
        return;
    // Unless the style is fixed, each cell's own setting decides it.
    if (!m_fixedVisualStyle)
        m_useVisualStyle = cell->GetUseVisualStyle();
    DrawCellBorder(dc, rect, rect, cell);
    const RECT r = *rect;
    const int inset = std::max(0, m_inset);
    const int percent = CUGProgressType::PercentOf(cell);
    // With the aux-text style flag, the cell's aux text is shown; otherwise the percent text is.
    const CString text = (ugdraw::Style(cell) & UGCT_ADVPROGRESSUSEAUXTEXT) ? ugdraw::AuxText(cell)
                                                                            : CUGProgressType::PercentText(percent);
    const CSize extent = dc->GetTextExtent(text);
    const POINT at = CUGProgressType::PlaceText(r, extent, ugdraw::Alignment(cell));

    const Axis axis = AxisOf(r, m_direction);
    RECT bar = r;
    // The inset narrows the bar across its axis; min and max keep an inset larger than half the
    // cell from inverting the bar.
    if (axis.vertical)
        bar.left = std::min<LONG>(r.left + inset, r.right), bar.right = std::max<LONG>(r.right - inset, bar.left);
    else
        bar.top = std::min<LONG>(r.top + inset, r.bottom), bar.bottom = std::max<LONG>(r.bottom - inset, bar.top);
    const int length = axis.end - axis.start;

    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldColour = dc->GetTextColor();
    int reached = axis.start;
    for (size_t i = 0; i < m_limits.size(); ++i)
    {
        // Each segment ends at its limit capped at the percent. With a span of 0 to 200, percent
        // 70 and limits 50, 90, 100, the ends are 100, 140 and 140, so the third segment is
        // skipped.
        const int end = axis.start + length * std::min(m_limits[i], percent) / 100;
        RECT part = Span(bar, axis, reached, end);
        if (end != reached)
        {
            DrawCellBackground(dc, &part, m_colours[i], row, column, cell, current, selected);
            dc->SetTextColor(cell->GetSelectedForeColor());
            // The text is clipped to each filled part and drawn in the selected colour, so where
            // it crosses the fill's edge it changes colour.
            dc->ExtTextOut(at.x, at.y, ETO_CLIPPED, &part, text, nullptr);
        }
        reached = end;
    }
    // Whatever the segments left of the bar shows unfilled, also when the
    // last limit stops short of a full bar.
    if (reached != axis.end)
    {
        const RECT rest = Span(bar, axis, reached, axis.end);
        ugdraw::FillSolid(dc, rest, cell->GetFillColor());
        dc->SetTextColor(cell->GetForeColor());
        dc->ExtTextOut(at.x, at.y, ETO_CLIPPED, &rest, text, nullptr);
    }
    // The strips between the cell edge and the inset bar take the fill colour.
    if (inset > 0)
    {
        RECT first = r, second = r;
        if (axis.vertical)
            first.right = bar.left, second.left = bar.right;
        else
            first.bottom = bar.top, second.top = bar.bottom;
        ugdraw::FillSolid(dc, first, cell->GetFillColor());
        ugdraw::FillSolid(dc, second, cell->GetFillColor());
    }

    // Ticks are drawn only on horizontal bars, every tickStep percent from 0 up to below 100. With
    // a step of 5, every 25 percent gets a tick a third of the bar high and two pixels wide; the
    // rest are a quarter high.
    if (!axis.vertical && m_tickStep > 0)
    {
        const int barHeight = ugdraw::Height(bar);
        for (int u = 0; u < 100; u += m_tickStep)
        {
            const int x = axis.start + length * u / 100;
            const bool major = m_tickStep == 5 && u % 25 == 0;
            const int tall = major ? barHeight / 3 : barHeight / 4;
            for (int k = 0; k < (major ? 2 : 1); ++k)
            {
                dc->MoveTo(x + k, bar.bottom - 1);
                dc->LineTo(x + k, bar.bottom - 1 - tall);
            }
        }
    }
    // The text colour and background mode are put back as found.
    dc->SetTextColor(oldColour);
    dc->SetBkMode(oldMode);
}

void CUGAdvProgressType::MeasureBestSize(CDC* dc, SIZE* size, CUGCell* cell)
{
    if (!cell)
        return;
    CString text;
    if (ugdraw::Style(cell) & UGCT_ADVPROGRESSUSEAUXTEXT)
        text = ugdraw::AuxText(cell);
    else if (cell->TestProperty(CELLPROP_TEXT))
        text = CUGProgressType::PercentText(CUGProgressType::PercentOf(cell));
    // The cell's own string is replaced by the text, so the base measurement sizes what the bar
    // shows; without aux text or a text property it is empty.
    cell->SetString(text);
    CUGCellType::MeasureBestSize(dc, size, cell);
}
