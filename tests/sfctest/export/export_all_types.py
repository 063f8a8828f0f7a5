"""One take-off exported as all four file types through the real export and
save dialogs, played by the runner: the take-off is made and saved with its
drawing, ezdxf writes the drawing again with one object's stored height put
out of range (1e308: its volume overflows), as a drawing written by another
program may hold it, the drawing's record is given each export type in a copy
of the drawing (a stored record is the only way to the ZUZIA type), each copy
is exported, and each file is read back by its reader: the .zpr and .ath parser
of these tests, python3-xlrd and lxml. The sound rows are there as always;
the object out of range is in none of the files, and the user is told of it.

Then a take-off whose objects are each in range while some of their totals are
not is exported as every type, grouped by name, by description, by both, by
hand (two rows marked and joined) and by name in cubic millimetres (the unit
pop-up): a group, a joined row or a row in the new unit whose total leaves the
range is in none of the files, the user is told how many objects went each
time, no file holds "inf", "nan" or the error text, and a group whose total is
in range only once its minus member is added shows that total.

usage: export_all_types.py RUNNER BINDIR
"""
import math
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
LEFT_OUT = "Pominięto obiekty przedmiaru, których obmiaru nie można obliczyć (wartości spoza zakresu): %d."
EXPORTED = "Dane zostały wyeksportowane do pliku: "
FAILURES = []

# The grouped take-off: its volumes are 3 x 3 m, their heights as another
# program may store them.
GROUPED_HEIGHTS = {"Strop": (1e307, 2), "Ściana": (1e307, 3), "Belka": (1.1e298, 2)}
WALL = "%.2f" % (1e307 * 9.0)
BEAMS = "%.2f" % (2 * (1.1e298 * 9.0))
FLOOR, LENGTH = ("Pokój", "20.00", "m2"), ("Listwa", "9.00", "m")
# Each case: the grouping chosen in the export options, what the user does
# then in the export dialog, the counts he is told of, and the item rows
# (name, value, unit) every file holds.
GROUPED_CASES = [
    # the ceilings' total leaves the range; the walls' is in range once the
    # minus wall is added
    ("name", "click=8410", "", [2], [FLOOR, ("Ściana", WALL, "m3"), ("Belka", BEAMS, "m3"), LENGTH]),
    ("description", "click=8411", "", [2],
     [FLOOR, ("Ściana;Ściana;Ściana", WALL, "m3"), ("Belka;Belka", BEAMS, "m3"), LENGTH]),
    ("both", "click=8412", "", [2], [FLOOR, ("Ściana", WALL, "m3"), ("Belka", BEAMS, "m3"), LENGTH]),
    # the two ceilings' marking boxes (grid rows 2 and 3) ticked and joined
    ("hand", "click=8413", "at=8443:907:49 at=8443:907:69 click=8489", [2],
     [FLOOR, ("Ściana", WALL, "m3"), ("Ściana", WALL, "m3"), ("Ściana", "-" + WALL, "m3"),
      ("Belka", "%.2f" % (1.1e298 * 9.0), "m3"), ("Belka", "%.2f" % (1.1e298 * 9.0), "m3"), LENGTH]),
    # every row in millimetres (the first entry of the unit pop-up): each
    # wall and the beams' total leave the range
    ("units", "click=8410", "click=8488 key=up key=return", [2, 5],
     [("Pokój", "20000000.00", "mm2"), ("Listwa", "9000.00", "mm")]),
]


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


def with_heights(source, target, heights):
    """The drawing as ezdxf writes it, the height parameters of the take-off
    objects of each name holding the height given: {name: (height, how many
    objects of the name have one)}."""
    doc = ezdxf.readfile(source)
    patched = {}
    for insert in doc.modelspace().query("INSERT"):
        if not insert.has_extension_dict:
            continue
        record = insert.get_extension_dict().dictionary.get("Tarvelonium")
        if record is None or value_of(item(record, 0)) != OBJECT_RECORD or value_of(item(record, 1)) not in heights:
            continue
        name = value_of(item(record, 1))
        first = FIRST_PARAMETER
        while item(record, first) is not None:
            if value_of(item(record, first)) == HEIGHT:
                value = item(record, first + 4)
                value.reset([tuple(value.tags[0]), (value.tags[-1].code, heights[name][0])])
                patched[name] = patched.get(name, 0) + 1
            first += PARAMETER_ITEMS
    for name, (height, count) in heights.items():
        if patched.get(name, 0) != count:
            raise SystemExit("%d heights of %s set to %g" % (patched.get(name, 0), name, height))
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


