/*
 * Tests the plane geometry helpers: polygon area and triangulation, the exact orientation sign,
 * Heron's formula, signed angles, vector operations, tolerant comparisons, segment crossing and
 * point-in-polygon. Outlines are built as loops of points at z = 0. Each room is fed from every
 * start vertex in both directions, open, closed, with one point repeated, and turned and shifted
 * away from the origin. Each result is checked against an area worked out by hand. Orientation is
 * checked against determinants computed in 128-bit integers from a seeded generator, so every run
 * draws the same points.
 */
#include "Geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
using Loop = std::vector<CSdsVector>;

// Keeps the points in the order given with z set to 0, so the winding of the pairs is the winding
// of the loop; an empty list gives an empty loop.
Loop MakeLoop(std::initializer_list<std::pair<double, double>> points)
{
    Loop loop;
    for (const auto& p : points)
        loop.emplace_back(p.first, p.second, 0.0);
    return loop;
}

// An outline with its expected area; touches marks outlines that meet themselves at a point or run
// back along a wall, for which TriangulatePolygon may return false.
struct Room
{
    const char* name;
    Loop outline;
    double area;
    bool touches = false;
};

// Areas by hand: L is a 2x2 square less a 1x1 corner, 3; U is 5x5 less the 1x2 notch between x 2
// and 3, 23; comb is 6x4 less two 1x3 notches, 18; notched corners is 5x4 less four unit squares,
// 16; the wall spike adds no area to its 4x4 square.
std::vector<Room> Rooms()
{
    return {
        {"rectangle", MakeLoop({{0, 0}, {5, 0}, {5, 3}, {0, 3}}), 15.0},
        {"L", MakeLoop({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}), 3.0},
        {"T", MakeLoop({{0, 3}, {0, 4}, {3, 4}, {3, 3}, {2, 3}, {2, 0}, {1, 0}, {1, 3}}), 6.0},
        {"U", MakeLoop({{0, 5}, {2, 5}, {2, 3}, {3, 3}, {3, 5}, {5, 5}, {5, 0}, {0, 0}}), 23.0},
        // Two notches whose corners line up with each other and with the walls.
        {"comb",
         MakeLoop({{0, 0}, {6, 0}, {6, 4}, {5, 4}, {5, 1}, {4, 1}, {4, 4}, {2, 4}, {2, 1}, {1, 1}, {1, 4}, {0, 4}}),
         18.0},
        {"notched corners",
         MakeLoop({{1, 0}, {4, 0}, {4, 1}, {5, 1}, {5, 3}, {4, 3}, {4, 4}, {1, 4}, {1, 3}, {0, 3}, {0, 1}, {1, 1}}),
         16.0},
        {"point on a wall", MakeLoop({{0, 0}, {2, 0}, {4, 0}, {4, 2}, {0, 2}}), 8.0},
        // A partition wall picked up to its end and back.
        {"wall spike", MakeLoop({{0, 0}, {4, 0}, {4, 4}, {2, 4}, {2, 2}, {2, 4}, {0, 4}}), 16.0, true},
        // Two rooms meeting at one corner, both sides kept apart.
        {"corner to corner", MakeLoop({{0, 0}, {2, 0}, {2, 2}, {4, 2}, {4, 4}, {2, 4}, {2, 2}, {0, 2}}), 8.0, true},
    };
}

// Forward takes loop[(start+i)%n]; reversed takes loop[(start+n-i)%n], adding n first so the
// unsigned index never goes below zero. For n=4 and start=1, reversed gives indices 1, 0, 3, 2.
Loop Rotated(const Loop& loop, size_t start, bool reverse)
{
    Loop out;
    const size_t n = loop.size();
    for (size_t i = 0; i < n; ++i)
        out.push_back(reverse ? loop[(start + n - i) % n] : loop[(start + i) % n]);
    return out;
}

// The room turned by 30 degrees far from the origin: coordinates that are
// not exact in binary.
Loop Moved(const Loop& loop)
{
    Loop out;
    // p is a copy, so the input loop is left untouched; turning and shifting keep the area, so
    // only rounding can move the result.
    for (CSdsVector p : loop)
    {
        p.RotateZ(3.141592653589793 / 6.0);
        out.push_back(p + CSdsVector(1000.25, 2000.5, 0.0));
    }
    return out;
}

