"""The reference: the same workbook written with xlwt and read back with xlrd.

Usage: workbook_bench_xlwt.py save <rows> <file> | load <file>
Prints the same fields as workbook_bench.
"""
import sys
import time


def status(field):
    with open("/proc/self/status") as f:
        for line in f:
            if line.startswith(field):
                return int(line.split()[1])
    return -1


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "save":
        import xlwt
        rows = int(sys.argv[2])
        before = status("VmRSS:")
        book = xlwt.Workbook(encoding="utf-8")
        sheet = book.add_sheet("Sheet1")
        for r in range(rows):
            n = str(r)
            sheet.write(r, 0, n)
            sheet.write(r, 1, "\u015aciana zewn\u0119trzna \u017c\u00f3\u0142ta nr " + n)
            sheet.write(r, 2, "Pow. \u0142\u0105czna, pi\u0119tro " + str(r % 4))
            sheet.write(r, 3, "2.5*" + n + "+0.75")
            sheet.write(r, 4, str(r * 2) + ".50")
            sheet.write(r, 5, "m\u00b2")
        filled = status("VmRSS:")
        start = time.perf_counter()
        book.save(sys.argv[3])
        seconds = time.perf_counter() - start
        print("save rows=%d ok=1 seconds=%.4f cells_kb=%d filled_kb=%d peak_kb=%d"
              % (rows, seconds, filled - before, filled, status("VmHWM:")))
        return 0
    if len(sys.argv) == 3 and sys.argv[1] == "load":
        import xlrd
        before = status("VmRSS:")
        start = time.perf_counter()
        book = xlrd.open_workbook(sys.argv[2])
        seconds = time.perf_counter() - start
        print("load rows=%d ok=1 seconds=%.4f start_kb=%d peak_kb=%d"
              % (book.sheet_by_index(0).nrows, seconds, before, status("VmHWM:")))
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main())
