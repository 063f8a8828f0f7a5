#!/usr/bin/python3
"""Workbook benchmark: our workbook against xlwt (writing) and xlrd (reading).

Usage: bench/workbook_bench.py [rows ...]      (default 1000 10000 60000 65536)
Builds bench/workbook_bench.cpp with the workbook library, optimized and without
sanitizers, into build/bench; writes and reloads rows x 6 texts with both and prints
the times, the memory each save takes beyond the cells' own, and the ratios.
The files saved at the sizes in SAVED_FILES must keep their bytes: a save that changes
them fails the run.
Not a test: CI runs it at a small size only so that it keeps working.
"""
import glob
import hashlib
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PYTHON = "/usr/bin/python3"   # Debian's, where python3-xlwt and python3-xlrd live

# rows -> SHA-256 of the file the workbook saves for them.
SAVED_FILES = {
    1000: "b41aed471f039d55e9c88090c28c0f0c7d9cc71727b6a7e25ff93a3dce2af16b",
    60000: "1c8fb926ad7fa69bf85af4377d8e2819d9c47c6d4f16653b16c2fa9c216c6b93",
    65536: "3c1c761c1fbf1ce3bde6f2039979a6f2c6ffbf1b9c82be891abcc7b3eb87fead",
}


def build():
    out_dir = os.path.join(ROOT, os.environ.get("BUILD_ROOT", "build"), "bench")
    os.makedirs(out_dir, exist_ok=True)
    exe = os.path.join(out_dir, "workbook_bench")
    afx = os.path.join(ROOT, "source", "platform", "afx")
    # The workbook code takes its code page from the windowless value types.
    sources = sorted(glob.glob(os.path.join(ROOT, "source", "xls", "*.cpp"))) + [os.path.join(afx, "afxstr.cpp")]
    sources.append(os.path.join(ROOT, "bench", "workbook_bench.cpp"))
    headers = glob.glob(os.path.join(ROOT, "source", "xls", "*.h")) + [os.path.join(afx, "afxstr.h")]
    newest = max(os.path.getmtime(p) for p in sources + headers)
    if not os.path.exists(exe) or os.path.getmtime(exe) < newest:
        compiler = os.environ.get("CXX", "g++")
        subprocess.run([compiler, "-std=c++17", "-O2", "-DNDEBUG", "-I", os.path.join(ROOT, "source", "xls"), "-I", afx]
                       + sources + ["-o", exe], check=True)
    return exe


def run(command):
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        sys.exit("failed: %s\n%s%s" % (" ".join(command), result.stdout, result.stderr))
    fields = result.stdout.split()
    return {k: float(v) for k, v in (f.split("=") for f in fields[1:])}


def main():
    sizes = [int(a) for a in sys.argv[1:]] or [1000, 10000, 60000, 65536]
    exe = build()
    reference = [PYTHON, os.path.join(ROOT, "bench", "workbook_bench_xlwt.py")]
    work = tempfile.mkdtemp(prefix="workbook_bench_")
    print("rows x 6 texts; time in seconds; memory (MB) = peak during the save minus the "
          "process after filling the cells; load memory (MB) = peak during the load minus the "
          "process before it; ratio = ours / reference")
    header = "%7s | %8s %8s %6s | %8s %8s %6s | %8s %8s %6s | %8s %8s %6s | %7s %7s" % (
        "rows", "save", "xlwt", "ratio", "mem", "xlwt", "ratio", "load", "xlrd", "ratio",
        "load mem", "xlrd", "ratio", "MB", "xlwt MB")
    print(header)
    print("-" * len(header))
    try:
        for rows in sizes:
            ours_file = os.path.join(work, "ours_%d.xls" % rows)
            ref_file = os.path.join(work, "xlwt_%d.xls" % rows)
            ours = run([exe, "save", str(rows), ours_file])
            if rows in SAVED_FILES:
                with open(ours_file, "rb") as saved:
                    digest = hashlib.sha256(saved.read()).hexdigest()
                if digest != SAVED_FILES[rows]:
                    sys.exit("the file saved for %d rows changed: %s" % (rows, digest))
            ref = run(reference + ["save", str(rows), ref_file])
            ours_load = run([exe, "load", ours_file])
            ref_load = run(reference + ["load", ref_file])
            if ours_load["rows"] != rows or ref_load["rows"] != rows:
                sys.exit("a reload lost rows: %r %r" % (ours_load, ref_load))
            ours_mem = (ours["peak_kb"] - ours["filled_kb"]) / 1024.0
            ref_mem = (ref["peak_kb"] - ref["filled_kb"]) / 1024.0
            ours_load_mem = (ours_load["peak_kb"] - ours_load["start_kb"]) / 1024.0
            ref_load_mem = (ref_load["peak_kb"] - ref_load["start_kb"]) / 1024.0

            def ratio(a, b):
                return a / b if b > 0 else float("nan")
            print("%7d | %8.3f %8.3f %6.2f | %8.1f %8.1f %6.2f | %8.3f %8.3f %6.2f | %8.1f %8.1f %6.2f | %7.2f %7.2f" % (
                rows, ours["seconds"], ref["seconds"], ratio(ours["seconds"], ref["seconds"]),
                ours_mem, ref_mem, ratio(ours_mem, ref_mem),
                ours_load["seconds"], ref_load["seconds"], ratio(ours_load["seconds"], ref_load["seconds"]),
                ours_load_mem, ref_load_mem, ratio(ours_load_mem, ref_load_mem),
                os.path.getsize(ours_file) / 1e6, os.path.getsize(ref_file) / 1e6))
            print("%7s   cells: ours %.1f MB after filling (process %.1f MB), xlwt %.1f MB (process %.1f MB)" % (
                "", ours["cells_kb"] / 1024.0, ours["filled_kb"] / 1024.0, ref["cells_kb"] / 1024.0, ref["filled_kb"] / 1024.0))
    finally:
        for path in glob.glob(os.path.join(work, "*")):
            os.remove(path)
        os.rmdir(work)


if __name__ == "__main__":
    main()
