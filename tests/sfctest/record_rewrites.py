"""Take-off records rewritten on the two kinds of host: one whose dictionary
entries name no owner (330) and one that makes the dictionary their owner.
A rectangle and a run of markers are taken off, then every record is written
anew (the rectangle's properties changed, the options' scale doubled, the
drawing's notebook stored), and the drawing is saved. ezdxf reads the saved
file: no DICTIONARY or XRECORD is left that no dictionary entry or extension
dictionary link names, the records read as rewritten, and both hosts leave
the same objects.

usage: record_rewrites.py RUNNER BIN_DIR
"""
import os
import re
import subprocess
import sys

import ezdxf

RUNNER = os.path.abspath(sys.argv[1])
BIN = os.path.abspath(sys.argv[2])
FAILURES = []

TAKEOFF = [
    "appdata temp",
    "load Tarvelonium.dll",
    "point 0 0", "point 2 3",
    "dialog 7101 8290=Pokój 8434=podłoga ok",
    "invoke qmk_rect2d",
    "point 5 0", "point 6 0", "enter",
    "dialog 7101 8290=Znaczniki ok",
    "invoke qmk_points",
    "xrecords INSERT Tarvelonium",
]

REWRITES = [
    "pick {rectangle} 1 1",
    "dialog 7104 8290=Salon 8434=inny ok",
    "invoke qmk_properts",
    "dialog 101 8476=2 ok",
    "invoke qmk_conf",
    "dialog 7105 ok",
    "invoke qmk_extraobj",
    "xrecords INSERT Tarvelonium",
    'expect "| 10007 | Salon | inny |"',
    "expect-sets 0",
    "unload",
    "save-dxf {saved} replace",
]


def check(condition, message):
    if not condition:
        FAILURES.append(message)
        print("FAIL:", message)


def run(name, lines):
    script = os.path.join(BIN, name + ".script")
    with open(script, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    result = subprocess.run(["wine", RUNNER, script], cwd=BIN, capture_output=True, timeout=300)
    return (result.returncode, result.stdout.decode("utf-8", "replace"), result.stderr.decode("utf-8", "replace"))


def named_objects(doc):
    """Handles that a dictionary entry or an extension dictionary link names, and the root."""
    named = {doc.rootdict.dxf.handle}
    for o in doc.objects:
        if o.dxftype() == "DICTIONARY":
            for _, target in o.items():
                named.add(target.dxf.handle if hasattr(target, "dxf") else str(target))
    holders = list(doc.entitydb.values())
    for e in holders:
        if e.dxf.hasattr("handle") and getattr(e, "has_extension_dict", False) and e.has_extension_dict:
            named.add(e.get_extension_dict().dictionary.dxf.handle)
    return named


def main():
    rc, out, err = run("record-rewrites-handles", TAKEOFF)
    rectangle = re.search(r"\[xrecords\] INSERT (\w+) on [^:]*: .*\| 10007 \| Pokój \|", out)
    if rc != 0 or not rectangle:
        sys.exit(f"the take-off failed ({rc}): {err.strip()}\n{out[-3000:]}")
    counts = {}
    for owners in ("off", "on"):
        saved = f"record-rewrites-{owners}.dxf"
        steps = [line.format(rectangle=rectangle.group(1), saved=saved) for line in REWRITES]
        rc, out, err = run(f"record-rewrites-{owners}", [f"entry-owners {owners}"] + TAKEOFF + steps)
        label = f"entries owned {owners}"
        check(rc == 0, f"{label}: the session failed ({rc}): {err.strip()}\n{out[-3000:]}")
        if rc != 0:
            continue
        doc = ezdxf.readfile(os.path.join(BIN, saved))
        named = named_objects(doc)
        orphans = [(o.dxftype(), o.dxf.handle) for o in doc.objects
                   if o.dxftype() in ("DICTIONARY", "XRECORD") and o.dxf.handle not in named]
        check(not orphans, f"{label}: {len(orphans)} objects belong nowhere: {orphans[:8]}")
        counts[owners] = sorted(o.dxftype() for o in doc.objects)
        inserts = [e for e in doc.modelspace().query("INSERT") if e.has_extension_dict]
        names = []
        for ins in inserts:
            record = ins.get_extension_dict().dictionary.get("Tarvelonium")
            item = record.get("1") if record is not None else None
            names += [t.value for t in item.tags if t.code == 1] if item is not None else []
        check(sorted(names) == ["Salon", "Znaczniki", "Znaczniki"], f"{label}: the records read back {names}")
    check(len(counts) == 2 and counts["off"] == counts["on"], "the two hosts leave other objects")
    if FAILURES:
        print(f"{len(FAILURES)} failure(s)")
        return 1
    print(f"records rewritten on both kinds of host: {len(counts.get('off', []))} objects, none belonging nowhere")
    return 0


if __name__ == "__main__":
    sys.exit(main())
