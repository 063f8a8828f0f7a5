#!/usr/bin/python3
"""Export benchmark: the plug-in's export of a large take-off against Python's
writers of the same rows.

A drawing of N take-off objects (mixed kinds, Polish names, every twentieth
with a user parameter, point counts in eight named groups) is seeded straight
into the stand-in host; the export dialog collects it into its grid and writes
it as .xml and .xls (bench/export/ExportBench.cpp, under Wine). The same grid
rows, dumped as UTF-8, are written by python3-lxml (the same elements, in
windows-1250) and python3-xlwt (the same sheet, text cells). Printed side by
side: time, memory (the plug-in process's highest working set during the step
and its rise over the step's start; the Python process's maximum resident size
and its rise over its start) and file size. lxml and xlrd must read the same
texts from both sides' files. The collection runs once more on a drawing
whose point counts all carry names of their own (a row each). With two sizes
or more the growth of each step from the first size to the last is printed
too (linear: the size ratio).

    source scripts/wine-env.sh && sfc_wine_start
    /usr/bin/python3 bench/export_bench.py                      # 6000 and 60000 objects
    /usr/bin/python3 bench/export_bench.py --sizes 200,400      # what CI runs

Without --bench the plug-in's program is built optimized first, in
build/win64-release (a Debug build's figures say little about speed). Each
writer, ours and Python's, writes --repeat times (default 3): the fastest time
counts, and the highest memory.

Targets, as ratios plug-in / Python: .xls time <= 0.5 and memory <= 1.0 of
xlwt's, .xml time <= 1.0 of lxml's. Not a test: CI runs it small only so that
it keeps working.
"""
import argparse
import os
import resource
import shutil
import subprocess
import sys
import tempfile
import time

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FIELDS = ("Name", "Description", "Measure", "MeasureValue", "Unit")
TITLES = ("Lp.", "Nazwa", "Opis", "Obmiar", "Warto\u015b\u0107", "Jednostka")


def status_kb(field):
    with open("/proc/self/status") as f:
        for line in f:
            if line.startswith(field):
                return int(line.split()[1])
    return 0


def read_rows(path):
    rows = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            parts = line.rstrip("\n").split("\t")
            rows.append((parts[0] == "i", parts[1:6]))
    return rows


def lxml_write(rows, path):
    from lxml import etree
    with etree.xmlfile(path, encoding="windows-1250") as xf:
        xf.write_declaration()
        with xf.element("Kormavent-QuantaraExport"):
            with xf.element("Objects"):
                i = 0
                while i < len(rows):
                    with xf.element("Object"):
                        for name, value in zip(FIELDS, rows[i][1]):
                            xf.write(etree.Element(name, value=value))
                        with xf.element("ExtraParameters"):
                            k = 0
                            i += 1
                            while i < len(rows) and not rows[i][0]:
                                k += 1
                                with xf.element("ExtraParameter", value=str(k)):
                                    for name, value in zip(FIELDS, rows[i][1]):
                                        xf.write(etree.Element(name, value=value))
                                i += 1
            xf.write(etree.Element("ExtraObjects"))
            xf.write(etree.Element("Comments"))


def xlwt_write(rows, path):
    import xlwt
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Sheet1")
    for c, title in enumerate(TITLES):
        sheet.write(2, c, title)
    item = child = 0
    for r, (is_item, texts) in enumerate(rows, 3):
        if is_item:
            item, child = item + 1, 0
            number = "%d" % item
        else:
            child += 1
            number = "%d.%d" % (item, child)
        sheet.write(r, 0, number)
        for c, text in enumerate(texts, 1):
            if text:
                sheet.write(r, c, text)
    book.save(path)


def child(mode, rows_path, out_path):
    """One Python measurement in this fresh process: seconds, memory, as key=value words."""
    import lxml.etree  # noqa: F401  (imported before the start figure)
    import xlwt  # noqa: F401
    rows = read_rows(rows_path)
    start_kb = status_kb("VmRSS:")
    start = time.perf_counter()
    (lxml_write if mode == "xml" else xlwt_write)(rows, out_path)
    seconds = time.perf_counter() - start
    peak_kb = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
    print("seconds=%.6f peak_mb=%.1f rise_mb=%.1f" % (seconds, peak_kb / 1024.0,
                                                        (status_kb("VmHWM:") - start_kb) / 1024.0))


