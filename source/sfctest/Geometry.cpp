/*
 * Planar geometry on CSdsVector loops, built on an orientation test that switches from a fast
 * determinant to an exact sum when the sign is in doubt. PolygonArea and TriangulatePolygon take
 * the same steps in order: reject non-finite coordinates, merge near-repeated points with
 * CleanLoop, refuse loops that LoopCrossesItself finds crossing, then work from the signed area.
 * The ray and point-in-polygon tests and HeronArea stand apart and use fixed 1e-11 tolerances
 * instead.
 */
#include "Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

bool IsLessOrNear(double a, double b, double tolerance) { return ValuesEqual(a, b, tolerance) || a < b; }
bool IsGreaterOrNear(double a, double b, double tolerance) { return ValuesEqual(a, b, tolerance) || a > b; }
// Only a value at least the tolerance below zero counts; exactly -tolerance does.
bool IsBelowMinus(double a, double tolerance) { return a <= -tolerance; }
bool IsGreaterOrEqual(double a, double b) { return a >= b; }
bool IsLessOrEqual(double a, double b) { return a <= b; }

namespace
{
const double kPi = 3.141592653589793;

// Sum and its rounding error, both exact.
void TwoSum(double a, double b, double& sum, double& error)
{
    // Volatile makes each step round to double, so that error is the exact rounding error of s;
    // wider intermediates would spoil it.
    volatile double s = a + b;
    volatile double bv = s - a;
    volatile double av = s - bv;
    error = (a - av) + (b - bv);
    sum = s;
}

// Sign of the exact sum of terms, kept as a growing expansion.
int ExactSign(const double* terms, int count)
{
    // Each term adds at most one component, so count must not exceed 32; Orientation passes 12.
    double expansion[32];
    int size = 0;
    for (int t = 0; t < count; ++t)
    {
        double q = terms[t];
        // The new term is added in from the smallest component upward; each rounding error stays
        // in place and the running sum becomes the new top component, so the components always add
        // up exactly to the terms seen.
        for (int i = 0; i < size; ++i)
        {
            double sum, error;
            TwoSum(q, expansion[i], sum, error);
            expansion[i] = error;
            q = sum;
        }
        expansion[size++] = q;
    }
    // The highest nonzero component outweighs all below it, so its sign is the sign of the whole
    // sum; zero components are skipped.
    for (int i = size - 1; i >= 0; --i)
    {
        if (expansion[i] > 0)
            return 1;
        if (expansion[i] < 0)
            return -1;
    }
    return 0;
}

bool SameXY(const CSdsVector& p, const CSdsVector& q) { return p.x == q.x && p.y == q.y; }

bool NearXY(const CSdsVector& p, const CSdsVector& q)
{
    return ValuesEqual(p.x, q.x, 1e-11) && ValuesEqual(p.y, q.y, 1e-11);
}

// r strictly inside the open angle swept counter-clockwise at p from the ray
// towards "from" to the ray towards "to".
bool InSector(const CSdsVector& p, const CSdsVector& from, const CSdsVector& to, const CSdsVector& r)
{
    // A left turn makes a convex sector that r must be strictly inside; a right turn makes a
    // reflex sector, inside unless r falls in the closed convex sector from "to" back to "from".
    const int turn = Orientation(p, from, to);
    if (turn > 0)
        return Orientation(p, from, r) > 0 && Orientation(p, r, to) > 0;
    if (turn < 0)
        return !(Orientation(p, to, r) >= 0 && Orientation(p, r, from) >= 0);
    if ((from - p).Dot(to - p) > 0)
        return false; // both rays one way: a spike divides nothing
    // Opposite rays: the sector is the half-plane to the left of the ray towards "from".
    return Orientation(p, from, r) > 0;
}

// The boundary passes twice through p, once from a1 to a2, once from b1 to
// b2; the passes cross when the second separates the ends of the first.
bool PassesCross(const CSdsVector& p, const CSdsVector& a1, const CSdsVector& a2, const CSdsVector& b1,
                 const CSdsVector& b2)
{
    // The ends of the first pass must lie in the two opposite sectors cut by the second pass.
    return (InSector(p, b1, b2, a1) && InSector(p, b2, b1, a2)) ||
           (InSector(p, b2, b1, a1) && InSector(p, b1, b2, a2));
}

bool StrictlyInsideSegment(const CSdsVector& p, const CSdsVector& a, const CSdsVector& b)
{
    // The point must be exactly on the segment's line and not at an end; the bounding box then
    // places it between the ends.
    if (SameXY(p, a) || SameXY(p, b) || Orientation(a, b, p) != 0)
        return false;
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

bool AllFinite(const std::vector<CSdsVector>& loop)
{
    for (const CSdsVector& p : loop)
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return false;
    return true;
}

// Twice the signed area, measured from the first point to keep it accurate.
double TwiceSignedArea(const std::vector<CSdsVector>& loop)
{
    // Fewer than three points leave the loop unrun and give 0. Example: square
    // (0,0),(1,0),(1,1),(0,1) gives 1+1=2, area 1; counter-clockwise loops are positive.
    const size_t n = loop.size();
    double sum = 0.0;
    for (size_t i = 1; i + 1 < n; ++i)
    {
        const CSdsVector u = loop[i] - loop[0];
        const CSdsVector v = loop[i + 1] - loop[0];
        sum += u.x * v.y - u.y * v.x;
    }
    return sum;
}
} // namespace

int Orientation(const CSdsVector& a, const CSdsVector& b, const CSdsVector& c)
{
    // Positive det means a, b, c turn counter-clockwise.
    const double left = (a.x - c.x) * (b.y - c.y);
    const double right = (a.y - c.y) * (b.x - c.x);
    const double det = left - right;
    // The bound grows with the size of the two products, so the fast sign is used only when
    // rounding cannot have flipped it.
    const double bound = 3.3306690738754716e-16 * (std::fabs(left) + std::fabs(right));
    if (det > bound)
        return 1;
    if (-det > bound)
        return -1;
    // NaN or infinite parts fail both comparisons above and are answered as collinear rather than
    // summed.
    if (!std::isfinite(det))
        return 0;
    // Close to a line: the exact sum of the six products, each split into
    // its rounded value and its error.
    const double factors[6][3] = {{a.x, b.y, 1}, {a.x, c.y, -1}, {c.x, b.y, -1},
                                  {a.y, b.x, -1}, {a.y, c.x, 1}, {b.x, c.y, 1}};
    double terms[12];
    for (int i = 0; i < 6; ++i)
    {
        // Stored, so that the error is that of the rounded double even where
        // the processor keeps wider intermediates.
        volatile double product = factors[i][0] * factors[i][1];
        // fma yields the exact remainder, so product plus error is the exact product; multiplying
        // by ±1 is exact too.
        const double error = std::fma(factors[i][0], factors[i][1], -product);
        terms[2 * i] = factors[i][2] * product;
        terms[2 * i + 1] = factors[i][2] * error;
    }
    return ExactSign(terms, 12);
}

std::vector<CSdsVector> CleanLoop(const std::vector<CSdsVector>& loop)
{
    std::vector<CSdsVector> clean;
    clean.reserve(loop.size());
    // A point near its predecessor is dropped, then trailing points near the first, so a loop that
    // repeats its start loses the repeat; empty input stays empty.
    for (const CSdsVector& p : loop)
        if (clean.empty() || !NearXY(p, clean.back()))
            clean.push_back(p);
    while (clean.size() > 1 && NearXY(clean.back(), clean.front()))
        clean.pop_back();
    return clean;
}

bool LoopCrossesItself(const std::vector<CSdsVector>& loop)
{
    const size_t n = loop.size();
    // With three points every pair of edges is adjacent, so no crossing is possible.
    if (n < 4)
        return false;
    auto at = [&](size_t i) -> const CSdsVector& { return loop[i % n]; };
    for (size_t i = 0; i < n; ++i)
    {
        const CSdsVector& a = at(i);
        const CSdsVector& b = at(i + 1);
        // Starting at i+2 skips the adjacent edge and checks each pair once.
        for (size_t j = i + 2; j < n; ++j)
        {
            if (i == 0 && j == n - 1)
                continue; // the closing edge is the first edge's neighbour
            const CSdsVector& c = at(j);
            const CSdsVector& d = at(j + 1);
            // Only proper crossings count here: each edge's ends strictly on opposite sides of the
            // other's line; touches and collinear overlaps are left to the second pass.
            if (Orientation(a, b, c) * Orientation(a, b, d) < 0 && Orientation(c, d, a) * Orientation(c, d, b) < 0)
                return true;
        }
    }
    // Touching: a vertex inside another edge, or a point visited twice.
    for (size_t k = 0; k < n; ++k)
    {
        const CSdsVector& p = at(k);
        const CSdsVector& before = at(k + n - 1);
        const CSdsVector& after = at(k + 1);
        for (size_t j = 0; j < n; ++j)
        {
            // The two edges that end at p are skipped.
            if (j == k || (j + 1) % n == k)
                continue;
            const CSdsVector& a = at(j);
            const CSdsVector& b = at(j + 1);
            // A vertex on another edge counts only where the boundary passes through, not where it
            // touches from one side.
            if (StrictlyInsideSegment(p, a, b) && PassesCross(p, before, after, a, b))
                return true;
        }
        for (size_t m = k + 1; m < n; ++m)
            if (SameXY(p, at(m)) && PassesCross(p, before, after, at(m + n - 1), at(m + 1)))
                return true;
    }
    return false;
}

double PolygonArea(std::vector<CSdsVector> loop)
{
    // NaN for non-finite points, 0 for fewer than three distinct points, -1 for a crossing loop,
    // otherwise the area whatever the winding.
    if (!AllFinite(loop))
        return std::numeric_limits<double>::quiet_NaN();
    loop = CleanLoop(loop);
    if (loop.size() < 3)
        return 0.0;
    if (LoopCrossesItself(loop))
        return -1.0;
    return std::fabs(TwiceSignedArea(loop)) * 0.5;
}

bool TriangulatePolygon(const std::vector<CSdsVector>& loop, std::vector<CSdsVector>& triangles)
{
    triangles.clear();
    if (!AllFinite(loop))
        return false;
    std::vector<CSdsVector> work = CleanLoop(loop);
    if (work.size() < 3 || LoopCrossesItself(work))
        return false;
    const double twice = TwiceSignedArea(work);
    // +1 for a counter-clockwise loop, -1 for clockwise; only corners turning the same way can be
    // ears.
    const int sense = twice > 0 ? 1 : (twice < 0 ? -1 : 0);
    // A loop of n points gives n-2 triangles of three points each.
    triangles.reserve(3 * (work.size() - 2));
    while (work.size() > 3)
    {
        const size_t m = work.size();
        bool clipped = false;
        // Each pass removes one vertex, a straight or spike point or an ear tip; a pass that
        // removes none fails the whole triangulation.
        for (size_t i = 0; i < m && !clipped; ++i)
        {
            const CSdsVector& a = work[(i + m - 1) % m];
            const CSdsVector& b = work[i];
            const CSdsVector& c = work[(i + 1) % m];
            const int turn = Orientation(a, b, c);
            if (turn == 0)
            {
                // A point on a straight run, or the tip of a spike, holds no area.
                work.erase(work.begin() + static_cast<std::ptrdiff_t>(i));
                // Removing a spike tip can bring equal points side by side; CleanLoop merges them.
                work = CleanLoop(work);
                clipped = true;
                break;
            }
            if (turn != sense)
                continue;
            bool ear = true;
            // A vertex inside or on the candidate triangle rejects it; copies of its corners are
            // skipped so that a revisited point does not block every ear.
            for (size_t q = 0; q < m && ear; ++q)
            {
                const CSdsVector& p = work[q];
                if (SameXY(p, a) || SameXY(p, b) || SameXY(p, c))
                    continue;
                if (Orientation(a, b, p) * sense >= 0 && Orientation(b, c, p) * sense >= 0 &&
                    Orientation(c, a, p) * sense >= 0)
                    ear = false;
            }
            if (!ear)
                continue;
            triangles.push_back(a);
            triangles.push_back(b);
            triangles.push_back(c);
            work.erase(work.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
        }
        if (!clipped)
            return false;
        if (work.size() < 3)
            return true;
    }
    // The three points left are the last triangle.
    triangles.insert(triangles.end(), work.begin(), work.end());
    // A loop that touches itself can mislead the ear test; triangles that do
    // not make up the area are no triangulation.
    double sum = 0.0;
    for (size_t i = 0; i + 2 < triangles.size(); i += 3)
        sum += std::fabs(TwiceSignedArea({triangles[i], triangles[i + 1], triangles[i + 2]}));
    // The triangles must add up to the loop's area within a relative 1e-9.
    return std::fabs(sum - std::fabs(twice)) <= 1e-9 * std::fabs(twice);
}

double SignedAngle(const CSdsVector& u, const CSdsVector& v)
{
    double c = u.Dot(v) / (v.Length() * u.Length());
    // Rounding can push the cosine just past ±1, where acos has no real value.
    c = std::max(-1.0, std::min(1.0, c));
    const double angle = std::acos(c);
    // The angle is made negative when the cross product u.x*v.y - u.y*v.x is at least 1e-11, that
    // is when v lies counter-clockwise of u.
    return v.x * u.y - u.x * v.y <= -1e-11 ? -angle : angle;
}

bool RayCrossesSegment(const CSdsVector& o, const CSdsVector& r, const CSdsVector& a, const CSdsVector& b)
{
    // A ray parallel to the segment and on its line counts as crossing wherever the segment lies
    // along it.
    if (std::fabs(r.y * (b.x - a.x) - r.x * (b.y - a.y)) <= 1e-11 &&
        std::fabs(r.y * (o.x - a.x) - r.x * (o.y - a.y)) <= 1e-11)
        return true;
    if (o.DiffersFrom(a) && o.DiffersFrom(b))
    {
        const double f = SignedAngle(r, a - o);
        const double g = SignedAngle(r, b - o);
        const double m = std::fabs(f) + std::fabs(g);
        // Ends on opposite sides of the ray with angles summing to at most pi means the forward
        // ray passes between them. Example: o at the origin, r=(1,0), a=(1,-1), b=(1,1) give
        // f=pi/4, g=-pi/4, sum pi/2: crossing.
        return ((std::fabs(m - kPi) <= kPi * 1e-11 || m < kPi) && f * g <= -1e-11) || std::fabs(f) <= 1e-11;
    }
    return false;
}

bool SegmentsCross(const CSdsVector& a, const CSdsVector& b, const CSdsVector& c, const CSdsVector& d)
{
    // Each segment, taken as a ray from its start, must meet the other.
    return RayCrossesSegment(a, b - a, c, d) && RayCrossesSegment(c, d - c, a, b);
}

bool IsPointInPolygon(const std::vector<CSdsVector>& loop, const CSdsVector& point)
{
    const size_t n = loop.size();
    if (n == 0)
        return false;
    // Two opposite slanted rays; the point counts as inside when either meets the boundary an odd
    // number of times.
    const CSdsVector first(kPi, 1.0, 0.0);
    const CSdsVector second(-kPi, -1.0, -0.0);
    int countFirst = 0;
    int countSecond = 0;
    auto count = [&](const CSdsVector& a, const CSdsVector& b) {
        if (RayCrossesSegment(point, first, a, b))
            ++countFirst;
        if (RayCrossesSegment(point, second, a, b))
            ++countSecond;
    };
    for (size_t i = 1; i < n; ++i)
        count(loop[i - 1], loop[i]);
    // The closing edge is added only when the loop does not already end at its start.
    if (loop.front().DiffersFrom(loop.back()))
        count(loop.front(), loop.back());
    return countFirst % 2 == 1 || countSecond % 2 == 1;
}

double HeronArea(double a, double b, double c)
{
    // Sides in falling order and the factors grouped so that rounding
    // cancels as little as possible.
    if (a < b)
        std::swap(a, b);
    if (a < c)
        std::swap(a, c);
    if (b < c)
        std::swap(b, c);
    // Example: sides 3, 4, 5 sort to 5, 4, 3; product 12*2*4*6=576, root 24, area 6.
    const double product = (a + (b + c)) * (c - (a - b)) * (c + (a - b)) * (a + (b - c));
    // A negative product comes from sides that cannot form a triangle, or from rounding near a
    // flat one.
    if (product < 0)
        return 0.0;
    return 0.25 * std::sqrt(product);
}
