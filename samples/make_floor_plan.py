"""Makes the floor plan of the main job: a flat of five rooms drawn in metres,
with Polish layer names, in a DXF R2000 file in code page ANSI_1250.

Its known figures (what a take-off of it must find) are printed, and written
beside the drawing as JSON:
  rooms (closed polylines on "pomieszczenia"): Pokój dzienny 20.00 m²,
  Kuchnia 12.00, Sypialnia 14.00, Łazienka 7.00, Przedpokój 7.00; 60.00 m² in all;
  walls (lines on "ściany"): 50.00 m, 31.00 outer and 19.00 inner; doors (inserts of "DRZWI" on "drzwi"): 5;
  windows (inserts of "OKNO" on "okna"): 4.

usage: make_floor_plan.py OUTPUT.dxf
"""
import json
import os
import sys

import ezdxf

ROOMS = [  # name, x, y, width, depth
    ("Pokój dzienny", 0.0, 0.0, 5.0, 4.0),
    ("Kuchnia", 5.0, 0.0, 3.0, 4.0),
    ("Sypialnia", 0.0, 4.0, 4.0, 3.5),
    ("Łazienka", 4.0, 4.0, 2.0, 3.5),
    ("Przedpokój", 6.0, 4.0, 2.0, 3.5),
]
WALLS = [  # outer walls, then the inner ones
    ((0, 0), (8, 0)), ((8, 0), (8, 7.5)), ((8, 7.5), (0, 7.5)), ((0, 7.5), (0, 0)),
    ((5, 0), (5, 4)), ((0, 4), (8, 4)), ((4, 4), (4, 7.5)), ((6, 4), (6, 7.5)),
]
DOORS = [((7.0, 7.5), 180), ((6.0, 5.0), 90), ((6.0, 6.2), 90), ((6.5, 4.0), 180), ((4.5, 4.0), 0)]
WINDOWS = [((2.0, 0.0), 0), ((6.0, 0.0), 0), ((0.0, 5.5), 90), ((8.0, 2.0), 90)]


def main():
    out = sys.argv[1]
    doc = ezdxf.new("R2000")
    doc.encoding = "cp1250"
    doc.header["$INSUNITS"] = 6  # metres
    # Texts of the "Standard" style stand 2 cm high, as on a plan in metres;
    # take-off labels, drawn ten times a style's fixed height, stand 20 cm.
    doc.styles.get("Standard").dxf.height = 0.02
    for name, colour in (("ściany", 7), ("pomieszczenia", 3), ("drzwi", 1), ("okna", 5), ("opisy", 2)):
        doc.layers.add(name, color=colour)
    door = doc.blocks.new("DRZWI")
    door.add_line((0, 0), (0.9, 0))
    door.add_arc((0, 0), 0.9, 0, 90)
    window = doc.blocks.new("OKNO")
    window.add_line((-0.6, 0), (0.6, 0))
    window.add_line((-0.6, 0.1), (0.6, 0.1))
    msp = doc.modelspace()
    for start, end in WALLS:
        msp.add_line(start, end, dxfattribs={"layer": "ściany"})
    for name, x, y, w, d in ROOMS:
        msp.add_lwpolyline([(x, y), (x + w, y), (x + w, y + d), (x, y + d)], close=True,
                           dxfattribs={"layer": "pomieszczenia"})
        # "²" has no place in the drawing's code page
        label = f"{name} {w * d:.2f} m2".replace(".", ",")
        msp.add_text(label, dxfattribs={"layer": "opisy", "height": 0.2}).set_placement((x + 0.3, y + 0.3))
    for point, angle in DOORS:
        msp.add_blockref("DRZWI", point, dxfattribs={"layer": "drzwi", "rotation": angle})
    for point, angle in WINDOWS:
        msp.add_blockref("OKNO", point, dxfattribs={"layer": "okna", "rotation": angle})
    doc.saveas(out)

    def length(seg):
        (x0, y0), (x1, y1) = seg
        return ((x1 - x0) ** 2 + (y1 - y0) ** 2) ** 0.5

    figures = {
        "rooms": {name: round(w * d, 2) for name, _, _, w, d in ROOMS},
        "total_area": round(sum(w * d for _, _, _, w, d in ROOMS), 2),
        "wall_length": round(sum(length(s) for s in WALLS), 2),
        "outer_wall_length": round(sum(length(s) for s in WALLS[:4]), 2),
        "inner_wall_length": round(sum(length(s) for s in WALLS[4:]), 2),
        "doors": len(DOORS),
        "windows": len(WINDOWS),
    }
    with open(os.path.splitext(out)[0] + ".json", "w", encoding="utf-8") as f:
        json.dump(figures, f, ensure_ascii=False, indent=1)
    rooms = ", ".join(f"{n} {a:.2f} m²" for n, a in figures["rooms"].items())
    print(f"floor plan {os.path.basename(out)} as drawn: rooms {rooms}; floor area {figures['total_area']:.2f} m²; "
          f"walls {figures['wall_length']:.2f} m; doors {figures['doors']}; windows {figures['windows']}")


if __name__ == "__main__":
    main()