def words(text):
    return dict(item.split("=", 1) for item in text.split() if "=" in item)


def xml_texts(path):
    from lxml import etree
    root = etree.parse(path, etree.XMLParser(resolve_entities=False, huge_tree=True)).getroot()
    return [(e.tag, e.get("value")) for e in root.iter()]


def xls_texts(path):
    import xlrd
    sheet = xlrd.open_workbook(path).sheet_by_index(0)
    return [(r, c, sheet.cell_value(r, c)) for r in range(sheet.nrows) for c in range(sheet.ncols)
            if sheet.cell_value(r, c) != ""]


def optimized_bench():
    """Builds the plug-in's benchmark program optimized and answers its path."""
    folder = os.path.join(REPO, "build", "win64-release")
    if not os.path.exists(os.path.join(folder, "build.ninja")):
        subprocess.run(["cmake", "-S", REPO, "-B", folder, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                        "-DCMAKE_TOOLCHAIN_FILE=" + os.path.join(REPO, "cmake", "mingw-w64-x86_64.cmake")],
                       check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", folder, "--target", "export_bench"], check=True, stdout=subprocess.DEVNULL)
    return os.path.join(folder, "bin", "export_bench.exe")


def python_writer(mode, rows, out, repeat):
    """The fastest of `repeat` runs of one Python writer, each in a fresh process."""
    me = [sys.executable, os.path.abspath(__file__), "--child"]
    best = None
    for _ in range(repeat):
        run = {k: float(v) for k, v in words(subprocess.run(me + [mode, rows, out], check=True, capture_output=True,
                                                            text=True).stdout).items()}
        if best is None:
            best = run
        else:
            best["seconds"] = min(best["seconds"], run["seconds"])
            best["peak_mb"] = max(best["peak_mb"], run["peak_mb"])
            best["rise_mb"] = max(best["rise_mb"], run["rise_mb"])
    return best


def measure(bench, n, folder, repeat):
    """The plug-in's figures and both Python writers' figures for n objects."""
    wine_folder = "Z:" + folder.replace("/", "\\")
    result = subprocess.run(["wine", bench, str(n), wine_folder, "repeat=%d" % repeat], capture_output=True,
                            timeout=7200,
                            env=dict(os.environ, WINEDEBUG="-all", LC_ALL="pl_PL.UTF-8"))
    if result.returncode != 0:
        sys.stderr.write(result.stdout.decode("utf-8", "replace") + result.stderr.decode("utf-8", "replace"))
        raise SystemExit("the plug-in's export failed for %d objects" % n)
    ours = {k: float(v) for k, v in words(result.stdout.decode()).items()}
    rows = os.path.join(folder, "rows.txt")
    theirs = {}
    for mode, name in (("xml", "lxml.xml"), ("xls", "xlwt.xls")):
        theirs[mode] = python_writer(mode, rows, os.path.join(folder, name), repeat)
    # Both sides' files must hold the same texts.
    if xml_texts(os.path.join(folder, "ours.xml")) != xml_texts(os.path.join(folder, "lxml.xml")):
        raise SystemExit("lxml reads other texts from the two XML files (%d objects)" % n)
    if xls_texts(os.path.join(folder, "ours.xls")) != xls_texts(os.path.join(folder, "xlwt.xls")):
        raise SystemExit("xlrd reads other texts from the two workbooks (%d objects)" % n)
    sizes = {name: os.path.getsize(os.path.join(folder, name))
             for name in ("ours.xml", "lxml.xml", "ours.xls", "xlwt.xls")}
    return ours, theirs, sizes


def measure_distinct(bench, n, folder):
    """The plug-in's collection of n objects whose counts carry a name each."""
    result = subprocess.run(["wine", bench, str(n), "Z:" + folder.replace("/", "\\"), "distinct"],
                            capture_output=True, timeout=7200, env=dict(os.environ, WINEDEBUG="-all"))
    if result.returncode != 0:
        sys.stderr.write(result.stdout.decode("utf-8", "replace") + result.stderr.decode("utf-8", "replace"))
        raise SystemExit("the plug-in's collection failed for %d objects with distinct count names" % n)
    return {k: float(v) for k, v in words(result.stdout.decode()).items()}


def ratio(a, b):
    return "%6.2f" % (a / b) if b > 0 else "     -"


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--child":
        child(*sys.argv[2:5])
        return 0
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bench", help="the plug-in's benchmark program (default: built optimized in "
                                         "build/win64-release)")
    parser.add_argument("--sizes", default="6000,60000", help="object counts, comma separated")
    parser.add_argument("--repeat", type=int, default=3, help="runs of each writer; the fastest counts (default 3)")
    args = parser.parse_args()
    if args.repeat < 1:
        parser.error("--repeat must be at least 1")
    bench = os.path.abspath(args.bench) if args.bench else optimized_bench()
    sizes = [int(s) for s in args.sizes.split(",")]
    figures = []
    for n in sizes:
        folder = tempfile.mkdtemp(prefix="export-bench-")
        try:
            ours, theirs, files = measure(bench, n, folder, args.repeat)
            distinct = measure_distinct(bench, n, folder)
        finally:
            shutil.rmtree(folder, ignore_errors=True)
        figures.append((n, ours, theirs, distinct))
        print("%d objects, %d grid rows (seeding the drawing took %.1f s)" % (n, ours["rows"], ours["seed_s"]))
        print("  step      plug-in s   python s  ratio  plug-in MB  python MB  ratio   rise MB: plug-in  python"
              "      bytes: plug-in     python")
        print("  collect %10.3f          -      - %11.1f          -      - %17.1f       - %18s %10s" % (
            ours["collect_s"], ours["collect_mb"], ours["collect_mb"] - ours["collect_before_mb"], "-", "-"))
        print("  collect %10.3f          -      - %11.1f          -      - %17.1f       - %18s %10s"
              "   (counts named apart: %d grid rows)" % (
                  distinct["collect_s"], distinct["collect_mb"], distinct["collect_mb"] - distinct["collect_before_mb"],
                  "-", "-", distinct["rows"]))
        for mode, python, ours_file, their_file in (("xml", "lxml", "ours.xml", "lxml.xml"),
                                                     ("xls", "xlwt", "ours.xls", "xlwt.xls")):
            mine, other = (ours[mode + "_s"], ours[mode + "_mb"], ours[mode + "_mb"] - ours[mode + "_before_mb"]), \
                theirs[mode]
            print("  %-4s %4s %10.3f %10.3f %s %11.1f %10.1f %s %17.1f %7.1f %18d %10d" % (
                mode, python, mine[0], other["seconds"], ratio(mine[0], other["seconds"]), mine[1],
                other["peak_mb"], ratio(mine[1], other["peak_mb"]), mine[2], other["rise_mb"],
                files[ours_file], files[their_file]))
        xls_time = ours["xls_s"] / theirs["xls"]["seconds"] if theirs["xls"]["seconds"] else float("nan")
        xls_rise = (ours["xls_mb"] - ours["xls_before_mb"]) / theirs["xls"]["rise_mb"] \
            if theirs["xls"]["rise_mb"] > 0 else float("nan")
        xml_time = ours["xml_s"] / theirs["xml"]["seconds"] if theirs["xml"]["seconds"] else float("nan")
        print("  targets: xls time %.2f (<= 0.5 %s), xls memory rise %.2f (<= 1.0 %s), xml time %.2f (<= 1.0 %s)" % (
            xls_time, "met" if xls_time <= 0.5 else "NOT met", xls_rise, "met" if xls_rise <= 1.0 else "NOT met",
            xml_time, "met" if xml_time <= 1.0 else "NOT met"))
    if len(figures) >= 2:
        (n0, a, pa, da), (n1, b, pb, db) = figures[0], figures[-1]
        print("growth from %d to %d objects (x%.0f; linear means about %.0f):" % (n0, n1, n1 / n0, n1 / n0))
        for label, first, last in (("collect", a["collect_s"], b["collect_s"]),
                                   ("collect, counts named apart", da["collect_s"], db["collect_s"]),
                                   ("xml", a["xml_s"], b["xml_s"]),
                                   ("xls", a["xls_s"], b["xls_s"]),
                                   ("lxml", pa["xml"]["seconds"], pb["xml"]["seconds"]),
                                   ("xlwt", pa["xls"]["seconds"], pb["xls"]["seconds"])):
            print("  %-28s x%.1f" % (label, last / first if first > 0 else float("nan")))
    return 0


if __name__ == "__main__":
    sys.exit(main())
