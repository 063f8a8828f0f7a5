// Times PolygonArea and TriangulatePolygon on outlines read from a file, and
// answers what the plain first form of both (tests/sfctest/GeometryReference.h)
// gives for the same outlines. Not a test: bench/geometry_bench.py runs it.
// Usage: geometry_bench <outlines file> <repeats> <largest outline for the plain area>
//        <largest outline for the plain ear clipping>
// The file holds little-endian int32 outline count, then per outline an int32
// point count and x, y doubles.
#include "Geometry.h"
#include "GeometryReference.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
// Runs the work the given number of times and answers the middle time after sorting; with four
// repeats timed at 1, 2, 3 and 5 s, index 4/2 = 2 picks 3 s, the upper of the two middles.
template <typename Work>
double MedianSeconds(int repeats, Work work)
{
    std::vector<double> times;
    for (int r = 0; r < repeats; ++r)
    {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Reads four bytes as they lie in memory, so the file's little-endian order is taken as the
// machine's own; false at end of file or on a short read.
bool ReadInt(std::FILE* file, int32_t& value)
{
    return std::fread(&value, sizeof value, 1, file) == 1;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 5)
    {
        std::fprintf(stderr, "usage: geometry_bench <outlines file> <repeats> <largest for the plain area> "
                             "<largest for the plain ear clipping>\n");
        return 2;
    }
    std::FILE* file = std::fopen(argv[1], "rb");
    if (!file)
    {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 2;
    }
    // Clamped to at least 1 so MedianSeconds always has a time to pick; a non-number reads as 0
    // and becomes 1.
    const int repeats = std::max(1, std::atoi(argv[2]));
    // Point counts are compared with these limits, so a negative limit skips every plain run.
    const long plainLimit = std::atol(argv[3]);
    const long plainTriangleLimit = std::atol(argv[4]);
    int32_t count = 0;
    if (!ReadInt(file, count) || count < 0)
        return 2;
    for (int32_t s = 0; s < count; ++s)
    {
        int32_t n = 0;
        // The cap bounds the buffer below at 2 × 100000000 doubles, 1.6 GB.
        if (!ReadInt(file, n) || n < 0 || n > 100000000)
            return 2;
        // Point i's x and y sit at 2i and 2i+1.
        std::vector<double> xy(2 * static_cast<size_t>(n));
        if (std::fread(xy.data(), sizeof(double), xy.size(), file) != xy.size())
            return 2;
        std::vector<CSdsVector> loop;
        for (int32_t i = 0; i < n; ++i)
            loop.emplace_back(xy[2 * i], xy[2 * i + 1], 0.0);

        double area = 0.0;
        // Each repeat overwrites area, so the value printed is the last repeat's.
        const double areaSeconds = MedianSeconds(repeats, [&] { area = PolygonArea(loop); });
        std::vector<CSdsVector> triangles;
        bool triangulated = false;
        const double triangleSeconds =
            MedianSeconds(repeats, [&] { triangulated = TriangulatePolygon(loop, triangles); });
        // Triangles are printed as point count divided by three, one triangle to each three
        // points.
        std::printf("outline=%d points=%d area=%.17g seconds=%.6g triangulated=%d triangles=%zu "
                    "triangle_seconds=%.6g",
                    static_cast<int>(s), static_cast<int>(n), area, areaSeconds, triangulated ? 1 : 0,
                    triangles.size() / 3, triangleSeconds);
        if (n <= plainLimit)
        {
            double plainArea = 0.0;
            // The plain forms are timed with a single run, not the median of the repeats.
            const double plainSeconds = MedianSeconds(1, [&] { plainArea = reference::PolygonArea(loop); });
            std::printf(" plain_area=%.17g plain_seconds=%.6g", plainArea, plainSeconds);
        }
        if (n <= plainTriangleLimit)
        {
            std::vector<CSdsVector> plainTriangles;
            const double plainSeconds = MedianSeconds(1, [&] { reference::TriangulatePolygon(loop, plainTriangles); });
            // The timed call's answer is not kept, so this second, untimed call supplies
            // plain_triangulated.
            const bool plainTriangulated = reference::TriangulatePolygon(loop, plainTriangles);
            // Points must match in order and exactly in x and y; the same triangles listed in
            // another order count as different.
            const bool sameTriangles =
                plainTriangles.size() == triangles.size() &&
                std::equal(triangles.begin(), triangles.end(), plainTriangles.begin(),
                           [](const CSdsVector& p, const CSdsVector& q) { return p.x == q.x && p.y == q.y; });
            std::printf(" plain_triangulated=%d same_triangles=%d plain_triangle_seconds=%.6g",
                        plainTriangulated ? 1 : 0, sameTriangles ? 1 : 0, plainSeconds);
        }
        std::printf("\n");
    }
    std::fclose(file);
    return 0;
}
