// The image painter on memory DCs: transparency, refusals, icon sizes, the
// embossed look, centring with clipping, stretching, grey, ownership, and
// the caller's clipping.
#include <gtest/gtest.h>

#include <vector>

#include "Canvas.h"
#include "PJAImage.h"

using dialogtest::Canvas;

namespace
{
const COLORREF kMagenta = RGB(255, 0, 255);
const COLORREF kGreen = RGB(0, 160, 0);
const COLORREF kBlue = RGB(0, 0, 255);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlack = RGB(0, 0, 0);

// 8 x 8: a 4 x 4 square of `ink` at (2, 2) on `paper`.
std::function<COLORREF(int, int)> Square(COLORREF ink, COLORREF paper)
{
    return [=](int x, int y) { return x >= 2 && x < 6 && y >= 2 && y < 6 ? ink : paper; };
}

// Wraps the raw test DC in a temporary CDC just for the call. Detach must run before dc goes out
// of scope, because an MFC CDC that still holds a handle deletes that DC in its destructor, and
// the Canvas would be left with a dead DC.
void Paint(CPJAImage& image, HDC hDC, int x, int y, int w, int h, UINT flags)
{
    CDC dc;
    dc.Attach(hDC);
    image.Paint(&dc, x, y, w, h, flags);
    dc.Detach();
}

// Pairs a label for SCOPED_TRACE with a factory, so one test body runs against both bitmap kinds.
struct BitmapKind
{
    const char* name;
    HBITMAP (*make)(int, int, const std::function<COLORREF(int, int)>&);
};
// A DIB section and a device-dependent bitmap with the same pixels. Tests that loop over this
// table expect identical results from both.
const BitmapKind kKinds[] = {
    {"dib", [](int w, int h, const std::function<COLORREF(int, int)>& f) { return Canvas::MakeDib(w, h, f); }},
    {"ddb", [](int w, int h, const std::function<COLORREF(int, int)>& f) { return Canvas::MakeDdb(w, h, f); }},
};
} // namespace

TEST(PJAImage, TransparentTakesTheTopLeftPixelAndKeepsIt)
{
    for (const BitmapKind& kind : kKinds)
    {
        SCOPED_TRACE(kind.name);
        // Only the corner pixel decides transparency, and here it is magenta. The blue square
        // covers image pixels 2 to 5 on each axis.
        HBITMAP hBitmap = kind.make(8, 8, Square(kBlue, kMagenta));
        CPJAImage image;
        // Owned, so the image deletes hBitmap itself and the test never frees it.
        ASSERT_EQ(image.AttachImage(hBitmap, CPJAImage::IMAGE_FLAG_BITMAP | CPJAImage::IMAGE_FLAG_OWNED), 1);
        // Before the first transparent paint the colour is still unresolved.
        EXPECT_EQ(image.GetTransparentColor(), CPJAImage::AUTO_TRANSPARENT);

        Canvas target(20, 20, kGreen);
        // Painting at (4, 4) puts the square at target 6 to 9. Target (10, 10) is image (6, 6),
        // which is magenta paper, so green shows through.
        Paint(image, target.m_hDC, 4, 4, 8, 8, CPJAImage::DRAW_TRANSPARENT);
        EXPECT_EQ(image.GetTransparentColor(), kMagenta);
        EXPECT_EQ(target.At(4, 4), kGreen); // magenta shows the target
        EXPECT_EQ(target.At(11, 11), kGreen);
        EXPECT_EQ(target.At(6, 6), kBlue);
        EXPECT_EQ(target.At(9, 9), kBlue);
        EXPECT_EQ(target.At(10, 10), kGreen);

        // The colour was resolved once: a new top-left pixel is not transparent.
        HDC hDC = CreateCompatibleDC(nullptr);
        // The bitmap is selected into a scratch DC only long enough to change one pixel. It is
        // then deselected so the image can select it again when painting.
        HGDIOBJ hOld = SelectObject(hDC, hBitmap);
        SetPixel(hDC, 0, 0, kRed);
        SelectObject(hDC, hOld);
        DeleteDC(hDC);
        Canvas second(8, 8, kGreen);
        // Only (0, 0) changed to red. The rest of the paper is still magenta, which stays
        // transparent, so (1, 0) keeps the green target.
        Paint(image, second.m_hDC, 0, 0, 8, 8, CPJAImage::DRAW_TRANSPARENT);
        EXPECT_EQ(second.At(0, 0), kRed);
        EXPECT_EQ(second.At(1, 0), kGreen);
        EXPECT_EQ(image.GetTransparentColor(), kMagenta);
    }
}

