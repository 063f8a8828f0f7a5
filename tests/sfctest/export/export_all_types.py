"""One take-off exported as all four file types through the real export and
save dialogs, played by the runner: the take-off is made and saved with its
drawing, ezdxf writes the drawing again with one object's stored height put
out of range (1e308: its volume overflows), as a drawing written by another
program may hold it, the drawing's record is given each export type in a copy
of the drawing (a stored record is the only way to the ZUZIA type), each copy
is exported, and each file is read back by its reader: the .zpr and .ath parser
of these tests, python3-xlrd and lxml. The sound rows are there as always;
the object out of range is in none of the files, and the user is told of it.

usage: export_all_types.py RUNNER BINDIR
"""
import os
import re
import subprocess
import sys

import ezdxf
import xlrd
from lxml import etree

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import read_export_text  # noqa: E402

RUNNER = os.path.abspath(sys.argv[1])
BIN = os.path.abspath(sys.argv[2])
TYPES = {"zpr": 10037, "xls": 10038, "xml": 10039, "ath": 10048}
ROOM, ROOM_DESCRIPTION = "Pokój dzienny", "podłoga | parkiet"
OUT_OF_RANGE = "Strop"
# the stored take-off record: items from 14 on are parameters of six items
# each, its type first and its value fifth
OBJECT_RECORD, FIRST_PARAMETER, PARAMETER_ITEMS, HEIGHT = 10007, 14, 6, 10029
ERROR_TEXT = "Błąd składni!"
FAILURES = []


def check(condition, message):
    if not condition:
        FAILURES.append(message)
        print("FAIL:", message)


def run(script):
    result = subprocess.run(["wine", RUNNER, os.path.join(HERE, script)], cwd=BIN,
                            capture_output=True, timeout=300)
    out = result.stdout.decode("utf-8", "replace")
    if result.returncode != 0:
        print(out[-4000:])
        print(result.stderr.decode("utf-8", "replace")[-2000:])
        raise SystemExit("%s failed: %d" % (script, result.returncode))
    return out


def item(record, index):
    """The xrecord of a stored record's item (keys in lower-case hexadecimal):
    its type letter (70), then its value."""
    return record.get(format(index, "x"))


def value_of(xrecord):
    return xrecord.tags[-1].value


def with_height_out_of_range(source, target, name):
    """The drawing as ezdxf writes it, the named take-off object's height
    parameter holding 1e308."""
    doc = ezdxf.readfile(source)
    patched = 0
    for insert in doc.modelspace().query("INSERT"):
        if not insert.has_extension_dict:
            continue
        record = insert.get_extension_dict().dictionary.get("Tarvelonium")
        if record is None or value_of(item(record, 0)) != OBJECT_RECORD or value_of(item(record, 1)) != name:
            continue
        first = FIRST_PARAMETER
        while item(record, first) is not None:
            if value_of(item(record, first)) == HEIGHT:
                value = item(record, first + 4)
                value.reset([tuple(value.tags[0]), (value.tags[-1].code, 1e308)])
                patched += 1
            first += PARAMETER_ITEMS
    if patched != 1:
        raise SystemExit("%d heights of %s put out of range" % (patched, name))
    doc.saveas(target)


def with_export_type(source, target, export_type):
    """A copy of the drawing whose take-off record names the export type (its
    item 6, an int xrecord)."""
    doc = ezdxf.readfile(source)
    record = doc.rootdict.get("Tarvelonium")
    handle = record.get("6").dxf.handle
    with open(source, encoding="latin-1", newline="") as f:
        lines = f.read().split("\n")
    patched = False
    for i in range(len(lines) - 1):
        if lines[i].strip() == "5" and lines[i + 1].strip() == handle and lines[i - 1].strip() == "XRECORD":
            for j in range(i, len(lines) - 1):
                if lines[j].strip() == "90":
                    lines[j + 1] = str(export_type)
                    patched = True
                    break
            break
    if not patched:
        raise SystemExit("no export type item in " + source)
    with open(target, "w", encoding="latin-1", newline="") as f:
        f.write("\n".join(lines))


