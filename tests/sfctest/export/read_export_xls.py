"""Reads an exported workbook back and prints its cells, "ROW,COLUMN=TEXT" one
a line (UTF-8; CR, LF and tab written as \\r, \\n, \\t), from python3-xlrd.
Every filled cell must be text. With --soffice LibreOffice converts the file
to CSV as well and must read the same texts, or the script fails."""
import csv
import os
import shutil
import subprocess
import sys
import tempfile

import xlrd


def escape(text):
    return text.replace("\r", "\\r").replace("\n", "\\n").replace("\t", "\\t")


def xlrd_cells(path):
    book = xlrd.open_workbook(path)
    if book.nsheets != 1:
        raise SystemExit("%d sheets" % book.nsheets)
    sheet = book.sheet_by_index(0)
    cells = {}
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_EMPTY:
                continue
            if cell.ctype != xlrd.XL_CELL_TEXT:
                raise SystemExit("cell %d,%d is not text: %r" % (r, c, cell))
            cells[(r, c)] = cell.value
    return cells


def soffice_cells(path):
    work = tempfile.mkdtemp(prefix="export-xls-")
    try:
        env = dict(os.environ, HOME=work)
        result = subprocess.run(
            ["soffice", "-env:UserInstallation=file://" + work + "/profile", "--headless",
             "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1", "--outdir", work, path],
            env=env, capture_output=True, text=True, timeout=600)
        name = os.path.splitext(os.path.basename(path))[0] + ".csv"
        target = os.path.join(work, name)
        if not os.path.exists(target):
            raise SystemExit("LibreOffice wrote no CSV: " + result.stdout + result.stderr)
        cells = {}
        with open(target, encoding="utf-8", newline="") as f:
            for r, row in enumerate(csv.reader(f)):
                for c, value in enumerate(row):
                    if value:
                        cells[(r, c)] = value
        return cells
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    args = [a for a in sys.argv[1:] if a != "--soffice"]
    path = args[0]
    cells = xlrd_cells(path)
    if "--soffice" in sys.argv:
        def plain(texts):
            return {k: v.replace("\r\n", "\n") for k, v in texts.items()}
        office = soffice_cells(path)
        if plain(office) != plain(cells):
            raise SystemExit("LibreOffice reads %r\nxlrd reads %r" % (office, cells))
    lines = ["%d,%d=%s" % (r, c, escape(cells[(r, c)])) for r, c in sorted(cells)]
    sys.stdout.buffer.write(("\n".join(lines) + "\n").encode("utf-8"))


if __name__ == "__main__":
    main()
