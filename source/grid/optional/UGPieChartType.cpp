// The pie chart and its colour swatch.
#include "UGPieChartType.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "UGCtrl.h"
#include "UGTypeDrawing.h"
#include "UGXPThemes.h"

namespace
{
// SetSliceOffset rejects anything larger than this.
const unsigned int kMaxSliceOffset = 64;
// Degrees to radians with the sign reversed: screen y grows downwards.
const double kRadiansPerDegree = -0.017453277777777776;

// The line-ended integers at the start of the text, at most four.
std::vector<long> RangeNumbers(const char* text)
{
    std::vector<long> numbers;
    if (!text)
        return numbers;
    const char* p = text;
    while (numbers.size() < 4)
    {
        const char* end = std::strchr(p, '\n');
        if (!end)
            break;
        // Each number must end with a newline; "1\n2\n3\n4\n" gives 1, 2, 3 and 4, while a last
        // number without a newline is not read, and a line that is not a number reads as 0.
        numbers.push_back(std::strtol(std::string(p, end).c_str(), nullptr, 10));
        p = end + 1;
    }
    return numbers;
}

long Clamp(long value, long low, long high)
{
    return std::max(low, std::min(value, high));
}
} // namespace

CUGPieChartType::CUGPieChartType() : m_swatchWidth(OptionalButtonWidth())
{
}

int CUGPieChartType::SetSliceOffset(unsigned int offset)
{
    // Returns 1 and leaves the offset as it was; returns 0 when the offset is accepted.
    if (offset > kMaxSliceOffset)
        return 1;
    m_sliceOffset = static_cast<int>(offset);
    return 0;
}

const char* CUGPieChartType::GetTypeName()
{
    return OptionalTypeName(UGOPT_PIECHART);
}

const GUID* CUGPieChartType::GetTypeGuid()
{
    return OptionalTypeGuid(UGOPT_PIECHART);
}

int CUGPieChartType::ShrinkEditRect(RECT* rect)
{
    if (!rect || !m_grid)
        return 1;
    CUGCell cell;
    m_grid->ReadCell(m_grid->GetCurrentColumn(), m_grid->GetCurrentRow(), &cell);
    // The edit rectangle gives up the swatch's width on the side where the current cell's style
    // puts the swatch.
    if (ugdraw::Style(&cell) & UGCT_PIESWATCHLEFT)
        rect->left += m_swatchWidth;
    else
        rect->right -= m_swatchWidth;
    if (m_grid->IsEditing())
        m_grid->RepaintCell(m_grid->GetEditColumn(), m_grid->GetEditRow());
    return 1;
}

void CUGPieChartType::MeasureBestSize(CDC* dc, SIZE* size, CUGCell* cell)
{
    CUGCellType::MeasureBestSize(dc, size, cell);
    // Only swatch cells reserve the swatch width; pie cells keep the base size.
    if (size && cell && (ugdraw::Style(cell) & UGCT_PIESWATCH))
        size->cx += m_swatchWidth;
}

RECT CUGPieChartType::PieRect(const RECT& cell, int offset) const
{
    RECT r = cell;
    ::InflateRect(&r, -(offset + 2), -(offset + 2));
    // A rectangle that would invert collapses to the cell's centre line instead.
    if (r.right < r.left)
        r.left = r.right = (cell.left + cell.right) / 2;
    if (r.bottom < r.top)
        r.top = r.bottom = (cell.top + cell.bottom) / 2;
    if (m_keepSquare)
    {
        const int w = ugdraw::Width(r), h = ugdraw::Height(r);
        // A square is centred in the longer side; 40 by 20 moves left in by 10 and keeps 20 by 20.
        if (w > h)
        {
            r.left += (w - h) / 2;
            r.right = r.left + h;
        }
        else if (h > w)
        {
            r.top += (h - w) / 2;
            r.bottom = r.top + w;
        }
    }
    return r;
}

std::vector<CUGPieChartType::Slice> CUGPieChartType::ComputeSlices(CUGCell* cell)
{
    std::vector<Slice> slices;
    if (!m_grid || !cell)
        return slices;
    const std::vector<long> n = RangeNumbers(cell->TestProperty(CELLPROP_TEXT) ? cell->GetDisplayText() : nullptr);
    // The four numbers are the first column, first row, last column and last row; a reversed range
    // gives no slices.
    if (n.size() < 4 || n[2] < n[0] || n[3] < n[1])
        return slices;
    // Only cells the grid has: a range typed far beyond them costs nothing.
    const long lastColumn = m_grid->GetColumnCount() - 1, lastRow = m_grid->GetRowCount() - 1;
    const long c0 = Clamp(n[0], 0, LONG_MAX), r0 = Clamp(n[1], 0, LONG_MAX);
    // The start is clamped at 0 and the end at the last column and row; with no columns or rows
    // the end is -1 and the loops do not run.
    const long c1 = std::min(n[2], lastColumn), r1 = std::min(n[3], lastRow);

    struct Value
    {
        double value;
        COLORREF colour;
    };
    std::vector<Value> values;
    double sum = 0;
    CUGCell source;
    for (long c = c0; c <= c1; ++c)
        for (long r = r0; r <= r1; ++r)
        {
            m_grid->ReadCell(static_cast<int>(c), static_cast<int>(r), &source);
            const double value = source.GetNumberValue();
            // Nothing, or less than nothing, has no share of the pie.
            if (!(value > 0) || !std::isfinite(value))
                continue;
            // Each slice is coloured with its source cell's selected fill colour.
            values.push_back({value, source.GetSelectedFillColor()});
            sum += value;
        }
    if (!(sum > 0) || !std::isfinite(sum))
        return slices;
    const double scale = 360.0 / sum;
    int angle = 0;
    for (size_t i = 0; i < values.size(); ++i)
    {
        // Spans are truncated to whole degrees, and a span of 0 draws nothing.
        const int span = static_cast<int>(values[i].value * scale);
        if (span == 0)
            continue;
        // A last value with a nonzero span ends at 360 and absorbs the truncation loss; seven
        // values of 1 give spans of 51, and the seventh runs from 306 to 360.
        const int end = i + 1 == values.size() ? 360 : angle + span;
        slices.push_back({angle, end, values[i].colour});
        angle = end;
    }
    return slices;
}

