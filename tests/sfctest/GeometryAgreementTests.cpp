// The closed-area test and the ear clipping against their first, plain form
// (GeometryReference.h): the same outlines accepted, the same refused, the
// same areas and the same triangles, on shapes that stress the sweep and the
// search for ears.
#include "Geometry.h"
#include "GeometryReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace
{
using Loop = std::vector<CSdsVector>;

// A small generator of its own, so that the cases are the same everywhere.
class Random
{
public:
    explicit Random(uint64_t seed) : m_state(seed) {}
    uint32_t Next()
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<uint32_t>(m_state >> 33);
    }
    int Below(int count) { return static_cast<int>(Next() % static_cast<uint32_t>(count)); }
    double Unit() { return Next() / 2147483648.0; }

private:
    uint64_t m_state;
};

const double kPi = 3.141592653589793;

Loop Star(int n)
{
    Loop loop;
    for (int i = 0; i < n; ++i)
    {
        const double angle = 2 * kPi * i / n;
        const double radius = i % 2 ? 40.0 : 100.0;
        loop.emplace_back(radius * std::cos(angle), radius * std::sin(angle), 0.0);
    }
    return loop;
}

// Teeth standing on a base whose corners all lie on two lines.
Loop Comb(int n)
{
    Loop loop;
    const int teeth = std::max(1, (n - 2) / 4);
    for (int t = 0; t < teeth; ++t)
    {
        loop.emplace_back(2.0 * t, 0.0, 0.0);
        loop.emplace_back(2.0 * t, 10.0, 0.0);
        loop.emplace_back(2.0 * t + 1, 10.0, 0.0);
        loop.emplace_back(2.0 * t + 1, 0.0, 0.0);
    }
    loop.emplace_back(2.0 * teeth - 1, -1.0, 0.0);
    loop.emplace_back(0.0, -1.0, 0.0);
    return loop;
}

// A room whose walls were picked unsteadily, round its centre.
Loop Jagged(int n, Random& random)
{
    Loop loop;
    for (int i = 0; i < n; ++i)
    {
        const double angle = 2 * kPi * i / n;
        const double radius = 50.0 + 20.0 * random.Unit();
        loop.emplace_back(1000.0 + radius * std::cos(angle), 2000.0 + radius * std::sin(angle), 0.0);
    }
    return loop;
}

// A rectangle with many points on every wall, a few of them picked twice.
Loop CollinearRuns(int n)
{
    Loop loop;
    const int side = std::max(1, n / 4);
    for (int i = 0; i < side; ++i)
        loop.emplace_back(0.1 * i, 0.0, 0.0);
    for (int i = 0; i < side; ++i)
        loop.emplace_back(0.1 * side, 0.3 * i, 0.0);
    for (int i = 0; i < side; ++i)
    {
        loop.emplace_back(0.1 * (side - i), 0.3 * side, 0.0);
        if (i % 7 == 3)
            loop.push_back(loop.back());
    }
    for (int i = 0; i < side; ++i)
        loop.emplace_back(0.0, 0.3 * (side - i), 0.0);
    return loop;
}

// A comb whose teeth have no width: walls picked up to their ends and back,
// and rooms meeting at corners.
Loop SelfTouching(int n)
{
    Loop loop;
    const int walls = std::max(1, (n - 3) / 2);
    for (int t = 0; t < walls; ++t)
    {
        loop.emplace_back(2.0 * t + 1, 0.0, 0.0);
        loop.emplace_back(2.0 * t + 1, 5.0, 0.0);
    }
    loop.emplace_back(2.0 * walls, 0.0, 0.0);
    loop.emplace_back(2.0 * walls, -3.0, 0.0);
    loop.emplace_back(0.0, -3.0, 0.0);
    return loop;
}

Loop CornerToCorner(int rooms)
{
    // Squares along a diagonal, each touching the next at one corner.
    Loop loop;
    for (int r = 0; r < rooms; ++r)
    {
        loop.emplace_back(2.0 * r, 2.0 * r, 0.0);
        loop.emplace_back(2.0 * r + 2, 2.0 * r, 0.0);
    }
    for (int r = rooms - 1; r >= 0; --r)
    {
        loop.emplace_back(2.0 * r + 2, 2.0 * r + 2, 0.0);
        loop.emplace_back(2.0 * r, 2.0 * r + 2, 0.0);
    }
    return loop;
}