// Reads the output as consecutive triples and adds half the absolute cross product of two edges,
// so the winding of each triangle does not matter. For (0,0),(3,0),(0,4): u=(3,0), v=(0,4), cross
// 12, area 6. One or two trailing points are ignored.
double TriangleSum(const Loop& triangles)
{
    double sum = 0.0;
    for (size_t i = 0; i + 2 < triangles.size(); i += 3)
    {
        const CSdsVector u = triangles[i + 1] - triangles[i];
        const CSdsVector v = triangles[i + 2] - triangles[i];
        sum += std::fabs(u.x * v.y - u.y * v.x) * 0.5;
    }
    return sum;
}

// Every room from every start vertex in both directions, as picked (open),
// closed by picking the first point again, and with a double click.
TEST(PolygonArea, RoomsFromEveryStartInBothDirections)
{
    for (const Room& room : Rooms())
    {
        const size_t n = room.outline.size();
        for (int moved = 0; moved < 2; ++moved)
        {
            const Loop base = moved ? Moved(room.outline) : room.outline;
            // The whole-number outlines must come out exact; the turned copy has rounded
            // coordinates and gets 1e-9.
            const double tolerance = moved ? 1e-9 : 0.0;
            for (size_t start = 0; start < n; ++start)
            {
                for (int reverse = 0; reverse < 2; ++reverse)
                {
                    const Loop picked = Rotated(base, start, reverse != 0);
                    const std::string where = std::string(room.name) + " start " + std::to_string(start) +
                                              (reverse ? " reversed" : "") + (moved ? " moved" : "");
                    EXPECT_NEAR(PolygonArea(picked), room.area, tolerance) << where;

                    // Picking the first point again as the last must not change the area.
                    Loop closed = picked;
                    closed.push_back(picked.front());
                    EXPECT_NEAR(PolygonArea(closed), room.area, tolerance) << where << " closed";

                    // The vertex at position twice is inserted right before itself, so the point
                    // appears twice in a row; every position is tried.
                    for (size_t twice = 0; twice < n; ++twice)
                    {
                        Loop doubled = picked;
                        doubled.insert(doubled.begin() + static_cast<std::ptrdiff_t>(twice), picked[twice]);
                        EXPECT_NEAR(PolygonArea(doubled), room.area, tolerance) << where << " double click " << twice;
                    }

                    // A loop that touches itself may find no triangulation,
                    // but never a wrong one.
                    Loop triangles;
                    const bool found = TriangulatePolygon(picked, triangles);
                    EXPECT_TRUE(found || room.touches) << where;
                    if (found)
                    {
                        // The triangle sum adds rounding of its own, hence 1e-12 here and 1e-8 for
                        // the turned copy.
                        EXPECT_NEAR(TriangleSum(triangles), room.area, moved ? 1e-8 : 1e-12) << where;
                    }
                }
            }
        }
    }
}

// Both windings of the unit square give +1. Collinear points, two points, three equal points and
// an empty loop all give exactly 0.
TEST(PolygonArea, SmallFigures)
{
    EXPECT_EQ(PolygonArea(MakeLoop({{0, 0}, {1, 0}, {1, 1}, {0, 1}})), 1.0);
    EXPECT_EQ(PolygonArea(MakeLoop({{0, 0}, {0, 1}, {1, 1}, {1, 0}})), 1.0);
    EXPECT_EQ(PolygonArea(MakeLoop({{0, 0}, {3, 0}, {0, 4}})), 6.0);
    EXPECT_EQ(PolygonArea(MakeLoop({{0, 0}, {1, 1}, {2, 2}})), 0.0);
    EXPECT_EQ(PolygonArea(MakeLoop({{0, 0}, {1, 0}, {2, 0}, {3, 0}})), 0.0);
    EXPECT_EQ(PolygonArea(MakeLoop({{0, 0}, {1, 0}})), 0.0);
    EXPECT_EQ(PolygonArea(MakeLoop({{1, 1}, {1, 1}, {1, 1}})), 0.0);
    EXPECT_EQ(PolygonArea(Loop()), 0.0);
}