def exported_rows(extension, path):
    """The item rows a file holds, as (name, value, unit), read by the
    file type's reader; and every text of the file that could show a
    number."""
    with open(path, "rb") as f:
        data = f.read()
    if extension == "zpr":
        records = [r for r in read_export_text.read_zpr(data) if r.startswith(("item ", "child "))]
        rows = [tuple(r[5:].split("|")[i] for i in (0, 3, 4)) for r in records if r.startswith("item ")]
        return rows, records
    if extension == "ath":
        records = [r for r in read_export_text.read_ath(data) if r.startswith(("item ", "child "))]
        rows = []
        for r in records:
            # "na" holds the name and the description after a ";"
            match = re.fullmatch(r"item id=\d+ na=(.*) nu=\S+ ob=(\S*) jm=(.*)", r)
            if match:
                rows.append(match.groups())
        return rows, records
    if extension == "xls":
        sheet = xlrd.open_workbook(path).sheet_by_index(0)
        texts = [str(sheet.cell_value(r, c)) for r in range(sheet.nrows) for c in range(sheet.ncols)]
        rows = [tuple(sheet.cell_value(r, c) for c in (1, 4, 5)) for r in range(3, sheet.nrows)
                if sheet.cell_value(r, 0) and "." not in sheet.cell_value(r, 0)]
        return rows, texts
    root = etree.parse(path).getroot()
    rows = [tuple(o.find(field).get("value") for field in ("Name", "MeasureValue", "Unit"))
            for o in root.iterfind("Objects/Object")]
    return rows, [data.decode("cp1250")]


def same_row(extension, read, expected):
    name, value, unit = expected
    if extension == "ath":
        # "na" holds the name, a ";" and the description
        return read[0].startswith(name + ";") and tuple(read[1:]) == (value, unit)
    return tuple(read) == expected


def grouped():
    source = os.path.join(BIN, "export-grouped.dxf")
    for extension in TYPES:
        for case in GROUPED_CASES:
            path = os.path.join(BIN, "export-grouped-%s.%s" % (case[0], extension))
            if os.path.exists(path):
                os.remove(path)
    run("export-grouped-make.script")
    heights = os.path.join(BIN, "export-grouped-heights.dxf")
    with_heights(source, heights, GROUPED_HEIGHTS)
    script = "appdata temp\nload Tarvelonium.dll\n"
    for extension, export_type in TYPES.items():
        with_export_type(heights, os.path.join(BIN, "export-grouped-%s.dxf" % extension), export_type)
        # one dialog exports every case in turn, its options chosen anew
        script += "open-dxf export-grouped-%s.dxf\n" % extension
        for name, grouping, steps, _, _ in GROUPED_CASES:
            script += "dialog 7107 menu=7031 %s ok\ndialog 7109 %s ok\n" % (steps, grouping)
            script += "dialog file .\\export-grouped-%s.%s\n" % (name, extension)
        script += "dialog 7107 cancel\ninvoke qmk_export\n"
    script += "unload\n"
    with open(os.path.join(BIN, "export-grouped.script"), "w", encoding="utf-8") as f:
        f.write(script)
    out = run(os.path.join(BIN, "export-grouped.script"))

    # What the user was told, in order: each case's counts, then the export.
    told = re.findall(r"^\[messagebox\] [^|]*\| (.*) -> \d+\r?$", out, re.M)
    expected = []
    for extension in TYPES:
        for name, _, _, counts, _ in GROUPED_CASES:
            expected += [LEFT_OUT % count for count in counts]
            expected.append(EXPORTED + "export-grouped-%s.%s" % (name, extension))
    check(len(told) == len(expected) and
          all(t == e or (e.startswith(EXPORTED) and t.startswith(EXPORTED) and t.endswith(e[len(EXPORTED):]))
              for t, e in zip(told, expected)),
          "grouped exports told %r" % (told,))

    for extension in TYPES:
        for name, _, _, _, rows in GROUPED_CASES:
            what = "grouped by %s, .%s" % (name, extension)
            read, texts = exported_rows(extension, os.path.join(BIN, "export-grouped-%s.%s" % (name, extension)))
            check(len(read) == len(rows) and all(same_row(extension, r, e) for r, e in zip(read, rows)),
                  "%s: rows %r" % (what, read))
            check(all(math.isfinite(float(value)) for _, value, _ in read), "%s: values %r" % (what, read))
            check(not any(ERROR_TEXT in t or re.search(r"(?i)\b(inf|nan)\b", t) for t in texts),
                  "%s holds no number: %r" % (what, [t for t in texts if "inf" in t.lower() or "nan" in t.lower()]))


def main():
    for extension in TYPES:
        path = os.path.join(BIN, "export-all-types." + extension)
        if os.path.exists(path):
            os.remove(path)  # the save dialog would ask to replace it
    run("export-all-types-make.script")
    source = os.path.join(BIN, "export-all-types-out-of-range.dxf")
    with_heights(os.path.join(BIN, "export-all-types.dxf"), source, {OUT_OF_RANGE: (1e308, 1)})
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

    grouped()
    if FAILURES:
        raise SystemExit("%d failed" % len(FAILURES))
    print("4 files exported and read back, and 20 grouped ones")


main()
