"""Reads the sample workbooks with independent readers and compares every cell.

Usage: xls_readers_check.py <samples exe> <work folder>
The samples program writes the workbooks, their raw "Workbook" streams and
expected.json; then olefile, xlrd and LibreOffice (one headless run for all
files) must each see exactly the expected sheets and cells.
"""
import csv
import glob
import json
import os
import shutil
import subprocess
import sys
import tempfile

import olefile
import xlrd


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def takeoff_row(r):
    """The texts XlsReaderSamples.cpp's TakeOffRow writes in row r."""
    return [str(r), "\u015aciana zewn\u0119trzna \u017c\u00f3\u0142ta nr %d" % r,
            "Pow. \u0142\u0105czna, pi\u0119tro %d" % (r % 4), "2.5*%d+0.75" % r, "%d.50" % (r * 2), "m\u00b2"]


def expand(entry):
    """Sheets given by their row count get their cells by the same rule."""
    for sheet in entry["sheets"]:
        if "takeoff_rows" in sheet:
            sheet["cells"] = [[r, c, "s", text] for r in range(sheet["takeoff_rows"])
                              for c, text in enumerate(takeoff_row(r))]
    return entry


def check_olefile(folder, entry):
    path = os.path.join(folder, entry["file"])
    ole = olefile.OleFileIO(path, raise_defects=olefile.DEFECT_INCORRECT)
    if not ole.exists("Workbook"):
        fail("%s: olefile sees no Workbook stream" % entry["file"])
    data = ole.openstream("Workbook").read()
    ole.close()
    with open(path + ".stream", "rb") as f:
        written = f.read()
    if data != written:
        fail("%s: olefile's Workbook stream differs from the written one (%d / %d bytes)"
             % (entry["file"], len(data), len(written)))


def check_xlrd(folder, entry):
    book = xlrd.open_workbook(os.path.join(folder, entry["file"]), logfile=open(os.devnull, "w"))
    names = [s["name"] for s in entry["sheets"]]
    if book.sheet_names() != names:
        fail("%s: xlrd sheet names %r, expected %r" % (entry["file"], book.sheet_names(), names))
    for index, expected in enumerate(entry["sheets"]):
        sheet = book.sheet_by_index(index)
        wanted = {(r, c): (kind, value) for r, c, kind, value in expected["cells"]}
        for r in range(sheet.nrows):
            for c in range(sheet.ncols):
                cell = sheet.cell(r, c)
                if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                    continue
                if (r, c) not in wanted:
                    fail("%s/%s: xlrd finds an unexpected cell at %d,%d" % (entry["file"], expected["name"], r, c))
        for (r, c), (kind, value) in wanted.items():
            if r >= sheet.nrows or c >= sheet.ncols:
                fail("%s/%s: xlrd misses cell %d,%d" % (entry["file"], expected["name"], r, c))
            cell = sheet.cell(r, c)
            if kind == "s":
                if cell.ctype != xlrd.XL_CELL_TEXT or cell.value != value:
                    fail("%s/%s: xlrd reads %d,%d as %r, expected %r"
                         % (entry["file"], expected["name"], r, c, cell.value[:60] if isinstance(cell.value, str) else cell.value, value[:60]))
            elif cell.ctype != xlrd.XL_CELL_NUMBER or cell.value != value:
                fail("%s/%s: xlrd reads %d,%d as %r, expected %r" % (entry["file"], expected["name"], r, c, cell.value, value))


def check_other_writer(exe, folder):
    """A file of 65,536 take-off rows written by xlwt (over 7 MB) loads whole."""
    import xlwt
    path = os.path.join(folder, "xlwt_largest.xls")
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Arkusz1")
    rows = 65536
    for r in range(rows):
        for c, text in enumerate(takeoff_row(r)):
            sheet.write(r, c, text)
    book.save(path)
    if os.path.getsize(path) <= 7 * 1024 * 1024:
        fail("the xlwt file is not over 7 MB (%d bytes)" % os.path.getsize(path))
    if subprocess.run([exe, "--load-takeoff", path, str(rows)]).returncode != 0:
        fail("the workbook does not load xlwt's file of %d rows whole" % rows)
    os.remove(path)


FORMULAS_FODS = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet><table:table table:name="Arkusz1"><table:table-row>
<table:table-cell table:formula="of:=1+1" office:value-type="float" office:value="2"/>
<table:table-cell table:formula="of:=TRUE()" office:value-type="boolean" office:boolean-value="true"/>
<table:table-cell table:formula="of:=FALSE()" office:value-type="boolean" office:boolean-value="false"/>
<table:table-cell table:formula="of:=&quot;ab&quot;&amp;&quot;c&quot;" office:value-type="string" office:string-value="abc"/>
<table:table-cell office:value-type="float" office:value="95.96"/>
<table:table-cell table:formula="of:=1/0"/>
<table:table-cell table:formula="of:=&quot;\u0142\u00f3d\u017a&quot;" office:value-type="string" office:string-value="\u0142\u00f3d\u017a"/>
<table:table-cell table:formula="of:=[.A1]*2.5" office:value-type="float" office:value="5"/>
<table:table-cell table:formula="of:=&quot;abcde&quot;" office:value-type="string" office:string-value="abcde"/>
</table:table-row></table:table></office:spreadsheet></office:body></office:document>
"""
# At the least: formulas give their results (TRUE and FALSE as 1 and 0), 95.96 stays exact.
FORMULAS_SURE = [[0, 0, "n", 2.0], [0, 1, "n", 1.0], [0, 2, "n", 0.0], [0, 4, "n", 95.96], [0, 7, "n", 5.0]]


def xlrd_cells(path):
    """The first sheet's cells as xlrd reads them; an error value is no cell."""
    sheet = xlrd.open_workbook(path, logfile=open(os.devnull, "w")).sheet_by_index(0)
    cells = []
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_TEXT:
                cells.append([r, c, "s", cell.value])
            elif cell.ctype in (xlrd.XL_CELL_NUMBER, xlrd.XL_CELL_BOOLEAN):
                cells.append([r, c, "n", float(cell.value)])
    return cells