// Every start and direction of each crossing outline must give exactly -1.0, and the triangulation
// must be refused.
TEST(PolygonArea, CrossingOutlinesAreRefused)
{
    const std::vector<std::pair<const char*, Loop>> cases = {
        {"figure eight", MakeLoop({{0, 0}, {2, 2}, {2, 0}, {0, 2}})},
        {"arrow through its base", MakeLoop({{0, 0}, {4, 0}, {4, 4}, {2, -2}, {0, 4}})},
        // Both passes go straight through one point picked twice.
        {"through a point picked twice", MakeLoop({{0, 0}, {2, 2}, {4, 4}, {4, 0}, {2, 2}, {0, 4}})},
        // A corner lying on another wall, the outline passing through it.
        {"through a corner on a wall", MakeLoop({{0, 2}, {4, 2}, {4, 0}, {2, 0}, {2, 2}, {2, 4}, {0, 4}})},
        {"star", MakeLoop({{0, 0}, {2, 5}, {4, 0}, {-1, 3}, {5, 3}})},
    };
    for (const auto& c : cases)
    {
        const size_t n = c.second.size();
        for (size_t start = 0; start < n; ++start)
            for (int reverse = 0; reverse < 2; ++reverse)
            {
                const Loop picked = Rotated(c.second, start, reverse != 0);
                EXPECT_EQ(PolygonArea(picked), -1.0) << c.first << " start " << start << " reverse " << reverse;
                Loop triangles;
                EXPECT_FALSE(TriangulatePolygon(picked, triangles)) << c.first;
            }
    }
}

// An infinite or NaN coordinate yields NaN, not a number that looks like an area.
TEST(PolygonArea, NumbersThatAreNotFiniteGiveNoArea)
{
    const double inf = HUGE_VAL;
    EXPECT_TRUE(std::isnan(PolygonArea(MakeLoop({{0, 0}, {inf, 0}, {1, 1}}))));
    EXPECT_TRUE(std::isnan(PolygonArea(MakeLoop({{0, 0}, {1, 0}, {1, std::nan("")}}))));
}

TEST(Orientation, ExactNearALine)
{
    // Points on one line whose products round: the exact sum decides.
    const CSdsVector a(0.1, 0.1, 0), b(0.3, 0.3, 0), c(0.7, 0.7, 0);
    // Counterclockwise (0,0),(1,0),(0,1) gives 1, the reverse gives -1, and collinear points give
    // 0.
    EXPECT_EQ(Orientation(CSdsVector(0, 0, 0), CSdsVector(1, 1, 0), CSdsVector(3, 3, 0)), 0);
    EXPECT_EQ(Orientation(CSdsVector(0, 0, 0), CSdsVector(1, 0, 0), CSdsVector(0, 1, 0)), 1);
    EXPECT_EQ(Orientation(CSdsVector(0, 0, 0), CSdsVector(0, 1, 0), CSdsVector(1, 0, 0)), -1);
    // One unit in the last place above y=x puts the point left of the line from the origin to
    // (1,1), so the answer is 1; one below gives -1.
    const CSdsVector above(0.5, std::nextafter(0.5, 1.0), 0);
    const CSdsVector below(0.5, std::nextafter(0.5, 0.0), 0);
    EXPECT_EQ(Orientation(CSdsVector(0, 0, 0), CSdsVector(1, 1, 0), above), 1);
    EXPECT_EQ(Orientation(CSdsVector(0, 0, 0), CSdsVector(1, 1, 0), below), -1);
    EXPECT_EQ(Orientation(a, b, c), -Orientation(a, c, b));
}