void CUGPieChartType::OnDrawCell(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current)
{
    if (!dc || !rect || !cell)
        return;
    if (!m_fixedVisualStyle)
        m_useVisualStyle = cell->GetUseVisualStyle();
    // DrawCellBorder shrinks rect in place, so the caller's rectangle is restored before each
    // return.
    const RECT saved = *rect;
    DrawCellBorder(dc, rect, rect, cell);
    const int style = ugdraw::Style(cell);
    if (style & UGCT_PIESWATCH)
    {
        DrawSwatch(dc, rect, column, row, cell, selected, current);
        *rect = saved;
        return;
    }
    // The small-offset style only takes effect while no offset is set, giving 2; a set offset
    // always wins.
    const int offset = m_sliceOffset == 0 && (style & UGCT_PIESMALLOFFSET) ? 2 : m_sliceOffset;

    const int state = UGXPThemes::StateFromFlags(selected != 0, current != 0);
    // The solid background colour is used when visual styles are off, unavailable, or the theme
    // draw fails.
    if (!(m_useVisualStyle && UGXPThemes::CanUseThemes() &&
          UGXPThemes::DrawElementBackground(ugdraw::WindowOf(dc), dc->m_hDC, cell->GetThemePart(), state, rect,
                                            nullptr)))
        ugdraw::FillSolid(dc, *rect, ugdraw::BackColour(m_grid, cell, selected, current));

    RECT pie = PieRect(*rect, offset);
    for (const Slice& slice : ComputeSlices(cell))
        DrawSlice(dc, &pie, slice.start, slice.end, offset, slice.colour);
    *rect = saved;
}

void CUGPieChartType::DrawSlice(CDC* dc, RECT* rect, int start, int end, int offset, COLORREF colour)
{
    if (!dc || !rect)
        return;
    CBrush brush(colour);
    CBrush* oldBrush = dc->SelectObject(&brush);
    const double from = start * kRadiansPerDegree;
    const double to = end * kRadiansPerDegree;
    // Halving the span uses integer division, so the middle is a whole number of degrees, such as
    // 45 for a 0 to 90 slice.
    const double middle = (start + (end - start) / 2) * kRadiansPerDegree;
    RECT r = *rect;
    // The slice moves offset+1 pixels out along its middle angle; the negative factor flips y, so
    // 45 degrees points up and to the right.
    if (offset > 0)
        ::OffsetRect(&r, static_cast<int>(std::cos(middle) * (offset + 1)),
                     static_cast<int>(std::sin(middle) * (offset + 1)));
    // The radial points only give directions from the centre; scaling by the full width and height
    // puts them outside the ellipse, which Pie accepts.
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    const int w = ugdraw::Width(r), h = ugdraw::Height(r);
    ::Pie(dc->m_hDC, r.left, r.top, r.right, r.bottom, cx + static_cast<int>(std::cos(from) * w),
          cy + static_cast<int>(std::sin(from) * h), cx + static_cast<int>(std::cos(to) * w),
          cy + static_cast<int>(std::sin(to) * h));
    dc->SelectObject(oldBrush);
}

void CUGPieChartType::DrawSwatch(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current)
{
    if (!dc || !rect || !cell)
        return;
    const double scale = ugdraw::PaperScale(dc, m_printScale);
    // The swatch is never wider than the cell; on paper its width grows with the printing scale.
    const int width = std::min(static_cast<int>(m_swatchWidth * scale), ugdraw::Width(*rect));
    const bool left = (ugdraw::Style(cell) & UGCT_PIESWATCHLEFT) != 0;
    RECT swatch = *rect, rest = *rect;
    if (left)
    {
        swatch.right = swatch.left + width;
        rest.left = swatch.right;
    }
    else
    {
        swatch.left = swatch.right - width;
        rest.right = swatch.left;
    }
    ugdraw::FillSolid(dc, swatch, cell->GetFillColor());
    const int across = static_cast<int>(2 * scale);
    // The inner box sits 2 scaled units in from the sides and is centred vertically; at scale 1, a
    // 30-pixel-high cell with a 17-pixel swatch gives a margin of 7 and a box 13 by 16.
    const int down = static_cast<int>(scale) + std::max(0, (ugdraw::Height(*rect) - width) / 2);
    RECT box = {swatch.left + across, swatch.top + down, swatch.right - across, swatch.bottom - down};
    ugdraw::FillSolid(dc, box, cell->GetSelectedFillColor());
    // The text gets what is left of the cell beside the swatch.
    DrawCellText(dc, &rest, 0, column, row, cell, selected, current);
}
