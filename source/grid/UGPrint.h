// CUGPrintJob: lays a range of a grid's cells out on printer pages, across
// first and then down, and prints one page at a time.
#pragma once

#include "afxwin.h"

#include "UGCell.h"

class CUGCtrl;
class CUGGridInfo;

class CUGPrintJob
{
public:
    explicit CUGPrintJob(CUGCtrl* grid = nullptr);
    virtual ~CUGPrintJob();

    // What the printer context reports: resolution in device units, size in mm.
    struct DeviceCaps
    {
        int horzRes = 0, vertRes = 0, horzSize = 0, vertSize = 0;
    };

    int PreparePages(CDC* dc, void* dialog, int firstColumn, int firstRow, int lastColumn, int lastRow);
    // Lays the range out for a device of these caps; the page count.
    int LayoutPages(const DeviceCaps& caps, int firstColumn, int firstRow, int lastColumn, int lastRow);
    void PrintPage(CDC* dc, int page);
    void PrintCell(CDC* dc, RECT* rect, int column, int row);

    int SetPage(int page, int firstColumn, int lastColumn, int firstRow, int lastRow);
    int GetPage(int page, int* firstColumn, int* lastColumn, int* firstRow, int* lastRow) const;
    void ClearPages();

    int SetScale(int percent);
    int GetScale() const { return m_printScale; }
    int SetOption(int option, long value);
    int GetOption(int option, long* value) const;

    void SetGrid(CUGCtrl* grid) { m_grid = grid; }
    int GetColumnPages() const { return m_columnPages; }
    int GetRowPages() const { return m_rowPages; }
    int GetPageWidth() const { return m_pageWidthPixels; }
    int GetPageHeight() const { return m_pageHeightPixels; }
    int GetDivisor() const { return m_divisor; }
    // Printer units per grid pixel down the page while a page prints, else 0.
    double GetPagePrintScale() const { return m_printingPage ? m_vScale : 0.0; }
    // Whether a page is printing and the column is among its own columns.
    bool IsColumnOnPage(int column) const
    {
        return m_printingPage && column >= m_pageFirstColumn && column <= m_pageLastColumn;
    }
    // A column's width on the paper, in the units the page is printed in.
    int PrintedColumnWidth(int column) const { return static_cast<int>(ColumnWidth(column) * m_hScale); }

protected:
    virtual DeviceCaps ReadDeviceCaps(CDC* dc);

private:
    struct Page
    {
        int number, firstColumn, lastColumn, firstRow, lastRow;
    };
    int ColumnWidth(int column) const;
    int RowHeight(int row) const;

    std::vector<Page> m_pages;
    int m_columnPages = 0;
    int m_rowPages = 0;
    float m_vScale = 1.0f;
    float m_hScale = 1.0f;
    // Where the printed block starts on the page, in printed units.
    int m_leftEdge = 0, m_topEdge = 0;
    // The page in grid pixels, as the layout fills it.
    int m_pageWidthPixels = 0, m_pageHeightPixels = 0;
    int m_divisor = 7;
    int m_callerMapped = 0;
    bool m_printingPage = false;
    int m_pageFirstColumn = 0, m_pageLastColumn = -1;
    int m_printScale = 100;
    int m_leftMargin = 25, m_topMargin = 25, m_rightMargin = 25, m_bottomMargin = 25;
    int m_frame = 1;
    int m_topHeadings = 0;
    int m_sideHeadings = 0;
    CUGCtrl* m_grid = nullptr;
    CUGCell m_cell;
};
