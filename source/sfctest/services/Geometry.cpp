#include "Geometry.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <queue>
#include <set>

bool IsLessOrNear(double a, double b, double tolerance)
{
    return ValuesEqual(a, b, tolerance) || a < b;
}
bool IsGreaterOrNear(double a, double b, double tolerance)
{
    return ValuesEqual(a, b, tolerance) || a > b;
}
bool IsBelowMinus(double a, double tolerance)
{
    return a <= -tolerance;
}
bool IsGreaterOrEqual(double a, double b)
{
    return a >= b;
}
bool IsLessOrEqual(double a, double b)
{
    return a <= b;
}

namespace
{
const double kPi = 3.141592653589793;

// The rounding error of the product p = a * b, exactly: Dekker's product of
// halves split by Veltkamp's method. The run-time library's fused multiply-add
// is not exact on every platform (on some it rounds through 64 bits).
double ProductError(double a, double b, double p)
{
    const double splitter = 134217729.0; // 2^27 + 1
    const double ca = splitter * a;
    const double aHigh = ca - (ca - a);
    const double aLow = a - aHigh;
    const double cb = splitter * b;
    const double bHigh = cb - (cb - b);
    const double bLow = b - bHigh;
    return ((aHigh * bHigh - p) + aHigh * bLow + aLow * bHigh) + aLow * bLow;
}

// Sum and its rounding error, both exact.
void TwoSum(double a, double b, double& sum, double& error)
{
    volatile double s = a + b;
    volatile double bv = s - a;
    volatile double av = s - bv;
    error = (a - av) + (b - bv);
    sum = s;
}

// Sign of the exact sum of terms, kept as a growing expansion.
int ExactSign(const double* terms, int count)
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
    for (int i = size - 1; i >= 0; --i)
    {
        if (expansion[i] > 0)
            return 1;
        if (expansion[i] < 0)
            return -1;
    }
    return 0;
}

bool SameXY(const CSdsVector& p, const CSdsVector& q)
{
    return p.x == q.x && p.y == q.y;
}

bool NearXY(const CSdsVector& p, const CSdsVector& q)
{
    return ValuesEqual(p.x, q.x, 1e-11) && ValuesEqual(p.y, q.y, 1e-11);
}

// r strictly inside the open angle swept counter-clockwise at p from the ray
// towards "from" to the ray towards "to".
bool InSector(const CSdsVector& p, const CSdsVector& from, const CSdsVector& to, const CSdsVector& r)
{
    const int turn = Orientation(p, from, to);
    if (turn > 0)
        return Orientation(p, from, r) > 0 && Orientation(p, r, to) > 0;
    if (turn < 0)
        return !(Orientation(p, to, r) >= 0 && Orientation(p, r, from) >= 0);
    if ((from - p).Dot(to - p) > 0)
        return false; // both rays one way: a spike divides nothing
    return Orientation(p, from, r) > 0;
}