TEST(PJAImage, WithoutTransparencyEveryPixelIsCopied)
{
    CPJAImage image;
    image.AttachImage(Canvas::MakeDib(8, 8, Square(kBlue, kMagenta)),
                      CPJAImage::IMAGE_FLAG_BITMAP | CPJAImage::IMAGE_FLAG_OWNED);
    // SetTransparentColor returns the previous colour: first the unresolved AUTO value, then the
    // magenta set one line earlier.
    EXPECT_EQ(image.SetTransparentColor(kMagenta), CPJAImage::AUTO_TRANSPARENT);
    EXPECT_EQ(image.SetTransparentColor(kBlue), kMagenta);
    Canvas target(8, 8, kGreen);
    // With flags 0, no colour is left out, even though blue is now the transparent colour.
    Paint(image, target.m_hDC, 0, 0, 8, 8, 0);
    EXPECT_EQ(target.At(0, 0), kMagenta);
    EXPECT_EQ(target.At(3, 3), kBlue);
    // the colour set by hand is used: now blue is the hole
    Canvas holes(8, 8, kGreen);
    Paint(image, holes.m_hDC, 0, 0, 8, 8, CPJAImage::DRAW_TRANSPARENT);
    EXPECT_EQ(holes.At(0, 0), kMagenta);
    EXPECT_EQ(holes.At(3, 3), kGreen);
}

TEST(PJAImage, ContradictoryFlagsAreRefusedAndTheOldImageStays)
{
    CPJAImage image;
    // The image is 8 x 6, so a size check can tell it apart from hOther, which is 3 x 3.
    HBITMAP hKept = Canvas::MakeDib(8, 6, Square(kBlue, kMagenta));
    // Not owned: the test keeps responsibility for deleting hKept at the end.
    ASSERT_EQ(image.AttachImage(hKept, CPJAImage::IMAGE_FLAG_BITMAP), 1);
    HBITMAP hOther = Canvas::MakeDib(3, 3, [](int, int) { return kRed; });
    struct Case
    {
        HANDLE handle;
        UINT flags;
    } refused[] = {
        {hOther, 0},
        {hOther, CPJAImage::IMAGE_FLAG_ICON | CPJAImage::IMAGE_FLAG_BITMAP},
        {hOther, CPJAImage::IMAGE_FLAG_OWNED},
        {hOther, CPJAImage::IMAGE_FLAG_ICON | CPJAImage::IMAGE_FLAG_BITMAP | CPJAImage::IMAGE_FLAG_OWNED},
        {hOther, CPJAImage::IMAGE_FLAG_ICON},                        // a bitmap is not an icon
        {GetStockObject(WHITE_BRUSH), CPJAImage::IMAGE_FLAG_BITMAP}, // nor is a brush a bitmap
    };
    // Each refusal must return 0 and leave the 8 x 6 image in place. The cases cover: neither kind
    // flag, both kind flags, OWNED without a kind, a kind that does not match the handle, and a
    // handle that is not a bitmap at all.
    for (const Case& c : refused)
    {
        EXPECT_EQ(image.AttachImage(c.handle, c.flags), 0) << c.flags;
        EXPECT_EQ(image.GetImageSize(), CSize(8, 6)) << c.flags;
    }
    Canvas target(8, 8, kGreen);
    // The kept image still paints after all six refusals. Pixel (3, 3) lies inside its blue
    // square.
    Paint(image, target.m_hDC, 0, 0, 8, 8, 0);
    EXPECT_EQ(target.At(3, 3), kBlue);
    EXPECT_EQ(GetObjectType(hKept), static_cast<DWORD>(OBJ_BITMAP)); // not owned: never deleted
    // Clearing the image releases an unowned handle without destroying it.
    image.AttachImage(nullptr, 0);
    EXPECT_EQ(GetObjectType(hKept), static_cast<DWORD>(OBJ_BITMAP));
    DeleteObject(hKept);
    DeleteObject(hOther);
}

