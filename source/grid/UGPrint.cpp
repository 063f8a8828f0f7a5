/*
 * Splits a range of a grid's cells into printer pages and prints them one page at a time.
 * PreparePages works out whether the caller has already mapped the printer context. LayoutPages
 * then turns the device's size into a page size in grid pixels and scale factors, and cuts the
 * columns and the rows into runs that fit; each pair of a row run and a column run is stored as
 * one numbered page. PrintPage later reads a page back, sizes each cell by those scales and hands
 * it to PrintCell, which clips it and lets the cell's type draw it. The layout must run before
 * pages print, since PrintPage uses the scales, edges and divisor it leaves behind.
 */
#include "UGPrint.h"

#include <algorithm>

#include "UGCellType.h"
#include "UGCtrl.h"

CUGPrintJob::CUGPrintJob(CUGCtrl* grid) : m_grid(grid)
{
}

CUGPrintJob::~CUGPrintJob() = default;

// ----------------------------------------------------------------- pages --

int CUGPrintJob::SetPage(int page, int firstColumn, int lastColumn, int firstRow, int lastRow)
{
    // Page numbers are unique: setting a number already stored overwrites that page's ranges in
    // place, and a new number is appended. Both ways answer 0.
    for (Page& p : m_pages)
        if (p.number == page)
        {
            p = {page, firstColumn, lastColumn, firstRow, lastRow};
            return 0;
        }
    m_pages.push_back({page, firstColumn, lastColumn, firstRow, lastRow});
    return 0;
}

// Answers 0 and fills each non-null pointer when the page is stored, or 1 with the outputs
// untouched when it is not.
int CUGPrintJob::GetPage(int page, int* firstColumn, int* lastColumn, int* firstRow, int* lastRow) const
{
    for (const Page& p : m_pages)
        if (p.number == page)
        {
            if (firstColumn)
                *firstColumn = p.firstColumn;
            if (lastColumn)
                *lastColumn = p.lastColumn;
            if (firstRow)
                *firstRow = p.firstRow;
            if (lastRow)
                *lastRow = p.lastRow;
            return 0;
        }
    return 1;
}

void CUGPrintJob::ClearPages()
{
    m_pages.clear();
    // The column and row page counts are reset with the list so GetColumnPages and GetRowPages
    // stay in step with the pages stored.
    m_columnPages = 0;
    m_rowPages = 0;
}

// --------------------------------------------------------------- options --

int CUGPrintJob::SetScale(int percent)
{
    // A percent outside 1 to 5000 answers 1 and keeps the old scale.
    if (percent < 1 || percent > 5000)
        return 1;
    m_printScale = percent;
    return 0;
}

int CUGPrintJob::SetOption(int option, long value)
{
    const int v = static_cast<int>(value);
    // Options 1 and 2 switch top heading rows and side heading columns on the page, 3 to 6 are the
    // margins that LayoutPages takes off the paper size in millimetres, and 10 is the frame; any
    // other option is ignored yet still answers 0.
    switch (option)
    {
    case 1:
        m_topHeadings = v;
        break;
    case 2:
        m_sideHeadings = v;
        break;
    case 3:
        m_leftMargin = v;
        break;
    case 4:
        m_topMargin = v;
        break;
    case 5:
        m_rightMargin = v;
        break;
    case 6:
        m_bottomMargin = v;
        break;
    case 10:
        m_frame = v != 0;
        break;
    default:
        break;
    }
    return 0;
}

int CUGPrintJob::GetOption(int option, long* value) const
{
    // Unlike SetOption, an unknown option answers 1 and writes 0 to value.
    long v = 0;
    int answer = 0;
    switch (option)
    {
    case 1:
        v = m_topHeadings;
        break;
    case 2:
        v = m_sideHeadings;
        break;
    case 3:
        v = m_leftMargin;
        break;
    case 4:
        v = m_topMargin;
        break;
    case 5:
        v = m_rightMargin;
        break;
    case 6:
        v = m_bottomMargin;
        break;
    case 10:
        v = m_frame;
        break;
    default:
        answer = 1;
        break;
    }
    if (value)
        *value = v;
    return answer;
}