// The boundary passes twice through p, once from a1 to a2, once from b1 to
// b2; the passes cross when the second separates the ends of the first.
bool PassesCross(const CSdsVector& p, const CSdsVector& a1, const CSdsVector& a2, const CSdsVector& b1,
                 const CSdsVector& b2)
{
    return (InSector(p, b1, b2, a1) && InSector(p, b2, b1, a2)) || (InSector(p, b2, b1, a1) && InSector(p, b1, b2, a2));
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

namespace
{
// a - b, and whether that difference is exact.
bool ExactDifference(double a, double b, double& difference)
{
    const double d = a - b;
    const double bv = a - d;
    const double av = d + bv;
    difference = d;
    return (a - av) + (bv - b) == 0.0;
}

// Products of numbers this large or zero keep their rounding errors exactly.
bool NoUnderflow(double v)
{
    return v == 0.0 || std::fabs(v) >= 1e-130;
}
} // namespace

int Orientation(const CSdsVector& a, const CSdsVector& b, const CSdsVector& c)
{
    const double left = (a.x - c.x) * (b.y - c.y);
    const double right = (a.y - c.y) * (b.x - c.x);
    const double det = left - right;
    const double bound = 3.3306690738754716e-16 * (std::fabs(left) + std::fabs(right));
    if (det > bound)
        return 1;
    if (-det > bound)
        return -1;
    if (!std::isfinite(det))
        return 0;
    // Close to a line. Where the four differences are exact (points on a
    // grid, on an axis, near each other), the two products and their errors
    // give the determinant exactly.
    double acx, acy, bcx, bcy;
    if (ExactDifference(a.x, c.x, acx) && ExactDifference(a.y, c.y, acy) && ExactDifference(b.x, c.x, bcx) &&
        ExactDifference(b.y, c.y, bcy) && NoUnderflow(acx) && NoUnderflow(acy) && NoUnderflow(bcx) && NoUnderflow(bcy))
    {
        const double leftError = ProductError(acx, bcy, left);
        const double rightError = ProductError(acy, bcx, right);
        if (left == right)
        {
            // A rounded difference keeps the sign of the exact one.
            const double rest = leftError - rightError;
            return rest > 0 ? 1 : (rest < 0 ? -1 : 0);
        }
        const double terms[4] = {left, -right, leftError, -rightError};
        return ExactSign(terms, 4);
    }
    // Otherwise the exact sum of the six products, each split into its
    // rounded value and its error.
    const double factors[6][3] = {{a.x, b.y, 1},  {a.x, c.y, -1}, {c.x, b.y, -1},
                                  {a.y, b.x, -1}, {a.y, c.x, 1},  {b.x, c.y, 1}};
    double terms[12];
    for (int i = 0; i < 6; ++i)
    {
        // Stored, so that the error is that of the rounded double even where
        // the processor keeps wider intermediates.
        volatile double product = factors[i][0] * factors[i][1];
        const double error = ProductError(factors[i][0], factors[i][1], product);
        terms[2 * i] = factors[i][2] * product;
        terms[2 * i + 1] = factors[i][2] * error;
    }
    return ExactSign(terms, 12);
}

std::vector<CSdsVector> CleanLoop(const std::vector<CSdsVector>& loop)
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

namespace
{
bool LexLess(const CSdsVector& p, const CSdsVector& q)
{
    return p.x < q.x || (p.x == q.x && p.y < q.y);
}

// An edge of the loop: its points in the loop's direction, and the same
// points ordered by x, then y.
struct SweepEdge
{
    int from;
    int to;
    int left;
    int right;
};

// The edges a vertical line (tilted by an infinitesimal, so that points on
// one vertical come one after another from below) meets, from the lowest
// up. Edges that cross are never both in it: the sweep stops at the first
// crossing, and touching edges keep their order.
class EdgesBelow
{
public:
    using is_transparent = void;
    struct Probe
    {
        const CSdsVector* point;
    };

    EdgesBelow(const std::vector<CSdsVector>& points, const std::vector<SweepEdge>& edges)
        : m_points(&points), m_edges(&edges)
    {
    }

    bool operator()(int s, int t) const
    {
        if (s == t)
            return false;
        const SweepEdge& es = (*m_edges)[s];
        const SweepEdge& et = (*m_edges)[t];
        const CSdsVector& sl = P(es.left);
        const CSdsVector& tl = P(et.left);
        int side;
        if (SameXY(sl, tl))
            side = Orientation(tl, P(et.right), P(es.right));
        else if (LexLess(tl, sl))
        {
            // s starts while t runs: where s starts, or where it goes from there.
            side = Orientation(tl, P(et.right), sl);
            if (side == 0)
                side = Orientation(tl, P(et.right), P(es.right));
        }
        else
        {
            side = -Orientation(sl, P(es.right), tl);
            if (side == 0)
                side = -Orientation(sl, P(es.right), P(et.right));
        }
        if (side != 0)
            return side < 0;
        return s < t; // overlapping edges on one line
    }
    // An edge below the point, and the point below an edge.
    bool operator()(int t, const Probe& p) const
    {
        const SweepEdge& e = (*m_edges)[t];
        return Orientation(P(e.left), P(e.right), *p.point) > 0;
    }
    bool operator()(const Probe& p, int t) const
    {
        const SweepEdge& e = (*m_edges)[t];
        return Orientation(P(e.left), P(e.right), *p.point) < 0;
    }

private:
    const CSdsVector& P(int i) const { return (*m_points)[static_cast<size_t>(i)]; }
    const std::vector<CSdsVector>* m_points;
    const std::vector<SweepEdge>* m_edges;
};

bool EdgesCross(const std::vector<CSdsVector>& loop, const SweepEdge& e, const SweepEdge& f)
{
    const CSdsVector& a = loop[static_cast<size_t>(e.from)];
    const CSdsVector& b = loop[static_cast<size_t>(e.to)];
    const CSdsVector& c = loop[static_cast<size_t>(f.from)];
    const CSdsVector& d = loop[static_cast<size_t>(f.to)];
    return Orientation(a, b, c) * Orientation(a, b, d) < 0 && Orientation(c, d, a) * Orientation(c, d, b) < 0;
}
} // namespace

bool LoopCrossesItself(const std::vector<CSdsVector>& loop)
{
    const size_t n = loop.size();
    if (n < 4)
        return false;
    // Coordinates that are not finite have no order; the callers refuse
    // such loops before they come here.
    if (!AllFinite(loop) || n > static_cast<size_t>(std::numeric_limits<int>::max() / 2))
        return false;
    const int count = static_cast<int>(n);
    auto before = [&](int k) -> const CSdsVector& { return loop[static_cast<size_t>((k + count - 1) % count)]; };
    auto after = [&](int k) -> const CSdsVector& { return loop[static_cast<size_t>((k + 1) % count)]; };

    // Edge k runs from point k to the next; an edge of no length crosses
    // nothing and holds no point inside.
    std::vector<SweepEdge> edges(n);
    for (int k = 0; k < count; ++k)
    {
        const int next = (k + 1) % count;
        const bool forward = LexLess(loop[static_cast<size_t>(k)], loop[static_cast<size_t>(next)]);
        edges[static_cast<size_t>(k)] = {k, next, forward ? k : next, forward ? next : k};
    }
    auto hasLength = [&](int e) {
        const SweepEdge& edge = edges[static_cast<size_t>(e)];
        return !SameXY(loop[static_cast<size_t>(edge.from)], loop[static_cast<size_t>(edge.to)]);
    };

    // The points from the left, points picked more than once side by side.
    std::vector<int> order(n);
    for (int k = 0; k < count; ++k)
        order[static_cast<size_t>(k)] = k;
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const CSdsVector& p = loop[static_cast<size_t>(a)];
        const CSdsVector& q = loop[static_cast<size_t>(b)];
        if (p.x != q.x)
            return p.x < q.x;
        if (p.y != q.y)
            return p.y < q.y;
        return a < b;
    });

    using Status = std::set<int, EdgesBelow>;
    Status status(EdgesBelow(loop, edges));
    std::vector<Status::iterator> where(n, status.end());
    auto crossAt = [&](Status::iterator a, Status::iterator b) {
        return EdgesCross(loop, edges[static_cast<size_t>(*a)], edges[static_cast<size_t>(*b)]);
    };

    size_t first = 0;
    while (first < n)
    {
        const CSdsVector& p = loop[static_cast<size_t>(order[first])];
        size_t last = first + 1;
        while (last < n && SameXY(loop[static_cast<size_t>(order[last])], p))
            ++last;

        // A point visited twice where the two passes go through each other.
        for (size_t i = first; i < last; ++i)
            for (size_t j = i + 1; j < last; ++j)
            {
                const int k = order[i];
                const int m = order[j];
                if (PassesCross(p, before(k), after(k), before(m), after(m)))
                    return true;
            }

        // The edges ending here leave the line; their neighbours meet.
        for (size_t i = first; i < last; ++i)
        {
            const int k = order[i];
            for (int e : {(k + count - 1) % count, k})
            {
                if (!hasLength(e) || !SameXY(loop[static_cast<size_t>(edges[static_cast<size_t>(e)].right)], p))
                    continue;
                const Status::iterator it = where[static_cast<size_t>(e)];
                const Status::iterator above = std::next(it);
                const bool hasBelow = it != status.begin();
                const Status::iterator below = hasBelow ? std::prev(it) : status.end();
                status.erase(it);
                where[static_cast<size_t>(e)] = status.end();
                if (hasBelow && above != status.end() && crossAt(below, above))
                    return true;
            }
        }

        // Edges passing through the point: it lies inside them.
        if (!status.empty())
        {
            for (Status::iterator it = status.lower_bound(EdgesBelow::Probe{&p}); it != status.end(); ++it)
            {
                const SweepEdge& edge = edges[static_cast<size_t>(*it)];
                if (Orientation(loop[static_cast<size_t>(edge.left)], loop[static_cast<size_t>(edge.right)], p) != 0)
                    break;
                for (size_t i = first; i < last; ++i)
                {
                    const int k = order[i];
                    if (PassesCross(p, before(k), after(k), loop[static_cast<size_t>(edge.from)],
                                    loop[static_cast<size_t>(edge.to)]))
                        return true;
                }
            }
        }

        // The edges starting here join the line beside their neighbours.
        for (size_t i = first; i < last; ++i)
        {
            const int k = order[i];
            for (int e : {(k + count - 1) % count, k})
            {
                if (!hasLength(e) || !SameXY(loop[static_cast<size_t>(edges[static_cast<size_t>(e)].left)], p))
                    continue;
                const Status::iterator it = status.insert(e).first;
                where[static_cast<size_t>(e)] = it;
                if (it != status.begin() && crossAt(std::prev(it), it))
                    return true;
                const Status::iterator above = std::next(it);
                if (above != status.end() && crossAt(it, above))
                    return true;
            }
        }
        first = last;
    }
    return false;
}