def main():
    for extension in TYPES:
        path = os.path.join(BIN, "export-all-types." + extension)
        if os.path.exists(path):
            os.remove(path)  # the save dialog would ask to replace it
    run("export-all-types-make.script")
    source = os.path.join(BIN, "export-all-types-out-of-range.dxf")
    with_height_out_of_range(os.path.join(BIN, "export-all-types.dxf"), source, OUT_OF_RANGE)
    for extension, export_type in TYPES.items():
        with_export_type(source, os.path.join(BIN, "export-all-types-%s.dxf" % extension), export_type)
    run("export-all-types.script")

    def out(extension):
        return os.path.join(BIN, "export-all-types." + extension)

    with open(out("zpr"), "rb") as f:
        zpr = read_export_text.read_zpr(f.read())
    rows = [r for r in zpr if r.startswith("item ")]
    check(len(rows) == 3, "zpr rows %r" % (rows,))
    check(not any(OUT_OF_RANGE in r or ERROR_TEXT in r for r in zpr), "zpr holds the object out of range %r" % (zpr,))
    check(rows and rows[0].startswith("item %s|podłoga   parkiet|" % ROOM), "zpr room row %r" % (rows[:1],))
    check(any(re.match(r"item Listwa\|\|5\.00 \+ 4\.00\|9\.00\|m$", r) for r in rows), "zpr length row %r" % (rows,))
    check(zpr[-2:] == ["wsp 1.0000000000", "dok 2"], "zpr closing %r" % (zpr[-2:],))

    with open(out("ath"), "rb") as f:
        ath = read_export_text.read_ath(f.read())
    positions = [r for r in ath if r.startswith("item ")]
    check(len(positions) == 3, "ath positions %r" % (ath,))
    check(not any(OUT_OF_RANGE in r or ERROR_TEXT in r for r in ath), "ath holds the object out of range %r" % (ath,))
    check([re.search(r" nu=(\d+) ", r).group(1) for r in positions] == ["1", "2", "3"], "ath numbering %r" % (positions,))
    check(positions and positions[0].startswith("item id=1 na=%s;%s nu=1 ob=20.00 jm=m2" % (ROOM, ROOM_DESCRIPTION)),
          "ath room %r" % (positions[:1],))

    sheet = xlrd.open_workbook(out("xls")).sheet_by_index(0)
    titles = [sheet.cell_value(2, c) for c in range(6)]
    check(titles == ["Lp.", "Nazwa", "Opis", "Obmiar", "Wartość", "Jednostka"], "xls titles %r" % (titles,))
    first = [sheet.cell_value(3, c) for c in range(6)]
    check(first[:3] == ["1", ROOM, ROOM_DESCRIPTION] and first[4:] == ["20.00", "m2"], "xls room %r" % (first,))
    check(all(sheet.cell_type(r, c) in (xlrd.XL_CELL_TEXT, xlrd.XL_CELL_EMPTY)
              for r in range(sheet.nrows) for c in range(sheet.ncols)), "xls holds cells other than text")
    check([sheet.cell_value(r, 0) for r in range(3, 6)] == ["1", "2", "3"], "xls numbering")
    check(sheet.nrows == 6, "xls rows %d" % sheet.nrows)
    check(not any(OUT_OF_RANGE in str(sheet.cell_value(r, c)) or ERROR_TEXT in str(sheet.cell_value(r, c))
                  for r in range(sheet.nrows) for c in range(sheet.ncols)), "xls holds the object out of range")

    root = etree.parse(out("xml")).getroot()
    names = [o.find("Name").get("value") for o in root.iterfind("Objects/Object")]
    check(names[:1] == [ROOM] and len(names) == 3, "xml objects %r" % (names,))
    with open(out("xml"), "rb") as f:
        xml = f.read().decode("cp1250")
    check(OUT_OF_RANGE not in xml and ERROR_TEXT not in xml, "xml holds the object out of range")

    if FAILURES:
        raise SystemExit("%d failed" % len(FAILURES))
    print("4 files exported and read back")


main()