// ---------------------------------------------------------------- layout --

int CUGPrintJob::ColumnWidth(int column) const
{
    CUGGridInfo* gi = m_grid->m_GI;
    // Negative columns are side heading columns: -1 reads the first stored side heading width, -2
    // the second, and any past the stored widths reads as 0 wide.
    if (column < 0)
    {
        const size_t i = static_cast<size_t>(-column - 1);
        return i < gi->m_sideHdgWidths.size() ? gi->m_sideHdgWidths[i] : 0;
    }
    return m_grid->ColumnWidth(column);
}

int CUGPrintJob::RowHeight(int row) const
{
    CUGGridInfo* gi = m_grid->m_GI;
    // Negative rows are top heading rows, numbered the same way as heading columns in ColumnWidth.
    if (row < 0)
    {
        const size_t i = static_cast<size_t>(-row - 1);
        return i < gi->m_topHdgHeights.size() ? gi->m_topHdgHeights[i] : 0;
    }
    return m_grid->RowHeight(row);
}

CUGPrintJob::DeviceCaps CUGPrintJob::ReadDeviceCaps(CDC* dc)
{
    DeviceCaps caps;
    caps.horzRes = dc->GetDeviceCaps(HORZRES);
    caps.vertRes = dc->GetDeviceCaps(VERTRES);
    caps.horzSize = dc->GetDeviceCaps(HORZSIZE);
    caps.vertSize = dc->GetDeviceCaps(VERTSIZE);
    return caps;
}

int CUGPrintJob::PreparePages(CDC* dc, void*, int firstColumn, int firstRow, int lastColumn, int lastRow)
{
    // Without a usable context or grid the old pages are dropped and none are made.
    if (!dc || !dc->m_hDC || !m_grid)
    {
        ClearPages();
        return 0;
    }
    ::SetMapMode(dc->m_hDC, MM_ANISOTROPIC);
    // Setting the window extent to 1,1 returns the extent set before; anything but 1 wide means
    // the caller mapped the context itself, so that extent is put back and PrintPage will not
    // apply its own divisor mapping.
    SIZE previous = {1, 1};
    ::SetWindowExtEx(dc->m_hDC, 1, 1, &previous);
    m_callerMapped = previous.cx != 1;
    if (m_callerMapped)
        ::SetWindowExtEx(dc->m_hDC, previous.cx, previous.cy, nullptr);
    return LayoutPages(ReadDeviceCaps(dc), firstColumn, firstRow, lastColumn, lastRow);
}

