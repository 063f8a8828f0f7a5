// Printing a grid: pages laid out over a table of printers, and pages drawn
// into a metafile that references the screen, played back as pictures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AfxTestDriver.h"
#include "UGCtrl.h"
#include "UGPrint.h"

namespace
{
CWinApp theTestApp;

class PrintGrid : public ::testing::Test
{
public:
    void SetUp() override
    {
        const char* cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW),
                                              reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1)));
        ASSERT_TRUE(host.CreateEx(0, cls, "Wydruk", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
        const RECT rect = {0, 0, 300, 200};
        ASSERT_TRUE(grid.CreateGridWindow(WS_CHILD | WS_VISIBLE, rect, &host, 1));
    }
    void TearDown() override
    {
        if (grid.m_hWnd)
            grid.DestroyWindow();
        if (host.m_hWnd)
            host.DestroyWindow();
    }
    struct PageRange
    {
        int firstColumn, lastColumn, firstRow, lastRow;
        bool operator==(const PageRange& o) const
        {
            return firstColumn == o.firstColumn && lastColumn == o.lastColumn && firstRow == o.firstRow &&
                   lastRow == o.lastRow;
        }
    };
    PageRange Page(CUGPrintJob& job, int page)
    {
        PageRange r = {-9, -9, -9, -9};
        job.GetPage(page, &r.firstColumn, &r.lastColumn, &r.firstRow, &r.lastRow);
        return r;
    }

    CWnd host;
    CUGCtrl grid;
};

void PrintTo(const PrintGrid::PageRange& r, std::ostream* os)
{
    *os << "{" << r.firstColumn << "-" << r.lastColumn << ", " << r.firstRow << "-" << r.lastRow << "}";
}

TEST_F(PrintGrid, PagesFollowThePaperTheMarginsAndTheColumnWidths)
{
    struct Case
    {
        const char* name;
        CUGPrintJob::DeviceCaps caps;
        int margin;
        std::vector<int> widths;
        int rows;
        int pages, across, down, pageWidth, pageHeight, divisor;
    };
    const std::vector<int> nine(9, 200);
    const Case cases[] = {
        {"A4 at 300 dpi", {2479, 3508, 210, 297}, 25, nine, 60, 6, 3, 2, 606, 933, 5},
        {"a small device keeps a divisor of 1", {300, 400, 210, 297}, 25, nine, 60, 6, 3, 2, 606, 933, 1},
        {"a device that reports no size", {0, 0, 0, 0}, 25, nine, 60, 0, 0, 0, 0, 0, 0},
        {"no resolution", {0, 3508, 210, 297}, 25, nine, 60, 0, 0, 0, 0, 0, 0},
        {"margins wider than the paper", {2479, 3508, 210, 297}, 110, nine, 60, 0, 0, 0, 0, 0, 0},
        {"a column wider than the page", {2479, 3508, 210, 297}, 25, {100, 700, 100}, 10, 3, 3, 1, 606, 933, 5},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        grid.SetColumnCount(static_cast<int>(k.widths.size()), 0);
        grid.SetRowCount(k.rows, 0);
        for (size_t c = 0; c < k.widths.size(); ++c)
            grid.SetColumnWidth(static_cast<int>(c), k.widths[c]);
        CUGPrintJob job(&grid);
        for (int option = 3; option <= 6; ++option)
            job.SetOption(option, k.margin);
        EXPECT_EQ(job.LayoutPages(k.caps, 0, 0, static_cast<int>(k.widths.size()) - 1, k.rows - 1), k.pages);
        EXPECT_EQ(job.GetColumnPages(), k.across);
        EXPECT_EQ(job.GetRowPages(), k.down);
        if (k.pages)
        {
            EXPECT_EQ(job.GetPageWidth(), k.pageWidth);
            EXPECT_EQ(job.GetPageHeight(), k.pageHeight);
            EXPECT_EQ(job.GetDivisor(), k.divisor);
        }
    }
}

TEST_F(PrintGrid, PagesRunAcrossFirstThenDown)
{
    grid.SetColumnCount(9, 0);
    grid.SetRowCount(60, 0);
    for (int c = 0; c < 9; ++c)
        grid.SetColumnWidth(c, 200);
    CUGPrintJob job(&grid);
    ASSERT_EQ(job.LayoutPages({2479, 3508, 210, 297}, 0, 0, 8, 59), 6);
    // 933 / 20 = 46 rows fit on a page.
    EXPECT_EQ(Page(job, 1), (PageRange{0, 2, 0, 45}));
    EXPECT_EQ(Page(job, 3), (PageRange{6, 8, 0, 45}));
    EXPECT_EQ(Page(job, 4), (PageRange{0, 2, 46, 59}));
    EXPECT_EQ(Page(job, 6), (PageRange{6, 8, 46, 59}));
    EXPECT_EQ(job.GetPage(7, nullptr, nullptr, nullptr, nullptr), 1);

    // Side headings take their width from every page.
    job.SetOption(2, 1);
    grid.SetSideHeadingWidth(40);
    ASSERT_EQ(grid.GetSideHeadingWidth(), 40);
    ASSERT_EQ(job.LayoutPages({2479, 3508, 210, 297}, 0, 0, 8, 59), 10);
    EXPECT_EQ(Page(job, 1), (PageRange{0, 1, 0, 45}));
}