// One point of an outline moved across the far side: its edges cross others.
Loop Crossing(Loop loop, Random& random)
{
    const size_t n = loop.size();
    const size_t k = static_cast<size_t>(random.Below(static_cast<int>(n)));
    const CSdsVector& far = loop[(k + n / 2) % n];
    loop[k] = loop[k] + (far - loop[k]) * (1.0 + 0.5 * random.Unit());
    return loop;
}

Loop Rotated(const Loop& loop, size_t start, bool reverse)
{
    Loop out;
    const size_t n = loop.size();
    for (size_t i = 0; i < n; ++i)
        out.push_back(reverse ? loop[(start + n - i) % n] : loop[(start + i) % n]);
    return out;
}

// Same bits or both not a number.
bool SameValue(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

bool SamePoints(const Loop& a, const Loop& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].z != b[i].z)
            return false;
    return true;
}

struct Tally
{
    int accepted = 0;
    int refused = 0;
    int triangulated = 0;
};

// The points, exactly, for a failure's message.
std::string Listed(const Loop& loop)
{
    std::string text;
    char buffer[80];
    for (const CSdsVector& p : loop)
    {
        std::snprintf(buffer, sizeof buffer, " (%a, %a)", p.x, p.y);
        text += buffer;
    }
    return text;
}

// The fast forms agree with the plain ones on this loop.
void ExpectAgreement(const Loop& loop, const std::string& where, Tally& tally, bool triangulate = true)
{
    const double area = PolygonArea(loop);
    const double expected = reference::PolygonArea(loop);
    EXPECT_TRUE(SameValue(area, expected))
        << where << ": " << area << " instead of " << expected << ";" << Listed(loop);
    if (expected < 0)
        ++tally.refused;
    else
        ++tally.accepted;
    if (!triangulate)
        return;
    Loop triangles, expectedTriangles;
    const bool found = TriangulatePolygon(loop, triangles);
    const bool expectedFound = reference::TriangulatePolygon(loop, expectedTriangles);
    EXPECT_EQ(found, expectedFound) << where;
    EXPECT_TRUE(SamePoints(triangles, expectedTriangles)) << where << ": other triangles";
    if (expectedFound)
        ++tally.triangulated;
}

TEST(ClosedAreaAgreement, ShapesOfEveryKindFromSeveralStarts)
{
    Random random(37);
    std::vector<std::pair<std::string, Loop>> shapes;
    for (int n : {6, 13, 40, 150})
    {
        shapes.emplace_back("star " + std::to_string(n), Star(n));
        shapes.emplace_back("comb " + std::to_string(n), Comb(n));
        shapes.emplace_back("jagged " + std::to_string(n), Jagged(n, random));
        shapes.emplace_back("collinear runs " + std::to_string(n), CollinearRuns(n));
        shapes.emplace_back("self-touching " + std::to_string(n), SelfTouching(n));
        shapes.emplace_back("crossing star " + std::to_string(n), Crossing(Star(n), random));
        shapes.emplace_back("crossing comb " + std::to_string(n), Crossing(Comb(n), random));
        shapes.emplace_back("crossing jagged " + std::to_string(n), Crossing(Jagged(n, random), random));
    }
    for (int rooms : {2, 3, 9})
        shapes.emplace_back("corner to corner " + std::to_string(rooms), CornerToCorner(rooms));

    Tally tally;
    for (const auto& shape : shapes)
    {
        const size_t n = shape.second.size();
        const size_t step = std::max<size_t>(1, n / 7);
        for (size_t start = 0; start < n; start += step)
            for (int reverse = 0; reverse < 2; ++reverse)
            {
                const Loop picked = Rotated(shape.second, start, reverse != 0);
                const std::string where = shape.first + " from " + std::to_string(start) + (reverse ? " reversed" : "");
                ExpectAgreement(picked, where, tally);
                Loop closed = picked;
                closed.push_back(picked.front());
                ExpectAgreement(closed, where + " closed", tally, false);
            }
    }
    EXPECT_GT(tally.accepted, 100);
    EXPECT_GT(tally.refused, 50);
    EXPECT_GT(tally.triangulated, 100);
}

