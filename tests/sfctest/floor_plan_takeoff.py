"""The main job's drawing after its take-off: the floor plan saved with the
plug-in's objects is read by ezdxf (its audit finds nothing, every entity of
the plan is still there), the take-off objects lie on their layers with their
records, and the room areas add up to the plan's known floor area. Then the
saved drawing is opened in a new session, the plug-in finds the earlier
take-off and the take-off goes on.

usage: floor_plan_takeoff.py RUNNER BINDIR
"""
import json
import os
import subprocess
import sys

import ezdxf

# What the session takes off besides the rooms: further area objects (the
# tiled wall and its copy, the gable wall, the roof, the covered terrace) and
# the volumes (the kitchen units, the living room's and the bathroom's air).
OTHER_AREAS = ["Glazura", "Glazura", "Ściana szczytowa", "Połać dachu", "Taras zadaszony"]
VOLUMES = 3
LAYERS = [f"przedmiar_{kind}_{sign}" for kind in ("lin", "pow", "obj") for sign in ("plus", "minus")]

RUNNER = os.path.abspath(sys.argv[1])
BIN = os.path.abspath(sys.argv[2])
FAILURES = []


def check(condition, message):
    if not condition:
        FAILURES.append(message)
        print("FAIL:", message)


def audit_clean(doc, label):
    auditor = doc.audit()
    problems = [(e.code, e.message) for e in auditor.errors] + [(e.code, e.message) for e in auditor.fixes]
    check(not problems, f"{label}: ezdxf audit reports {problems[:5]}")


def takeoff_inserts(doc, layer):
    """Inserts on the layer whose extension dictionary holds the plug-in's record."""
    found = []
    for ins in doc.modelspace().query(f'INSERT[layer=="{layer}"]'):
        if ins.has_extension_dict and ins.get_extension_dict().dictionary.get("Tarvelonium") is not None:
            found.append(ins)
    return found


def main():
    with open(os.path.join(BIN, "floor-plan.json"), encoding="utf-8") as f:
        figures = json.load(f)
    plan = ezdxf.readfile(os.path.join(BIN, "floor-plan.dxf"))
    saved_path = os.path.join(BIN, "floor-plan-przedmiar.dxf")
    saved = ezdxf.readfile(saved_path)
    audit_clean(saved, "saved take-off")
    kept = {e.dxf.handle for e in saved.modelspace()}
    for e in plan.modelspace():
        check(e.dxf.handle in kept, f"entity {e.dxftype()} {e.dxf.handle} of the plan is lost")

    rooms = takeoff_inserts(saved, "przedmiar_pow_plus")
    check(len(rooms) == len(figures["rooms"]) + len(OTHER_AREAS),
          f"{len(rooms)} area objects, expected the {len(figures['rooms'])} rooms and {', '.join(OTHER_AREAS)}")
    check(len(takeoff_inserts(saved, "przedmiar_obj_plus")) == VOLUMES, "a volume object is missing")
    check(len(takeoff_inserts(saved, "przedmiar_pow_minus")) == 1, "the wardrobe cut out of the hall is missing")
    check(len(takeoff_inserts(saved, "przedmiar_lin_plus")) >= 1, "the outer walls are missing")
    check(len(takeoff_inserts(saved, "przedmiar_lin_minus")) == 1, "the skirting with its minus sign is missing")

    # every take-off object is grouped with its labels, the group filed in
    # "ACAD_GROUP" where the host's group tools and other programs find it
    takeoff = {ins.dxf.handle for layer in LAYERS for ins in takeoff_inserts(saved, layer)}
    grouped = {}
    orphaned = 0
    for name, group in saved.groups:
        members = list(group)
        inserts = [e.dxf.handle for e in members if e.dxftype() == "INSERT"]
        labels = [e for e in members if e.dxftype() == "TEXT" and e.dxf.layer in LAYERS]
        # the rectangle drawn by mistake lost its insert to the user's erase: its labels stay
        orphaned += not inserts
        check(len(inserts) <= 1 and labels and len(members) == len(inserts) + len(labels)
              and group.dxf.selectable == 1 and group.dxf.unnamed == 1,
              f"group {name}: {[(e.dxftype(), e.dxf.layer) for e in members]}")
        for handle in inserts:
            grouped[handle] = grouped.get(handle, 0) + 1
    check(len(takeoff) >= 20 and grouped == {handle: 1 for handle in takeoff} and orphaned == 1,
          f"{len(takeoff)} take-off objects, grouped: {sorted(grouped.items())}, {orphaned} groups without one")

    # the session's own report of the rooms, against the plan's figures
    script = os.path.join(BIN, "floor-plan-continued.script")
    continued = os.path.join(BIN, "floor-plan-dalej.dxf")
    with open(script, "w", encoding="utf-8") as f:
        f.write("\n".join([
            "open-dxf floor-plan-przedmiar.dxf",
            "appdata temp",
            "load Tarvelonium.dll",
            "xrecords INSERT Tarvelonium",
            # the take-off goes on: a balcony outside the plan's walls
            "point 8 0",
            "point 10 2",
            'dialog 7101 8290=Balkon ok',
            "invoke qmk_rect2d",
            "xrecords INSERT Tarvelonium",
            'expect "| 10007 | Balkon |  |  | 4 | m2 | * |"',
            "expect-sets 0",
            "unload",
            f"save-dxf {os.path.basename(continued)} replace",
        ]) + "\n")
    result = subprocess.run(["wine", RUNNER, script], cwd=BIN, capture_output=True, timeout=300)
    out = result.stdout.decode("utf-8", "replace")
    err = result.stderr.decode("utf-8", "replace")
    check(result.returncode == 0, f"the continued session failed ({result.returncode}): {err.strip()}\n{out[-2000:]}")

    first_report = out.split("invoke qmk_rect2d")[0] if "invoke qmk_rect2d" in out else out
    if "| 10007 |" not in first_report:
        # nothing of the earlier take-off was listed: show what the session did
        print(f"continued session (exit {result.returncode}):\n{out[-3000:]}\n{err[-2000:]}")
    total = 0.0
    for name, area in figures["rooms"].items():
        line = f"| 10007 | {name} |"
        rows = [row for row in first_report.splitlines() if line in row]
        check(len(rows) == 1, f"room {name}: {len(rows)} records in the reopened drawing")
        if rows:
            value = float(rows[0].split(line)[1].split("|")[2].strip())
            check(abs(value - area) < 1e-9, f"room {name}: {value} m2, the plan has {area}")
            total += value
    check(abs(total - figures["total_area"]) < 1e-9, f"rooms add up to {total}, the plan has {figures['total_area']}")

    if result.returncode == 0:
        again = ezdxf.readfile(continued)
        audit_clean(again, "continued take-off")
        check(len(takeoff_inserts(again, "przedmiar_pow_plus")) == len(rooms) + 1,
              "the continued drawing lacks the new object")

    if FAILURES:
        print(f"{len(FAILURES)} failure(s)")
        sys.exit(1)
    print(f"floor plan take-off: {len(figures['rooms'])} rooms, {total:.2f} m2 as drawn; "
          f"saved and continued drawings read back clean")


if __name__ == "__main__":
    main()