TEST_F(PrintGrid, ScaleAndOptionsKeepTheirBounds)
{
    CUGPrintJob job(&grid);
    EXPECT_EQ(job.SetScale(5000), 0);
    EXPECT_EQ(job.SetScale(5001), 1);
    EXPECT_EQ(job.SetScale(0), 1);
    EXPECT_EQ(job.GetScale(), 5000);
    long value = 99;
    EXPECT_EQ(job.GetOption(7, &value), 1);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(job.SetOption(10, 5), 0);
    EXPECT_EQ(job.GetOption(10, &value), 0);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(grid.SetPrintScale(5001), 1);
    EXPECT_EQ(grid.SetPrintOption(3, 10), 0);
    EXPECT_EQ(grid.GetPrintOption(3, &value), 0);
    EXPECT_EQ(value, 10);
}

// A page recorded into a metafile, then played back into a white bitmap.
afxtest::Picture PrintToPicture(CUGCtrl& grid, int page, int* pages, const std::string& name)
{
    HDC screen = ::GetDC(nullptr);
    HDC meta = ::CreateEnhMetaFileA(screen, nullptr, nullptr, nullptr);
    CDC dc;
    dc.Attach(meta);
    dc.m_bPrinting = TRUE;
    *pages = grid.PrintPrepare(&dc, nullptr, 0, 0, grid.GetColumnCount() - 1, grid.GetRowCount() - 1);
    grid.PrintPage(&dc, page);
    dc.Detach();
    HENHMETAFILE recorded = ::CloseEnhMetaFile(meta);

    const int w = ::GetDeviceCaps(screen, HORZRES), h = ::GetDeviceCaps(screen, VERTRES);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    RECT all = {0, 0, w, h};
    ::FillRect(memory, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    ENHMETAHEADER header = {};
    ::GetEnhMetaFileHeader(recorded, sizeof header, &header);
    RECT frame = {header.rclBounds.left, header.rclBounds.top, header.rclBounds.right + 1,
                  header.rclBounds.bottom + 1};
    ::PlayEnhMetaFile(memory, recorded, &frame);
    afxtest::Picture picture = afxtest::CaptureDC(memory, all);
    picture.Save(name);
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::DeleteEnhMetaFile(recorded);
    ::ReleaseDC(nullptr, screen);
    return picture;
}

TEST_F(PrintGrid, APrintedPageDrawsItsCellsAndLeavesTheDataAlone)
{
    grid.SetColumnCount(4, 0);
    grid.SetRowCount(5, 0);
    grid.EnableJoins(1);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 4; ++c)
            grid.SetCellText(c, r, ("W" + std::to_string(r) + "K" + std::to_string(c)).c_str());
    grid.JoinCells(1, 1, 2, 2);
    grid.SetRowHeight(3, 0);  // a hidden row prints nothing
    grid.SetPrintOption(1, 1);
    grid.SetPrintOption(2, 1);
    CUGCell before;
    grid.ReadCell(2, 2, &before);

    int pages = 0;
    const afxtest::Picture picture = PrintToPicture(grid, 1, &pages, "grid_print_page1");
    ASSERT_GE(pages, 1);
    int dark = 0;
    for (uint32_t p : picture.pixels)
        dark += (p & 0xFFFFFF) < 0x404040;
    EXPECT_GT(dark, 50);

    CUGCell after;
    grid.ReadCell(2, 2, &after);
    int origin = 0, co = 0, ro = 0, origin2 = 0, co2 = 0, ro2 = 0;
    before.GetJoinInfo(&origin, &co, &ro);
    after.GetJoinInfo(&origin2, &co2, &ro2);
    EXPECT_EQ((std::vector<int>{origin, co, ro}), (std::vector<int>{origin2, co2, ro2}));
    CString text;
    grid.CopyCellText(1, 1, &text);
    EXPECT_STREQ(text, "W1K1");

    // A page that was never prepared prints nothing.
    const afxtest::Picture none = PrintToPicture(grid, 99, &pages, "grid_print_none");
    int marks = 0;
    for (uint32_t p : none.pixels)
        marks += (p & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_EQ(marks, 0);
}
} // namespace