// Whole numbers with full 53-bit mantissas, of different sizes so that their
// differences round: c halfway from a to b, b nudged off the line or not. The
// sign of the determinant, worked out in 128-bit integers, is the truth.
TEST(Orientation, AgreesWithIntegerArithmetic)
{
    // A 64-bit linear congruential generator with a fixed seed. The shift keeps the top 53 bits.
    uint64_t state = 42;
    auto next = [&]() {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return state >> 11;
    };
    int onTheLine = 0;
    for (int trial = 0; trial < 100000; ++trial)
    {
        // The steps are 512 near 2^61 and 128 near 2^59, the spacing of doubles there, so ax and
        // cx convert exactly. ay and cy stay under 2^46 and are exact. bx can reach about -2^62,
        // where the spacing is 1024, so it alone may round.
        const int64_t ax = static_cast<int64_t>((1ULL << 61) + (next() % (1ULL << 52)) * 512);
        const int64_t ay = static_cast<int64_t>((1ULL << 40) + next() % (1ULL << 40));
        const int64_t cx = static_cast<int64_t>((1ULL << 59) + (next() % (1ULL << 52)) * 128);
        const int64_t cy = static_cast<int64_t>((1ULL << 45) + next() % (1ULL << 45));
        const int64_t bx = 2 * cx - ax;
        // The offset is -1, 0 or +1. With 0 and an exact bx, c is the exact midpoint and det is 0;
        // the count at the end requires over a tenth of trials to be of this kind.
        const int64_t by = 2 * cy - ay + static_cast<int64_t>(next() % 3) - 1;
        const CSdsVector a(static_cast<double>(ax), static_cast<double>(ay), 0);
        const CSdsVector b(static_cast<double>(bx), static_cast<double>(by), 0);
        const CSdsVector c(static_cast<double>(cx), static_cast<double>(cy), 0);
        // b may have been rounded: the truth is that of the points as they stand.
        const __int128 px = static_cast<__int128>(a.x) - static_cast<__int128>(c.x);
        const __int128 py = static_cast<__int128>(a.y) - static_cast<__int128>(c.y);
        const __int128 qx = static_cast<__int128>(b.x) - static_cast<__int128>(c.x);
        const __int128 qy = static_cast<__int128>(b.y) - static_cast<__int128>(c.y);
        const __int128 det = px * qy - py * qx;
        const int expected = det > 0 ? 1 : (det < 0 ? -1 : 0);
        ASSERT_EQ(Orientation(a, b, c), expected) << trial;
        // Turning the arguments round keeps the sign; swapping two flips it.
        ASSERT_EQ(Orientation(b, c, a), expected) << trial;
        ASSERT_EQ(Orientation(c, b, a), -expected) << trial;
        onTheLine += expected == 0;
    }
    EXPECT_GT(onTheLine, 10000);
}

TEST(Heron, NeverNaN)
{
    // The order of the sides does not matter. Sides 1, 2, 3 lie on one line and give exactly 0.
    EXPECT_DOUBLE_EQ(HeronArea(3, 4, 5), 6.0);
    EXPECT_DOUBLE_EQ(HeronArea(5, 3, 4), 6.0);
    EXPECT_EQ(HeronArea(1, 2, 3), 0.0);
    // Sides of nearly collinear picks, where the plain product turns negative.
    for (int i = 1; i < 200; ++i)
    {
        // r is 7 times q, so the three points lie on one line, but the rounded lengths can make
        // the product under the root slightly negative. The result must still be finite, at least
        // 0 and tiny.
        const CSdsVector p(0, 0, 0), q(0.1 * i, 0.3 * i, 0), r(0.7 * i, 2.1 * i, 0);
        const double area = HeronArea((q - p).Length(), (r - q).Length(), (p - r).Length());
        EXPECT_TRUE(std::isfinite(area)) << i;
        EXPECT_GE(area, 0.0);
        EXPECT_LT(area, 1e-6 * i * i);
    }
    EXPECT_TRUE(std::isnan(HeronArea(std::nan(""), 1, 1)));
}

TEST(Angles, CosineClampedBeforeArcCosine)
{
    for (int i = 1; i < 500; ++i)
    {
        // v is u scaled by 3.3, so the angle is 0 and against -v it is pi in size. Rounding could
        // push the cosine past 1, hence the clamp the test name asks for.
        const CSdsVector u(0.1 * i, 0.7 * i, 0.0);
        const CSdsVector v = u * 3.3;
        EXPECT_NEAR(SignedAngle(u, v), 0.0, 3e-8) << i;
        EXPECT_NEAR(std::fabs(SignedAngle(u, -v)), 3.141592653589793, 3e-8) << i;
        EXPECT_EQ(u.SignedAngleTo(v, 1e-11), 0.0) << i;
    }
    // Turning from the x axis to the y axis gives -pi/2: a counterclockwise turn is negative here.
    EXPECT_NEAR(SignedAngle(CSdsVector(1, 0, 0), CSdsVector(0, 1, 0)), -3.141592653589793 / 2, 1e-15);
    EXPECT_NEAR(CSdsVector(1, 0, 0).SignedAngleTo(CSdsVector(0, 1, 0), 1e-11), -3.141592653589793 / 2, 1e-15);
}