TEST(PJAImage, OwnedImagesAreDestroyedWhenLetGo)
{
    HBITMAP hFirst = Canvas::MakeDib(4, 4, [](int, int) { return kRed; });
    HBITMAP hSecond = Canvas::MakeDib(5, 7, [](int, int) { return kBlue; });
    {
        CPJAImage image;
        image.AttachImage(hFirst, CPJAImage::IMAGE_FLAG_BITMAP | CPJAImage::IMAGE_FLAG_OWNED);
        // A colour set by hand, used to show that reattaching the same handle keeps it.
        image.SetTransparentColor(kRed);
        // the same handle again only reads the size again
        EXPECT_EQ(image.AttachImage(hFirst, CPJAImage::IMAGE_FLAG_BITMAP | CPJAImage::IMAGE_FLAG_OWNED), 1);
        EXPECT_EQ(GetObjectType(hFirst), static_cast<DWORD>(OBJ_BITMAP));
        EXPECT_EQ(image.GetTransparentColor(), kRed);
        // another one destroys the owned first and starts afresh
        EXPECT_EQ(image.AttachImage(hSecond, CPJAImage::IMAGE_FLAG_BITMAP | CPJAImage::IMAGE_FLAG_OWNED), 1);
        // GetObjectType returns 0 for a deleted handle, which proves the owned first bitmap was
        // destroyed.
        EXPECT_EQ(GetObjectType(hFirst), 0u);
        EXPECT_EQ(image.GetImageSize(), CSize(5, 7));
        EXPECT_EQ(image.GetTransparentColor(), CPJAImage::AUTO_TRANSPARENT);
    }
    // The destructor of the scoped image deleted the owned second bitmap.
    EXPECT_EQ(GetObjectType(hSecond), 0u);
}

TEST(PJAImage, IconSizesAndAMonochromeIconsHalfMask)
{
    // A 1-bpp 32 x 32 icon: an all-zero AND mask and an all-one XOR image, 128 bytes each.
    std::vector<BYTE> andBits(32 * 32 / 8, 0x00), xorBits(32 * 32 / 8, 0xFF);
    HICON hMono = CreateIcon(GetModuleHandleA(nullptr), 32, 32, 1, 1, andBits.data(), xorBits.data());
    ASSERT_NE(hMono, nullptr);
    ICONINFO info = {};
    ASSERT_TRUE(GetIconInfo(hMono, &info));
    BITMAP mask = {};
    GetObjectA(info.hbmMask, sizeof(mask), &mask);
    EXPECT_EQ(info.hbmColor, nullptr);
    // A monochrome icon has no colour bitmap. Its single mask is 64 rows tall, the AND half
    // stacked over the XOR half.
    EXPECT_EQ(mask.bmHeight, 64); // both images in one mask
    DeleteObject(info.hbmMask);

    CPJAImage image;
    ASSERT_EQ(image.AttachImage(hMono, CPJAImage::IMAGE_FLAG_ICON | CPJAImage::IMAGE_FLAG_OWNED), 1);
    // The image reports 32 x 32, half the height of the mask.
    EXPECT_EQ(image.GetImageSize(), CSize(32, 32));

    // A colour icon: opaque red where its mask is 0, the target elsewhere.
    ICONINFO colour = {};
    colour.fIcon = TRUE;
    // Red square on black. Black colour pixels under a white mask leave the target unchanged.
    colour.hbmColor = Canvas::MakeDib(16, 12, Square(kRed, kBlack));
    // Mask 0 inside the square (opaque) and white outside (transparent).
    colour.hbmMask = Canvas::MakeDib(16, 12, Square(kBlack, RGB(255, 255, 255)));
    HICON hColour = CreateIconIndirect(&colour);
    // CreateIconIndirect copies both bitmaps, so they can be deleted at once.
    DeleteObject(colour.hbmColor);
    DeleteObject(colour.hbmMask);
    ASSERT_NE(hColour, nullptr);
    // The second attach replaces the owned mono icon, which the image destroys.
    EXPECT_EQ(image.AttachImage(hColour, CPJAImage::IMAGE_FLAG_ICON | CPJAImage::IMAGE_FLAG_OWNED), 1);
    EXPECT_EQ(image.GetImageSize(), CSize(16, 12));
    Canvas target(16, 12, kGreen);
    Paint(image, target.m_hDC, 0, 0, 16, 12, 0);
    EXPECT_EQ(target.At(3, 3), kRed);
    EXPECT_EQ(target.At(0, 0), kGreen);
    EXPECT_EQ(target.At(10, 10), kGreen);
}

