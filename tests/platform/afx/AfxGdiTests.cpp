// Drawing classes on memory DCs, checked by their pixels.
#include <gtest/gtest.h>

#include "AfxTestDriver.h"
#include "afxcmn.h"

namespace
{
// A 32-bit memory bitmap selected into a memory DC.
struct Canvas
{
    // Memory DC that every drawing call in the tests targets; the bitmap below must be selected
    // into it before drawing has anywhere to land.
    CDC dc;
    CBitmap bitmap;
    // The bitmap the DC held before ours. The destructor selects it back so our bitmap is no
    // longer selected when the member is destroyed; GDI will not free a bitmap that a DC still
    // holds.
    CBitmap* old = nullptr;

    // The bitmap is made compatible with the screen DC, not the new memory DC, so it takes the
    // screen's colour format; a fresh memory DC holds only a 1x1 monochrome bitmap.
    Canvas(int width, int height)
    {
        CClientDC screen(nullptr);
        EXPECT_TRUE(dc.CreateCompatibleDC(&screen));
        EXPECT_TRUE(bitmap.CreateCompatibleBitmap(&screen, width, height));
        old = dc.SelectObject(&bitmap);
        // White background, so colour counts start from a known state; tests that count white
        // pixels depend on it.
        dc.FillSolidRect(0, 0, width, height, RGB(255, 255, 255));
    }
    ~Canvas() { dc.SelectObject(old); }
    // Captures the rectangle from the origin; the size is passed again because the canvas does not
    // store it. Picture values are 0xRRGGBB, so RGB(255, 0, 0) reads back as 0xFF0000.
    afxtest::Picture Picture(int width, int height) { return afxtest::CaptureDC(dc, CRect(0, 0, width, height)); }
};
} // namespace

TEST(AfxDrawing, FilledAndFramedRectangles)
{
    Canvas canvas(40, 30);
    // Right and bottom are exclusive, so this covers 10 columns by 5 rows, which is the 50 pixels
    // counted below.
    canvas.dc.FillSolidRect(CRect(5, 5, 15, 10), RGB(10, 20, 30));
    // The top and left edges take the first colour, and the bottom and right edges take the
    // second. With right 30 and bottom 10, those edges lie at x = 29 and y = 9, and the test
    // expects the right edge to own the top-right corner (29, 0).
    canvas.dc.Draw3dRect(CRect(20, 0, 30, 10), RGB(255, 0, 0), RGB(0, 0, 255));
    CBrush green(RGB(0, 255, 0));
    // Rows 20..29 across all 40 columns give 40 * 10 = 400 green pixels.
    canvas.dc.FillRect(CRect(0, 20, 40, 30), &green);
    const afxtest::Picture picture = canvas.Picture(40, 30);
    picture.Save("drawing-rectangles");
    EXPECT_EQ(picture.Count(0x0A141E, CRect(0, 0, 40, 30)), 50);
    EXPECT_EQ(picture.At(20, 0), 0xFF0000u); // top-left edges
    EXPECT_EQ(picture.At(20, 8), 0xFF0000u);
    EXPECT_EQ(picture.At(29, 0), 0x0000FFu); // bottom-right edges
    EXPECT_EQ(picture.At(25, 9), 0x0000FFu);
    EXPECT_EQ(picture.At(25, 5), 0xFFFFFFu); // inside untouched
    EXPECT_EQ(picture.Count(0x00FF00, CRect(0, 20, 40, 30)), 400);
}

TEST(AfxDrawing, SelectObjectHandsBackThePreviousObject)
{
    Canvas canvas(20, 20);
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    CPen* previous = canvas.dc.SelectObject(&red);
    ASSERT_NE(previous, nullptr);
    EXPECT_NE(previous->m_hObject, red.m_hObject);
    canvas.dc.MoveTo(0, 10);
    canvas.dc.LineTo(20, 10);
    CPen* back = canvas.dc.SelectObject(previous);
    // SelectObject hands back whatever it replaced, which is the red pen selected above.
    EXPECT_EQ(back->m_hObject, red.m_hObject);
    // Returns the brush it replaced. It is selected back below so the DC ends with its original
    // brush.
    CGdiObject* stock = canvas.dc.SelectStockObject(NULL_BRUSH);
    ASSERT_NE(stock, nullptr);
    canvas.dc.SelectObject(stock);
    // LineTo leaves out its end point, so the line covers x = 0..19 on row 10, which is 20 pixels.
    EXPECT_EQ(canvas.Picture(20, 20).Count(0xFF0000, CRect(0, 10, 20, 11)), 20);
}

