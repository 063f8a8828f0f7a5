// The closed-area test as it was first written: every edge pair for crossings,
// every point against every edge for touching, and ear clipping that scans the
// whole loop for each ear. Quadratic to cubic, but plain; the tests and the
// geometry benchmark hold the fast forms to its answers. Its products are split
// exactly by hand, as in the unit itself: a fused multiply-add of the run-time
// library is not exact everywhere.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "SdsVector.h"

namespace reference
{
// The rounding error of the product p = a * b, exactly: Dekker's product of
// halves split by Veltkamp's method. The run-time library's fused multiply-add
// is not exact on every platform (on some it rounds through 64 bits).
inline double ProductError(double a, double b, double p)
{
    // Veltkamp's splitter: multiplying by it and subtracting back splits a double into a high and
    // a low half of at most 26 significant bits each, so every product of halves below is exact.
    const double splitter = 134217729.0; // 2^27 + 1
    const double ca = splitter * a;
    const double aHigh = ca - (ca - a);
    const double aLow = a - aHigh;
    const double cb = splitter * b;
    const double bHigh = cb - (cb - b);
    const double bLow = b - bHigh;
    // Summed with the largest part first so each step stays exact; the result is what rounding
    // dropped from p, so p plus this value equals a times b exactly, barring overflow or
    // underflow.
    return ((aHigh * bHigh - p) + aHigh * bLow + aLow * bHigh) + aLow * bLow;
}

// Knuth's two-sum: sum is the rounded a + b and error the exact remainder, so sum + error == a +
// b. The volatile stores hold each step to double precision and keep the steps from being merged
// or reordered.
inline void TwoSum(double a, double b, double& sum, double& error)
{
    volatile double s = a + b;
    volatile double bv = s - a;
    volatile double av = s - bv;
    error = (a - av) + (b - bv);
    sum = s;
}

// Grows a nonoverlapping expansion one term at a time, so size ends equal to count, which must not
// exceed 32. Components rise in magnitude and may be zero. Example: terms {1, 1e-20, -1} give
// {1e-20, 0, 0}, so the sign is 1.
inline int ExactSign(const double* terms, int count)
{
    double expansion[32];
    int size = 0;
    for (int t = 0; t < count; ++t)
    {
        double q = terms[t];
        for (int i = 0; i < size; ++i)
        {
            double sum, error;
            TwoSum(q, expansion[i], sum, error);
            expansion[i] = error;
            q = sum;
        }
        expansion[size++] = q;
    }
    // Components do not overlap, so the first nonzero one from the top outweighs all below it and
    // fixes the sign of the whole sum.
    for (int i = size - 1; i >= 0; --i)
    {
        if (expansion[i] > 0)
            return 1;
        if (expansion[i] < 0)
            return -1;
    }
    return 0;
}

// Sign of the cross product of a - c and b - c: 1 for a counterclockwise turn a, b, c, -1 for
// clockwise and 0 for collinear. For example, (0,0), (1,0), (0,1) gives 1.
inline int Orientation(const CSdsVector& a, const CSdsVector& b, const CSdsVector& c)
{
    const double left = (a.x - c.x) * (b.y - c.y);
    const double right = (a.y - c.y) * (b.x - c.x);
    const double det = left - right;
    // Outside this multiple of the two products' magnitudes, the rounded det is taken to have its
    // true sign. Inside it, the sign is found exactly below.
    const double bound = 3.3306690738754716e-16 * (std::fabs(left) + std::fabs(right));
    if (det > bound)
        return 1;
    if (-det > bound)
        return -1;
    // Infinite or NaN values fail both tests above and land here, so they count as collinear
    // rather than reaching the exact path.
    if (!std::isfinite(det))
        return 0;
    // The six products of the expanded determinant with their signs: ax·by − ax·cy − cx·by − ay·bx
    // + ay·cx + bx·cy. The cx·cy terms cancel.
    const double factors[6][3] = {{a.x, b.y, 1},  {a.x, c.y, -1}, {c.x, b.y, -1},
                                  {a.y, b.x, -1}, {a.y, c.x, 1},  {b.x, c.y, 1}};
    double terms[12];
    for (int i = 0; i < 6; ++i)
    {
        // Rounded to double before ProductError reads it, so product plus error is exact. Scaling
        // by ±1 is exact too, so the twelve terms sum to the determinant exactly.
        volatile double product = factors[i][0] * factors[i][1];
        const double error = ProductError(factors[i][0], factors[i][1], product);
        terms[2 * i] = factors[i][2] * product;
        terms[2 * i + 1] = factors[i][2] * error;
    }
    return ExactSign(terms, 12);
}

// Exact match on x and y; z is ignored.
inline bool SameXY(const CSdsVector& p, const CSdsVector& q)
{
    return p.x == q.x && p.y == q.y;
}

inline bool NearXY(const CSdsVector& p, const CSdsVector& q)
{
    return ValuesEqual(p.x, q.x, 1e-11) && ValuesEqual(p.y, q.y, 1e-11);
}

// True when r lies strictly inside the sweep turning counterclockwise from the ray p→from to the
// ray p→to. If the two rays point the same way, that sweep is empty; if they are opposite, it is
// the open half-plane left of p→from.
inline bool InSector(const CSdsVector& p, const CSdsVector& from, const CSdsVector& to, const CSdsVector& r)
{
    const int turn = reference::Orientation(p, from, to);
    if (turn > 0)
        return reference::Orientation(p, from, r) > 0 && reference::Orientation(p, r, to) > 0;
    if (turn < 0)
        return !(reference::Orientation(p, to, r) >= 0 && reference::Orientation(p, r, from) >= 0);
    if ((from - p).Dot(to - p) > 0)
        return false;
    return reference::Orientation(p, from, r) > 0;
}

// The path a1→p→a2 crosses b1→p→b2 at p only when a1 and a2 fall strictly in opposite sectors of
// the b path. A shared or touching ray counts as no crossing.
inline bool PassesCross(const CSdsVector& p, const CSdsVector& a1, const CSdsVector& a2, const CSdsVector& b1,
                        const CSdsVector& b2)
{
    return (InSector(p, b1, b2, a1) && InSector(p, b2, b1, a2)) || (InSector(p, b2, b1, a1) && InSector(p, b1, b2, a2));
}

// With exact collinearity settled and the endpoints excluded, the bounding-box test is enough to
// place p between a and b.
inline bool StrictlyInsideSegment(const CSdsVector& p, const CSdsVector& a, const CSdsVector& b)
{
    if (SameXY(p, a) || SameXY(p, b) || reference::Orientation(a, b, p) != 0)
        return false;
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

inline bool AllFinite(const std::vector<CSdsVector>& loop)
{
    for (const CSdsVector& p : loop)
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return false;
    return true;
}

// Fan of cross products from loop[0]: positive for counterclockwise loops, 0 for fewer than three
// points. Example: the unit square in order gives 1 + 1 = 2.
inline double TwiceSignedArea(const std::vector<CSdsVector>& loop)
{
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

// Drops each point near the last kept one, then drops trailing points near the first, so a
// repeated closing point disappears. Points that repeat but are not neighbours stay.
inline std::vector<CSdsVector> CleanLoop(const std::vector<CSdsVector>& loop)
{
    std::vector<CSdsVector> clean;
    clean.reserve(loop.size());
    for (const CSdsVector& p : loop)
        if (clean.empty() || !NearXY(p, clean.back()))
            clean.push_back(p);
    while (clean.size() > 1 && NearXY(clean.back(), clean.front()))
        clean.pop_back();
    return clean;
}

// First finds proper crossings of edge interiors, then crossings through a shared vertex or
// through a vertex lying on an edge.
inline bool LoopCrossesItself(const std::vector<CSdsVector>& loop)
{
    const size_t n = loop.size();
    if (n < 4)
        return false;
    auto at = [&](size_t i) -> const CSdsVector& { return loop[i % n]; };
    for (size_t i = 0; i < n; ++i)
    {
        const CSdsVector& a = at(i);
        const CSdsVector& b = at(i + 1);
        for (size_t j = i + 2; j < n; ++j)
        {
            // The last and first edges share loop[0]; the j = i + 1 neighbours are already skipped
            // because j starts at i + 2.
            if (i == 0 && j == n - 1)
                continue;
            const CSdsVector& c = at(j);
            const CSdsVector& d = at(j + 1);
            // Both products must be strictly negative, so touching and collinear overlaps are left
            // to the vertex pass below.
            if (reference::Orientation(a, b, c) * reference::Orientation(a, b, d) < 0 &&
                reference::Orientation(c, d, a) * reference::Orientation(c, d, b) < 0)
                return true;
        }
    }
    for (size_t k = 0; k < n; ++k)
    {
        const CSdsVector& p = at(k);
        const CSdsVector& before = at(k + n - 1);
        const CSdsVector& after = at(k + 1);
        for (size_t j = 0; j < n; ++j)
        {
            // Skips the two edges that end at vertex k.
            if (j == k || (j + 1) % n == k)
                continue;
            const CSdsVector& a = at(j);
            const CSdsVector& b = at(j + 1);
            if (StrictlyInsideSegment(p, a, b) && PassesCross(p, before, after, a, b))
                return true;
        }
        // With m > k, each pair of repeated points is tested once.
        for (size_t m = k + 1; m < n; ++m)
            if (SameXY(p, at(m)) && PassesCross(p, before, after, at(m + n - 1), at(m + 1)))
                return true;
    }
    return false;
}

// NaN for non-finite input, 0 for under three cleaned points, and -1 for a crossing loop; the
// tests count any negative result as refused.
inline double PolygonArea(std::vector<CSdsVector> loop)
{
    if (!AllFinite(loop))
        return std::numeric_limits<double>::quiet_NaN();
    loop = reference::CleanLoop(loop);
    if (loop.size() < 3)
        return 0.0;
    if (reference::LoopCrossesItself(loop))
        return -1.0;
    return std::fabs(TwiceSignedArea(loop)) * 0.5;
}

inline bool TriangulatePolygon(const std::vector<CSdsVector>& loop, std::vector<CSdsVector>& triangles)
{
    triangles.clear();
    if (!AllFinite(loop))
        return false;
    std::vector<CSdsVector> work = reference::CleanLoop(loop);
    if (work.size() < 3 || reference::LoopCrossesItself(work))
        return false;
    const double twice = TwiceSignedArea(work);
    // A loop of zero area gives sense 0, which no nonzero turn matches.
    const int sense = twice > 0 ? 1 : (twice < 0 ? -1 : 0);
    triangles.reserve(3 * (work.size() - 2));
    while (work.size() > 3)
    {
        const size_t m = work.size();
        bool clipped = false;
        for (size_t i = 0; i < m && !clipped; ++i)
        {
            const CSdsVector& a = work[(i + m - 1) % m];
            const CSdsVector& b = work[i];
            const CSdsVector& c = work[(i + 1) % m];
            const int turn = reference::Orientation(a, b, c);
            if (turn == 0)
            {
                // Drops a straight corner, then cleans again, because a and c may now be
                // neighbours near each other. The scan restarts since the indices have shifted.
                work.erase(work.begin() + static_cast<std::ptrdiff_t>(i));
                work = reference::CleanLoop(work);
                clipped = true;
                break;
            }
            if (turn != sense)
                continue;
            bool ear = true;
            // Skips points that coincide with a corner, since touching loops repeat points. Any
            // other point inside the triangle or on its edges spoils the ear.
            for (size_t q = 0; q < m && ear; ++q)
            {
                const CSdsVector& p = work[q];
                if (SameXY(p, a) || SameXY(p, b) || SameXY(p, c))
                    continue;
                if (reference::Orientation(a, b, p) * sense >= 0 && reference::Orientation(b, c, p) * sense >= 0 &&
                    reference::Orientation(c, a, p) * sense >= 0)
                    ear = false;
            }
            if (!ear)
                continue;
            triangles.push_back(a);
            triangles.push_back(b);
            triangles.push_back(c);
            work.erase(work.begin() + static_cast<std::ptrdiff_t>(i));
            // Ends this scan after one ear; the next pass starts again at index 0 with the new
            // size.
            clipped = true;
        }
        if (!clipped)
            return false;
        // Cleaning after a straight corner can leave fewer than three points; the triangles found
        // so far stand.
        if (work.size() < 3)
            return true;
    }
    triangles.insert(triangles.end(), work.begin(), work.end());
    double sum = 0.0;
    for (size_t i = 0; i + 2 < triangles.size(); i += 3)
        sum += std::fabs(TwiceSignedArea({triangles[i], triangles[i + 1], triangles[i + 2]}));
    // Accepted only if the triangles' areas add up to the loop's area within a relative 1e-9, so
    // overlapping or missing triangles are refused.
    return std::fabs(sum - std::fabs(twice)) <= 1e-9 * std::fabs(twice);
}
} // namespace reference