TEST(Vector, Operations)
{
    // Points 1e-12 apart do not differ; points 1e-9 apart do.
    EXPECT_FALSE(CSdsVector(1e-12, 0, 0).DiffersFrom(CSdsVector(0, 0, 0)));
    EXPECT_TRUE(CSdsVector(1.0 + 1e-9, 0, 0).DiffersFrom(CSdsVector(1.0, 0, 0)));
    EXPECT_TRUE(CSdsVector(1, 2, 3) == CSdsVector(1, 2, 3));
    const CSdsVector c = CSdsVector(1, 0, 0).Cross(CSdsVector(0, 1, 0));
    EXPECT_EQ(c.z, -1.0); // v x u
    EXPECT_EQ(CSdsVector(3, 4, 0).Length(), 5.0);
    // (2,1) turned a quarter turn about (1,1): the offset (1,0) becomes (0,1), giving (1,2), with
    // z kept.
    const CSdsVector turned = CSdsVector(2, 1, 7).RotatedZAbout(CSdsVector(1, 1, 0), 3.141592653589793 / 2);
    EXPECT_NEAR(turned.x, 1.0, 1e-15);
    EXPECT_NEAR(turned.y, 2.0, 1e-15);
    EXPECT_EQ(turned.z, 7.0);
    const CSdsVector a(0, 0, 0), b(4, 0, 0);
    EXPECT_EQ(CSdsVector(2, 3, 0).ClosestPointOnLine(a, b, false).x, 2.0);
    // With clamping, a point beyond b projects onto b, and one before a lies 0 along the line.
    EXPECT_EQ(CSdsVector(9, 3, 0).ClosestPointOnLine(a, b, true).x, 4.0);
    EXPECT_EQ(CSdsVector(-1, 3, 0).DistanceAlongLine(a, b, true), 0.0);
    EXPECT_EQ(CSdsVector(1, 3, 0).DistanceAlongLine(a, b, false), 1.0);
    // (1,3) lies left of a line running along +x and gets -3. A line of zero length gives 0 for
    // both distances.
    EXPECT_EQ(CSdsVector(1, 3, 0).SignedDistanceToLine(a, b), -3.0);
    EXPECT_EQ(CSdsVector(1, 3, 0).SignedDistanceToLine(a, a), 0.0);
    EXPECT_EQ(CSdsVector(1, 3, 0).DistanceAlongLine(a, a, false), 0.0);
    EXPECT_EQ(CSdsVector(1.5, -2, 0).ToString(), L"{1.5,-2,0}");
}

TEST(Comparisons, Tolerant)
{
    EXPECT_TRUE(IsLessOrNear(1.0 + 1e-12, 1.0, 1e-11));
    EXPECT_FALSE(IsLessOrNear(1.1, 1.0, 1e-11));
    EXPECT_TRUE(IsGreaterOrNear(1.0 - 1e-12, 1.0, 1e-11));
    EXPECT_TRUE(IsBelowMinus(-1e-11, 1e-11));
    // -1e-11 counts as below minus the tolerance 1e-11; -1e-12 does not.
    EXPECT_FALSE(IsBelowMinus(-1e-12, 1e-11));
}

TEST(SegmentsAndRays, CrossingAndInside)
{
    // The diagonals of a square cross. The second pair never meets.
    EXPECT_TRUE(SegmentsCross(CSdsVector(0, 0, 0), CSdsVector(2, 2, 0), CSdsVector(0, 2, 0), CSdsVector(2, 0, 0)));
    EXPECT_FALSE(SegmentsCross(CSdsVector(0, 0, 0), CSdsVector(1, 0, 0), CSdsVector(0, 2, 0), CSdsVector(2, 1, 0)));
    const Loop l = MakeLoop({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
    // (0.5,1.5) lies in the upper arm of the L; (1.5,1.5) lies in the cut-away corner.
    EXPECT_TRUE(IsPointInPolygon(l, CSdsVector(0.5, 1.5, 0)));
    EXPECT_FALSE(IsPointInPolygon(l, CSdsVector(1.5, 1.5, 0)));
}
} // namespace