TEST(AfxDrawing, PointFontsFollowTheScreenResolution)
{
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(80, "MS Shell Dlg"));
    LOGFONTA lf = {};
    ASSERT_GT(font.GetLogFont(&lf), 0);
    CClientDC screen(nullptr);
    // CreatePointFont takes tenths of a point, so 80 means 8 points. The height is negative,
    // meaning character height in pixels. At 96 dpi, MulDiv(96, 8, 72) rounds 10.67 to 11, giving
    // -11.
    EXPECT_EQ(lf.lfHeight, -MulDiv(screen.GetDeviceCaps(LOGPIXELSY), 8, 72));
    EXPECT_STREQ(lf.lfFaceName, "MS Shell Dlg");

    Canvas canvas(60, 20);
    canvas.dc.SelectObject(&font);
    // Only checks that text in this font measures to a positive size.
    const CSize extent = canvas.dc.GetTextExtent(CString("\xA3\xF3"
                                                         "d\x9F"));
    EXPECT_GT(extent.cx, 0);
    EXPECT_GT(extent.cy, 0);
}

TEST(AfxDrawing, ClippingRegionsAndImageLists)
{
    Canvas canvas(40, 20);
    CRgn region;
    ASSERT_TRUE(region.CreateRectRgn(0, 0, 10, 20));
    canvas.dc.SelectClipRgn(&region);
    // Cuts the 10x5 top of the 10x20 region away, leaving 200 - 50 = 150 pixels open to the fill.
    canvas.dc.ExcludeClipRect(0, 0, 10, 5);
    canvas.dc.FillSolidRect(0, 0, 40, 20, RGB(0, 0, 0));
    canvas.dc.SelectClipRgn(nullptr);
    CRect box;
    canvas.dc.GetClipBox(box);
    // With the clip region removed, the clip box is the whole 40x20 bitmap again.
    EXPECT_EQ(box, CRect(0, 0, 40, 20));
    afxtest::Picture picture = canvas.Picture(40, 20);
    EXPECT_EQ(picture.Count(0x000000, CRect(0, 0, 40, 20)), 10 * 15);

    // A strip of two 8x8 images, magenta transparent, drawn at 20,0.
    CBitmap strip;
    {
        CClientDC screen(nullptr);
        ASSERT_TRUE(strip.CreateCompatibleBitmap(&screen, 16, 8));
        CDC paint;
        ASSERT_TRUE(paint.CreateCompatibleDC(&screen));
        CBitmap* old = paint.SelectObject(&strip);
        paint.FillSolidRect(0, 0, 16, 8, RGB(255, 0, 255));
        paint.FillSolidRect(8, 0, 4, 8, RGB(0, 128, 0));
        paint.SelectObject(old);
    }
    CImageList images;
    // ILC_MASK makes Add derive a mask from the colour it is given, so magenta pixels become
    // transparent.
    ASSERT_TRUE(images.Create(8, 8, ILC_COLOR24 | ILC_MASK, 2, 1));
    EXPECT_EQ(images.Add(&strip, RGB(255, 0, 255)), 0);
    // A 16-pixel-wide strip cut into 8-pixel images gives two images.
    EXPECT_EQ(images.GetImageCount(), 2);
    EXPECT_TRUE(images.Draw(&canvas.dc, 1, CPoint(20, 0), ILD_TRANSPARENT));
    picture = canvas.Picture(40, 20);
    picture.Save("clip-and-images");
    // Green fills strip columns 8..11, the first four columns of image 1. Drawn at x = 20, they
    // land on 20..23, which is 4 * 8 pixels.
    EXPECT_EQ(picture.Count(0x008000, CRect(20, 0, 28, 8)), 4 * 8);
    EXPECT_EQ(picture.Count(0xFFFFFF, CRect(24, 0, 28, 8)), 4 * 8); // the transparent half shows the white below
}