double PolygonArea(std::vector<CSdsVector> loop)
{
    if (!AllFinite(loop))
        return std::numeric_limits<double>::quiet_NaN();
    loop = CleanLoop(loop);
    if (loop.size() < 3)
        return 0.0;
    if (LoopCrossesItself(loop))
        return -1.0;
    return std::fabs(TwiceSignedArea(loop)) * 0.5;
}

namespace
{
// The points of a loop in boxes split at the median, each box counting the
// points not yet clipped, so that a search skips what is gone or far.
class PointIndex
{
public:
    explicit PointIndex(const std::vector<CSdsVector>& points)
        : m_points(points), m_order(points.size()), m_leafOf(points.size()), m_gone(points.size(), false)
    {
        for (size_t i = 0; i < m_order.size(); ++i)
            m_order[i] = static_cast<int>(i);
        if (!m_order.empty())
            Build(0, static_cast<int>(m_order.size()), -1);
    }

    void Remove(int point)
    {
        for (int node = m_leafOf[static_cast<size_t>(point)]; node >= 0;
             node = m_nodes[static_cast<size_t>(node)].parent)
            --m_nodes[static_cast<size_t>(node)].alive;
        m_gone[static_cast<size_t>(point)] = true;
    }

    // A point left in the closed triangle a, b, c (turning by sense), other
    // than those at its corners; -1 when there is none.
    int FindInTriangle(const CSdsVector& a, const CSdsVector& b, const CSdsVector& c, int sense) const
    {
        if (m_nodes.empty())
            return -1;
        const double minX = std::min(a.x, std::min(b.x, c.x));
        const double maxX = std::max(a.x, std::max(b.x, c.x));
        const double minY = std::min(a.y, std::min(b.y, c.y));
        const double maxY = std::max(a.y, std::max(b.y, c.y));
        int stack[128];
        int depth = 0;
        stack[depth++] = 0;
        while (depth > 0)
        {
            const Node& node = m_nodes[static_cast<size_t>(stack[--depth])];
            if (node.alive == 0 || node.maxX < minX || node.minX > maxX || node.maxY < minY || node.minY > maxY)
                continue;
            if (Outside(node, a, b, sense) || Outside(node, b, c, sense) || Outside(node, c, a, sense))
                continue;
            if (node.left < 0)
            {
                for (int i = node.first; i < node.last; ++i)
                {
                    const int q = m_order[static_cast<size_t>(i)];
                    if (m_gone[static_cast<size_t>(q)])
                        continue;
                    const CSdsVector& p = m_points[static_cast<size_t>(q)];
                    if (p.x < minX || p.x > maxX || p.y < minY || p.y > maxY)
                        continue;
                    if (SameXY(p, a) || SameXY(p, b) || SameXY(p, c))
                        continue;
                    if (Orientation(a, b, p) * sense >= 0 && Orientation(b, c, p) * sense >= 0 &&
                        Orientation(c, a, p) * sense >= 0)
                        return q;
                }
                continue;
            }
            stack[depth++] = node.left;
            stack[depth++] = node.right;
        }
        return -1;
    }

private:
    struct Node
    {
        double minX, minY, maxX, maxY;
        int first, last;
        int left, right;
        int parent;
        int alive;
    };

