"""Benchmark: how the cost of the take-off grows in the stand-in host.

  - a closed area of N picked points (default 1,000, 2,000, 4,000, 8,000
    points on a circle): the time of the command, and its growth per doubling
    of N (linear means about 2.0);
  - drawings holding K take-off objects (default 10, 100, 1,000) before one
    more is made: the time of that one command, and its growth per doubling of
    K (a cost that does not depend on K means about 1.0).

usage: host_growth.py RUNNER WORKDIR [--points N,N,...] [--objects K,K,...]
The runner's folder holds the plug-in (Tarvelonium.dll). Times come from the
runner's `clock` lines, so Wine's start-up is not counted.
"""
import argparse
import math
import os
import re
import subprocess
import sys


def run(runner, work, name, lines):
    script = os.path.join(work, name + ".script")
    with open(script, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    result = subprocess.run(["wine", runner, script], cwd=work, capture_output=True, timeout=3600)
    out = result.stdout.decode("utf-8", "replace")
    if result.returncode != 0:
        sys.stderr.write(result.stderr.decode("utf-8", "replace") + out[-2000:])
        sys.exit(1)
    clocks = {m.group(1): int(m.group(2)) / 1000.0 for m in re.finditer(r"\[clock\] (\S+) \+(\d+) ms", out)}
    # host calls made while the runner traced them
    clocks["calls"] = len(re.findall(r"^\[call\] ", out, re.M))
    return clocks


def growth(sizes, times):
    """The growth of the time per doubling of the size, from the first size to the last."""
    if len(sizes) < 2 or times[0] <= 0:
        return float("nan")
    doublings = math.log2(sizes[-1] / sizes[0])
    return (times[-1] / times[0]) ** (1.0 / doublings) if doublings > 0 else float("nan")


def closed_areas(runner, work, sizes):
    times = []
    for n in sizes:
        points = [f"point {10 * math.cos(2 * math.pi * i / n):.6f} {10 * math.sin(2 * math.pi * i / n):.6f}"
                  for i in range(n)]
        clocks = run(runner, work, f"area_{n}", [
            "appdata temp", "load Tarvelonium.dll", "clock start",
            *points, "enter", "dialog 7101 8290=Obszar ok", "invoke qmk_clarea2d",
            "clock area", "xrecords INSERT Tarvelonium", 'expect "| 10007 | Obszar |"',
        ])
        times.append(clocks["area"])
    print("closed area of N points (time of the command):")
    for i, (n, t) in enumerate(zip(sizes, times)):
        ratio = f", x{t / times[i - 1]:.2f} for x{n / sizes[i - 1]:.0f} points" if i else ""
        print(f"  {n:6d} points: {t:8.2f} s{ratio}")
    print(f"  growth per doubling: {growth(sizes, times):.2f} (linear: 2.0)")


def objects_before_one_more(runner, work, counts):
    times, calls = [], []
    for k in counts:
        lines = ["appdata temp", "load Tarvelonium.dll"]
        for i in range(k):
            x = (i % 100) * 3
            y = (i // 100) * 3
            lines += [f"point {x} {y}", f"point {x + 2} {y + 1}", f"dialog 7101 8290=P{i} ok", "invoke qmk_rect2d"]
        lines += ["clock made", "point -10 -10", "point -8 -9", "dialog 7101 8290=Ostatni ok", "invoke qmk_rect2d",
                  "clock one_more",
                  # the same once more, the host calls traced (untimed: the trace costs time itself)
                  "trace on", "point -20 -20", "point -18 -19", "dialog 7101 8290=Jeszcze ok", "invoke qmk_rect2d",
                  "trace off", "xrecords INSERT Tarvelonium", 'expect "| 10007 | Ostatni |"']
        clocks = run(runner, work, f"objects_{k}", lines)
        times.append(clocks["one_more"])
        calls.append(clocks["calls"])
    print("one more take-off object in a drawing holding K (time of the command, host calls it made):")
    for i, (k, t, c) in enumerate(zip(counts, times, calls)):
        ratio = f", x{t / times[i - 1]:.2f} time, x{c / calls[i - 1]:.2f} calls for x{k / counts[i - 1]:.0f} objects" if i else ""
        print(f"  {k:6d} objects: {t:8.3f} s, {c:6d} calls, {1e6 * t / max(c, 1):6.1f} us a call{ratio}")
    print(f"  growth per doubling: time {growth(counts, times):.2f}, calls {growth(counts, calls):.2f}, "
          f"time a call {growth(counts, [t / max(c, 1) for t, c in zip(times, calls)]):.2f} (independent of K: 1.0)")
    # The calls grow because the new-object dialog lists the names of every take-off
    # object of the drawing (a whole-drawing selection and each object's record read);
    # the host's share is the time a call, which should stay flat.


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("runner")
    parser.add_argument("work")
    parser.add_argument("--points", default="1000,2000,4000,8000")
    parser.add_argument("--objects", default="10,100,1000")
    args = parser.parse_args()
    runner = os.path.abspath(args.runner)
    work = os.path.abspath(args.work)
    os.makedirs(work, exist_ok=True)
    # the plug-in is found beside the runner
    closed_areas(runner, work, [int(n) for n in args.points.split(",")])
    objects_before_one_more(runner, work, [int(k) for k in args.objects.split(",")])


if __name__ == "__main__":
    main()
