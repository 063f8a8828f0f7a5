// Printing a grid: pages laid out over a table of printers, pages drawn
// into metafiles that reference the screen or an A4 PostScript printer and
// played back as pictures, and pages printed on that printer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "AfxTestDriver.h"
#include "UGCheckBoxType.h"
#include "UGCtrl.h"
#include "UGPrint.h"

#include <winspool.h>

namespace
{
// The application object MFC window code expects; the broken-printer test finds it through
// AfxGetApp.
CWinApp theTestApp;

// Each test gets a 300 by 200 popup host with the grid as its child, destroyed child first in
// TearDown.
class PrintGrid : public ::testing::Test
{
public:
    void SetUp() override
    {
        // COLOR_WINDOW + 1 is the Win32 way to give a system colour as a class background brush.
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
        // -9 in every field shows which values GetPage left untouched.
        PageRange r = {-9, -9, -9, -9};
        job.GetPage(page, &r.firstColumn, &r.lastColumn, &r.firstRow, &r.lastRow);
        return r;
    }

    CWnd host;
    CUGCtrl grid;
};

// gtest finds this PrintTo for PageRange, so failures print a page as {0-2, 0-45}.
void PrintTo(const PrintGrid::PageRange& r, std::ostream* os)
{
    *os << "{" << r.firstColumn << "-" << r.lastColumn << ", " << r.firstRow << "-" << r.lastRow << "}";
}

TEST_F(PrintGrid, PagesFollowThePaperTheMarginsAndTheColumnWidths)
{
    struct Case
    {
        const char* name;
        // The device figures are, in order, pixels across, pixels down, millimetres across and
        // millimetres down.
        CUGPrintJob::DeviceCaps caps;
        int margin;
        std::vector<int> widths;
        int rows;
        int pages, across, down, pageWidth, pageHeight, divisor;
    };
    const std::vector<int> nine(9, 200);
    // On 210 mm paper with 25 mm margins the width is (210 - 50) × 3.79 = 606 pixels and the
    // height (297 - 50) × 3.78 = 933; nine columns of 200 give three per page and three pages
    // across.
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
        // Options 3 to 6 all take the same margin in millimetres; two margins of 110 mm exceed the
        // 210 mm paper, so that case lays out no pages.
        for (int option = 3; option <= 6; ++option)
            job.SetOption(option, k.margin);
        // A column of 700 wider than the 606-pixel page still gets a page of its own, so three
        // columns make three pages across.
        EXPECT_EQ(job.LayoutPages(k.caps, 0, 0, static_cast<int>(k.widths.size()) - 1, k.rows - 1), k.pages);
        EXPECT_EQ(job.GetColumnPages(), k.across);
        EXPECT_EQ(job.GetRowPages(), k.down);
        if (k.pages)
        {
            EXPECT_EQ(job.GetPageWidth(), k.pageWidth);
            EXPECT_EQ(job.GetPageHeight(), k.pageHeight);
            // 2479 / 450 is 5 in integer division; the 300-pixel device gives 0 there, and the
            // case expects 1.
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
    // Three pages across times two down: 46 rows of 20 fit 933 pixels, leaving rows 46 to 59 for
    // the second band.
    ASSERT_EQ(job.LayoutPages({2479, 3508, 210, 297}, 0, 0, 8, 59), 6);
    // 933 / 20 = 46 rows fit on a page.
    EXPECT_EQ(Page(job, 1), (PageRange{0, 2, 0, 45}));
    EXPECT_EQ(Page(job, 3), (PageRange{6, 8, 0, 45}));
    EXPECT_EQ(Page(job, 4), (PageRange{0, 2, 46, 59}));
    EXPECT_EQ(Page(job, 6), (PageRange{6, 8, 46, 59}));
    // A page past the sixth answers 1, with no outputs needed.
    EXPECT_EQ(job.GetPage(7, nullptr, nullptr, nullptr, nullptr), 1);

    // Side headings take their width from every page.
    job.SetOption(2, 1);
    // With a side heading of 40 a page keeps 566 pixels, two columns of 200, so nine columns take
    // five pages across and ten in all.
    grid.SetSideHeadingWidth(40);
    ASSERT_EQ(grid.GetSideHeadingWidth(), 40);
    ASSERT_EQ(job.LayoutPages({2479, 3508, 210, 297}, 0, 0, 8, 59), 10);
    EXPECT_EQ(Page(job, 1), (PageRange{0, 1, 0, 45}));
}

TEST_F(PrintGrid, ScaleAndOptionsKeepTheirBounds)
{
    CUGPrintJob job(&grid);
    // The scale takes 1 to 5000; a refused value leaves the last accepted one in place.
    EXPECT_EQ(job.SetScale(5000), 0);
    EXPECT_EQ(job.SetScale(5001), 1);
    EXPECT_EQ(job.SetScale(0), 1);
    EXPECT_EQ(job.GetScale(), 5000);
    long value = 99;
    // An unknown option answers 1 and sets the value to 0.
    EXPECT_EQ(job.GetOption(7, &value), 1);
    EXPECT_EQ(value, 0);
    // Option 10 accepts 5 and reads back as 1.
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
    // The screen DC is the reference device the metafile is recorded against.
    HDC screen = ::GetDC(nullptr);
    HDC meta = ::CreateEnhMetaFileA(screen, nullptr, nullptr, nullptr);
    CDC dc;
    dc.Attach(meta);
    // m_bPrinting makes the CDC report that it is printing while the grid draws.
    dc.m_bPrinting = TRUE;
    *pages = grid.PrintPrepare(&dc, nullptr, 0, 0, grid.GetColumnCount() - 1, grid.GetRowCount() - 1);
    grid.PrintPage(&dc, page);
    dc.Detach();
    // Closing the recording DC yields the metafile handle; the recorder is gone after this.
    HENHMETAFILE recorded = ::CloseEnhMetaFile(meta);

    const int w = ::GetDeviceCaps(screen, HORZRES), h = ::GetDeviceCaps(screen, VERTRES);
    HDC memory = ::CreateCompatibleDC(screen);
    // A white screen-sized bitmap receives the playback.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    RECT all = {0, 0, w, h};
    ::FillRect(memory, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    ENHMETAHEADER header = {};
    ::GetEnhMetaFileHeader(recorded, sizeof header, &header);
    // rclBounds is inclusive, so one is added to the right and bottom to play the page back
    // unstretched at its recorded place.
    RECT frame = {header.rclBounds.left, header.rclBounds.top, header.rclBounds.right + 1, header.rclBounds.bottom + 1};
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
    // Row 3 gets no height, so it takes no space on the page.
    grid.SetRowHeight(3, 0); // a hidden row prints nothing
    // Options 1 and 2 are the heading options the headings test below also turns on.
    grid.SetPrintOption(1, 1);
    grid.SetPrintOption(2, 1);
    CUGCell before;
    // (2,2) lies inside the joined block; its join info is compared after printing.
    grid.ReadCell(2, 2, &before);

    int pages = 0;
    const afxtest::Picture picture = PrintToPicture(grid, 1, &pages, "grid_print_page1");
    ASSERT_GE(pages, 1);
    int dark = 0;
    // Near-black pixels are counted; more than 50 shows cells and lines were drawn.
    for (uint32_t p : picture.pixels)
        dark += (p & 0xFFFFFF) < 0x404040;
    EXPECT_GT(dark, 50);

    CUGCell after;
    grid.ReadCell(2, 2, &after);
    int origin = 0, co = 0, ro = 0, origin2 = 0, co2 = 0, ro2 = 0;
    before.GetJoinInfo(&origin, &co, &ro);
    after.GetJoinInfo(&origin2, &co2, &ro2);
    // Printing must leave the join info of (2,2) and the text of (1,1) as they were.
    EXPECT_EQ((std::vector<int>{origin, co, ro}), (std::vector<int>{origin2, co2, ro2}));
    CString text;
    grid.CopyCellText(1, 1, &text);
    EXPECT_STREQ(text, "W1K1");

    // A page that was never prepared prints nothing.
    const afxtest::Picture none = PrintToPicture(grid, 99, &pages, "grid_print_none");
    int marks = 0;
    // Any pixel that is not pure white counts; page 99 must leave the bitmap blank.
    for (uint32_t p : none.pixels)
        marks += (p & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_EQ(marks, 0);
}

// ------------------------------------------------------------ bitmaps --

// The pixels of a packed DIB and of the bitmap it came from, each drawn into
// a 32-bit picture of the bitmap's size.
struct DibAndSource
{
    std::vector<uint32_t> dib, source;
};

// Draws through the callback into a top-down 32-bit DIB section and returns its pixels row by row,
// with the fourth byte masked off.
std::vector<uint32_t> DrawInto(int width, int height, const std::function<void(HDC)>& draw)
{
    BITMAPINFO bi = {};
    // The negative height makes row 0 the top row.
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC memory = ::CreateCompatibleDC(nullptr);
    HBITMAP target = ::CreateDIBSection(memory, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(memory, target);
    draw(memory);
    ::GdiFlush();
    std::vector<uint32_t> pixels(static_cast<const uint32_t*>(bits),
                                 static_cast<const uint32_t*>(bits) + static_cast<size_t>(width) * height);
    for (uint32_t& p : pixels)
        p &= 0xFFFFFF;
    ::SelectObject(memory, old);
    ::DeleteObject(target);
    ::DeleteDC(memory);
    return pixels;
}

TEST(BitmapToDib, CopiesEveryDepthIntoAPackedDibThatDrawsTheSamePixels)
{
    struct Case
    {
        const char* name;
        int bitsPerPixel; // 0: compatible with the screen
        WORD dibBits;
        DWORD tableEntries;
    };
    const Case cases[] = {
        {"one bit", 1, 1, 2},
        {"four bits", 4, 4, 16},
        {"eight bits", 8, 8, 256},
        {"sixteen bits take 24", 16, 24, 0},
        {"the screen's depth takes 24", 0, 24, 0},
    };
    // Thirteen pixels need padding at every depth: 13 bits round to 4 bytes and 39 bytes at 24
    // bits round to 40.
    const int width = 13, height = 7; // rows that need padding to 4 bytes
    CUGCellType type;
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        HDC screen = ::GetDC(nullptr);
        // A depth of 0 asks for a bitmap compatible with the screen.
        HBITMAP bitmap = k.bitsPerPixel ? ::CreateBitmap(width, height, 1, static_cast<UINT>(k.bitsPerPixel), nullptr)
                                        : ::CreateCompatibleBitmap(screen, width, height);
        ::ReleaseDC(nullptr, screen);
        ASSERT_NE(bitmap, nullptr);
        // White with a black band on the left and a red spot, set as DIB
        // bits: a bitmap of another depth than the screen's takes no drawing.
        BITMAPINFO bi32 = {};
        bi32.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        // White everywhere, black in columns 0 to 4 and red in columns 7 to 10 of rows 2 to 4.
        std::vector<uint32_t> pattern(static_cast<size_t>(width) * height, 0xFFFFFF);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (x < 5)
                    pattern[static_cast<size_t>(y) * width + x] = 0;
                else if (x >= 7 && x < 11 && y >= 2 && y < 5)
                    pattern[static_cast<size_t>(y) * width + x] = 0xFF0000;
        screen = ::GetDC(nullptr);
        ASSERT_EQ(::SetDIBits(screen, bitmap, 0, height, pattern.data(), &bi32, DIB_RGB_COLORS), height);
        std::vector<uint32_t> original(pattern.size());
        // The bitmap is read back at 32 bits, so the comparison uses what its depth could hold,
        // not the pattern itself.
        ASSERT_EQ(::GetDIBits(screen, bitmap, 0, height, original.data(), &bi32, DIB_RGB_COLORS), height);
        ::ReleaseDC(nullptr, screen);
        for (uint32_t& p : original)
            p &= 0xFFFFFF;
        // No palette is passed here.
        HGLOBAL dib = type.BitmapToDib(bitmap, nullptr);
        ASSERT_NE(dib, nullptr);
        auto* header = static_cast<BITMAPINFOHEADER*>(::GlobalLock(dib));
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->biSize, 40u);
        EXPECT_EQ(header->biWidth, width);
        EXPECT_EQ(header->biHeight, height);
        EXPECT_EQ(header->biPlanes, 1);
        EXPECT_EQ(header->biBitCount, k.dibBits);
        EXPECT_EQ(header->biCompression, static_cast<DWORD>(BI_RGB));
        // A biClrUsed of 0 means the full table for the depth, which the case gives: 2, 16 or 256,
        // and none above 8 bits.
        const DWORD entries = header->biClrUsed ? header->biClrUsed : k.tableEntries;
        // Rows are padded to whole 32-bit words: 13 pixels at 24 bits are 312 bits, (312 + 31) /
        // 32 * 4 = 40 bytes.
        const DWORD rowBytes = (static_cast<DWORD>(width) * k.dibBits + 31) / 32 * 4;
        EXPECT_EQ(header->biSizeImage, rowBytes * height);
        // The block holds at least the 40-byte header, 4 bytes per table entry and every padded
        // row.
        EXPECT_GE(::GlobalSize(dib), 40 + entries * 4 + rowBytes * height);

        // The pixel bits follow the header and the colour table directly.
        const BYTE* bits = reinterpret_cast<const BYTE*>(header) + 40 + entries * 4;
        const std::vector<uint32_t> copied = DrawInto(width, height, [&](HDC dc) {
            ::StretchDIBits(dc, 0, 0, width, height, 0, 0, width, height, bits, reinterpret_cast<BITMAPINFO*>(header),
                            DIB_RGB_COLORS, SRCCOPY);
        });
        EXPECT_EQ(copied, original);
        // Pixel 12 is the last of the first row, outside both the black band and the red spot.
        EXPECT_EQ(copied[0], 0u);         // black on the left
        EXPECT_EQ(copied[12], 0xFFFFFFu); // white on the right
        ::GlobalUnlock(dib);
        ::GlobalFree(dib);
        ::DeleteObject(bitmap);
    }
}

TEST(BitmapToDib, AnswersNullForWhatIsNoBitmapAndTakesAGivenPalette)
{
    CUGCellType type;
    // A brush handle and a deleted bitmap handle stand for handles that are not live bitmaps.
    HBRUSH brush = ::CreateSolidBrush(RGB(1, 2, 3));
    HBITMAP gone = ::CreateBitmap(4, 4, 1, 1, nullptr);
    ::DeleteObject(gone);
    const struct
    {
        const char* name;
        HBITMAP bitmap;
    } refused[] = {{"null", nullptr}, {"a brush", reinterpret_cast<HBITMAP>(brush)}, {"deleted", gone}};
    for (const auto& k : refused)
    {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(type.BitmapToDib(k.bitmap, nullptr), nullptr);
    }
    ::DeleteObject(brush);

    struct
    {
        LOGPALETTE header;
        PALETTEENTRY more[1];
    } colours = {{0x300, 2, {{255, 0, 0, 0}}}, {{0, 0, 255, 0}}};
    HPALETTE palette = ::CreatePalette(&colours.header);
    ASSERT_NE(palette, nullptr);
    HBITMAP bitmap = ::CreateBitmap(8, 8, 1, 8, nullptr);
    HGLOBAL dib = type.BitmapToDib(bitmap, palette);
    ASSERT_NE(dib, nullptr);
    ::GlobalFree(dib);
    // The palette went back out of the screen's DC: it can be deleted.
    EXPECT_TRUE(::DeleteObject(palette));
    ::DeleteObject(bitmap);
}

// ------------------------------------------------- a real printer, A4 --

// A PostScript printer added to the prefix with a PPD of the test tree, and
// removed again; Wine's PostScript driver reads its paper from the PPD.
class TestPrinter
{
public:
    // Each step has to succeed before m_added is set; on failure the printer reports not added and
    // the destructor does nothing.
    TestPrinter(const char* name, const char* ppd) : m_name(name)
    {
        char folder[MAX_PATH] = {};
        DWORD needed = 0;
        if (!::GetPrinterDriverDirectoryA(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(folder), sizeof folder,
                                          &needed))
            return;
        // Without a PPD the printer names one that is not there.
        m_dataFile = std::string(folder) + "\\sfc-" + (ppd ? ppd : "missing.ppd");
        if (ppd && !::CopyFileA((std::string(SFC_PRINT_PPD_DIR) + "/" + ppd).c_str(), m_dataFile.c_str(), FALSE))
            return;
        DRIVER_INFO_3A driver = {};
        driver.cVersion = 3;
        driver.pName = const_cast<char*>(name);
        driver.pDriverPath = const_cast<char*>("wineps.drv");
        driver.pDataFile = &m_dataFile[0];
        driver.pConfigFile = const_cast<char*>("wineps.drv");
        // APD_COPY_NEW_FILES copies the driver files only where newer ones are given.
        if (!::AddPrinterDriverExA(nullptr, 3, reinterpret_cast<LPBYTE>(&driver), APD_COPY_NEW_FILES))
            return;
        PRINTER_INFO_2A info = {};
        info.pPrinterName = const_cast<char*>(name);
        info.pPortName = const_cast<char*>("FILE:");
        info.pDriverName = const_cast<char*>(name);
        info.pPrintProcessor = const_cast<char*>("WinPrint");
        info.pDatatype = const_cast<char*>("RAW");
        // A printer already present counts as added, so an earlier run's printer is reused.
        HANDLE printer = ::AddPrinterA(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
        if (printer)
            ::ClosePrinter(printer);
        else if (::GetLastError() != ERROR_PRINTER_ALREADY_EXISTS)
            return;
        m_added = true;
    }
    // Deletes the printer, then its driver, then the copied data file.
    ~TestPrinter()
    {
        if (!m_added)
            return;
        PRINTER_DEFAULTSA access = {nullptr, nullptr, PRINTER_ALL_ACCESS};
        HANDLE printer = nullptr;
        if (::OpenPrinterA(const_cast<char*>(m_name.c_str()), &printer, &access))
        {
            ::DeletePrinter(printer);
            ::ClosePrinter(printer);
        }
        ::DeletePrinterDriverA(nullptr, nullptr, const_cast<char*>(m_name.c_str()));
        ::DeleteFileA(m_dataFile.c_str());
    }
    TestPrinter(const TestPrinter&) = delete;
    TestPrinter& operator=(const TestPrinter&) = delete;

    bool Added() const { return m_added; }
    // Answers null when Windows cannot create a DC for the printer.
    HDC CreateDC() const { return ::CreateDCA(nullptr, m_name.c_str(), nullptr, nullptr); }

private:
    std::string m_name;
    std::string m_dataFile;
    bool m_added = false;
};

// What a recorded page holds, read back from its records.
struct PageRecords
{
    // Filled by ReadRecord: the texts of wide text records, the heights of created fonts and the
    // number of stretched DIBs.
    std::vector<std::wstring> texts;
    std::vector<LONG> fontHeights;
    int stretchedDibs = 0;
};

int CALLBACK ReadRecord(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM data)
{
    auto* page = reinterpret_cast<PageRecords*>(data);
    if (record->iType == EMR_EXTTEXTOUTW)
    {
        const auto* text = reinterpret_cast<const EMREXTTEXTOUTW*>(record);
        // offString is a byte offset from the start of the record, and nChars gives the length.
        const auto* chars =
            reinterpret_cast<const wchar_t*>(reinterpret_cast<const BYTE*>(record) + text->emrtext.offString);
        page->texts.emplace_back(chars, text->emrtext.nChars);
    }
    else if (record->iType == EMR_EXTCREATEFONTINDIRECTW)
        page->fontHeights.push_back(
            reinterpret_cast<const EMREXTCREATEFONTINDIRECTW*>(record)->elfw.elfLogFont.lfHeight);
    else if (record->iType == EMR_STRETCHDIBITS)
        ++page->stretchedDibs;
    // A non-zero answer lets EnumEnhMetaFile go on to the next record.
    return 1;
}

class PrintOnA4 : public PrintGrid
{
public:
    // One printer serves the whole suite; SetUp fails each test when it could not be added.
    static void SetUpTestSuite() { printer = new TestPrinter("SFC A4", "a4.ppd"); }
    static void TearDownTestSuite()
    {
        delete printer;
        printer = nullptr;
    }

    void SetUp() override
    {
        PrintGrid::SetUp();
        ASSERT_TRUE(printer->Added());
        dc = printer->CreateDC();
        ASSERT_NE(dc, nullptr);
    }
    void TearDown() override
    {
        if (dc)
            ::DeleteDC(dc);
        PrintGrid::TearDown();
    }

    // Nine columns of 200 and sixty rows of text, with a coloured landmark
    // cell at the start of every page, a joined block on the first page and
    // one that crosses from the first row of pages into the second.
    void FillTable()
    {
        grid.SetColumnCount(9, 0);
        grid.SetRowCount(60, 0);
        grid.EnableJoins(1);
        for (int c = 0; c < 9; ++c)
            grid.SetColumnWidth(c, 200);
        // A height of -16 asks for a character height of 16 pixels.
        const int font = grid.AddFontByFace("Arial", -16, FW_NORMAL);
        grid.SetDefaultFontIndex(font);
        for (int r = 0; r < 60; ++r)
            for (int c = 0; c < 9; ++c)
                grid.SetCellText(c, r, ("K" + std::to_string(c) + "W" + std::to_string(r)).c_str());
        for (const auto& mark : landmarks)
            grid.SetCellFillColor(mark.column, mark.row, mark.color);
        grid.SetCellText(1, 5, "JOINED");
        // Both joined cells lie within rows 0 to 45, so this block sits wholly on page 1.
        grid.JoinCells(1, 5, 2, 6);
        grid.SetCellText(4, 45, "ACROSS");
        // Rows 45 and 46 fall on either side of the 46-row page break, so this block is cut
        // between the first and second row of pages.
        grid.JoinCells(4, 45, 4, 46);
        // A ticked and an empty check box, a bitmap, an arrow and a drop list.
        grid.SetCellTypeAt(0, 2, 2);
        grid.SetCellText(0, 2, "1");
        grid.SetCellTypeAt(0, 3, 2);
        grid.SetCellText(0, 3, "0");
        grid.SetCellTypeAt(1, 3, 3);
        grid.SetCellTypeAt(2, 3, 1);
        // A 16 by 16 bitmap filled with kBitmapColor; being a fixture member it lives as long as
        // the grid does.
        bitmap.CreateBitmap(16, 16, 1, 32, nullptr);
        HDC memory = ::CreateCompatibleDC(nullptr);
        HGDIOBJ old = ::SelectObject(memory, bitmap.GetSafeHandle());
        RECT all = {0, 0, 16, 16};
        HBRUSH fill = ::CreateSolidBrush(kBitmapColor);
        ::FillRect(memory, &all, fill);
        ::DeleteObject(fill);
        ::SelectObject(memory, old);
        ::DeleteDC(memory);
        grid.SetCellBitmapObject(1, 2, &bitmap);
    }

    // Everything a user could see of the data: texts, colours, types and joins.
    std::vector<std::string> Snapshot()
    {
        std::vector<std::string> cells;
        for (int r = 0; r < grid.GetRowCount(); ++r)
            for (int c = 0; c < grid.GetColumnCount(); ++c)
            {
                CUGCell cell;
                grid.ReadCell(c, r, &cell);
                int origin = 0, co = 0, ro = 0;
                cell.GetJoinInfo(&origin, &co, &ro);
                char line[256];
                // Each cell becomes text|fill colour|type index|join origin and offsets|whether a
                // font is set, so a change to any of these shows in the comparison.
                snprintf(line, sizeof line, "%s|%06lx|%d|%d,%d,%d|%d", cell.GetDisplayText(),
                         static_cast<unsigned long>(cell.GetFillColor()), cell.GetCellTypeIndex(), origin, co, ro,
                         cell.TestProperty(CELLPROP_FONT) ? 1 : 0);
                cells.push_back(line);
            }
        return cells;
    }

    // One page recorded into a metafile that references the printer.
    HENHMETAFILE Record(int page, int* pages)
    {
        // The frame is in hundredths of a millimetre, taken from the printer's paper size.
        const RECT frame = {0, 0, ::GetDeviceCaps(dc, HORZSIZE) * 100, ::GetDeviceCaps(dc, VERTSIZE) * 100};
        HDC meta = ::CreateEnhMetaFileA(dc, nullptr, &frame, nullptr);
        CDC recorder;
        recorder.Attach(meta);
        recorder.m_bPrinting = TRUE;
        *pages = grid.PrintPrepare(&recorder, nullptr, 0, 0, grid.GetColumnCount() - 1, grid.GetRowCount() - 1);
        grid.PrintPage(&recorder, page);
        recorder.Detach();
        return ::CloseEnhMetaFile(meta);
    }

    // The page played back at a quarter of the printer's resolution.
    afxtest::Picture PlayBack(HENHMETAFILE page, const std::string& name)
    {
        // A quarter of 2479 by 3508 gives a picture of 619 by 877 pixels.
        const int width = ::GetDeviceCaps(dc, HORZRES) / 4, height = ::GetDeviceCaps(dc, VERTRES) / 4;
        afxtest::Picture picture;
        picture.width = width;
        picture.height = height;
        picture.pixels = DrawInto(width, height, [&](HDC memory) {
            RECT all = {0, 0, width, height};
            ::FillRect(memory, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
            ::PlayEnhMetaFile(memory, page, &all);
        });
        picture.Save(name);
        return picture;
    }

    // Picture pixels per millimetre of paper.
    double PerMmX(const afxtest::Picture& p) { return p.width / static_cast<double>(::GetDeviceCaps(dc, HORZSIZE)); }
    double PerMmY(const afxtest::Picture& p) { return p.height / static_cast<double>(::GetDeviceCaps(dc, VERTSIZE)); }

    static int Dark(const afxtest::Picture& p, int x0, int y0, int x1, int y1)
    {
        int dark = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                dark += (p.At(x, y) & 0xFFFFFF) < 0x606060;
        return dark;
    }

    struct Landmark
    {
        int column, row;
        COLORREF color;
    };
    // The first cell of each page, across first and then down.
    const std::vector<Landmark> landmarks = {{0, 0, RGB(255, 0, 0)},    {3, 0, RGB(0, 160, 0)},
                                             {6, 0, RGB(0, 0, 255)},    {0, 46, RGB(255, 200, 0)},
                                             {3, 46, RGB(0, 200, 200)}, {6, 46, RGB(200, 0, 200)}};
    static constexpr COLORREF kBitmapColor = RGB(30, 120, 250);

    static TestPrinter* printer;
    HDC dc = nullptr;
    CBitmap bitmap;
};
TestPrinter* PrintOnA4::printer = nullptr;

TEST_F(PrintOnA4, ThePrinterIsA4At300DpiAndPagesFitItsPaper)
{
    // The printer has to report these figures for the page numbers below to hold.
    EXPECT_EQ(::GetDeviceCaps(dc, HORZRES), 2479);
    EXPECT_EQ(::GetDeviceCaps(dc, VERTRES), 3508);
    EXPECT_EQ(::GetDeviceCaps(dc, HORZSIZE), 209);
    EXPECT_EQ(::GetDeviceCaps(dc, VERTSIZE), 297);
    EXPECT_EQ(::GetDeviceCaps(dc, LOGPIXELSX), 300);
    EXPECT_EQ(::GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);

    FillTable();
    CDC printerDC;
    printerDC.Attach(dc);
    printerDC.m_bPrinting = TRUE;
    // (209 - 50) mm × 3.79 = 602 pixels take three columns of 200; 46 rows of
    // 20 fit the (297 - 50) × 3.78 = 933 pixels down.
    EXPECT_EQ(grid.PrintPrepare(&printerDC, nullptr, 0, 0, 8, 59), 6);
    printerDC.Detach();
    CUGPrintJob* job = grid.GetPrintJob();
    EXPECT_EQ(job->GetPageWidth(), 602);
    EXPECT_EQ(job->GetPageHeight(), 933);
    EXPECT_EQ(job->GetDivisor(), 2479 / 450);
    EXPECT_EQ(Page(*job, 1), (PageRange{0, 2, 0, 45}));
    EXPECT_EQ(Page(*job, 2), (PageRange{3, 5, 0, 45}));
    EXPECT_EQ(Page(*job, 4), (PageRange{0, 2, 46, 59}));
}

TEST_F(PrintOnA4, PagesPrintOnThePrinterIntoAPostScriptFile)
{
    FillTable();
    const std::vector<std::string> before = Snapshot();
    const std::string path = afxtest::PictureFolder() + "\\grid_print_a4.ps";
    ::DeleteFileA(path.c_str());
    DOCINFOA doc = {};
    doc.cbSize = sizeof doc;
    doc.lpszDocName = "Wydruk siatki";
    doc.lpszOutput = path.c_str();
    // lpszOutput sends the print job to the file instead of the FILE: port's prompt.
    ASSERT_GT(::StartDocA(dc, &doc), 0);
    CDC printerDC;
    printerDC.Attach(dc);
    printerDC.m_bPrinting = TRUE;
    const int pages = grid.PrintPrepare(&printerDC, nullptr, 0, 0, 8, 59);
    ASSERT_EQ(pages, 6);
    // Each page is printed between its own StartPage and EndPage.
    for (int page = 1; page <= pages; ++page)
    {
        ASSERT_GT(::StartPage(dc), 0);
        grid.PrintPage(&printerDC, page);
        ASSERT_GT(::EndPage(dc), 0);
    }
    printerDC.Detach();
    ASSERT_GT(::EndDoc(dc), 0);
    // Printing must leave every cell as it was.
    EXPECT_EQ(Snapshot(), before);

    FILE* file = fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::string postscript;
    char buffer[65536];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, file)) > 0;)
        postscript.append(buffer, n);
    fclose(file);
    int pageMarks = 0;
    // Each "%%Page: " mark at the start of a line counts one page; ++at moves past the last match.
    for (size_t at = 0; (at = postscript.find("\n%%Page: ", at)) != std::string::npos; ++at)
        ++pageMarks;
    EXPECT_EQ(pageMarks, 6);
    EXPECT_NE(postscript.find("%%Pages: 6"), std::string::npos);
    EXPECT_NE(postscript.find("*PageSize A4"), std::string::npos);
}

TEST_F(PrintOnA4, RecordedPagesRunAcrossThenDownWithScaledFontsAndJoinsOnce)
{
    FillTable();
    const std::vector<std::string> before = Snapshot();
    for (int page = 1; page <= 6; ++page)
    {
        SCOPED_TRACE("page " + std::to_string(page));
        int pages = 0;
        HENHMETAFILE meta = Record(page, &pages);
        ASSERT_NE(meta, nullptr);
        ASSERT_EQ(pages, 6);
        const afxtest::Picture picture = PlayBack(meta, "grid_print_a4_page" + std::to_string(page));
        PageRecords records;
        ::EnumEnhMetaFile(nullptr, meta, ReadRecord, &records, nullptr);
        ::DeleteEnhMetaFile(meta);

        // The page's first cell sits at the 25 mm margins; its right part
        // holds no text.
        const int x = static_cast<int>(25 * PerMmX(picture)) + 120, y = static_cast<int>(25 * PerMmY(picture)) + 6;
        EXPECT_EQ(picture.At(x, y), afxtest::Rgb(landmarks[static_cast<size_t>(page - 1)].color));
        const Landmark& mark = landmarks[static_cast<size_t>(page - 1)];
        const std::wstring first = L"K" + std::to_wstring(mark.column) + L"W" + std::to_wstring(mark.row);
        // The page's first cell prints its text exactly once.
        EXPECT_EQ(std::count(records.texts.begin(), records.texts.end(), first), 1);

        // Text as tall on paper as on the screen: 16 pixels at 3.78 per mm.
        ASSERT_FALSE(records.fontHeights.empty());
        // 3508 / 297 = 11.81 printer pixels per mm, divided by 5 gives about 2.36 logical units
        // per mm, so a 16-pixel font should be near 10 units high.
        const double logicalPerMm = ::GetDeviceCaps(dc, VERTRES) / 297.0 / (2479 / 450);
        for (LONG height : records.fontHeights)
            EXPECT_NEAR(std::abs(height) / logicalPerMm, 16 / 3.78, 16 / 3.78 * 0.15) << height;

        const auto count = [&](const wchar_t* text) {
            return std::count(records.texts.begin(), records.texts.end(), std::wstring(text));
        };
        // A joined block prints once, on the page of its first cell and,
        // cut by a page, again at its first cell on the next page down.
        EXPECT_EQ(count(L"JOINED"), page == 1 ? 1 : 0);
        // ACROSS starts in row 45 of column 4, on page 2, and its cut-off part starts again on
        // page 5.
        EXPECT_EQ(count(L"ACROSS"), page == 2 || page == 5 ? 1 : 0);
        // Only page 1 holds the bitmap cell, so only its records hold a stretched DIB.
        EXPECT_EQ(records.stretchedDibs, page == 1 ? 1 : 0);
        if (page == 1)
        {
            // Columns of 200 pixels are 52.8 mm, rows of 20 are 5.3 mm.
            const double column = 200 / 3.79 * PerMmX(picture), row = 20 / 3.78 * PerMmY(picture);
            const double left = 25 * PerMmX(picture), top = 25 * PerMmY(picture);
            // The area spans fractions fromX to toX of cell (c, r)'s width, one pixel inside each
            // edge, as left, top, right, bottom.
            auto cellArea = [&](int c, int r, double fromX, double toX) {
                return std::vector<int>{
                    static_cast<int>(left + (c + fromX) * column) + 1, static_cast<int>(top + r * row) + 1,
                    static_cast<int>(left + (c + toX) * column) - 1, static_cast<int>(top + (r + 1) * row) - 1};
            };
            // A check box is drawn on paper, the ticked one with more ink.
            const std::vector<int> ticked = cellArea(0, 2, 0, 0.2), empty = cellArea(0, 3, 0, 0.2);
            const int inkTicked = Dark(picture, ticked[0], ticked[1], ticked[2], ticked[3]);
            const int inkEmpty = Dark(picture, empty[0], empty[1], empty[2], empty[3]);
            EXPECT_GT(inkEmpty, 10);
            EXPECT_GT(inkTicked, inkEmpty + 5);
            // The bitmap is printed in its own colours.
            const std::vector<int> b = cellArea(1, 2, 0, 0.3);
            EXPECT_GT(picture.Count(afxtest::Rgb(kBitmapColor), {b[0], b[1], b[2], b[3]}), 20);
            // The arrow and the drop list's button leave black on the paper.
            const std::vector<int> arrow = cellArea(1, 3, 0.3, 0.7), button = cellArea(2, 3, 0.8, 1);
            EXPECT_GT(Dark(picture, arrow[0], arrow[1], arrow[2], arrow[3]), 0);
            EXPECT_GT(Dark(picture, button[0], button[1], button[2], button[3]), 3);
        }
    }
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(PrintOnA4, HeadingsPrintWhenAskedAndMoveTheCells)
{
    FillTable();
    grid.SetSideHeadingWidth(60);
    grid.SetTopHeadingHeight(20);
    grid.SetCellText(0, -1, "NAGLOWEK");
    grid.SetCellText(-1, 0, "BOK");
    CUGCell heading;
    grid.GetHeadingDefaultCell(&heading);
    // The heading default fill is the colour the top-left heading area must show.
    const uint32_t headingColor = afxtest::Rgb(heading.GetFillColor());
    for (int withHeadings = 0; withHeadings <= 1; ++withHeadings)
    {
        SCOPED_TRACE(withHeadings ? "with headings" : "without headings");
        grid.SetPrintOption(1, withHeadings);
        grid.SetPrintOption(2, withHeadings);
        int pages = 0;
        HENHMETAFILE meta = Record(1, &pages);
        const afxtest::Picture picture =
            PlayBack(meta, withHeadings ? "grid_print_a4_headings" : "grid_print_a4_plain");
        PageRecords records;
        ::EnumEnhMetaFile(nullptr, meta, ReadRecord, &records, nullptr);
        ::DeleteEnhMetaFile(meta);
        // 602 pixels less a side heading of 60 still hold two columns, not three.
        EXPECT_EQ(pages, withHeadings ? 10 : 6);
        const int x = static_cast<int>(25 * PerMmX(picture)) + 5, y = static_cast<int>(25 * PerMmY(picture)) + 4;
        // The side heading of 60 and the top heading of 20 push the first cell right and down by
        // these many picture pixels.
        const int shiftX = static_cast<int>(60 / 3.79 * PerMmX(picture)),
                  shiftY = static_cast<int>(20 / 3.78 * PerMmY(picture));
        if (withHeadings)
        {
            EXPECT_EQ(picture.At(x, y), headingColor);
            // The red landmark of (0,0) still appears, moved past both headings.
            EXPECT_EQ(picture.At(x + shiftX + 120, y + shiftY + 2), afxtest::Rgb(RGB(255, 0, 0)));
            EXPECT_EQ(std::count(records.texts.begin(), records.texts.end(), std::wstring(L"NAGLOWEK")), 1);
            EXPECT_EQ(std::count(records.texts.begin(), records.texts.end(), std::wstring(L"BOK")), 1);
        }
        else
        {
            EXPECT_EQ(picture.At(x + 120, y), afxtest::Rgb(RGB(255, 0, 0)));
            EXPECT_EQ(std::count(records.texts.begin(), records.texts.end(), std::wstring(L"NAGLOWEK")), 0);
            EXPECT_EQ(std::count(records.texts.begin(), records.texts.end(), std::wstring(L"BOK")), 0);
        }
    }
}

TEST_F(PrintOnA4, TextRunningIntoEmptyNeighboursPrintsWhole)
{
    grid.SetColumnCount(5, 0);
    grid.SetRowCount(3, 0);
    for (int c = 0; c < 5; ++c)
        grid.SetColumnWidth(c, 100);
    const int font = grid.AddFontByFace("Arial", -16, FW_NORMAL);
    grid.SetDefaultFontIndex(font);
    const char* longText = "Bardzo dlugi opis, ktory biegnie dalej i dalej";
    grid.SetCellText(0, 1, longText);
    // The text is placed on one row of five 100-pixel columns, with "END" in the last column.
    grid.SetCellAlignment(0, 1, 0x1);
    grid.SetCellText(4, 1, "END");
    int pages = 0;
    HENHMETAFILE meta = Record(1, &pages);
    ASSERT_EQ(pages, 1);
    const afxtest::Picture picture = PlayBack(meta, "grid_print_a4_overflow");
    PageRecords records;
    ::EnumEnhMetaFile(nullptr, meta, ReadRecord, &records, nullptr);
    ::DeleteEnhMetaFile(meta);

    // Columns of 100 pixels are 26.4 mm; the text needs nearly four.
    const double column = 100 / 3.79 * PerMmX(picture), row = 20 / 3.78 * PerMmY(picture);
    // top is one row down, since the text is in row 1.
    const double left = 25 * PerMmX(picture), top = 25 * PerMmY(picture) + row;
    // Text is any grey darker than the grid lines (220, 220, 220).
    auto ink = [&](int c) {
        int marks = 0;
        for (int y = static_cast<int>(top) + 2; y < static_cast<int>(top + row) - 2; ++y)
            for (int x = static_cast<int>(left + c * column) + 2; x < static_cast<int>(left + (c + 1) * column) - 2;
                 ++x)
                marks += (picture.At(x, y) & 0xFF) < 0xC0;
        return marks;
    };
    EXPECT_GT(ink(0), 20);
    EXPECT_GT(ink(1), 20);
    EXPECT_GT(ink(2), 20);
    EXPECT_GT(ink(3), 20);
    // Origin and three continuations, each clipped to its cell.
    EXPECT_EQ(std::count(records.texts.begin(), records.texts.end(),
                         std::wstring(L"Bardzo dlugi opis, ktory biegnie dalej i dalej")),
              4);
    EXPECT_EQ(std::count(records.texts.begin(), records.texts.end(), std::wstring(L"END")), 1);
    // The neighbours only show the text: they stay empty.
    CString text;
    grid.CopyCellText(1, 1, &text);
    // Only column 0 holds the text; the neighbours stay empty in the data.
    EXPECT_STREQ(text, "");
    grid.CopyCellText(0, 1, &text);
    EXPECT_STREQ(text, longText);
}

TEST(PrintOnBrokenPrinters, APrinterWithoutPaperOrWithoutItsPpdPreparesNoPages)
{
    // The grid needs the application object this file declares.
    CWinApp* app = AfxGetApp();
    ASSERT_NE(app, nullptr);
    CUGCtrl grid;
    grid.SetColumnCount(3, 0);
    grid.SetRowCount(3, 0);
    {
        TestPrinter noPaper("SFC bez papieru", "nopaper.ppd");
        ASSERT_TRUE(noPaper.Added());
        HDC dc = noPaper.CreateDC();
        ASSERT_NE(dc, nullptr);
        // Wine's PostScript driver reports a size of zero without paper.
        EXPECT_EQ(::GetDeviceCaps(dc, HORZRES), 0);
        EXPECT_EQ(::GetDeviceCaps(dc, HORZSIZE), 0);
        CDC printerDC;
        printerDC.Attach(dc);
        printerDC.m_bPrinting = TRUE;
        // A zero-sized page prepares no pages, and printing page 1 then answers 0.
        EXPECT_EQ(grid.PrintPrepare(&printerDC, nullptr, 0, 0, 2, 2), 0);
        EXPECT_EQ(grid.PrintPage(&printerDC, 1), 0);
        printerDC.Detach();
        ::DeleteDC(dc);
    }
    {
        TestPrinter lost("SFC bez PPD", nullptr);
        ASSERT_TRUE(lost.Added());
        HDC dc = lost.CreateDC();
        // Without its PPD the printer gives no DC; the grid still gets a CDC holding none and must
        // prepare and print nothing.
        EXPECT_EQ(dc, nullptr);
        CDC printerDC;
        printerDC.Attach(dc);
        EXPECT_EQ(grid.PrintPrepare(&printerDC, nullptr, 0, 0, 2, 2), 0);
        EXPECT_EQ(grid.PrintPage(&printerDC, 1), 0);
        printerDC.Detach();
        if (dc)
            ::DeleteDC(dc);
    }
}
} // namespace