    int Build(int first, int last, int parent)
    {
        const int index = static_cast<int>(m_nodes.size());
        m_nodes.push_back(Node());
        Node node;
        node.minX = node.minY = std::numeric_limits<double>::infinity();
        node.maxX = node.maxY = -std::numeric_limits<double>::infinity();
        for (int i = first; i < last; ++i)
        {
            const CSdsVector& p = m_points[static_cast<size_t>(m_order[static_cast<size_t>(i)])];
            node.minX = std::min(node.minX, p.x);
            node.maxX = std::max(node.maxX, p.x);
            node.minY = std::min(node.minY, p.y);
            node.maxY = std::max(node.maxY, p.y);
        }
        node.first = first;
        node.last = last;
        node.parent = parent;
        node.alive = last - first;
        node.left = node.right = -1;
        if (last - first <= 8)
        {
            for (int i = first; i < last; ++i)
                m_leafOf[static_cast<size_t>(m_order[static_cast<size_t>(i)])] = index;
        }
        else
        {
            // Split at the median of the wider side: the depth stays below
            // the logarithm of the count, well within the search stack.
            const int middle = first + (last - first) / 2;
            const bool byX = node.maxX - node.minX >= node.maxY - node.minY;
            std::nth_element(m_order.begin() + first, m_order.begin() + middle, m_order.begin() + last,
                             [&](int u, int v) {
                                 const CSdsVector& p = m_points[static_cast<size_t>(u)];
                                 const CSdsVector& q = m_points[static_cast<size_t>(v)];
                                 return byX ? p.x < q.x : p.y < q.y;
                             });
            node.left = Build(first, middle, index);
            node.right = Build(middle, last, index);
        }
        m_nodes[static_cast<size_t>(index)] = node;
        return index;
    }