def check_libreoffice_formulas(exe, folder):
    """A file LibreOffice writes with formulas loads their results as values."""
    soffice = shutil.which("soffice") or shutil.which("libreoffice")
    source = os.path.join(folder, "formulas.fods")
    with open(source, "w", encoding="utf-8") as f:
        f.write(FORMULAS_FODS)
    profile = tempfile.mkdtemp(prefix="xls_lo_profile_")
    env = dict(os.environ, HOME=profile, LC_ALL="C.UTF-8")
    try:
        subprocess.run([soffice, "-env:UserInstallation=file://" + profile, "--headless", "--norestore",
                        "--convert-to", "xls", "--outdir", folder, source],
                       env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=1500, check=True)
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    result = subprocess.run([exe, "--dump", os.path.join(folder, "formulas.xls")], stdout=subprocess.PIPE)
    if result.returncode != 0:
        fail("the workbook does not load LibreOffice's file with formulas")
    cells = json.loads(result.stdout.decode("utf-8"))
    expected = xlrd_cells(os.path.join(folder, "formulas.xls"))
    if cells != expected:
        fail("LibreOffice's formulas load as %r, xlrd reads %r" % (cells, expected))
    for cell in FORMULAS_SURE:
        if cell not in cells:
            fail("LibreOffice's formulas: %r missing from %r" % (cell, cells))


def run_libreoffice(folder, entries):
    soffice = shutil.which("soffice") or shutil.which("libreoffice")
    if not soffice:
        fail("LibreOffice (soffice) is not installed")
    profile = tempfile.mkdtemp(prefix="xls_lo_profile_")
    out = os.path.join(folder, "csv")
    os.makedirs(out, exist_ok=True)
    env = dict(os.environ, HOME=profile, LC_ALL="C.UTF-8")
    # UTF-8, comma, double quote; the last token -1 exports every sheet to its own file.
    filt = "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1"
    command = [soffice, "-env:UserInstallation=file://" + profile, "--headless", "--norestore",
               "--convert-to", filt, "--outdir", out] + [os.path.join(folder, e["file"]) for e in entries]
    try:
        subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=1500, check=True)
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    return out


def check_libreoffice(out, entry):
    base = os.path.splitext(entry["file"])[0]
    for expected in entry["sheets"]:
        path = os.path.join(out, "%s-%s.csv" % (base, expected["name"]))
        if not os.path.exists(path):
            fail("LibreOffice wrote no CSV for %s/%s (has: %s)"
                 % (entry["file"], expected["name"], sorted(os.listdir(out))))
        with open(path, newline="", encoding="utf-8") as f:
            rows = list(csv.reader(f))
        wanted = {(r, c): (kind, value) for r, c, kind, value in expected["cells"]}
        for r, row in enumerate(rows):
            for c, text in enumerate(row):
                if text and (r, c) not in wanted:
                    fail("%s/%s: LibreOffice finds an unexpected cell at %d,%d" % (entry["file"], expected["name"], r, c))
        for (r, c), (kind, value) in wanted.items():
            text = rows[r][c] if r < len(rows) and c < len(rows[r]) else None
            if kind == "s":
                ok = text == value
            else:
                try:
                    ok = abs(float(text.replace(",", ".")) - value) <= 1e-9 * max(1.0, abs(value))
                except (AttributeError, ValueError):
                    ok = False
            if not ok:
                fail("%s/%s: LibreOffice reads %d,%d as %r, expected %r"
                     % (entry["file"], expected["name"], r, c, text if text is None else text[:60],
                        value[:60] if kind == "s" else value))


def main():
    exe, folder = sys.argv[1], sys.argv[2]
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    try:
        result = subprocess.run([exe, folder])
        if result.returncode != 0:
            fail("the samples program failed (the workbook's own loader or the save)")
        with open(os.path.join(folder, "expected.json"), encoding="utf-8") as f:
            entries = [expand(e) for e in json.load(f)]
        for entry in entries:
            check_olefile(folder, entry)
            check_xlrd(folder, entry)
        check_other_writer(exe, folder)
        check_libreoffice_formulas(exe, folder)
        out = run_libreoffice(folder, entries)
        for entry in entries:
            check_libreoffice(out, entry)
        print("olefile, xlrd and LibreOffice read %d workbooks as written" % len(entries))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
