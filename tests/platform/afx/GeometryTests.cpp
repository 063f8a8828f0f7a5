// CPoint, CSize and CRect: plain values, also built without windows.
#include <gtest/gtest.h>

#include "afxtypes.h"

// The left and top edges belong to the rectangle but the right and bottom do not, so (29,59) lies
// inside and (30,40) and (20,60) do not. A zero or negative width or height makes a rectangle
// empty, but CRect(5,9,8,2) is not null because its coordinates are not all zero.
TEST(AfxGeometry, RectanglesAreHalfOpen)
{
    const CRect r(10, 20, 30, 60);
    EXPECT_EQ(r.Width(), 20);
    EXPECT_EQ(r.Height(), 40);
    EXPECT_EQ(r.Size(), CSize(20, 40));
    EXPECT_EQ(r.CenterPoint(), CPoint(20, 40));
    EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
    EXPECT_TRUE(r.PtInRect(CPoint(29, 59)));
    EXPECT_FALSE(r.PtInRect(CPoint(30, 40)));
    EXPECT_FALSE(r.PtInRect(CPoint(20, 60)));
    EXPECT_TRUE(CRect(5, 5, 5, 9).IsRectEmpty());
    EXPECT_TRUE(CRect(5, 9, 8, 2).IsRectEmpty());
    EXPECT_FALSE(CRect(5, 9, 8, 2).IsRectNull());
}

TEST(AfxGeometry, IntersectionAndUnion)
{
    struct Case
    {
        CRect a, b, intersection, unionRect;
        bool overlap;
    };
    // Rectangles that only share an edge, or where one is empty, do not overlap: IntersectRect
    // answers false and leaves CRect(). The union ignores an empty operand, so (0,0,0,0) with
    // (3,3,6,6) gives (3,3,6,6).
    const Case cases[] = {
        {CRect(0, 0, 10, 10), CRect(5, 5, 15, 15), CRect(5, 5, 10, 10), CRect(0, 0, 15, 15), true},
        {CRect(0, 0, 10, 10), CRect(10, 0, 20, 10), CRect(), CRect(0, 0, 20, 10), false}, // touching edges
        {CRect(0, 0, 10, 10), CRect(2, 2, 4, 4), CRect(2, 2, 4, 4), CRect(0, 0, 10, 10), true},
        {CRect(0, 0, 0, 0), CRect(3, 3, 6, 6), CRect(), CRect(3, 3, 6, 6), false}, // an empty one does not count
        {CRect(-10, -10, -5, -5), CRect(-7, -20, 0, -6), CRect(-7, -10, -5, -6), CRect(-10, -20, 0, -5), true},
    };
    for (const Case& c : cases)
    {
        CRect i;
        EXPECT_EQ(i.IntersectRect(&c.a, &c.b), c.overlap);
        EXPECT_EQ(i, c.intersection);
        CRect u;
        EXPECT_TRUE(u.UnionRect(&c.a, &c.b));
        EXPECT_EQ(u, c.unionRect);
        // The & and | operators must give the same rectangles as IntersectRect and UnionRect for
        // every case.
        EXPECT_EQ(c.a & c.b, c.intersection);
        EXPECT_EQ(c.a | c.b, c.unionRect);
    }
}

TEST(AfxGeometry, MovingAndResizing)
{
    CRect r(0, 0, 10, 10);
    r.OffsetRect(5, -5);
    EXPECT_EQ(r, CRect(5, -5, 15, 5));
    // InflateRect(2,3) moves each side outward: left 5-2=3, top -5-3=-8, right 15+2=17, bottom
    // 5+3=8. DeflateRect(1,2,3,4) then moves left, top, right and bottom inward by their own
    // amounts.
    r.InflateRect(2, 3);
    EXPECT_EQ(r, CRect(3, -8, 17, 8));
    r.DeflateRect(1, 2, 3, 4);
    EXPECT_EQ(r, CRect(4, -6, 14, 4));
    // MoveToXY keeps the 10 by 10 size and only places the top-left corner.
    r.MoveToXY(0, 0);
    EXPECT_EQ(r, CRect(0, 0, 10, 10));
    CRect n(10, 10, 0, 0);
    n.NormalizeRect();
    EXPECT_EQ(n, CRect(0, 0, 10, 10));
    EXPECT_EQ(r.TopLeft(), CPoint(0, 0));
    // BottomRight() can be assigned to, and writing it changes right and bottom in place.
    r.BottomRight() = CPoint(4, 6);
    EXPECT_EQ(r, CRect(0, 0, 4, 6));
    EXPECT_EQ(CPoint(3, 4) - CPoint(1, 1), CSize(2, 3));
    EXPECT_EQ(CPoint(3, 4) + CSize(1, 1), CPoint(4, 5));
    const RECT plain = {1, 2, 3, 4};
    const CRect fromPlain(plain);
    EXPECT_EQ(fromPlain, CRect(1, 2, 3, 4));
    // A CRect converts to a pointer to RECT that reads the same coordinates.
    const RECT* asPlain = fromPlain;
    EXPECT_EQ(asPlain->bottom, 4);
}
