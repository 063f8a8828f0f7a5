#!/usr/bin/env python3
"""What the main job leaves for a person to look at, made from the files the
session left in BIN_DIR:

- the pictures of the dialogs that the session answered (BMPs the stand-in
  host kept in BIN_DIR/main-job) turned into PNGs;
- the floor plan before and after the take-off drawn as PNGs with ezdxf's
  drawing add-on and matplotlib: main-job/rysunek-przed.png and
  main-job/rysunek-po.png (the take-off layers in their colours);
- the take-off table printed: object, list, kind, formula, value and unit of
  every take-off object of the saved drawing (a counted group once), with
  totals per list and in all, per unit.

usage: main-report.py BIN_DIR [--no-pictures]
"""
import glob
import logging
import os
import re
import sys

import ezdxf

RECORD_KEY = "Tarvelonium"
BEFORE = "floor-plan.dxf"
AFTER = "floor-plan-przedmiar.dxf"
FOLDER = "main-job"

# The record's items in their stored order (the ones the table needs).
NAME, DESCRIPTION, FORMULA, VALUE, UNIT, LIST = 1, 2, 3, 4, 5, 6
MEASURE_LABEL, VALUE_LABEL, KIND = 10, 11, 13
# The first parameter of a counted object names its group.
FIRST_PARAMETER_NAME = 15

KINDS = {
    10013: "prostokąt", 10014: "trójkąt", 10015: "długość", 10016: "obszar",
    10027: "prostokąt × wysokość", 10028: "trójkąt × wysokość", 10030: "obszar × wysokość",
    10031: "punkty", 10032: "odcinki", 10034: "ściana", 10035: "ściana trapezowa",
    10036: "wysokości w punktach", 10055: "prostokąt × nachylenie", 10056: "trójkąt × nachylenie",
    10057: "obszar × nachylenie",
}
COUNTED_KINDS = {10031, 10036}
TAKEOFF_LAYERS = ("przedmiar_lin_plus", "przedmiar_lin_minus", "przedmiar_pow_plus", "przedmiar_pow_minus",
                  "przedmiar_obj_plus", "przedmiar_obj_minus")


def record_items(insert):
    """The values of a take-off insert's record in their order, or None."""
    if not insert.has_extension_dict:
        return None
    record = insert.get_extension_dict().dictionary.get(RECORD_KEY)
    if record is None or record.dxftype() != "DICTIONARY":
        return None
    items = []
    index = 0
    while True:
        xrecord = record.get(format(index, "x"))
        if xrecord is None:
            break
        values = [tag.value for tag in xrecord.tags if tag.code != 70]
        items.append(values[0] if values else None)
        index += 1
    return items if items and items[0] == 10007 else None


def label_text(doc, handle):
    entity = doc.entitydb.get(handle) if handle else None
    return entity.dxf.text if entity is not None and entity.is_alive else ""


def number_of(text):
    match = re.match(r"\s*(-?\d+(?:\.\d+)?)", text or "")
    return float(match.group(1)) if match else None


def takeoff_rows(path):
    """One row per take-off object, a counted group once: dicts of name, list,
    kind, formula, value, unit."""
    doc = ezdxf.readfile(path)
    rows = []
    groups = set()
    for insert in doc.modelspace().query("INSERT"):
        items = record_items(insert)
        if not items or len(items) <= KIND:
            continue
        kind = items[KIND]
        if kind in COUNTED_KINDS:
            group = items[FIRST_PARAMETER_NAME] if len(items) > FIRST_PARAMETER_NAME else insert.dxf.handle
            if group in groups:
                continue
            groups.add(group)
            formula = items[FORMULA]
            # the group's count formula is a sum of numbers: its value is that sum
            value = sum(float(part) for part in formula.split("+") if part.strip())
            unit = "szt." if kind == 10031 else items[UNIT]
        else:
            # the labels show the measure as the program computed it (heights
            # and slopes included); the record keeps the base figure
            formula = label_text(doc, items[MEASURE_LABEL]) or items[FORMULA]
            value = number_of(label_text(doc, items[VALUE_LABEL]))
            if value is None:
                value = float(items[VALUE])
            unit = items[UNIT]
        rows.append({"name": items[NAME], "list": items[LIST], "kind": KINDS.get(kind, str(kind)),
                     "formula": formula, "value": value, "unit": unit})
    return rows


def totals(rows):
    """Sums per (list, unit) and per unit."""
    per_list, overall = {}, {}
    for row in rows:
        per_list[(row["list"], row["unit"])] = per_list.get((row["list"], row["unit"]), 0.0) + row["value"]
        overall[row["unit"]] = overall.get(row["unit"], 0.0) + row["value"]
    return per_list, overall


