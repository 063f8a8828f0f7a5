// The off-screen buffer and the scoped pen and brush, on memory DCs.
#include <gtest/gtest.h>

#include "BufferDC.h"
#include "Canvas.h"
#include "ScopedBrush.h"
#include "ScopedPen.h"

namespace
{
using dialogtest::Canvas;

const COLORREF kBlue = RGB(0, 0, 255);
const COLORREF kRed = RGB(255, 0, 0);
} // namespace

TEST(BufferDC, DrawsOffScreenAndCopiesOnlyItsAreaAtTheEnd)
{
    Canvas target(40, 40, kBlue);
    {
        // The area is in target coordinates, 10 to 30 with the right and bottom edges exclusive,
        // so the copy should cover pixels 10..29 on each axis.
        CBufferDC buffer(target.m_hDC, CRect(10, 10, 30, 30));
        EXPECT_EQ(buffer.GetArea(), CRect(10, 10, 30, 30));
        // The fill runs past the area on purpose. Only the part inside the area should ever reach
        // the target.
        buffer.FillSolidRect(0, 0, 40, 40, kRed);
        EXPECT_EQ(target.At(15, 15), kBlue); // nothing on the target yet
        EXPECT_EQ(buffer.GetPixel(15, 15), kRed);
    }
    // The copy to the target happens when the buffer goes out of scope at the closing brace.
    EXPECT_EQ(target.At(10, 10), kRed);
    EXPECT_EQ(target.At(29, 29), kRed);
    // These points sit one pixel past each edge of the area. For example, x=30 is the first column
    // after the exclusive right edge.
    for (POINT outside : {POINT{9, 15}, POINT{15, 9}, POINT{30, 15}, POINT{15, 30}, POINT{0, 0}, POINT{39, 39}})
        EXPECT_EQ(target.At(outside.x, outside.y), kBlue) << outside.x << "," << outside.y;
}

TEST(BufferDC, AnEmptyAreaBuffersTheClipBox)
{
    Canvas target(40, 40, kBlue);
    // This clip box becomes the buffered area: pixels 5..24 across and 6..26 down.
    IntersectClipRect(target.m_hDC, 5, 6, 25, 27);
    {
        CBufferDC buffer(target.m_hDC, CRect(0, 0, 0, 0));
        EXPECT_EQ(buffer.GetArea(), CRect(5, 6, 25, 27));
        buffer.FillSolidRect(0, 0, 40, 40, kRed);
    }
    // The clip is removed first, because GetPixel reports CLR_INVALID for points outside the clip
    // region, and the pixels read just outside the box would then fail.
    SelectClipRgn(target.m_hDC, nullptr);
    EXPECT_EQ(target.At(5, 6), kRed);
    EXPECT_EQ(target.At(24, 26), kRed);
    EXPECT_EQ(target.At(4, 6), kBlue);
    EXPECT_EQ(target.At(25, 26), kBlue);
}

TEST(ScopedPen, SelectsItsPenAndPutsThePreviousOneBack)
{
    Canvas target(10, 10, kBlue);
    HGDIOBJ before = GetCurrentObject(target.m_hDC, OBJ_PEN);
    HGDIOBJ first = nullptr, second = nullptr;
    {
        CScopedPen pen(target.m_hDC, kRed);
        first = pen.m_hObject;
        EXPECT_EQ(GetCurrentObject(target.m_hDC, OBJ_PEN), first);
        EXPECT_EQ(pen.GetColor(), kRed);
        pen.SetColor(RGB(0, 128, 0));
        second = pen.m_hObject;
        EXPECT_EQ(GetCurrentObject(target.m_hDC, OBJ_PEN), second);
        EXPECT_EQ(pen.GetColor(), RGB(0, 128, 0));
        // GetObjectType returns 0 for a handle that no longer names a GDI object.
        EXPECT_EQ(GetObjectType(first), 0u); // the replaced pen is deleted
        MoveToEx(target.m_hDC, 0, 5, nullptr);
        LineTo(target.m_hDC, 10, 5);
        EXPECT_EQ(target.At(3, 5), RGB(0, 128, 0));
        EXPECT_EQ(target.At(3, 6), kBlue); // one pixel wide
    }
    EXPECT_EQ(GetCurrentObject(target.m_hDC, OBJ_PEN), before);
    EXPECT_EQ(GetObjectType(second), 0u);
}

TEST(ScopedBrush, NullForMinusOneSolidOtherwiseAndRestored)
{
    Canvas target(10, 10, kBlue);
    HGDIOBJ before = GetCurrentObject(target.m_hDC, OBJ_BRUSH);
    HGDIOBJ solid = nullptr;
    {
        // Cast to COLORREF, -1 is 0xFFFFFFFF, which no RGB value produces. Here it selects the
        // stock null brush.
        CScopedBrush brush(target.m_hDC, static_cast<COLORREF>(-1));
        EXPECT_EQ(GetCurrentObject(target.m_hDC, OBJ_BRUSH), GetStockObject(NULL_BRUSH));
        // a frame only: the null brush leaves the inside
        Rectangle(target.m_hDC, 0, 0, 10, 10);
        EXPECT_EQ(target.At(5, 5), kBlue);
        brush.SetColor(kRed);
        solid = brush.m_hObject;
        EXPECT_EQ(brush.GetColor(), kRed);
        Rectangle(target.m_hDC, 0, 0, 10, 10);
        EXPECT_EQ(target.At(5, 5), kRed);
    }
    EXPECT_EQ(GetCurrentObject(target.m_hDC, OBJ_BRUSH), before);
    EXPECT_EQ(GetObjectType(solid), 0u);
    // After the scope ends, the stock null brush is still a live brush.
    EXPECT_EQ(GetObjectType(GetStockObject(NULL_BRUSH)), static_cast<DWORD>(OBJ_BRUSH));
}