TEST(PJAImage, DisabledWithTransparentEmbossesAndKeepsTheSurroundings)
{
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    CPJAImage image;
    image.AttachImage(Canvas::MakeDib(8, 8, Square(kBlack, kMagenta)),
                      CPJAImage::IMAGE_FLAG_BITMAP | CPJAImage::IMAGE_FLAG_OWNED);
    Canvas target(8, 8, kGreen);
    // The disabled look draws the dark pixels in the shadow colour and repeats them one pixel down
    // and right in the highlight colour. DRAW_TRANSPARENT leaves out the magenta paper.
    Paint(image, target.m_hDC, 0, 0, 8, 8, CPJAImage::DRAW_TRANSPARENT | CPJAImage::DRAW_DISABLED);
    // the dark square in the shadow colour
    for (POINT p : {POINT{2, 2}, POINT{5, 5}, POINT{2, 5}, POINT{5, 2}})
        EXPECT_EQ(target.At(p.x, p.y), shadow) << p.x << "," << p.y;
    // its copy one pixel lower and to the right, white surroundings transparent
    const COLORREF edge = highlight == RGB(255, 255, 255) ? kGreen : highlight;
    // The copy covers 3 to 6 on each axis. The points tested here lie in the copy but outside the
    // original 2 to 5 square.
    EXPECT_EQ(target.At(6, 6), edge);
    EXPECT_EQ(target.At(6, 3), edge);
    EXPECT_EQ(target.At(3, 6), edge);
    // (6, 2) and (2, 6) are on row or column 2, which the offset copy does not reach.
    for (POINT p : {POINT{0, 0}, POINT{1, 1}, POINT{7, 7}, POINT{6, 2}, POINT{2, 6}, POINT{7, 0}})
        EXPECT_EQ(target.At(p.x, p.y), kGreen) << p.x << "," << p.y;
}

TEST(PJAImage, DisabledAloneShowsTheDarkPartsInShadow)
{
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    CPJAImage image;
    image.AttachImage(Canvas::MakeDib(8, 8, Square(kBlack, RGB(255, 255, 255))),
                      CPJAImage::IMAGE_FLAG_BITMAP | CPJAImage::IMAGE_FLAG_OWNED);
    Canvas target(10, 10, kGreen);
    // Drawn at (1, 1), the square falls on target 3 to 6 and its highlight copy on 4 to 7. That is
    // why (7, 7) holds the highlight colour. White paper stays transparent even without
    // DRAW_TRANSPARENT.
    Paint(image, target.m_hDC, 1, 1, 9, 9, CPJAImage::DRAW_DISABLED);
    EXPECT_EQ(target.At(3, 3), shadow);
    EXPECT_EQ(target.At(6, 6), shadow);
    EXPECT_EQ(target.At(7, 7), highlight);
    EXPECT_EQ(target.At(1, 1), kGreen); // white keeps the target
    EXPECT_EQ(target.At(0, 0), kGreen);
}

