// Drawing helpers against the stand-in host: object snap with the user's
// modes, the pick distance, fitting a picture, loading an application, and a
// block's preview drawn into a bitmap of a real window.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "DrawingHelpers.h"
#include "HostDrawingFixture.h"

using hosttest::Make;
using hosttest::TranscriptLines;

namespace
{
// Adds nothing; it names the fixture for these tests.
class DrawingHelpersTest : public HostDrawingTest
{
};

// The colour of a pixel of a bitmap, as 0xRRGGBB.
unsigned PixelOf(HBITMAP bitmap, int x, int y, int width, int height)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height asks GetDIBits for top-down rows, so y counts from the top, as window
    // coordinates do.
    info.bmiHeader.biHeight = -height; // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // One 32-bit value per pixel; read as an unsigned, a BI_RGB pixel is 0x00RRGGBB, and the mask
    // drops the unused top byte.
    std::vector<unsigned> pixels(static_cast<size_t>(width * height));
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    return pixels[static_cast<size_t>(y * width + x)] & 0xFFFFFF;
}

// Saves the bitmap as a 32-bit BMP file in the test's working folder, for a
// person to look at.
void SavePicture(HBITMAP bitmap, int width, int height, const char* fileName)
{
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height; // bottom-up, as files hold it
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    std::vector<unsigned> pixels(static_cast<size_t>(width * height));
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, bitmap, 0, static_cast<UINT>(height), pixels.data(), reinterpret_cast<BITMAPINFO*>(&header),
              DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    // The pixel bytes follow the two headers directly, so the offset is the sum of their sizes and
    // the file size adds the pixel bytes.
    const DWORD bits = static_cast<DWORD>(pixels.size() * sizeof(unsigned));
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42; // "BM"
    file.bfOffBits = sizeof file + sizeof header;
    file.bfSize = file.bfOffBits + bits;
    // If the file cannot be opened, nothing is written and the test goes on.
    if (FILE* out = std::fopen(fileName, "wb"))
    {
        std::fwrite(&file, sizeof file, 1, out);
        std::fwrite(&header, sizeof header, 1, out);
        std::fwrite(pixels.data(), bits, 1, out);
        std::fclose(out);
    }
}
} // namespace

TEST_F(DrawingHelpersTest, SnapUsesTheUsersModesWithoutIntersection)
{
    // Pairs each OSMODE value with the snap modes the host is asked for; bit 32 is dropped in
    // every case, so 32 alone gives "off", 33 (32 + 1) gives "end", and 2048 alone also gives
    // "off".
    const struct
    {
        int osmode;
        const char* modes;
    } cases[] = {
        {32, "off"},
        {0, "off"},
        {33, "end"},
        {5, "end, cen"},
        {4133, "end, cen, pla"},
        {0x17FF, "end, mid, cen, po, qua, ins, per, tan, nea, vis, pla"},
        {2048, "off"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.osmode);
        sdshost_clear_transcript();
        sdshost_set_sysvar_int("OSMODE", c.osmode);
        CSdsVector snapped;
        EXPECT_TRUE(SnapPoint(CSdsVector(1, 2, 3), snapped));
        EXPECT_EQ(TranscriptLines("osnap"), std::vector<std::string>{c.modes});
        EXPECT_EQ(snapped.y, 2.0);
    }

    // When sds_osnap fails, SnapPoint returns false and the output holds the input point rather
    // than its old value of 9, 9, 9.
    hosttest::FailNext("sds_osnap", SDS_ERROR);
    CSdsVector snapped(9, 9, 9);
    EXPECT_FALSE(SnapPoint(CSdsVector(1, 2, 3), snapped));
    EXPECT_EQ(snapped.x, 1.0);
    EXPECT_EQ(snapped.z, 3.0);

    hosttest::FailNext("sds_getvar", SDS_REJECT);
    // A failed read of the user's modes raises its code instead of making SnapPoint return false.
    EXPECT_EQ(SDS_REJECT, RaisedCode([&] { SnapPoint(CSdsVector(), snapped); }));
}

TEST_F(DrawingHelpersTest, ThePickDistanceComesFromTheViewAndTheGripSize)
{
    sdshost_set_sysvar_real("VIEWSIZE", 100.0);
    sdshost_set_sysvar_point("SCREENSIZE", 800, 200, 0);
    sdshost_set_sysvar_int("GRIPSIZE", 4);
    // 2.0 agrees with VIEWSIZE 100 divided by the screen height 200, times GRIPSIZE 4; half of it,
    // 1, is the tolerance used below.
    EXPECT_DOUBLE_EQ(GetPickSize(), 2.0);

    // half the pick size, bounds included, in every coordinate
    const CSdsVector centre(10, 20, 30);
    EXPECT_TRUE(IsPointNear(centre, CSdsVector(11, 19, 31)));
    EXPECT_TRUE(IsPointNear(centre, CSdsVector(9, 21, 29)));
    EXPECT_FALSE(IsPointNear(centre, CSdsVector(11.001, 20, 30)));
    EXPECT_FALSE(IsPointNear(centre, CSdsVector(10, 20, 28.9)));

    EXPECT_FALSE(IsNearAnyPoint({}, centre));
    EXPECT_TRUE(IsNearAnyPoint({CSdsVector(), CSdsVector(10.5, 20.5, 30)}, centre));
    EXPECT_FALSE(IsNearAnyPoint({CSdsVector(), CSdsVector(12, 20, 30)}, centre));

    // The first variable read passes and the second is refused, and the second's code is raised.
    hosttest::FailNext("sds_getvar", SDS_OK);
    hosttest::FailNext("sds_getvar", SDS_REJECT);
    EXPECT_EQ(SDS_REJECT, RaisedCode([] { GetPickSize(); }));
}

