#!/usr/bin/env python3
"""Take-off objects deleted through the plug-in's dialogs, read back by ezdxf
from the saved drawing: deleting an object takes everything that was made for
it, so the file holds no block definition that nothing inserts, no group left
without members, and ezdxf's audit finds nothing to fix; what was not deleted
keeps its block, its group and its labels.

Played by the runner on the drawing of the host failure table (a rectangle, a
numbered run of two markers, an object of the list "Lista"), with a block of
the user's inserted twice beside it:
- the object list: the rectangle and the markers' row deleted, then OK;
- the lists dialog: the list "Lista" deleted with its object;
- the object list again, the rectangle alone deleted, where a host COPY of it
  (a plain insert of its block) and a group of the user's holding it and a
  line stay: the file keeps the block, the copy, and the group with the line.

Usage: deleted_objects_dxf.py RUNNER BIN_DIR
"""
import os
import re
import sys

import ezdxf

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import host_failures as table  # noqa: E402

RUNNER = os.path.abspath(sys.argv[1])
BIN = os.path.abspath(sys.argv[2])
FAILURES = []

# A named block of the user's, inserted twice, that no deletion may touch.
USER_BLOCK = """make 0=BLOCK 2=Okno 8=0 70=0 10=0,0
make 0=LINE 8=0 10=0,0 11=1,0
make 0=ENDBLK
make 0=INSERT 2=Okno 8=0 10=90,0
make 0=INSERT 2=Okno 8=0 10=95,0
"""

# A host COPY of the rectangle (an insert of its block with no record) and a
# group of the user's, "Moje", holding the rectangle and a line; BLOCK is the
# rectangle's block as the first run finds it.
COPY_AND_GROUP = """make 0=INSERT 2={block} 8=0 10=110,0
make 0=LINE 8=0 10=120,0 11=121,0
label userline
make 0=GROUP 300=mine 70=0 71=1 340={rectangle} 340=@userline
label usergroup
dictadd groups Moje @usergroup
"""

CASES = {
    # the first two rows of the object list ("*"): the rectangle, the run
    "object list": "dialog 6206 at=8443:136:50 click=6 at=8443:136:30 click=6 ok\ninvoke qmk_objlist\n",
    # the list "Lista" deleted in the lists dialog, which asks first
    "lists dialog": "messagebox 6\ndialog 7102 8454=Lista click=8448 cancel\ninvoke qmk_lists\n",
    # the first row of the object list: the rectangle
    "copied and grouped": COPY_AND_GROUP + "dialog 6206 at=8443:136:30 click=6 ok\ninvoke qmk_objlist\n",
}


def check(condition, message):
    if not condition:
        FAILURES.append(message)
        print("FAIL:", message)


def inserted_blocks(doc):
    used = set()
    for layout in [doc.modelspace()] + [block for block in doc.blocks]:
        for insert in layout.query("INSERT"):
            used.add(insert.dxf.name.upper())
    return used


def check_file(path, what, kept):
    doc = ezdxf.readfile(path)
    used = inserted_blocks(doc)
    defined = {block.name.upper() for block in doc.blocks}
    check(used <= defined, "%s: inserts name blocks the file lacks: %s" % (what, sorted(used - defined)))
    for block in doc.blocks:
        if block.name.upper().startswith(("*MODEL_SPACE", "*PAPER_SPACE")):
            continue
        check(block.name.upper() in used, "%s: the block %s is inserted nowhere" % (what, block.name))
    check("Okno" in [block.name for block in doc.blocks], what + ": the user's block is gone")
    live = {entity.dxf.handle for entity in doc.modelspace()}
    for name, group in doc.groups:
        handles = [entity.dxf.handle for entity in group]
        check(handles and all(h in live for h in handles),
              "%s: the group %s holds %s, not live entities" % (what, name, handles))
    for insert in doc.modelspace().query("INSERT"):
        if insert.has_extension_dict:
            grouped = any(insert.dxf.handle in [e.dxf.handle for e in group] for _, group in doc.groups)
            check(grouped, "%s: the object %s that stays lost its group" % (what, insert.dxf.handle))
    auditor = doc.audit()
    problems = [(e.code, e.message) for e in auditor.errors] + [(e.code, e.message) for e in auditor.fixes]
    check(not problems, "%s: ezdxf's audit reports %s" % (what, problems[:5]))
    inserts = [e for e in doc.modelspace().query("INSERT") if e.has_extension_dict]
    check(len(inserts) == kept, "%s: %d take-off objects stay, %d expected" % (what, len(inserts), kept))


def rectangle_block():
    """The block the fixture's rectangle inserts."""
    out = table.run(RUNNER, BIN, table.HEADER + table.FIXTURE + "audit\nprint\n")
    match = re.search(r'^\[audit\] entity \(0 "INSERT"\)\(5 "%s"\).*?\(2 "([^"]+)"\)' % table.RECTANGLE, out, re.M)
    if not match:
        sys.exit("the fixture's rectangle %s is no insert:\n%s" % (table.RECTANGLE, out[-3000:]))
    return match.group(1)


def check_copy_and_group(path, block):
    doc = ezdxf.readfile(path)
    handles = {insert.dxf.handle for insert in doc.modelspace().query("INSERT")}
    check(table.RECTANGLE not in handles, "copied and grouped: the rectangle stays")
    check(block in [b.name for b in doc.blocks], "copied and grouped: the block %s its copy inserts is gone" % block)
    copies = [i for i in doc.modelspace().query("INSERT") if i.dxf.name == block and not i.has_extension_dict]
    check(len(copies) == 1, "copied and grouped: %d copies of the rectangle stay" % len(copies))
    groups = dict(doc.groups)
    check("Moje" in groups, "copied and grouped: the user's group is gone")
    if "Moje" in groups:
        members = list(groups["Moje"])
        lines = [(m.dxftype(), tuple(m.dxf.start)[:2]) for m in members]
        check(lines == [("LINE", (120.0, 0.0))], "copied and grouped: the user's group holds %s" % lines)


def main():
    block = rectangle_block()
    CASES["copied and grouped"] = CASES["copied and grouped"].format(block=block, rectangle=table.RECTANGLE)
    for what, actions in CASES.items():
        path = os.path.join(BIN, "deleted-objects-%s.dxf" % what.replace(" ", "-"))
        if os.path.exists(path):
            os.unlink(path)
        out = table.run(RUNNER, BIN, table.HEADER + table.FIXTURE + USER_BLOCK + actions + "audit\nsave-dxf " +
                        os.path.basename(path) + "\nprint\n")
        check("groups without members 0" in out, what + ": the host keeps an emptied group")
        check("blocks not inserted 0" in out, what + ": the host keeps a block nobody inserts")
        # four objects before: the rectangle, two markers, the object of "Lista"
        check_file(path, what, 1 if what == "object list" else 3)
        if what == "copied and grouped":
            check_copy_and_group(path, block)
    print("%d failures" % len(FAILURES))
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
