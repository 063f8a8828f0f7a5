#!/usr/bin/python3
"""XML export benchmark: CMarkup against lxml's streaming writer (xmlfile).

Builds and reloads exports of 1k, 10k and 60k take-off objects with both and
prints time and peak memory side by side, with the ratio ours / lxml. Every
measurement runs in a fresh process; the memory figure is how far the peak
resident size rose above that process's size before the work.

    /usr/bin/python3 bench/xml_bench.py                 # 1000, 10000, 60000
    /usr/bin/python3 bench/xml_bench.py --sizes 500     # any sizes
    /usr/bin/python3 bench/xml_bench.py --source DIR    # CMarkup of another checkout
    /usr/bin/python3 bench/xml_bench.py --repeat 5      # best of 5 runs (default 3)

Not a test: CI runs it at a small size only so that it keeps working.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def status_kb(field):
    with open("/proc/self/status") as f:
        for line in f:
            if line.startswith(field):
                return int(line.split()[1])
    return 0


def fields(i, prefix):
    # the same texts as xml_bench.cpp, as Unicode
    return [("Name", "%s\u015aciana \u017celbetowa nr %d" % (prefix, i)),
            ("Description", "Opis <%d> & \"d\u0142ugo\u015b\u0107\"" % i),
            ("Measure", "2,5*(3+1.2)"),
            ("MeasureValue", "%d.50" % i),
            ("Unit", "m2")]


def lxml_build(n, path):
    from lxml import etree
    with etree.xmlfile(path, encoding="windows-1250") as xf:
        xf.write_declaration()
        with xf.element("Kormavent-QuantaraExport"):
            with xf.element("Objects"):
                for i in range(n):
                    with xf.element("Object"):
                        for name, value in fields(i, ""):
                            xf.write(etree.Element(name, value=value))
                        with xf.element("ExtraParameters"):
                            for k in (1, 2) if i % 3 == 0 else ():
                                with xf.element("ExtraParameter", value=str(k)):
                                    for name, value in fields(i, "P "):
                                        xf.write(etree.Element(name, value=value))
    return os.path.getsize(path)


def lxml_load(path):
    from lxml import etree
    root = etree.parse(path).getroot()
    names = 0
    for obj in root.find("Objects").iterfind("Object"):
        if obj.find("Name").get("value"):
            names += 1
    return names


def lxml_child(mode, args):
    """Runs one lxml measurement in this (fresh) process and prints it."""
    from lxml import etree  # noqa: F401  (imported before the start figure)
    start_kb = status_kb("VmRSS:")
    start = time.perf_counter()
    check = lxml_build(int(args[0]), args[1]) if mode == "build" else lxml_load(args[0])
    seconds = time.perf_counter() - start
    print("seconds=%.6f rise_kb=%d check=%d" % (seconds, status_kb("VmHWM:") - start_kb, check))


def run(command, repeat):
    """Best time and highest memory rise of `repeat` fresh runs."""
    best = None
    for _ in range(repeat):
        out = subprocess.run(command, check=True, capture_output=True, text=True).stdout
        values = dict(item.split("=") for item in out.split())
        result = (float(values["seconds"]), int(values["rise_kb"]) / 1024.0, int(values["check"]))
        best = result if best is None else (min(best[0], result[0]), max(best[1], result[1]), result[2])
    return best


def compile_bench(source, folder):
    exe = os.path.join(folder, "xml_bench")
    cxx = os.environ.get("CXX", "g++")
    subprocess.run([cxx, "-O2", "-DNDEBUG", "-std=c++17",
                    "-I", os.path.join(source, "source", "markup"),
                    "-I", os.path.join(source, "source", "platform", "afx"),
                    os.path.join(REPO, "bench", "xml_bench.cpp"),
                    os.path.join(source, "source", "markup", "Markup.cpp"),
                    os.path.join(source, "source", "platform", "afx", "afxstr.cpp"),
                    "-o", exe], check=True)
    return exe


def ratio(a, b):
    return "%6.2f" % (a / b) if b > 0 else "     -"


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--lxml-child":
        lxml_child(sys.argv[2], sys.argv[3:])
        return 0
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sizes", default="1000,10000,60000",
                        help="object counts, comma separated (default 1000,10000,60000)")
    parser.add_argument("--repeat", type=int, default=3,
                        help="runs of each measurement; the best time counts (default 3)")
    parser.add_argument("--source", default=REPO,
                        help="checkout whose CMarkup is measured (default this one)")
    args = parser.parse_args()
    sizes = [int(s) for s in args.sizes.split(",")]

    folder = tempfile.mkdtemp(prefix="xml-bench-")
    try:
        exe = compile_bench(os.path.abspath(args.source), folder)
        ours_file = os.path.join(folder, "ours.xml")
        lxml_file = os.path.join(folder, "lxml.xml")
        me = [sys.executable, os.path.abspath(__file__), "--lxml-child"]
        print("objects  step    ours s    lxml s  ratio   ours MB   lxml MB  ratio     bytes")
        for n in sizes:
            ours = run([exe, "build", str(n), ours_file], args.repeat)
            theirs = run(me + ["build", str(n), lxml_file], args.repeat)
            print("%7d  build %9.4f %9.4f %s %9.1f %9.1f %s %9d" % (
                n, ours[0], theirs[0], ratio(ours[0], theirs[0]),
                ours[1], theirs[1], ratio(ours[1], theirs[1]), ours[2]))
            # each reloads its own file; both must read every object's name
            ours = run([exe, "load", ours_file], args.repeat)
            theirs = run(me + ["load", lxml_file], args.repeat)
            if ours[2] != n or theirs[2] != n:
                print("reload read %d and %d names of %d" % (ours[2], theirs[2], n))
                return 1
            print("%7d  load  %9.4f %9.4f %s %9.1f %9.1f %s" % (
                n, ours[0], theirs[0], ratio(ours[0], theirs[0]),
                ours[1], theirs[1], ratio(ours[1], theirs[1])))
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
