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
  line stay: the file keeps the block, the copy, and the group with the line;
- the layers manager: with a length taken off as well, the linear pair
  deleted, which holds the markers and the length (the two area objects
  stay), where a host COPY of the first marker on layer "0" and a group of
  the user's holding the second marker and a line on layer "0" stay: the file
  keeps the first marker's block, the copy, and the group with the line, and
  the question was asked under the program's title.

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

# A length on the linear pair, beside the fixture's markers.
LENGTH = "point 0 10\npoint 4 10\npoint 4 13\nenter\ndialog 7101 8290=Długość ok\ninvoke qmk_line\n"
LINEAR_PAIR = ("przedmiar_lin_plus", "przedmiar_lin_minus")

# A host COPY of the first marker on layer "0" and a group of the user's,
# "Moje", holding the second marker and a line on layer "0"; then "Usuń" on
# the first pair the layers manager lists, the linear one, answered "Yes".
LAYERS_MANAGER = LENGTH + """make 0=INSERT 2={block} 8=0 10=110,0
make 0=LINE 8=0 10=120,0 11=121,0
label userline
make 0=GROUP 300=mine 70=0 71=1 340={marker} 340=@userline
label usergroup
dictadd groups Moje @usergroup
messagebox 6
dialog 6209 at=8463:136:30 click=8468 cancel
invoke qmk_lay
"""

CASES = {
    # the first two rows of the object list ("*"): the rectangle, the run
    "object list": "dialog 6206 at=8443:136:50 click=6 at=8443:136:30 click=6 ok\ninvoke qmk_objlist\n",
    # the list "Lista" deleted in the lists dialog, which asks first
    "lists dialog": "messagebox 6\ndialog 7102 8454=Lista click=8448 cancel\ninvoke qmk_lists\n",
    # the first row of the object list: the rectangle
    "copied and grouped": COPY_AND_GROUP + "dialog 6206 at=8443:136:30 click=6 ok\ninvoke qmk_objlist\n",
    "layers manager": LAYERS_MANAGER,
}
# the take-off objects each case leaves of the rectangle, the two markers, the
# object of "Lista" and, where it is taken off, the length
KEPT = {"object list": 1, "lists dialog": 3, "copied and grouped": 3, "layers manager": 2}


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


def linear_inserts():
    """The handles and blocks of the inserts on the linear pair once the length
    is taken off: the two markers and the length, in the drawing's order."""
    out = table.run(RUNNER, BIN, table.HEADER + table.FIXTURE + LENGTH + "audit\nprint\n")
    found = re.findall(r'^\[audit\] entity \(0 "INSERT"\)\(5 "(\w+)"\).*?\(8 "(\w+)"\).*?\(2 "([^"]+)"\)', out, re.M)
    inserts = [(handle, block) for handle, layer, block in found if layer in LINEAR_PAIR]
    if len(inserts) != 3:
        sys.exit("the linear pair holds %s, not the markers and the length:\n%s" % (inserts, out[-3000:]))
    return inserts


def check_layers_manager(path, out, copied_block, grouped_block):
    check("[messagebox] Kormavent-Quantara | " in out, "layers manager: the question is not under the program's title")
    doc = ezdxf.readfile(path)
    staying = sorted({layer.dxf.name for layer in doc.layers} & set(LINEAR_PAIR))
    check(not staying, "layers manager: the pair's layers stay: %s" % staying)
    on_pair = [e.dxf.handle for e in doc.modelspace() if e.dxf.layer in LINEAR_PAIR]
    check(not on_pair, "layers manager: entities stay on the deleted pair: %s" % on_pair)
    blocks = [b.name for b in doc.blocks]
    check(copied_block in blocks, "layers manager: the block %s its copy inserts is gone" % copied_block)
    check(grouped_block not in blocks, "layers manager: the grouped marker's block %s stays" % grouped_block)
    copies = [i for i in doc.modelspace().query("INSERT") if i.dxf.name == copied_block and not i.has_extension_dict]
    check(len(copies) == 1, "layers manager: %d copies of the marker stay" % len(copies))
    groups = dict(doc.groups)
    check("Moje" in groups, "layers manager: the user's group is gone")
    if "Moje" in groups:
        members = [(m.dxftype(), tuple(m.dxf.start)[:2]) for m in groups["Moje"]]
        check(members == [("LINE", (120.0, 0.0))], "layers manager: the user's group holds %s" % members)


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
    (_, first_block), (second, second_block), _ = linear_inserts()
    CASES["layers manager"] = CASES["layers manager"].format(block=first_block, marker=second)
    for what, actions in CASES.items():
        path = os.path.join(BIN, "deleted-objects-%s.dxf" % what.replace(" ", "-"))
        if os.path.exists(path):
            os.unlink(path)
        out = table.run(RUNNER, BIN, table.HEADER + table.FIXTURE + USER_BLOCK + actions + "audit\nsave-dxf " +
                        os.path.basename(path) + "\nprint\n")
        check("groups without members 0" in out, what + ": the host keeps an emptied group")
        check("blocks not inserted 0" in out, what + ": the host keeps a block nobody inserts")
        check_file(path, what, KEPT[what])
        if what == "copied and grouped":
            check_copy_and_group(path, block)
        if what == "layers manager":
            check_layers_manager(path, out, first_block, second_block)
    print("%d failures" % len(FAILURES))
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