int CUGPrintJob::LayoutPages(const DeviceCaps& caps, int firstColumn, int firstRow, int lastColumn, int lastRow)
{
    // Every layout starts from no pages, so any early return below leaves the job with zero pages
    // and zero counts.
    ClearPages();
    if (!m_grid)
        return 0;
    const int pw = caps.horzSize - m_leftMargin - m_rightMargin;
    const int ph = caps.vertSize - m_topMargin - m_bottomMargin;
    // A device that reports no size, or margins that leave no paper, gives no pages.
    if (caps.horzRes <= 0 || caps.vertRes <= 0 || caps.horzSize <= 0 || caps.vertSize <= 0 || pw <= 0 || ph <= 0)
        return 0;
    // The paper left after the margins, in millimetres, becomes the page size in grid pixels
    // through fixed factors; this is the room the runs below must fit into.
    m_pageWidthPixels = static_cast<int>(pw * 3.79);
    m_pageHeightPixels = static_cast<int>(ph * 3.78);
    if (m_pageWidthPixels <= 0 || m_pageHeightPixels <= 0)
        return 0;
    // Device units per millimetre times the printable millimetres, over the page in grid pixels,
    // gives device units per grid pixel. For example 6600 units over 279 mm with 25 mm margins
    // gives ph 229, a page of 865 pixels and a vScale near 6.26.
    const double perMmX = static_cast<double>(caps.horzRes) / caps.horzSize;
    const double perMmY = static_cast<double>(caps.vertRes) / caps.vertSize;
    double vScale = perMmY * ph / m_pageHeightPixels;
    double hScale = perMmX * pw / m_pageWidthPixels;
    m_leftEdge = static_cast<int>(perMmX * m_leftMargin);
    m_topEdge = static_cast<int>(perMmY * m_topMargin);
    m_divisor = 1;
    // When the context is not caller-mapped, PrintPage maps each logical unit to m_divisor device
    // units, so edges and scales are divided here to match: a device 5100 units wide gives a
    // divisor of 11, and a vScale of 6.6 becomes 0.6.
    if (!m_callerMapped)
    {
        // Small devices keep a divisor of 1 rather than dividing by zero.
        m_divisor = std::max(1, caps.horzRes / 450);
        m_leftEdge /= m_divisor;
        m_topEdge /= m_divisor;
        vScale /= m_divisor;
        hScale /= m_divisor;
    }
    m_vScale = static_cast<float>(vScale);
    m_hScale = static_cast<float>(hScale);

    CUGGridInfo* gi = m_grid->m_GI;
    // The range is clipped to the grid's existing cells; if nothing is left, there are zero pages.
    firstColumn = std::max(firstColumn, 0);
    firstRow = std::max(firstRow, 0);
    lastColumn = std::min(lastColumn, gi->m_numberCols - 1);
    lastRow = std::min(lastRow, gi->m_numberRows - 1);
    if (firstColumn > lastColumn || firstRow > lastRow)
        return 0;

    // Splits [first, last] into runs that fit the page; a run never starts
    // empty, and an item larger than the page gets a run of its own.
    auto split = [](int first, int last, int base, int page, auto size) {
        std::vector<std::pair<int, int>> runs;
        int used = base;
        int start = first;
        // With base 20, a page of 100 and sizes 30, 30, 30, 50, 120, the third item overflows and
        // closes run 0–1. The fifth closes run 2–3 and, at 140 even alone, gets run 4–4 to itself.
        for (int i = first; i <= last; ++i)
        {
            const int s = size(i);
            used += s;
            if (used <= page)
                continue;
            if (i > start)
            {
                runs.push_back({start, i - 1});
                start = i;
                // The item that overflowed opens the next run, counted on top of the heading base.
                used = base + s;
            }
            // Checked again after a run closed: if the item is still too big alone, it is given
            // its own run and the next run starts empty.
            if (used > page)
            {
                runs.push_back({i, i});
                start = i + 1;
                used = base;
            }
        }
        if (start <= last)
            runs.push_back({start, last});
        return runs;
    };
    // Each run's budget starts at the total heading width or height, only when those headings
    // print, since they repeat on every page.
    const auto columnRuns = split(firstColumn, lastColumn, m_sideHeadings ? gi->m_sideHdgWidth : 0, m_pageWidthPixels,
                                  [this](int c) { return ColumnWidth(c); });
    const auto rowRuns = split(firstRow, lastRow, m_topHeadings ? gi->m_topHdgHeight : 0, m_pageHeightPixels,
                               [this](int r) { return RowHeight(r); });
    m_columnPages = static_cast<int>(columnRuns.size());
    m_rowPages = static_cast<int>(rowRuns.size());
    // Pages number across first and then down: with 3 column runs and 2 row runs, page 5 is the
    // second row run's second column run.
    for (int rp = 0; rp < m_rowPages; ++rp)
        for (int cp = 0; cp < m_columnPages; ++cp)
            SetPage(rp * m_columnPages + cp + 1, columnRuns[static_cast<size_t>(cp)].first,
                    columnRuns[static_cast<size_t>(cp)].second, rowRuns[static_cast<size_t>(rp)].first,
                    rowRuns[static_cast<size_t>(rp)].second);
    return m_columnPages * m_rowPages;
}