TEST(PJAImage, CentringAnOversizedImageIsClippedToTheRectangle)
{
    // 40 x 40, each pixel telling where it is
    auto where = [](int x, int y) { return RGB(x * 6, y * 6, 99); };
    CPJAImage image;
    image.AttachImage(Canvas::MakeDib(40, 40, where), CPJAImage::IMAGE_FLAG_BITMAP | CPJAImage::IMAGE_FLAG_OWNED);
    Canvas target(60, 60, kGreen);
    // rectangle (10,10) 20 x 20: the image starts at 10 + 10 - 20 = 0
    Paint(image, target.m_hDC, 10, 10, 20, 20, CPJAImage::DRAW_CENTER);
    // With the image origin at 0, target (x, y) shows image pixel (x, y), but only within 10 to
    // 29.
    EXPECT_EQ(target.At(10, 10), where(10, 10));
    EXPECT_EQ(target.At(29, 29), where(29, 29));
    EXPECT_EQ(target.At(17, 23), where(17, 23));
    // Just outside the rectangle on each side, the image would otherwise have painted these
    // pixels.
    for (POINT p : {POINT{9, 15}, POINT{15, 9}, POINT{30, 15}, POINT{15, 30}, POINT{0, 0}, POINT{39, 39}})
        EXPECT_EQ(target.At(p.x, p.y), kGreen) << p.x << "," << p.y;

    // A smaller image is centred inside.
    CPJAImage small;
    small.AttachImage(Canvas::MakeDib(8, 8, Square(kBlue, kRed)),
                      CPJAImage::IMAGE_FLAG_BITMAP | CPJAImage::IMAGE_FLAG_OWNED);
    Canvas box(20, 20, kGreen);
    // (20 - 8) / 2 = 6, so the image covers 6 to 13 and its blue square 8 to 11.
    Paint(small, box.m_hDC, 0, 0, 20, 20, CPJAImage::DRAW_CENTER);
    EXPECT_EQ(box.At(5, 5), kGreen);
    EXPECT_EQ(box.At(6, 6), kRed);
    EXPECT_EQ(box.At(8, 8), kBlue);
    EXPECT_EQ(box.At(13, 13), kRed);
    EXPECT_EQ(box.At(14, 14), kGreen);
}

TEST(PJAImage, StretchFillsTheRectangle)
{
    // 2 x 2 source: red top-left, black top-right, blue bottom-left, magenta bottom-right.
    auto quarters = [](int x, int y) { return x == 0 ? (y == 0 ? kRed : kBlue) : (y == 0 ? kBlack : kMagenta); };
    CPJAImage image;
    image.AttachImage(Canvas::MakeDib(2, 2, quarters), CPJAImage::IMAGE_FLAG_BITMAP | CPJAImage::IMAGE_FLAG_OWNED);
    Canvas target(14, 14, kGreen);
    // Each source pixel becomes 5 x 5. Columns and rows 2 to 6 come from source index 0, and 7 to
    // 11 from index 1. So (6, 11) is column 0, row 1, which is blue.
    Paint(image, target.m_hDC, 2, 2, 10, 10, CPJAImage::DRAW_STRETCH);
    EXPECT_EQ(target.At(2, 2), kRed);
    EXPECT_EQ(target.At(6, 11), kBlue);
    EXPECT_EQ(target.At(11, 6), kBlack);
    EXPECT_EQ(target.At(11, 11), kMagenta);
    EXPECT_EQ(target.At(1, 1), kGreen);
    EXPECT_EQ(target.At(12, 12), kGreen);
    // stretched and transparent: the top-left colour (red) is the hole
    Canvas holes(14, 14, kGreen);
    // The whole red 5 x 5 block at 2 to 6 becomes a hole.
    Paint(image, holes.m_hDC, 2, 2, 10, 10, CPJAImage::DRAW_STRETCH | CPJAImage::DRAW_TRANSPARENT);
    EXPECT_EQ(holes.At(3, 3), kGreen);
    EXPECT_EQ(holes.At(11, 11), kMagenta);
}

