"""The main job's results as a person gets them: the report script turns the
session's dialog pictures into PNGs, draws the plan before and after and
prints the take-off table; the export files pass their readers, and the
quantities of the files and of the table agree with the plan's known figures
(rooms, walls, doors).

usage: main_job_checks.py REPO BIN_DIR
"""
import json
import os
import re
import subprocess
import sys

from lxml import etree
from PIL import Image

REPO = os.path.abspath(sys.argv[1])
BIN = os.path.abspath(sys.argv[2])
FOLDER = os.path.join(BIN, "main-job")
FAILURES = []

sys.path.insert(0, os.path.join(REPO, "scripts"))
report = __import__("main-report")


def check(condition, message):
    if not condition:
        FAILURES.append(message)
        print("FAIL:", message)


def near(a, b):
    return a is not None and abs(a - b) < 1e-6


def session_pictures():
    """The PNGs the session's "picture=" steps promise, by file name."""
    with open(os.path.join(REPO, "scripts", "main-session.script"), encoding="utf-8") as f:
        names = re.findall(r"picture=main-job\\([^\s\"]+)\.bmp", f.read())
    return [name + ".png" for name in names]


def check_pictures(printed):
    expected = session_pictures() + ["rysunek-przed.png", "rysunek-po.png"]
    check(len(expected) >= 10, f"the session keeps only {len(expected) - 2} dialog pictures")
    for name in expected:
        path = os.path.join(FOLDER, name)
        if not os.path.exists(path):
            check(False, f"picture {name} is missing")
            continue
        with Image.open(path) as picture:
            check(picture.format == "PNG", f"{name} is {picture.format}, not PNG")
            check(picture.width >= 150 and picture.height >= 80, f"{name} is {picture.size}")
            # a picture of something: more than a handful of colours
            colours = picture.convert("RGB").getcolors(1 << 20) or []
            check(len(colours) >= 4, f"{name} has {len(colours)} colours")
        check(name in printed or not name.startswith("rysunek"), f"the report does not name {name}")
    check(not [n for n in os.listdir(FOLDER) if n.endswith(".bmp")], "BMPs are left in the pictures' folder")
    with Image.open(os.path.join(FOLDER, "rysunek-po.png")) as after, \
            Image.open(os.path.join(FOLDER, "rysunek-przed.png")) as before:
        # the take-off draws over the plan: more of the dark sheet is covered
        def drawn(picture):
            sheet = (0x1E, 0x1E, 0x1E)
            return sum(n for n, c in picture.convert("RGB").getcolors(1 << 22) if c not in (sheet, (255, 255, 255)))

        check(drawn(after) > 1.2 * drawn(before), "the drawing after the take-off shows little more than before")


def xml_objects(path):
    lint = subprocess.run(["xmllint", "--noout", path], capture_output=True, text=True)
    check(lint.returncode == 0, "xmllint: " + lint.stderr)
    tree = etree.parse(path, etree.XMLParser(resolve_entities=False))
    check(tree.docinfo.encoding.lower() == "windows-1250", f"encoding {tree.docinfo.encoding}")
    objects = []
    for item in tree.getroot().findall("Objects/Object"):
        objects.append({tag: item.find(tag).get("value") for tag in ("Name", "Measure", "MeasureValue", "Unit")})
    return objects


def value_of(objects, name, key, field="MeasureValue"):
    found = [o for o in objects if o[key] == name]
    check(len(found) == 1, f"{len(found)} objects named {name}")
    return float(found[0][field]) if found else None


def check_quantities(figures, rows, objects):
    """Rooms, walls and doors, from the table and from the XML file."""
    for source, items, key in (("table", rows, "name"), ("XML", objects, "Name")):
        field = "value" if source == "table" else "MeasureValue"
        total = 0.0
        for room, area in figures["rooms"].items():
            value = value_of(items, room, key, field)
            check(near(value, area), f"{source}: room {room} {value}, the plan has {area}")
            total += value or 0.0
        check(near(total, figures["total_area"]), f"{source}: rooms add up to {total}")
        outer = value_of(items, "Ściany zewnętrzne", key, field)
        inner = value_of(items, "Ściany wewnętrzne", key, field)
        check(near(outer, figures["outer_wall_length"]), f"{source}: outer walls {outer}")
        check(near(inner, figures["inner_wall_length"]), f"{source}: inner walls {inner}")
        check(near((outer or 0) + (inner or 0), figures["wall_length"]), f"{source}: walls do not add up")
        doors = value_of(items, "Drzwi", key, field)
        check(near(doors, figures["doors"]), f"{source}: {doors} doors, the plan has {figures['doors']}")
    # the table and the file agree object by object: the file holds the
    # objects of the default list, which the export dialog offers first, and
    # none of another list
    for row in rows:
        match = [o for o in objects if o["Name"] == row["name"] and near(float(o["MeasureValue"]), row["value"])]
        if row["list"] == "*":
            check(match, f"the table's {row['name']} {row['value']} {row['unit']} is not in the XML file")
        else:
            check(not [o for o in objects if o["Name"] == row["name"]],
                  f"{row['name']} of the list {row['list']} is in the export of the list *")
    check([r for r in rows if r["list"] != "*"], "the table has no object of a second list")