// -------------------------------------------------------------- printing --

void CUGPrintJob::PrintPage(CDC* dc, int page)
{
    if (!dc || !dc->m_hDC || !m_grid)
        return;
    // With the context not caller-mapped, each logical unit is drawn as m_divisor device units in
    // both directions, matching the division done in LayoutPages.
    if (!m_callerMapped)
    {
        ::SetMapMode(dc->m_hDC, MM_ANISOTROPIC);
        ::SetWindowExtEx(dc->m_hDC, 1, 1, nullptr);
        ::SetViewportExtEx(dc->m_hDC, m_divisor, m_divisor, nullptr);
    }
    int firstColumn = 0, lastColumn = 0, firstRow = 0, lastRow = 0;
    // An unknown page prints nothing.
    if (GetPage(page, &firstColumn, &lastColumn, &firstRow, &lastRow))
        return;
    CUGGridInfo* gi = m_grid->m_GI;
    std::vector<int> columns, rows;
    // Heading columns come first, numbered from -m_numberSideHdgCols up to -1, then the page's own
    // columns; rows are built the same way.
    if (m_sideHeadings)
        for (int c = -gi->m_numberSideHdgCols; c < 0; ++c)
            columns.push_back(c);
    for (int c = firstColumn; c <= lastColumn; ++c)
        columns.push_back(c);
    if (m_topHeadings)
        for (int r = -gi->m_numberTopHdgRows; r < 0; ++r)
            rows.push_back(r);
    for (int r = firstRow; r <= lastRow; ++r)
        rows.push_back(r);

    // While this flag is set, GetPagePrintScale and IsColumnOnPage answer for this page, so cell
    // types can ask during PrintCell.
    m_printingPage = true;
    m_pageFirstColumn = firstColumn;
    m_pageLastColumn = lastColumn;
    std::vector<int> widths, heights;
    // Widths and heights are scaled once per page into printed units; truncation can make a narrow
    // cell 0 wide, and the loop then skips it.
    for (int c : columns)
        widths.push_back(static_cast<int>(ColumnWidth(c) * m_hScale));
    for (int r : rows)
        heights.push_back(static_cast<int>(RowHeight(r) * m_vScale));

    int y = m_topEdge;
    int right = m_leftEdge;
    for (size_t ri = 0; ri < rows.size(); ++ri)
    {
        const int row = rows[ri];
        int x = m_leftEdge;
        for (size_t ci = 0; ci < columns.size(); ++ci)
        {
            const int column = columns[ci];
            RECT rect = {x, y, x + widths[ci], y + heights[ri]};
            x = rect.right;
            if (rect.right <= rect.left || rect.bottom <= rect.top)
                continue;
            int printColumn = column, printRow = row;
            if (column >= 0 && row >= 0)
            {
                int jc = column, jr = row, jlc = column, jlr = row;
                // When GetJoinRange answers 0, jc and jr are read as the block's first cell and
                // jlc and jlr as its last. Example: a block over columns 3 to 6 on a page starting
                // at column 5 prints once, at column 5, widened over column 6, with the contents
                // of column 3.
                if (m_grid->GetJoinRange(&jc, &jr, &jlc, &jlr) == 0)
                {
                    // Only the block's first cell on this page prints it,
                    // over the block's columns and rows that lie here.
                    if (column != std::max(jc, firstColumn) || row != std::max(jr, firstRow))
                        continue;
                    for (size_t k = ci + 1; k < columns.size() && columns[k] <= jlc; ++k)
                        rect.right += widths[k];
                    for (size_t k = ri + 1; k < rows.size() && rows[k] <= jlr; ++k)
                        rect.bottom += heights[k];
                    printColumn = jc;
                    printRow = jr;
                }
            }
            PrintCell(dc, &rect, printColumn, printRow);
        }
        // The widest row end becomes the frame's right edge.
        right = std::max(right, x);
        y += heights[ri];
    }
    m_printingPage = false;
    // The frame draws only the block's left and top edges, ending one unit short of the last row's
    // bottom and the last column's right.
    if (m_frame)
    {
        dc->MoveTo(m_leftEdge, m_topEdge);
        dc->LineTo(m_leftEdge, y - 1);
        dc->MoveTo(m_leftEdge, m_topEdge);
        dc->LineTo(right - 1, m_topEdge);
    }
}