TEST(PJAImage, GreyPaintsGreyLevelsAndLeavesTheImageAlone)
{
    for (const BitmapKind& kind : kKinds)
    {
        SCOPED_TRACE(kind.name);
        HBITMAP hBitmap = kind.make(8, 8, Square(kRed, kMagenta));
        CPJAImage image;
        // Not owned, because the test must still inspect and then delete the bitmap.
        image.AttachImage(hBitmap, CPJAImage::IMAGE_FLAG_BITMAP);
        Canvas plain(8, 8, kGreen);
        Paint(image, plain.m_hDC, 0, 0, 8, 8, CPJAImage::DRAW_GREY);
        // Grey level = (30 R + 59 G + 11 B) / 100. Red gives 30 * 255 / 100 = 76. Magenta gives
        // (30 + 11) * 255 / 100 = 104.
        const int red = 30 * 255 / 100, magenta = (30 * 255 + 11 * 255) / 100;
        EXPECT_EQ(plain.At(3, 3), RGB(red, red, red));
        EXPECT_EQ(plain.At(0, 0), RGB(magenta, magenta, magenta));
        // with transparency the transparent colour is neither greyed nor painted
        Canvas holes(8, 8, kGreen);
        Paint(image, holes.m_hDC, 0, 0, 8, 8, CPJAImage::DRAW_GREY | CPJAImage::DRAW_TRANSPARENT);
        EXPECT_EQ(holes.At(3, 3), RGB(red, red, red));
        EXPECT_EQ(holes.At(0, 0), kGreen);
        // the image itself is untouched and still there
        ASSERT_EQ(GetObjectType(hBitmap), static_cast<DWORD>(OBJ_BITMAP));
        // DRAW_GREY must leave the source pixels as they were.
        EXPECT_EQ(Canvas::PixelOf(hBitmap, 3, 3), kRed);
        Canvas again(8, 8, kGreen);
        Paint(image, again.m_hDC, 0, 0, 8, 8, 0);
        EXPECT_EQ(again.At(3, 3), kRed);
        image.AttachImage(nullptr, 0);
        DeleteObject(hBitmap);
    }
}