def expected_quantities(figures):
    """(name, value) pairs every export of the session holds."""
    pairs = list(figures["rooms"].items())
    pairs += [("Ściany zewnętrzne", figures["outer_wall_length"]), ("Ściany wewnętrzne", figures["inner_wall_length"]),
              ("Drzwi", figures["doors"])]
    return pairs


def check_xls(path, figures):
    """The workbook read by xlrd: each expected object on a row with its value."""
    import xlrd

    book = xlrd.open_workbook(path)
    rows = []
    for sheet in book.sheets():
        rows += [sheet.row_values(r) for r in range(sheet.nrows)]
    for name, value in expected_quantities(figures):
        numbers = [float(str(cell).replace(",", ".")) for row in rows if name in row for cell in row
                   if re.fullmatch(r"-?\d+(?:[.,]\d+)?", str(cell).strip())]
        check(any(near(number, value) for number in numbers), f"{os.path.basename(path)}: {name} {value} not found")


def check_text_export(path, figures):
    """A .ath or .zpr file: Windows-1250 text with CR LF line ends, holding
    each expected object's name and, on its lines, its value."""
    with open(path, "rb") as f:
        data = f.read()
    check(b"\n" not in data.replace(b"\r\n", b""), f"{os.path.basename(path)}: a line end without CR")
    text = data.decode("cp1250")
    for name, value in expected_quantities(figures):
        at = text.find(name)
        check(at >= 0, f"{os.path.basename(path)}: {name} is missing")
        nearby = text[at:at + 400]
        numbers = [float(n.replace(",", ".")) for n in re.findall(r"-?\d+(?:[.,]\d+)?", nearby)]
        check(any(near(number, value) for number in numbers), f"{os.path.basename(path)}: {name} {value} not found")


def check_estimate_records(path, figures):
    """A .zpr or .ath file read by the tests' reader of the two formats: its
    layout holds, each expected object is an item of its value; the ZUZIA file
    carries the picked segment's factor (1, the plan being drawn in metres)
    and the precision 2."""
    sys.path.insert(0, os.path.join(REPO, "tests", "sfctest", "export"))
    import read_export_text as reader

    with open(path, "rb") as f:
        data = f.read()
    zpr = path.endswith(".zpr")
    try:
        records = reader.read_zpr(data) if zpr else reader.read_ath(data)
    except reader.FormatError as error:
        check(False, f"{os.path.basename(path)}: {error}")
        return
    items = []
    for record in records:
        if zpr and record.startswith("item "):
            fields = record[5:].split("|")
            items.append((fields[0], fields[3]))
        elif not zpr and record.startswith("item "):
            found = re.fullmatch(r"item id=\d+ na=(.*) nu=\S+ ob=(\S+) jm=.*", record)
            if found:
                items.append((found.group(1).split(";")[0], found.group(2)))
    for name, value in expected_quantities(figures):
        check(any(n == name and near(float(v.replace(",", ".")), value) for n, v in items),
              f"{os.path.basename(path)}: no item {name} of {value}")
    if zpr:
        check("wsp 1.0000000000" in records, f"{os.path.basename(path)}: scale {[r for r in records if r[:4] == 'wsp ']}")
        check("dok 2" in records, f"{os.path.basename(path)}: precision {[r for r in records if r[:4] == 'dok ']}")


def check_other_exports(figures):
    """The workbook, the ATH estimate and the ZUZIA file the session exports
    besides the XML file, each read by its reader."""
    checked = []
    for extension, checker in ((".xls", check_xls), (".ath", check_text_export), (".zpr", check_text_export)):
        path = os.path.join(BIN, "floor-plan-przedmiar" + extension)
        check(os.path.exists(path), f"the session exported no {extension} file")
        if os.path.exists(path):
            checker(path, figures)
            if extension != ".xls":
                check_estimate_records(path, figures)
            checked.append(extension)
    return checked


def main():
    with open(os.path.join(BIN, "floor-plan.json"), encoding="utf-8") as f:
        figures = json.load(f)
    result = subprocess.run([sys.executable, os.path.join(REPO, "scripts", "main-report.py"), BIN],
                            capture_output=True, text=True, timeout=300)
    check(result.returncode == 0, f"the report failed: {result.stderr[-2000:]}")
    printed = result.stdout
    print(printed)
    check_pictures(printed)
    check("razem lista *:" in printed and "razem: " in printed, "the table prints no totals")

    rows = report.takeoff_rows(os.path.join(BIN, "floor-plan-przedmiar.dxf"))
    objects = xml_objects(os.path.join(BIN, "floor-plan-przedmiar.xml"))
    check_quantities(figures, rows, objects)
    check(not [r for r in rows if r["name"] == "Pomyłka"], "the erased object is in the table")
    others = check_other_exports(figures)

    if FAILURES:
        print(f"{len(FAILURES)} failure(s)")
        sys.exit(1)
    print(f"main job: {len(rows)} take-off rows, {len(session_pictures())} dialog pictures and two drawings; "
          f"the XML export{''.join(', ' + e for e in others)} and the table agree with the plan")


if __name__ == "__main__":
    main()