def print_table(rows):
    def clip(text, width):
        return text if len(text) <= width else text[:width - 1] + "…"

    header = ("obiekt", "lista", "rodzaj", "obmiar", "wartość", "j.m.")
    widths = (22, 8, 22, 44, 10, 5)
    line = "  ".join("%-*s" % (w, h) for w, h in zip(widths, header))
    print(line)
    print("-" * len(line))
    per_list, overall = totals(rows)
    for name in sorted({row["list"] for row in rows}):
        for row in (r for r in rows if r["list"] == name):
            print("  ".join([
                "%-*s" % (widths[0], clip(row["name"], widths[0])), "%-*s" % (widths[1], clip(row["list"], widths[1])),
                "%-*s" % (widths[2], clip(row["kind"], widths[2])),
                "%-*s" % (widths[3], clip(row["formula"], widths[3])), "%*.2f" % (widths[4], row["value"]),
                row["unit"]]))
        sums = ", ".join("%.2f %s" % (value, unit) for (lst, unit), value in sorted(per_list.items()) if lst == name)
        print("  razem lista %s: %s" % (name, sums))
    print("-" * len(line))
    print("razem: " + ", ".join("%.2f %s" % (value, unit) for unit, value in sorted(overall.items())))


def dialog_pictures(folder):
    from PIL import Image

    made = []
    for bmp in sorted(glob.glob(os.path.join(folder, "*.bmp"))):
        png = os.path.splitext(bmp)[0] + ".png"
        Image.open(bmp).save(png)
        os.remove(bmp)
        made.append(png)
    return made


def draw(dxf_path, png_path, title):
    import matplotlib

    matplotlib.use("Agg")
    # the drawing's SHX font names have no matplotlib font: the default stands in
    logging.getLogger("matplotlib.font_manager").setLevel(logging.ERROR)
    import matplotlib.pyplot as plt
    from matplotlib.patches import Patch
    from ezdxf.addons.drawing import Frontend, RenderContext
    from ezdxf.addons.drawing.matplotlib import MatplotlibBackend
    from ezdxf.addons.drawing.properties import LayoutProperties
    from ezdxf.colors import aci2rgb

    doc = ezdxf.readfile(dxf_path)
    # ezdxf's drawing divides by the thickness vector of a block's entity when
    # it transforms one that states a thickness of 0 (valid DXF): the picture
    # does without the statement
    for block in doc.blocks:
        for entity in block:
            if entity.dxf.hasattr("thickness") and entity.dxf.thickness == 0:
                entity.dxf.discard("thickness")
    msp = doc.modelspace()
    fig = plt.figure(figsize=(16, 11))
    ax = fig.add_axes([0.01, 0.01, 0.72, 0.91])
    # a dark sheet, as a CAD program shows it: every layer colour reads on it
    properties = LayoutProperties.from_layout(msp)
    properties.set_colors("#1e1e1e")
    Frontend(RenderContext(doc), MatplotlibBackend(ax, adjust_figure=False)).draw_layout(msp, finalize=True,
                                                                    layout_properties=properties)
    legend = []
    for name in TAKEOFF_LAYERS:
        if doc.layers.has_entry(name):
            red, green, blue = aci2rgb(abs(doc.layers.get(name).dxf.color))
            legend.append(Patch(color=(red / 255, green / 255, blue / 255), label=name))
    if legend:
        fig.legend(handles=legend, loc="upper right", bbox_to_anchor=(0.99, 0.92), fontsize=10,
                   title="warstwy przedmiaru")
    fig.suptitle(title, fontsize=14)
    fig.savefig(png_path, dpi=110, facecolor="#ffffff")
    plt.close(fig)
    return png_path


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    if len(args) != 1:
        sys.exit(__doc__)
    bin_dir = os.path.abspath(args[0])
    folder = os.path.join(bin_dir, FOLDER)
    if "--no-pictures" not in sys.argv:
        os.makedirs(folder, exist_ok=True)
        pictures = dialog_pictures(folder)
        pictures.append(draw(os.path.join(bin_dir, BEFORE), os.path.join(folder, "rysunek-przed.png"),
                             "Rzut mieszkania przed przedmiarem"))
        pictures.append(draw(os.path.join(bin_dir, AFTER), os.path.join(folder, "rysunek-po.png"),
                             "Rzut mieszkania z obiektami przedmiaru"))
        print("pictures in %s: %s" % (folder, ", ".join(os.path.basename(p) for p in pictures)))
    print()
    print_table(takeoff_rows(os.path.join(bin_dir, AFTER)))


if __name__ == "__main__":
    main()
