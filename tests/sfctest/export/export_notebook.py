"""A take-off and its notebook exported as all four file types through the real
export, options and save dialogs, played by the runner, from a drawing as
another program may leave it: the take-off is made and saved with its
drawing, then the drawing's text is changed as such a program writes it: six
of the notebook's eight extra objects hold a value that is no finite number,
in the text forms such programs use ("inf", "-inf", "nan", "-nan(ind)",
"Infinity"), or a formula that overflows ("10^400"); two ceilings of one name
hold heights near the top of the range (each volume is in range, their total
is not); the drawing's record stores the grouping by name and, in a copy
each, the export type. Each copy is exported after the user chose the stored
grouping again in the export options, and each file is read back by its
reader: the .zpr and .ath parser of these tests, python3-xlrd and lxml.

The files hold the room and the length, and the two sound extra objects after
them, numbered on; no file holds an extra object out of range, the ceilings'
group, "inf" or "nan". The user hears of the ceilings once, when the dialog
opens (not again for the grouping chosen again), and of the six extra objects
once, with the export. A last copy, with only one extra object out of range,
is exported as .xls: that one is left out and told as one.

usage: export_notebook.py RUNNER BINDIR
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
RECORD_KEY = "Tarvelonium"
# The drawing's record: its export type and grouping are items 6 and 7; an
# extra object is six items, its type (10022) first, its formula fourth and
# its value fifth. A take-off object's record: its name is item 1, its
# parameters six items each from item 14, their type first, value fifth.
EXPORT_TYPE_ITEM, GROUPING_ITEM, GROUPING_BY_NAME = 6, 7, 10041
EXTRA_OBJECT, OBJECT_RECORD, FIRST_PARAMETER, HEIGHT = 10022, 10007, 14, 10029
# The extra objects as another program stores them: (group code, text) of
# their value or formula item.
OUT_OF_RANGE = {
    "Nieskończony": ("140", "inf"),
    "Ujemny": ("140", "-inf"),
    "Brak": ("140", "nan"),
    "Windows": ("140", "-nan(ind)"),
    "Słownie": ("140", "Infinity"),
    "Potęga": ("1", "10^400"),
}
CEILINGS, CEILING_HEIGHT = "Strop", "1e+307"
# What every file holds, in order: the take-off's rows (the ceilings' group
# is out of range), then the sound extra objects.
ROWS = [("Pokój", "20.00"), ("Listwa", "9.00"), ("Transport", "7.00"), ("Żwir", "2.50")]
# The copy with one extra object out of range, exported as .xls: the other
# extra objects keep the values the notebook gave them.
ONE_OUT, ONE_OUT_TYPE = "Nieskończony", "xls"
ONE_OUT_ROWS = ROWS[:3] + [("Ujemny", "2.00"), ("Brak", "3.00"), ("Windows", "4.00"), ("Słownie", "5.00"),
                           ("Potęga", "6.00")] + ROWS[3:]
LEFT_OUT = "Pominięto obiekty przedmiaru, których obmiaru nie można obliczyć (wartości spoza zakresu): 2."
EXPORTED = "Dane zostały wyeksportowane do pliku: "
EXTRA_LEFT_OUT = ("Pominięto dodatkowe obiekty notatnika, których obmiaru nie można obliczyć "
                  "(wartości spoza zakresu): %d.")
NUMBER_TEXT = re.compile(r"(?i)\b(inf|infinity|nan)\b")
FAILURES = []


def check(condition, message):
    if not condition:
        FAILURES.append(message)
        print("FAIL:", message)


def run(script):
    result = subprocess.run(["wine", RUNNER, script], cwd=BIN, capture_output=True, timeout=300)
    out = result.stdout.decode("utf-8", "replace")
    if result.returncode != 0:
        print(out[-4000:])
        print(result.stderr.decode("utf-8", "replace")[-2000:])
        raise SystemExit("%s failed: %d" % (script, result.returncode))
    return out


def items(record):
    """A stored record's items read by ezdxf: (handle, values) of each item's
    xrecord (keys in lower-case hexadecimal), its type letter left out."""
    out = []
    while record.get(format(len(out), "x")) is not None:
        xrecord = record.get(format(len(out), "x"))
        out.append((xrecord.dxf.handle, [tag.value for tag in xrecord.tags if tag.code != 70]))
    return out


def patched(lines, handle, code, text):
    """The DXF's lines with the first value of group code CODE in the
    XRECORD of HANDLE written as TEXT."""
    for i in range(1, len(lines) - 1):
        if lines[i].strip() == "5" and lines[i + 1].strip() == handle and lines[i - 1].strip() == "XRECORD":
            for j in range(i + 2, len(lines) - 1, 2):
                if lines[j].strip() == "0":
                    break
                if lines[j].strip() == code:
                    lines[j + 1] = text
                    return lines
    raise SystemExit("no group %s in the xrecord %s" % (code, handle))


def make_drawings():
    """The drawing as another program leaves it, a copy for each export type."""
    source = os.path.join(BIN, "export-notebook.dxf")
    doc = ezdxf.readfile(source)
    document = items(doc.rootdict.get(RECORD_KEY))
    changes = [(document[GROUPING_ITEM][0], "90", str(GROUPING_BY_NAME))]
    extras = {}
    for i, (_, values) in enumerate(document):
        if values == [EXTRA_OBJECT] and i + 5 < len(document) and document[i + 1][1][0] in OUT_OF_RANGE:
            code, text = OUT_OF_RANGE[document[i + 1][1][0]]
            extras[document[i + 1][1][0]] = (document[i + (4 if code == "140" else 3)][0], code, text)
    changes += list(extras.values())
    heights = 0
    for insert in doc.modelspace().query("INSERT"):
        if not insert.has_extension_dict:
            continue
        record = insert.get_extension_dict().dictionary.get(RECORD_KEY)
        stored = items(record) if record is not None else []
        if not stored or stored[0][1] != [OBJECT_RECORD] or stored[1][1] != [CEILINGS]:
            continue
        for first in range(FIRST_PARAMETER, len(stored) - 4, 6):
            if stored[first][1] == [HEIGHT]:
                changes.append((stored[first + 4][0], "140", CEILING_HEIGHT))
                heights += 1
    if len(changes) != 1 + len(OUT_OF_RANGE) + 2 or heights != 2:
        raise SystemExit("the drawing does not hold the notebook and the ceilings: %r" % (changes,))
    with open(source, encoding="latin-1", newline="") as f:
        lines = f.read().split("\n")
    for handle, code, text in changes:
        lines = patched(lines, handle, code, text)
    for extension, export_type in TYPES.items():
        typed = patched(list(lines), document[EXPORT_TYPE_ITEM][0], "90", str(export_type))
        with open(os.path.join(BIN, "export-notebook-%s.dxf" % extension), "w", encoding="latin-1",
                  newline="") as f:
            f.write("\n".join(typed))
    # a copy with only one extra object out of range: told as one
    with open(source, encoding="latin-1", newline="") as f:
        lines = f.read().split("\n")
    for handle, code, text in [c for c in changes if c not in extras.values()] + [extras[ONE_OUT]]:
        lines = patched(lines, handle, code, text)
    lines = patched(lines, document[EXPORT_TYPE_ITEM][0], "90", str(TYPES[ONE_OUT_TYPE]))
    with open(os.path.join(BIN, "export-notebook-one.dxf"), "w", encoding="latin-1", newline="") as f:
        f.write("\n".join(lines))


def exported(extension, path):
    """The rows a file holds as (name, value), extra objects last, and every
    text of the file that could show a number."""
    with open(path, "rb") as f:
        data = f.read()
    if extension == "zpr":
        records = read_export_text.read_zpr(data)
        rows = [tuple(r[5:].split("|")[i] for i in (0, 3)) for r in records if r.startswith("item ")]
        return rows, records
    if extension == "ath":
        records = read_export_text.read_ath(data)
        rows = []
        for number, r in enumerate((r for r in records if r.startswith("item ")), 1):
            match = re.fullmatch(r"item id=\d+ na=(.*?);.* nu=(\d+) ob=(\S*) jm=.*", r)
            check(match and match.group(2) == str(number), ".ath position %d numbered %r" % (number, r))
            if match:
                rows.append((match.group(1), match.group(3)))
        return rows, records
    if extension == "xls":
        sheet = xlrd.open_workbook(path).sheet_by_index(0)
        texts = [str(sheet.cell_value(r, c)) for r in range(sheet.nrows) for c in range(sheet.ncols)]
        rows = []
        # the rows from under the titles to the gap before the comments
        for r in range(3, sheet.nrows):
            if not sheet.cell_value(r, 0):
                break
            if "." not in sheet.cell_value(r, 0):
                check(sheet.cell_value(r, 0) == str(len(rows) + 1), ".xls row %d numbered %r"
                      % (r, sheet.cell_value(r, 0)))
                rows.append((sheet.cell_value(r, 1), sheet.cell_value(r, 4)))
        return rows, texts
    root = etree.parse(path).getroot()
    rows = [tuple(o.find(field).get("value") for field in ("Name", "MeasureValue"))
            for o in list(root.iterfind("Objects/Object")) + list(root.iterfind("ExtraObjects/ExtraObject"))]
    return rows, [data.decode("cp1250")]


def main():
    for name in ["export-notebook." + extension for extension in TYPES] + ["export-notebook-one." + ONE_OUT_TYPE]:
        path = os.path.join(BIN, name)
        if os.path.exists(path):
            os.remove(path)  # the save dialog would ask to replace it
    run(os.path.join(HERE, "export-notebook-make.script"))
    make_drawings()
    script = "appdata temp\nload Tarvelonium.dll\n"
    for extension in TYPES:
        # the stored grouping chosen again in the options, then the export
        script += ("open-dxf export-notebook-%s.dxf\ndialog 7107 menu=7031 ok\ndialog 7109 click=8410 ok\n"
                   "dialog file .\\export-notebook.%s\ndialog 7107 cancel\ninvoke qmk_export\n"
                   % (extension, extension))
    script += ("open-dxf export-notebook-one.dxf\ndialog 7107 menu=7031 ok\ndialog 7109 click=8410 ok\n"
               "dialog file .\\export-notebook-one.%s\ndialog 7107 cancel\ninvoke qmk_export\n" % ONE_OUT_TYPE)
    script += "unload\n"
    with open(os.path.join(BIN, "export-notebook.script"), "w", encoding="utf-8") as f:
        f.write(script)
    out = run(os.path.join(BIN, "export-notebook.script"))

    told = [t.replace("\r\n", "\n") for t in re.findall(r"^\[messagebox\] [^|]*\| (.*?) -> \d+\r?$", out, re.M | re.S)]
    expected = []
    for extension in TYPES:
        expected += [LEFT_OUT, EXPORTED + "%s\n" + EXTRA_LEFT_OUT % 6]
    expected += [LEFT_OUT, EXPORTED + "%s\n" + EXTRA_LEFT_OUT % 1]
    check(len(told) == len(expected) and
          all(t == e or ("%s" in e and t.startswith(e.split("%s")[0]) and t.endswith(e.split("%s")[1]))
              for t, e in zip(told, expected)),
          "the user was told %r" % (told,))

    for extension in TYPES:
        rows, texts = exported(extension, os.path.join(BIN, "export-notebook." + extension))
        check(rows == ROWS, ".%s rows %r" % (extension, rows))
        check(not any(NUMBER_TEXT.search(t) or any(name in t for name in list(OUT_OF_RANGE) + [CEILINGS])
                      for t in texts),
              ".%s holds what is out of range: %r" % (extension, [t for t in texts if NUMBER_TEXT.search(t)]))
    rows, texts = exported(ONE_OUT_TYPE, os.path.join(BIN, "export-notebook-one." + ONE_OUT_TYPE))
    check(rows == ONE_OUT_ROWS, "one out of range: .%s rows %r" % (ONE_OUT_TYPE, rows))
    check(not any(NUMBER_TEXT.search(t) or ONE_OUT in t for t in texts),
          "one out of range: .%s holds it: %r" % (ONE_OUT_TYPE, [t for t in texts if ONE_OUT in t]))
    if FAILURES:
        raise SystemExit("%d failed" % len(FAILURES))
    print("5 files exported with the notebook and read back")


main()