void CUGPrintJob::PrintCell(CDC* dc, RECT* rect, int column, int row)
{
    if (!dc || !rect || !m_grid)
        return;
    CUGGridInfo* gi = m_grid->m_GI;
    RECT r = *rect;
    // A cell in both heading ranges is drawn over the whole heading corner, measured from the
    // edges by the total side heading width and top heading height, rather than in its own rect.
    if (column < 0 && row < 0)
        r = {m_leftEdge, m_topEdge, m_leftEdge + static_cast<int>(gi->m_sideHdgWidth * m_hScale),
             m_topEdge + static_cast<int>(gi->m_topHdgHeight * m_vScale) - 1};
    CRgn clip;
    // Clip regions are in device units, so the logical rect is multiplied by the divisor; a
    // caller-mapped context gets no clip.
    if (!m_callerMapped)
    {
        clip.CreateRectRgn(r.left * m_divisor, r.top * m_divisor, r.right * m_divisor, r.bottom * m_divisor);
        dc->SelectClipRgn(&clip);
    }
    m_grid->ReadCell(column, row, &m_cell);
    // The cell's own type index is used only when the cell sets that property, and an index with
    // no type falls back to type 0.
    CUGCellType* type = m_grid->GetCellTypeAt(m_cell.TestProperty(CELLPROP_CELLTYPE) ? m_cell.GetCellTypeIndex() : 0);
    if (!type)
        type = m_grid->GetCellTypeAt(0);
    // The printing flag is forced on and the context state saved only around the type's call; both
    // are then restored and any clip removed.
    const BOOL wasPrinting = dc->m_bPrinting;
    dc->m_bPrinting = TRUE;
    const int saved = dc->SaveDC();
    if (type)
        type->ComputePrintScale(dc, &r, column, row, &m_cell);
    dc->RestoreDC(saved);
    dc->m_bPrinting = wasPrinting;
    dc->SelectClipRgn(nullptr);
}

// ------------------------------------------------- the grid's forwarders --

CUGPrintJob* CUGCtrl::GetPrintJob()
{
    // The job is made on first use and bound to this grid; every print method below goes through
    // it.
    if (!m_CUGPrint)
        m_CUGPrint = std::make_shared<CUGPrintJob>(this);
    return m_CUGPrint.get();
}

int CUGCtrl::PrintPrepare(CDC* dc, void* dialog, int firstColumn, int firstRow, int lastColumn, int lastRow)
{
    return GetPrintJob()->PreparePages(dc, dialog, firstColumn, firstRow, lastColumn, lastRow);
}

// The page is printed and 0 answered whether or not that page exists.
int CUGCtrl::PrintPage(CDC* dc, int page)
{
    GetPrintJob()->PrintPage(dc, page);
    return 0;
}

int CUGCtrl::SetPrintOption(int option, long value)
{
    return GetPrintJob()->SetOption(option, value);
}

int CUGCtrl::GetPrintOption(int option, long* value)
{
    return GetPrintJob()->GetOption(option, value);
}

// Margins share SetOption's numbering, so this and SetPrintOption do the same thing.
int CUGCtrl::SetPrintMarginOption(int option, long value)
{
    return GetPrintJob()->SetOption(option, value);
}

int CUGCtrl::SetPrintScale(int percent)
{
    return GetPrintJob()->SetScale(percent);
}
