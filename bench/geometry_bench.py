#!/usr/bin/python3
"""Closed-area benchmark: PolygonArea (and TriangulatePolygon) beside shapely.

Usage: bench/geometry_bench.py [--sizes N ...] [--repeat R] [--plain-area N] [--plain-ears N]
Builds bench/geometry_bench.cpp with the geometry unit, optimized and without
sanitizers, into build/bench; times star, comb and jagged outlines of each size,
and shapely's validity test and area of the same outlines (python3-shapely; the
comparison is left out when it is not installed). Prints the times, the ratios
ours / shapely and the growth of our time per 10x points, and checks that every
outline gets the same area and the same acceptance as the plain first form of
the algorithm (up to --plain-area points; its ear clipping up to --plain-ears).
Not a test: CI runs it at small sizes only so that it keeps working.
"""
import argparse
import math
import os
import random
import statistics
import struct
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

try:
    from shapely.geometry import Polygon
except ImportError:
    Polygon = None


def build():
    out_dir = os.path.join(ROOT, os.environ.get("BUILD_ROOT", "build"), "bench")
    os.makedirs(out_dir, exist_ok=True)
    exe = os.path.join(out_dir, "geometry_bench")
    sfctest = os.path.join(ROOT, "source", "sfctest", "services")
    sds = os.path.join(ROOT, "source", "sds")
    tests = os.path.join(ROOT, "tests", "sfctest")
    sources = [os.path.join(sfctest, "Geometry.cpp"), os.path.join(ROOT, "bench", "geometry_bench.cpp")]
    headers = [os.path.join(sfctest, "Geometry.h"), os.path.join(sds, "SdsVector.h"),
               os.path.join(tests, "GeometryReference.h")]
    newest = max(os.path.getmtime(p) for p in sources + headers)
    if not os.path.exists(exe) or os.path.getmtime(exe) < newest:
        compiler = os.environ.get("CXX", "g++")
        subprocess.run([compiler, "-std=c++17", "-O2", "-DNDEBUG", "-I", sfctest, "-I", sds, "-I", tests]
                       + sources + ["-o", exe], check=True)
    return exe


def star(n):
    return [((100.0 if i % 2 == 0 else 40.0) * math.cos(2 * math.pi * i / n),
             (100.0 if i % 2 == 0 else 40.0) * math.sin(2 * math.pi * i / n)) for i in range(n)]


def comb(n):
    teeth = max(1, (n - 2) // 4)
    points = []
    for t in range(teeth):
        points += [(2.0 * t, 0.0), (2.0 * t, 10.0), (2.0 * t + 1, 10.0), (2.0 * t + 1, 0.0)]
    return points + [(2.0 * teeth - 1, -1.0), (0.0, -1.0)]


def jagged(n):
    rng = random.Random(n)
    points = []
    for i in range(n):
        angle = 2 * math.pi * i / n
        radius = 50.0 + 20.0 * rng.random()
        points.append((1000.0 + radius * math.cos(angle), 2000.0 + radius * math.sin(angle)))
    return points


SHAPES = [("star", star), ("comb", comb), ("jagged", jagged)]


def shapely_seconds(points, repeat):
    polygon = Polygon(points)
    times = []
    result = None
    for _ in range(repeat):
        start = time.perf_counter()
        valid = polygon.is_valid
        area = polygon.area
        times.append(time.perf_counter() - start)
        result = (valid, area)
    return statistics.median(times), result


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--sizes", type=int, nargs="+", default=[100, 1000, 10000, 100000])
    parser.add_argument("--repeat", type=int, default=5)
    parser.add_argument("--plain-area", type=int, default=10000)
    parser.add_argument("--plain-ears", type=int, default=1000)
    args = parser.parse_args()

    exe = build()
    outlines = [(name, size, make(size)) for name, make in SHAPES for size in args.sizes]
    handle, path = tempfile.mkstemp(prefix="geometry_bench_", suffix=".bin")
    try:
        with os.fdopen(handle, "wb") as out:
            out.write(struct.pack("<i", len(outlines)))
            for _, _, points in outlines:
                out.write(struct.pack("<i", len(points)))
                out.write(struct.pack("<%dd" % (2 * len(points)), *[c for p in points for c in p]))
        result = subprocess.run([exe, path, str(args.repeat), str(args.plain_area), str(args.plain_ears)],
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    finally:
        os.remove(path)
    if result.returncode != 0:
        sys.exit("geometry_bench failed:\n%s%s" % (result.stdout, result.stderr))
    ours = [dict((k, float(v)) for k, v in (f.split("=") for f in line.split())) for line in result.stdout.splitlines()]

    if Polygon is None:
        print("shapely is not installed (Debian package python3-shapely): its column is left out")
    print("time in seconds (medians of %d); ratio = ours / shapely (validity and area); growth = our time "
          "against the outline of a tenth of the points (n log n is about 12-13x)" % args.repeat)
    header = "%-7s %7s | %10s %10s %7s %7s | %10s %7s | %-9s %-9s" % (
        "shape", "points", "area", "shapely", "ratio", "growth", "ears", "growth", "accepted", "as plain")
    print(header)
    print("-" * len(header))
    failures = []
    previous = {}
    for (name, size, points), row in zip(outlines, ours):
        area = row["area"]
        accepted = area >= 0
        peer = "-"
        ratio = "-"
        if Polygon is not None:
            seconds, (valid, peer_area) = shapely_seconds(points, args.repeat)
            peer = "%10.6f" % seconds
            ratio = "%7.2f" % (row["seconds"] / seconds if seconds > 0 else float("nan"))
            if valid and accepted and abs(peer_area - area) > 1e-9 * abs(peer_area):
                failures.append("%s %d: area %.17g, shapely %.17g" % (name, size, area, peer_area))
        growth = ears_growth = "-"
        if (name, size // 10) in previous:
            before = previous[(name, size // 10)]
            growth = "%7.1f" % (row["seconds"] / before["seconds"] if before["seconds"] > 0 else float("nan"))
            ears_growth = "%7.1f" % (row["triangle_seconds"] / before["triangle_seconds"]
                                     if before["triangle_seconds"] > 0 else float("nan"))
        previous[(name, size)] = row
        same = "not run"
        if "plain_area" in row:
            same = "yes" if row["plain_area"] == area else "NO"
            if same == "NO":
                failures.append("%s %d: area %.17g, the plain form %.17g" % (name, size, area, row["plain_area"]))
        if "same_triangles" in row:
            if row["same_triangles"] != 1 or row["plain_triangulated"] != row["triangulated"]:
                same = "NO"
                failures.append("%s %d: other triangles than the plain ear clipping" % (name, size))
        print("%-7s %7d | %10.6f %10s %7s %7s | %10.6f %7s | %-9s %-9s" % (
            name, size, row["seconds"], peer, ratio, growth, row["triangle_seconds"], ears_growth,
            "yes" if accepted else "refused", same))
    if failures:
        sys.exit("\n".join(failures))


if __name__ == "__main__":
    main()