TEST(PJAImage, TheCallersClippingIsLeftAsItWasAndStillHolds)
{
    CPJAImage image;
    // blue with a magenta corner, the colour that transparency leaves out
    image.AttachImage(Canvas::MakeDib(8, 8, [](int x, int y) { return x + y == 0 ? kMagenta : kBlue; }),
                      CPJAImage::IMAGE_FLAG_BITMAP | CPJAImage::IMAGE_FLAG_OWNED);
    // The same checks for plain, transparent and centred painting. An 8 x 8 image in an 8 x 8
    // rectangle needs no centring offset.
    for (UINT flags : {0u, static_cast<UINT>(CPJAImage::DRAW_TRANSPARENT), static_cast<UINT>(CPJAImage::DRAW_CENTER)})
    {
        // no clipping before: none after
        Canvas open(20, 20, kGreen);
        Paint(image, open.m_hDC, 2, 2, 8, 8, flags);
        HRGN probe = CreateRectRgn(0, 0, 0, 0);
        // GetClipRgn returns 0 when the DC has no clip region.
        EXPECT_EQ(GetClipRgn(open.m_hDC, probe), 0) << flags;
        // Drawing outside the painted area still works, so no leftover clipping limits later
        // drawing.
        FillRect(open.m_hDC, &static_cast<const RECT&>(RECT{15, 15, 20, 20}),
                 static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        EXPECT_EQ(open.At(18, 18), kBlack) << flags;

        // the caller's clipping comes back, and nothing is drawn outside it
        Canvas clipped(20, 20, kGreen);
        // The caller allows only x below 5. The image at 2 to 9 must show at (3, 3) and must not
        // appear at (6, 3).
        IntersectClipRect(clipped.m_hDC, 0, 0, 5, 20);
        Paint(image, clipped.m_hDC, 2, 2, 8, 8, flags);
        RECT box = {};
        GetClipBox(clipped.m_hDC, &box);
        EXPECT_EQ(CRect(box), CRect(0, 0, 5, 20)) << flags;
        EXPECT_EQ(clipped.At(3, 3), kBlue) << flags;
        EXPECT_EQ(clipped.At(6, 3), kGreen) << flags;
        DeleteObject(probe);
    }
}

TEST(PJAImage, NothingHappensWithoutAnImage)
{
    CPJAImage image;
    Canvas target(8, 8, kGreen);
    Paint(image, target.m_hDC, 0, 0, 8, 8, CPJAImage::DRAW_TRANSPARENT | CPJAImage::DRAW_GREY);
    EXPECT_EQ(target.At(3, 3), kGreen);
    EXPECT_EQ(image.GetImageSize(), CSize(0, 0));
    // A null handle succeeds even with both kind flags set.
    EXPECT_EQ(image.AttachImage(nullptr, CPJAImage::IMAGE_FLAG_ICON | CPJAImage::IMAGE_FLAG_BITMAP), 1);
}

TEST(PJAImage, GreyForEveryDepthKeepsTheTransparentColour)
{
    // 8 x 8 red square on magenta at 8 (palette), 16, 24 and 32 bits
    for (int bits : {8, 16, 24, 32})
    {
        SCOPED_TRACE(bits);
        struct
        {
            BITMAPINFOHEADER header;
            // Room for a full 8-bit colour table. Only the first two entries are set, and other
            // depths ignore the table.
            RGBQUAD colors[256];
        } info = {};
        info.header.biSize = sizeof(BITMAPINFOHEADER);
        info.header.biWidth = 8;
        // A negative height makes the DIB top-down, so row 0 is the top row.
        info.header.biHeight = -8;
        info.header.biPlanes = 1;
        info.header.biBitCount = static_cast<WORD>(bits);
        // RGBQUAD is ordered blue, green, red, reserved.
        info.colors[0] = RGBQUAD{255, 0, 255, 0}; // magenta (blue, green, red)
        info.colors[1] = RGBQUAD{0, 0, 255, 0};   // red
        void* data = nullptr;
        HBITMAP hBitmap =
            CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &data, nullptr, 0);
        ASSERT_NE(hBitmap, nullptr);
        {
            HDC hDC = CreateCompatibleDC(nullptr);
            HGDIOBJ hOld = SelectObject(hDC, hBitmap);
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    SetPixel(hDC, x, y, Square(kRed, kMagenta)(x, y));
            SelectObject(hDC, hOld);
            DeleteDC(hDC);
        }
        CPJAImage image;
        image.AttachImage(hBitmap, CPJAImage::IMAGE_FLAG_BITMAP | CPJAImage::IMAGE_FLAG_OWNED);
        Canvas target(8, 8, kGreen);
        Paint(image, target.m_hDC, 0, 0, 8, 8, CPJAImage::DRAW_GREY | CPJAImage::DRAW_TRANSPARENT);
        EXPECT_EQ(target.At(0, 0), kGreen);
        const COLORREF grey = target.At(3, 3);
        EXPECT_EQ(GetRValue(grey), GetGValue(grey));
        EXPECT_EQ(GetGValue(grey), GetBValue(grey));
        // At 16 bits each channel has only 5 bits. Levels are about 8 apart, so the grey may
        // differ from 76 by up to 4.
        EXPECT_NEAR(GetRValue(grey), 30 * 255 / 100, 4); // 16 bits grey 5-bit levels
        // The source is still red after greying, at every depth.
        EXPECT_EQ(Canvas::PixelOf(hBitmap, 3, 3), kRed);
    }
}

TEST(PJAImage, GreyIconKeepsItsMask)
{
    ICONINFO colour = {};
    colour.fIcon = TRUE;
    colour.hbmColor = Canvas::MakeDib(8, 8, Square(kRed, kBlack));
    colour.hbmMask = Canvas::MakeDib(8, 8, Square(kBlack, RGB(255, 255, 255)));
    HICON hIcon = CreateIconIndirect(&colour);
    DeleteObject(colour.hbmColor);
    DeleteObject(colour.hbmMask);
    CPJAImage image;
    ASSERT_EQ(image.AttachImage(hIcon, CPJAImage::IMAGE_FLAG_ICON | CPJAImage::IMAGE_FLAG_OWNED), 1);
    Canvas target(8, 8, kGreen);
    // Only the colour pixels turn grey. The icon mask still leaves the surroundings transparent,
    // even without DRAW_TRANSPARENT.
    Paint(image, target.m_hDC, 0, 0, 8, 8, CPJAImage::DRAW_GREY);
    const int red = 30 * 255 / 100;
    EXPECT_EQ(target.At(3, 3), RGB(red, red, red));
    EXPECT_EQ(target.At(0, 0), kGreen);
}