// Loops on a small grid: points picked twice, edges along each other,
// corners on walls, spikes and crossings in every combination.
TEST(ClosedAreaAgreement, RandomLoopsOnASmallGrid)
{
    Random random(2105);
    Tally tally;
    for (int trial = 0; trial < 30000; ++trial)
    {
        const int n = 3 + random.Below(10);
        const int size = 2 + random.Below(4);
        Loop loop;
        for (int i = 0; i < n; ++i)
        {
            loop.emplace_back(random.Below(size), random.Below(size), 0.0);
            // Now and then an earlier point again, a hair away: the same
            // point to the loop's cleaning once clipping brings them together.
            if (i > 1 && trial % 3 == 0 && random.Below(4) == 0)
            {
                loop.back() = loop[static_cast<size_t>(random.Below(i - 1))];
                loop.back().x = std::nextafter(loop.back().x, HUGE_VAL);
            }
        }
        ExpectAgreement(loop, "grid loop " + std::to_string(trial), tally);
        if (HasFailure())
            return;
    }
    EXPECT_GT(tally.accepted, 3000);
    EXPECT_GT(tally.refused, 3000);
    EXPECT_GT(tally.triangulated, 3000);
}

// The same loops turned and moved far from the origin, where nothing is
// exact and points on a line are only nearly so.
TEST(ClosedAreaAgreement, RandomLoopsTurnedAndMoved)
{
    Random random(1105);
    Tally tally;
    for (int trial = 0; trial < 10000; ++trial)
    {
        const int n = 3 + random.Below(12);
        const int size = 3 + random.Below(5);
        const double angle = random.Unit() * 2 * kPi;
        Loop loop;
        for (int i = 0; i < n; ++i)
        {
            CSdsVector p(random.Below(size) * 0.1, random.Below(size) * 0.1, 0.0);
            p.RotateZ(angle);
            loop.push_back(p + CSdsVector(81234.125, -4567.3, 0.0));
        }
        ExpectAgreement(loop, "turned loop " + std::to_string(trial), tally);
        if (HasFailure())
            return;
    }
    EXPECT_GT(tally.accepted, 1000);
    EXPECT_GT(tally.refused, 1000);
}

// Simple loops of many points: a random walk round a centre, with points on
// the rays of earlier ones so that diagonals pass through corners.
TEST(ClosedAreaAgreement, LongRandomOutlines)
{
    Random random(6239);
    Tally tally;
    for (int trial = 0; trial < 200; ++trial)
    {
        const int n = 20 + random.Below(300);
        Loop loop;
        for (int i = 0; i < n; ++i)
        {
            const double angle = 2 * kPi * i / n;
            const double radius = 1 + random.Below(4);
            loop.emplace_back(std::round(radius * std::cos(angle) * 8), std::round(radius * std::sin(angle) * 8), 0.0);
        }
        ExpectAgreement(loop, "outline " + std::to_string(trial), tally);
        if (HasFailure())
            return;
    }
    EXPECT_GT(tally.accepted, 10);
    EXPECT_GT(tally.refused, 10);
}

TEST(ClosedAreaAgreement, OrientationNearALine)
{
    Random random(5);
    for (int trial = 0; trial < 100000; ++trial)
    {
        // Points on a line through two grid points, nudged by an ulp or
        // two, at scales from tiny to huge.
        const double scale = std::ldexp(1.0, random.Below(200) - 100);
        const double shift = random.Below(2) ? 0.0 : 1e6 * scale;
        const CSdsVector a(shift + random.Below(9) * scale, random.Below(9) * scale, 0.0);
        const CSdsVector b(shift + random.Below(9) * scale, random.Below(9) * scale, 0.0);
        const double t = random.Unit() * 3 - 1;
        CSdsVector c = a + (b - a) * t;
        for (int nudge = random.Below(3); nudge > 0; --nudge)
            c.y = std::nextafter(c.y, random.Below(2) ? HUGE_VAL : -HUGE_VAL);
        ASSERT_EQ(Orientation(a, b, c), reference::Orientation(a, b, c)) << trial;
        ASSERT_EQ(Orientation(c, a, b), reference::Orientation(c, a, b)) << trial;
    }
}
} // namespace