TEST(FitRect, APictureIsCentredAndNeverEnlarged)
{
    // A source smaller than the target keeps its size and is centred: 100x50 in 400x400 gives left
    // (400-100)/2 = 150 and top 175. A larger source shrinks and keeps its ratio: 300x400 into
    // 100x400 becomes 100x133 with top 133. A zero or negative size gives an empty rectangle.
    const struct
    {
        int sw, sh, tw, th;
        RECT expected;
    } cases[] = {
        {100, 50, 400, 400, {150, 175, 250, 225}},
        {800, 400, 200, 200, {0, 50, 200, 150}},
        {50, 100, 400, 400, {175, 150, 225, 250}},
        {100, 400, 50, 200, {0, 0, 50, 200}},
        {300, 400, 100, 400, {0, 133, 100, 266}},
        {400, 300, 400, 100, {133, 0, 266, 100}},
        {200, 200, 200, 200, {0, 0, 200, 200}},
        {0, 0, 100, 100, {0, 0, 0, 0}},
        {0, 50, 100, 100, {0, 0, 0, 0}},
        {50, 0, 100, 100, {0, 0, 0, 0}},
        {50, 50, 0, 100, {0, 0, 0, 0}},
        {-5, 50, 100, 100, {0, 0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        const RECT r = FitRect(c.sw, c.sh, c.tw, c.th);
        EXPECT_EQ((std::vector<long>{r.left, r.top, r.right, r.bottom}),
                  (std::vector<long>{c.expected.left, c.expected.top, c.expected.right, c.expected.bottom}))
            << c.sw << "x" << c.sh << " into " << c.tw << "x" << c.th;
    }
}

TEST_F(DrawingHelpersTest, ApplicationsAreLoadedByCommand)
{
    EXPECT_TRUE(LoadApplication("Tarvelonium.dll"));
    // The load goes to the host as a _LOAD command, with the file name in quotes.
    EXPECT_EQ(TranscriptLines("command"), std::vector<std::string>{"\"_LOAD\" \"Tarvelonium.dll\""});
    hosttest::FailNext("sds_command", SDS_ERROR);
    // A refused command makes LoadApplication return false.
    EXPECT_FALSE(LoadApplication("missing.dll"));
}

TEST_F(DrawingHelpersTest, ABlockPreviewIsStretchedIntoAWindowBitmap)
{
    // "door" holds one line and "empty" holds nothing, so one block has a preview and the other
    // has none.
    Make("0=BLOCK 2=door 10=0,0");
    Make("0=LINE 10=0,0 11=1,0");
    Make("0=ENDBLK");
    Make("0=BLOCK 2=empty 10=0,0");
    Make("0=ENDBLK");
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 32, 32, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);

    // the host's 16 by 16 picture: a black ground, a black frame, a red diagonal
    HBITMAP light = nullptr;
    // A height and width of 0 take the window's client size, and success returns non-zero.
    EXPECT_NE(0, GetBlockPreview(light, window, "door", 0, 0, false));
    ASSERT_NE(light, nullptr);
    BITMAP size = {};
    GetObject(light, sizeof size, &size);
    EXPECT_EQ(size.bmWidth, 32) << "the window's client size";
    EXPECT_EQ(size.bmHeight, 32);
    EXPECT_EQ(PixelOf(light, 0, 10, 32, 32), 0x000000u) << "frame";
    EXPECT_EQ(PixelOf(light, 10, 10, 32, 32), 0x000000u) << "ground";
    EXPECT_EQ(PixelOf(light, 16, 15, 32, 32), 0xFF0000u) << "diagonal";
    SavePicture(light, 32, 32, "block-preview-light.bmp");

    // on a dark background black lines turn white; the ground stays black
    HBITMAP dark = nullptr;
    // The size arguments are height, then width, so 48, 64 gives a bitmap 64 wide and 48 high.
    EXPECT_NE(0, GetBlockPreview(dark, window, "door", 48, 64, true));
    GetObject(dark, sizeof size, &size);
    EXPECT_EQ(size.bmWidth, 64);
    EXPECT_EQ(size.bmHeight, 48);
    EXPECT_EQ(PixelOf(dark, 0, 10, 64, 48), 0xFFFFFFu) << "frame";
    EXPECT_EQ(PixelOf(dark, 20, 9, 64, 48), 0x000000u) << "ground";
    EXPECT_EQ(PixelOf(dark, 20, 30, 64, 48), 0xFF0000u) << "diagonal";
    SavePicture(dark, 64, 48, "block-preview-dark.bmp");

    // no preview: the host's answer, and the bitmap is left alone
    HBITMAP none = nullptr;
    // An empty block and an unknown name both return SDS_ERROR and leave the handle null.
    EXPECT_EQ(SDS_ERROR, GetBlockPreview(none, window, "empty", 0, 0, false));
    EXPECT_EQ(SDS_ERROR, GetBlockPreview(none, window, "missing", 0, 0, false));
    EXPECT_EQ(none, nullptr);

    // The bitmaps belong to the caller, who deletes them.
    DeleteObject(light);
    DeleteObject(dark);
    DestroyWindow(window);
}