    // The whole box lies clearly on the outer side of the edge p -> q of a
    // triangle turning by sense; the margin covers the rounding.
    static bool Outside(const Node& node, const CSdsVector& p, const CSdsVector& q, int sense)
    {
        const double dx = q.x - p.x;
        const double dy = q.y - p.y;
        const double x = (sense * dy > 0 ? node.minX : node.maxX) - p.x;
        const double y = (sense * dx > 0 ? node.maxY : node.minY) - p.y;
        const double side = sense * (dx * y - dy * x);
        const double margin = 1e-9 * (std::fabs(dx) + std::fabs(dy)) * (std::fabs(x) + std::fabs(y));
        return side < -margin;
    }

    const std::vector<CSdsVector>& m_points;
    std::vector<int> m_order;
    std::vector<int> m_leafOf;
    std::vector<Node> m_nodes;
    std::vector<bool> m_gone;
};
} // namespace

// Ear clipping that takes, every time, the first corner of the loop (in the
// loop's order) that is an ear or lies on a straight run, as a scan from the
// start would. What a scan would find again is kept: a corner is looked at
// again only when one of its neighbours goes, or the point found inside its
// triangle does.
bool TriangulatePolygon(const std::vector<CSdsVector>& loop, std::vector<CSdsVector>& triangles)
{
    triangles.clear();
    if (!AllFinite(loop))
        return false;
    const std::vector<CSdsVector> points = CleanLoop(loop);
    if (points.size() < 3 || LoopCrossesItself(points))
        return false;
    if (points.size() > static_cast<size_t>(std::numeric_limits<int>::max() / 4))
        return false;
    const double twice = TwiceSignedArea(points);
    const int sense = twice > 0 ? 1 : (twice < 0 ? -1 : 0);
    triangles.reserve(3 * (points.size() - 2));

    const int n = static_cast<int>(points.size());
    auto at = [&](int i) -> const CSdsVector& { return points[static_cast<size_t>(i)]; };
    std::vector<int> prev(static_cast<size_t>(n)), next(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
    {
        prev[static_cast<size_t>(i)] = (i + n - 1) % n;
        next[static_cast<size_t>(i)] = (i + 1) % n;
    }
    std::vector<char> alive(static_cast<size_t>(n), 1);
    int remaining = n;
    int front = 0;
    int back = n - 1;

    enum : char
    {
        Unknown,
        NotEar
    };
    std::vector<char> state(static_cast<size_t>(n), Unknown);
    std::vector<std::vector<int>> blocking(static_cast<size_t>(n));
    std::priority_queue<int, std::vector<int>, std::greater<int>> candidates;
    for (int i = 0; i < n; ++i)
        candidates.push(i);
    PointIndex index(points);
    // Corners whose predecessor changed by clipping since the loop was last
    // cleaned of repeated points.
    std::vector<int> joined;

    auto recheck = [&](int v) {
        if (!alive[static_cast<size_t>(v)] || state[static_cast<size_t>(v)] == Unknown)
            return;
        state[static_cast<size_t>(v)] = Unknown;
        candidates.push(v);
    };
    auto remove = [&](int v) {
        const int before = prev[static_cast<size_t>(v)];
        const int after = next[static_cast<size_t>(v)];
        next[static_cast<size_t>(before)] = after;
        prev[static_cast<size_t>(after)] = before;
        alive[static_cast<size_t>(v)] = 0;
        --remaining;
        if (v == front)
            front = after;
        if (v == back)
            back = before;
        index.Remove(v);
        recheck(before);
        recheck(after);
        for (int u : blocking[static_cast<size_t>(v)])
            recheck(u);
        std::vector<int>().swap(blocking[static_cast<size_t>(v)]);
        return after;
    };
    // The loop without repeated consecutive points, as CleanLoop leaves it:
    // only where clipping joined two corners can a repeat have appeared.
    auto clean = [&]() {
        std::sort(joined.begin(), joined.end());
        for (int y : joined)
        {
            while (alive[static_cast<size_t>(y)] && y != front)
            {
                const int x = prev[static_cast<size_t>(y)];
                if (!NearXY(at(y), at(x)))
                    break;
                const int after = remove(y);
                if (after == front)
                    break;
                y = after;
            }
        }
        joined.clear();
        while (remaining > 1 && NearXY(at(back), at(front)))
            remove(back);
    };

    while (remaining > 3)
    {
        int found = -1;
        bool straight = false;
        while (!candidates.empty())
        {
            const int v = candidates.top();
            if (!alive[static_cast<size_t>(v)] || state[static_cast<size_t>(v)] != Unknown)
            {
                candidates.pop();
                continue;
            }
            const CSdsVector& a = at(prev[static_cast<size_t>(v)]);
            const CSdsVector& b = at(v);
            const CSdsVector& c = at(next[static_cast<size_t>(v)]);
            const int turn = Orientation(a, b, c);
            if (turn == 0)
            {
                found = v;
                straight = true;
                break;
            }
            if (turn == sense)
            {
                const int inside = index.FindInTriangle(a, b, c, sense);
                if (inside < 0)
                {
                    found = v;
                    break;
                }
                blocking[static_cast<size_t>(inside)].push_back(v);
            }
            state[static_cast<size_t>(v)] = NotEar;
            candidates.pop();
        }
        if (found < 0)
            return false;
        if (straight)
        {
            // A point on a straight run, or the tip of a spike, holds no area.
            const int after = remove(found);
            joined.push_back(after);
            clean();
            if (remaining < 3)
                return true;
            continue;
        }
        triangles.push_back(at(prev[static_cast<size_t>(found)]));
        triangles.push_back(at(found));
        triangles.push_back(at(next[static_cast<size_t>(found)]));
        joined.push_back(remove(found));
    }
    for (int i = front, k = 0; k < remaining; i = next[static_cast<size_t>(i)], ++k)
        triangles.push_back(at(i));
    // A loop that touches itself can mislead the ear test; triangles that do
    // not make up the area are no triangulation.
    double sum = 0.0;
    for (size_t i = 0; i + 2 < triangles.size(); i += 3)
        sum += std::fabs(TwiceSignedArea({triangles[i], triangles[i + 1], triangles[i + 2]}));
    return std::fabs(sum - std::fabs(twice)) <= 1e-9 * std::fabs(twice);
}

double SignedAngle(const CSdsVector& u, const CSdsVector& v)
{
    double c = u.Dot(v) / (v.Length() * u.Length());
    c = std::max(-1.0, std::min(1.0, c));
    const double angle = std::acos(c);
    return v.x * u.y - u.x * v.y <= -1e-11 ? -angle : angle;
}

bool RayCrossesSegment(const CSdsVector& o, const CSdsVector& r, const CSdsVector& a, const CSdsVector& b)
{
    if (std::fabs(r.y * (b.x - a.x) - r.x * (b.y - a.y)) <= 1e-11 &&
        std::fabs(r.y * (o.x - a.x) - r.x * (o.y - a.y)) <= 1e-11)
        return true;
    if (o.DiffersFrom(a) && o.DiffersFrom(b))
    {
        const double f = SignedAngle(r, a - o);
        const double g = SignedAngle(r, b - o);
        const double m = std::fabs(f) + std::fabs(g);
        return ((std::fabs(m - kPi) <= kPi * 1e-11 || m < kPi) && f * g <= -1e-11) || std::fabs(f) <= 1e-11;
    }
    return false;
}

bool SegmentsCross(const CSdsVector& a, const CSdsVector& b, const CSdsVector& c, const CSdsVector& d)
{
    return RayCrossesSegment(a, b - a, c, d) && RayCrossesSegment(c, d - c, a, b);
}

bool IsPointInPolygon(const std::vector<CSdsVector>& loop, const CSdsVector& point)
{
    const size_t n = loop.size();
    if (n == 0)
        return false;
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
    const double product = (a + (b + c)) * (c - (a - b)) * (c + (a - b)) * (a + (b - c));
    if (product < 0)
        return 0.0;
    return 0.25 * std::sqrt(product);
}
