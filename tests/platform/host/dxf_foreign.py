"""Drawings as other programs write them, taken off and saved: ezdxf makes
floor plans with a changed draw order (sort handles that collide with other
handles and ones that do not), a DIMSTYLE naming its text style by name, true
colours and transparency, another application's XDATA, unknown and proxy
entities and objects, in several versions and code pages. The runner opens
each one, the plug-in takes it off (a closed area picked on the room's
outline, a length along a wall, a count of the doors), two entities of the
plan move to the take-off layer, and the drawing is saved. ezdxf then reads
the saved file: a clean audit, every entity, layer, block and dictionary entry
of the plan, the draw order, and the moved entities' extra groups as they
were. A drawing made in the session saves too, a value that is not what its
group holds is kept as it was, and so is a block record's layout that the
file does not hold. ATTRIBs naming the model space (as ezdxf writes them) or
nothing as their owner are walked past: the take-off is listed whole.
Extension dictionaries of tables are owned by their tables, and no dangling
owner is reported for them; a dictionary naming a missing owner is. R12
drawings are saved as whole R2000 files: every object with its handle, its
owner and its subclass markers.

usage: dxf_foreign.py RUNNER WORKDIR
"""
import logging
import os
import re
import sys

import ezdxf
from ezdxf import recover
from ezdxf.lldxf.loader import load_dxf_structure
from ezdxf.lldxf.tagger import ascii_tags_loader

from runner_checks import WORK, audit_clean, check, report, run, unescape

TAKEOFF_LAYER = "przedmiar_pow_plus"
# The take-off every plan gets: the plug-in loaded, the room picked as a closed
# area on its outline (ended with ENTER), a wall and a half as a length, the
# doors counted; then the three records as the plug-in stored them.
TAKEOFF_STEPS = [
    "appdata temp",
    "load Tarvelonium.dll",
    "point 0 0", "point 6 0", "point 6 4", "point 0 4", "enter",
    "dialog 7101 8290=Pokój ok",
    "invoke qmk_clarea2d",
    "point 0 0", "point 6 0", "point 6 4", "enter",
    "dialog 7101 8290=Ściany ok",
    "invoke qmk_line",
    "point 1 0", "point 4 0", "enter",
    "dialog 7101 8290=Drzwi ok",
    "invoke qmk_points",
    "xrecords INSERT Tarvelonium",
    'expect "| 10007 | Pokój |  |  | 24 | m2 | * |"',
    'expect "| 10007 | Ściany |  |  | 10 | m | * |"',
    'expect "| 10007 | Drzwi |  | 1+1 | 2 | m | * |"',
]


def take_off(label, source, saved, base, before=(), after=()):
    """Opens the drawing, plays the take-off between the given lines, unloads
    the plug-in and saves the drawing; the session's transcript, or None when
    it failed."""
    rc, out, err = run([f"open-dxf {os.path.basename(source)}", *before, *TAKEOFF_STEPS, *after, "unload",
                        f"save-dxf {os.path.basename(saved)}"], base)
    check(rc == 0, f"{label}: the session failed ({rc}): {err.strip()}\n{out[-3000:]}")
    return out if rc == 0 else None


# -- the drawings ------------------------------------------------------------

def pairs_of(path):
    with open(path, "rb") as f:
        lines = f.read().decode("latin-1").replace("\r\n", "\n").split("\n")
    return [[lines[i].strip(), lines[i + 1]] for i in range(0, len(lines) - 1, 2)]


def write_pairs(path, pairs):
    with open(path, "wb") as f:
        f.write("".join(f"{int(c):>3}\n{v}\n" for c, v in pairs).encode("latin-1"))


def add_foreign_groups(path, doc):
    """What other programs write and ezdxf does not make: an unknown entity and
    object, a proxy entity and object (filed in the root dictionary), and a
    DIMSTYLE whose text style (340) is a name instead of a handle."""
    pairs = pairs_of(path)
    seed = int(doc.header["$HANDSEED"], 16)
    handles = [format(seed + i, "X") for i in range(4)]
    root = doc.rootdict.dxf.handle
    owner = doc.modelspace().block_record_handle
    foreign_entities = [
        [["0", "TARVELO_OBCY"], ["5", handles[0]], ["330", owner], ["100", "AcDbEntity"], ["8", "0"],
         ["420", "1122867"], ["100", "AcDbObcyElement"], ["1", "nieznany"], ["10", "1.5"], ["20", "2.5"],
         ["30", "0.0"], ["440", "33554534"], ["90", "12"]],
        [["0", "ACAD_PROXY_ENTITY"], ["5", handles[1]], ["330", owner], ["100", "AcDbEntity"], ["8", "0"],
         ["100", "AcDbProxyEntity"], ["90", "498"], ["91", "500"], ["95", "0"], ["70", "0"], ["92", "0"],
         ["93", "0"], ["94", "0"]],
    ]
    foreign_objects = [
        [["0", "TARVELO_OBIEKT"], ["5", handles[2]], ["330", root], ["100", "AcDbObcyObiekt"], ["1", "dane"],
         ["90", "5"], ["420", "255"], ["340", root]],
        [["0", "ACAD_PROXY_OBJECT"], ["5", handles[3]], ["330", root], ["100", "AcDbProxyObject"], ["90", "499"],
         ["91", "501"], ["95", "0"], ["70", "0"], ["93", "0"], ["94", "0"]],
    ]
    out = []
    section = None
    in_dimstyle = in_root = False
    for i, (code, value) in enumerate(pairs):
        if code == "2" and i and pairs[i - 1] == ["0", "SECTION"]:
            section = value.strip()
        if code == "0" and value == "ENDSEC" and section == "ENTITIES":
            out += [p for e in foreign_entities for p in e]
        if code == "0" and value == "ENDSEC" and section == "OBJECTS":
            out += [p for o in foreign_objects for p in o]
        if code == "0":
            in_dimstyle = section == "TABLES" and value == "DIMSTYLE"
            in_root = False
        if code == "5" and section == "OBJECTS" and value.strip() == root and pairs[i - 1][1] == "DICTIONARY":
            in_root = True
        if i and pairs[i - 1][1] == "$HANDSEED":
            value = format(seed + 4, "X")
        out.append([code, value])
        if in_dimstyle and code == "100" and value == "AcDbDimStyleTableRecord":
            out.append(["340", "STANDARD"])
        if in_root and code == "281":
            out += [["3", "TARVELO_OBIEKT"], ["350", handles[2]], ["3", "PROXY_OBCY"], ["350", handles[3]]]
            in_root = False
    write_pairs(path, out)
    return foreign_entities + foreign_objects


def make_plan(path, version, encoding):
    """A room of 6 x 4 m, its walls, two doors, texts in the file's code page
    and beyond it; the draw order changed."""
    doc = ezdxf.new(version)
    if encoding:
        doc.encoding = encoding
    walls = "Wände" if encoding == "cp1252" else "ściany"
    doc.layers.add(walls, color=1)
    doc.layers.add("drzwi", color=3)
    doc.appids.new("INNY_PROGRAM")
    msp = doc.modelspace()
    room = msp.add_lwpolyline([(0, 0), (6, 0), (6, 4), (0, 4)], close=True, dxfattribs={"layer": walls})
    wall = msp.add_line((0, 0), (6, 0), dxfattribs={"layer": walls})
    wall.rgb = (200, 30, 40)
    wall.transparency = 0.4
    wall.set_xdata("INNY_PROGRAM", [(1000, "cudzy zapis"), (1070, 7), (1040, 2.5)])
    msp.add_line((6, 0), (6, 4), dxfattribs={"layer": walls})
    door = doc.blocks.new("DRZWI")
    door.add_line((0, 0), (0.9, 0), dxfattribs={"layer": "drzwi"})
    door.add_arc((0, 0), 0.9, 0, 90, dxfattribs={"layer": "drzwi"})
    first = msp.add_blockref("DRZWI", (1, 0), dxfattribs={"layer": "drzwi"})
    msp.add_blockref("DRZWI", (4, 0), dxfattribs={"layer": "drzwi"})
    # "\U+0142" stands in the file as an escape; the Polish letters are in the
    # file's code page (cp1250) or escaped by ezdxf (cp1252)
    text = msp.add_text("Pokój żółty \\U+0142ąę", dxfattribs={"layer": walls, "height": 0.2})
    text.rgb = (10, 20, 30)
    text.transparency = 0.25
    # sort handles: one colliding with the wall's handle, one with the room's, one used by nothing
    msp.set_redraw_order({room.dxf.handle: wall.dxf.handle, wall.dxf.handle: "FFF0",
                          first.dxf.handle: room.dxf.handle})
    doc.saveas(path)
    foreign = add_foreign_groups(path, doc)
    return {"room": room.dxf.handle, "wall": wall.dxf.handle, "text": text.dxf.handle, "walls": walls,
            "foreign": foreign}


# -- what the saved file must hold ------------------------------------------

def entity_fingerprint(e):
    attribs = e.dxfattribs(drop={"owner", "layer"})
    xdata = sorted((app, [tuple(t) for t in e.get_xdata(app)]) for app in e.xdata.data) if e.xdata else []
    return e.dxftype(), sorted((k, str(v)) for k, v in attribs.items()), xdata


def all_entities(doc):
    out = {}
    for layout in doc.layouts:
        for e in layout:
            out[e.dxf.handle] = e
    for block in doc.blocks:
        for e in block:
            out[e.dxf.handle] = e
    return out


def dictionaries(doc):
    return {d.dxf.handle: dict((k, v.dxf.handle if hasattr(v, "dxf") else str(v)) for k, v in d.items())
            for d in doc.objects if d.dxftype() == "DICTIONARY"}


def runs_of(path, first_pairs):
    """The group runs of the file that start as the given runs start (type and handle)."""
    pairs = pairs_of(path)
    found = []
    for start in first_pairs:
        for i in range(len(pairs) - 1):
            if pairs[i] == start[0] and pairs[i + 1] == start[1]:
                end = i + 1
                while end < len(pairs) and pairs[end][0] != "0":
                    end += 1
                found.append(pairs[i:end])
                break
        else:
            found.append(None)
    return found


def dimstyle_names_text_style(path):
    pairs = pairs_of(path)
    for i, (code, value) in enumerate(pairs):
        if code == "0" and value == "DIMSTYLE":
            end = i + 1
            while pairs[end][0] != "0":
                end += 1
            if ["340", "STANDARD"] in pairs[i:end]:
                return True
    return False


def takeoff_and_save(version, encoding):
    label = f"{version}/{encoding or 'default'}"
    base = f"foreign_{version}_{encoding or 'default'}"
    source = os.path.join(WORK, base + ".dxf")
    saved = os.path.join(WORK, base + "_saved.dxf")
    if os.path.exists(saved):
        os.remove(saved)
    plan = make_plan(source, version, encoding)
    original = ezdxf.readfile(source)
    audit_clean(original, label + " as made")
    out = take_off(label, source, saved, base, before=["summary", "objects all"], after=[
        # entities of the plan moved to the take-off layer, as the plug-in moves them
        f"modify {plan['wall']} 8={TAKEOFF_LAYER}",
        f"modify {plan['text']} 8={TAKEOFF_LAYER}",
        'expect-not "refused"',
    ])
    if out is None:
        return
    check("Pokój żółty łąę" in out, f"{label}: the text's escapes and code page were not decoded:\n{out[:3000]}")
    doc = ezdxf.readfile(saved)
    audit_clean(doc, label + " saved")
    check(doc.dxfversion == original.dxfversion, f"{label}: version {doc.dxfversion}")
    before, after = all_entities(original), all_entities(doc)
    moved = {plan["wall"], plan["text"]}
    for handle, e in before.items():
        check(handle in after, f"{label}: entity {e.dxftype()} {handle} lost")
        if handle not in after:
            continue
        old, new = entity_fingerprint(e), entity_fingerprint(after[handle])
        if handle in moved:
            # written anew: what it had stays (the host may add the defaults it fills in)
            kept = dict(new[1])
            missing = [(k, v) for k, v in old[1] if unescape(kept.get(k, "")) != unescape(v)]
            check(old[0] == new[0] and not missing and old[2] == new[2],
                  f"{label}: moved entity {e.dxftype()} {handle} lost {missing} or its xdata:\n{old}\n{new}")
            check(after[handle].dxf.layer == TAKEOFF_LAYER, f"{label}: entity {handle} on {after[handle].dxf.layer}")
        else:
            check(old == new, f"{label}: entity {e.dxftype()} {handle} changed:\n{old}\n{new}")
            if e.dxf.hasattr("layer"):
                check(after[handle].dxf.layer == e.dxf.layer, f"{label}: entity {handle} on {after[handle].dxf.layer}")
    # true colour and transparency (R2004 and later) and the other application's XDATA of the moved ones
    for key in ("wall", "text"):
        old, new = before[plan[key]], after.get(plan[key])
        check(new is not None and new.rgb == old.rgb and new.transparency == old.transparency
              and (old.rgb is not None or version == "R2000"), f"{label}: the moved {key}'s colour and transparency")
    check(after.get(plan["wall"]) is not None
          and after[plan["wall"]].get_xdata("INNY_PROGRAM")[0] == (1000, "cudzy zapis"), f"{label}: the wall's XDATA")
    for layer in original.layers:
        check(layer.dxf.name in doc.layers, f"{label}: layer {layer.dxf.name} lost")
    for block in original.blocks:
        kept = [e.dxf.handle for e in doc.blocks[block.name]] if block.name in doc.blocks else []
        if block.is_any_layout:
            kept = [h for h in kept if h in before]  # the take-off's own entities are added
        check(kept == [e.dxf.handle for e in block], f"{label}: block {block.name}")
    old_dicts, new_dicts = dictionaries(original), dictionaries(doc)
    for handle, entries in old_dicts.items():
        kept = new_dicts.get(handle, {})
        for key, target in entries.items():
            check(kept.get(key) == target, f"{label}: dictionary {handle} entry {key} -> {kept.get(key)}, was {target}")
    check(list(doc.modelspace().get_redraw_order()) == list(original.modelspace().get_redraw_order()),
          f"{label}: draw order {list(doc.modelspace().get_redraw_order())}")
    check(dimstyle_names_text_style(saved), f"{label}: the DIMSTYLE's text style name is lost")
    for got, wanted in zip(runs_of(saved, plan["foreign"]), plan["foreign"]):
        check(got == wanted, f"{label}: {wanted[0][1]} written as {got}")
    inserts = doc.modelspace().query(f'INSERT[layer=="{TAKEOFF_LAYER}"]')
    check(len(inserts) == 1, f"{label}: {len(inserts)} take-off inserts of the room")


def drawing_made_in_the_session_saves():
    saved = os.path.join(WORK, "session_made.dxf")
    if os.path.exists(saved):
        os.remove(saved)
    rc, out, err = run([
        "make 0=LAYER 2=ściany 62=1 6=Continuous",
        'make 0=LINE 8=ściany 10=0,0 11=5,0',
        'make 0=TEXT 8=ściany 10=1,1 40=0.25 "1=Łączna długość"',
        "make 0=DICTIONARY 100=AcDbDictionary",
        "label xd",
        "make 0=XRECORD 100=AcDbXrecord 70=2 1=żółty",
        "label xr",
        "dictadd @xd rekord @xr",
        "dictadd nod MOJE @xd",
        "save-dxf session_made.dxf",
    ], "session_made")
    check(rc == 0, f"a drawing made in the session: {err.strip()}")
    if rc:
        return
    doc = ezdxf.readfile(saved)
    audit_clean(doc, "made in the session")
    lines = doc.modelspace().query('LINE[layer=="ściany"]')
    check(len(lines) == 1 and tuple(lines[0].dxf.end)[:2] == (5, 0), "made in the session: the line")
    texts = doc.modelspace().query("TEXT")
    check(len(texts) == 1 and texts[0].dxf.text == "Łączna długość", "made in the session: the text")
    moje = doc.rootdict.get("MOJE")
    check(moje is not None and moje.get("rekord") is not None
          and (1, "żółty") in [(t.code, t.value) for t in moje.get("rekord").tags], "made in the session: the record")


def values_not_of_their_type_are_kept():
    """A number that is none, a handle that is a name: the file opens and the
    values go back as they were, also in an entity the session changed."""
    source = os.path.join(WORK, "odd_values.dxf")
    saved = os.path.join(WORK, "odd_values_saved.dxf")
    if os.path.exists(saved):
        os.remove(saved)
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    line = msp.add_line((0, 0), (1, 0)).dxf.handle
    circle = msp.add_circle((0, 0), 1).dxf.handle
    doc.saveas(source)
    pairs = pairs_of(source)
    out, entity = [], None
    for i, (code, value) in enumerate(pairs):
        if code == "5" and pairs[i - 1][0] == "0":
            entity = value.strip()
        if entity == line and code == "11":
            value = "1,5"  # a decimal comma
        if entity == circle and code == "40":
            value = "jeden"
        out.append([code, value])
        if entity == circle and code == "100" and value == "AcDbCircle":
            out.append(["340", "NIE_UCHWYT"])
    write_pairs(source, out)
    rc, out_text, err = run(["open-dxf odd_values.dxf", f"modify {circle} 62=3", f"modify {line} 62=4",
                             "save-dxf odd_values_saved.dxf"], "odd_values")
    check(rc == 0, f"odd values: {err.strip()}")
    if rc:
        return
    runs = runs_of(saved, [[["0", "LINE"], ["5", line]], [["0", "CIRCLE"], ["5", circle]]])
    check(runs[0] is not None and ["11", "1,5"] in runs[0], f"odd values: the line {runs[0]}")
    check(runs[1] is not None and ["40", "jeden"] in runs[1] and ["340", "NIE_UCHWYT"] in runs[1]
          and ["62", "3"] in runs[1], f"odd values: the circle {runs[1]}")


def block_records_naming_missing_layouts_open():
    """A block record whose layout (340) is not in the file: the drawing opens,
    the block keeps its name, and the reference goes back as the file had it."""
    source = os.path.join(WORK, "lost_layouts.dxf")
    saved = os.path.join(WORK, "lost_layouts_saved.dxf")
    if os.path.exists(saved):
        os.remove(saved)
    doc = ezdxf.new("R2010")
    block = doc.blocks.new("DRZWI")
    block.add_line((0, 0), (1, 0))
    msp = doc.modelspace()
    line = msp.add_line((0, 0), (5, 0)).dxf.handle
    msp.add_blockref("DRZWI", (2, 2))
    doc.saveas(source)
    pairs = pairs_of(source)
    out, kind, lost = [], None, []
    for i, (code, value) in enumerate(pairs):
        if code == "0":
            kind = value.strip()
        if kind == "BLOCK_RECORD" and code == "340":
            value = format(0xFFF00 + len(lost), "X")  # no object of the file has it
            lost.append(value)
        out.append([code, value])
    write_pairs(source, out)
    check(len(lost) >= 3, f"lost layouts: the records of the drawing {lost}")
    rc, out_text, err = run(["open-dxf lost_layouts.dxf", f"modify {line} 62=3", "save-dxf lost_layouts_saved.dxf"],
                            "lost_layouts")
    check(rc == 0, f"lost layouts: {err.strip()}")
    if rc:
        return
    saved_doc = ezdxf.readfile(saved)
    check([e.dxftype() for e in saved_doc.modelspace()] == ["LINE", "INSERT"], "lost layouts: the model space")
    check("DRZWI" in saved_doc.blocks and len(saved_doc.blocks.get("DRZWI")) == 1, "lost layouts: the block")
    kept = [v for c, v in pairs_of(saved) if c == "340"]
    check(all(value in kept for value in lost), f"lost layouts: the references as read {lost} in {kept}")


def r12_plan(path, variant):
    """A plan as DXF R12 holds it: a closed 2D polyline for the room, lines,
    doors inserted from a block, a text in cp1250. Variants: as ezdxf writes
    it, without any handle (as R12 allows), and only a header and entities (as
    small programs write it)."""
    doc = ezdxf.new("R12")
    doc.encoding = "cp1250"
    doc.layers.add("ściany", color=1)
    doc.layers.add("drzwi", color=3)
    door = doc.blocks.new("DRZWI")
    door.add_line((0, 0), (0.9, 0), dxfattribs={"layer": "drzwi"})
    door.add_arc((0, 0), 0.9, 0, 90, dxfattribs={"layer": "drzwi"})
    msp = doc.modelspace()
    msp.add_polyline2d([(0, 0), (6, 0), (6, 4), (0, 4)], close=True, dxfattribs={"layer": "ściany"})
    msp.add_line((0, 0), (6, 0), dxfattribs={"layer": "ściany", "color": 5})
    msp.add_line((6, 0), (6, 4), dxfattribs={"layer": "ściany"})
    if variant != "entities only":
        msp.add_blockref("DRZWI", (1, 0), dxfattribs={"layer": "drzwi"})
        msp.add_blockref("DRZWI", (4, 0), dxfattribs={"layer": "drzwi"})
    msp.add_text("Pokój żółty", dxfattribs={"layer": "ściany", "height": 0.2})
    msp.add_circle((3, 2), 0.5)
    doc.saveas(path)
    r12_variant(path, variant)


def r12_variant(path, variant):
    """Rewrites an R12 file as other programs write it: "no handles" (as R12
    allows), "entities only" (a header and entities, as small programs write
    it); "ezdxf" leaves it as ezdxf wrote it."""
    if variant == "ezdxf":
        return
    pairs, out, section, var = pairs_of(path), [], None, None
    only = variant == "entities only"
    keep = True
    for i, (code, value) in enumerate(pairs):
        if code == "2" and pairs[i - 1] == ["0", "SECTION"]:
            section = value
            keep = not only or value in ("HEADER", "ENTITIES")
            if keep:
                out.append(pairs[i - 1])
        if code == "9":
            var = value
        if section == "HEADER" and var == "$HANDLING" and code == "70":
            value = "0"
        if section == "HEADER" and var == "$HANDSEED":
            continue
        if section != "HEADER" and code in ("5", "105"):
            continue
        if [code, value] == ["0", "SECTION"] or (not keep and [code, value] != ["0", "EOF"]):
            continue
        out.append([code, value])
    write_pairs(path, out)


def r12_fingerprint(e, moved):
    attribs = e.dxfattribs(drop={"owner", "handle"} | ({"layer"} if moved else set()))
    return e.dxftype(), sorted((k, str(v)) for k, v in attribs.items())


def r12_plans_are_taken_off():
    for variant in ("ezdxf", "no handles", "entities only"):
        label = f"R12 {variant}"
        base = "r12_" + variant.replace(" ", "_")
        source, saved = os.path.join(WORK, base + ".dxf"), os.path.join(WORK, base + "_saved.dxf")
        if os.path.exists(saved):
            os.remove(saved)
        r12_plan(source, variant)
        original = ezdxf.readfile(source)
        check(original.dxfversion == "AC1009", f"{label}: made as {original.dxfversion}")
        # the handles the host gives (or keeps), as the objects' listing shows them
        rc, out, err = run([f"open-dxf {os.path.basename(source)}", "objects all"], base + "_handles")
        wall = re.search(r'\(0 "LINE"\)\(5 "(\w+)"\)\(330 <\w+>\)\(100 "AcDbEntity"\)\(8 "ściany"\)\(62 5\)', out)
        room = re.search(r'\(0 "POLYLINE"\)\(5 "(\w+)"\)', out)
        check(rc == 0 and wall and room, f"{label}: the listing {err.strip()}\n{out[-3000:]}")
        if not (rc == 0 and wall and room):
            continue
        out = take_off(label, source, saved, base, before=["summary", 'expect "layer ściany: 4 entities"'], after=[
            # a wall moved to the take-off layer, the room's outline recoloured
            f"modify {wall.group(1)} 8={TAKEOFF_LAYER}",
            f"modify {room.group(1)} 62=2",
            'expect-not "refused"',
        ])
        if out is None:
            continue
        doc = ezdxf.readfile(saved)
        audit_clean(doc, label + " saved")
        check(doc.dxfversion == "AC1015", f"{label}: saved as {doc.dxfversion}")
        msp = doc.modelspace()
        walls = [e for e in msp if e.dxftype() == "LINE" and e.dxf.layer == TAKEOFF_LAYER]
        check(len(walls) == 1 and tuple(walls[0].dxf.end)[:2] == (6, 0) and walls[0].dxf.color == 5,
              f"{label}: the moved wall {[w.dxfattribs() for w in walls]}")
        rooms = msp.query("POLYLINE")
        check(len(rooms) == 1 and rooms[0].dxf.color == 2 and rooms[0].is_closed
              and [tuple(v)[:2] for v in rooms[0].points()] == [(0, 0), (6, 0), (6, 4), (0, 4)],
              f"{label}: the recoloured room")
        # every entity of the plan, as it was (but what the session changed)
        before = sorted(r12_fingerprint(e, False) for e in original.modelspace())
        after = sorted(r12_fingerprint(e, False) for e in msp
                       if e.dxftype() not in ("POLYLINE",) and e.dxf.layer in ("0", "ściany", "drzwi")
                       and not (e.dxftype() == "LINE" and e.dxf.layer == TAKEOFF_LAYER))
        before = [f for f in before if f[0] != "POLYLINE" and not (f[0] == "LINE" and ("color", "5") in f[1])]
        check(before == after, f"{label}: the plan's entities\n{before}\n{after}")
        for layer in original.layers:
            check(layer.dxf.name in doc.layers, f"{label}: layer {layer.dxf.name} lost")
        for block in original.blocks:
            if not block.is_any_layout:
                check(block.name in doc.blocks and [e.dxftype() for e in doc.blocks[block.name]]
                      == [e.dxftype() for e in block], f"{label}: block {block.name}")
        inserts = msp.query(f'INSERT[layer=="{TAKEOFF_LAYER}"]')
        check(len(inserts) == 1 and inserts[0].has_extension_dict, f"{label}: the room's take-off insert")
        check(any(e.dxftype() == "TEXT" and e.dxf.text == "Pokój żółty" for e in msp), f"{label}: the text")


def attribs_naming_another_owner_are_walked_past():
    """ATTRIBs whose owner (330) is the model space, as ezdxf writes them, or
    an object the file does not hold: the drawing opens, the walk over its
    entities goes on past them to the end, the plan is taken off and every
    record is listed; the attributes stay with their inserts in the saved file."""
    for variant in ("model space", "nothing"):
        label = f"attributes owned by {variant}"
        base = "attribs_" + variant.replace(" ", "_")
        source, saved = os.path.join(WORK, base + ".dxf"), os.path.join(WORK, base + "_saved.dxf")
        if os.path.exists(saved):
            os.remove(saved)
        doc = ezdxf.new("R2010")
        door = doc.blocks.new("DRZWI")
        door.add_line((0, 0), (0.9, 0))
        door.add_attdef("NR", (0, 0.2))
        msp = doc.modelspace()
        for n, x in enumerate((1, 4)):
            msp.add_blockref("DRZWI", (x, 0)).add_attrib("NR", str(n + 1), (x, 0.2))
        room = msp.add_lwpolyline([(0, 0), (6, 0), (6, 4), (0, 4)], close=True)
        doc.saveas(source)
        attribs = [a.dxf.handle for e in msp.query("INSERT") for a in e.attribs]
        if variant == "model space":
            owners = [a.dxf.owner for e in msp.query("INSERT") for a in e.attribs]
            check(owners == [msp.block_record_handle] * 2, f"{label}: ezdxf wrote the owners {owners}")
        else:
            pairs, kind, handle = pairs_of(source), None, None
            for i, (code, value) in enumerate(pairs):
                if code == "0":
                    kind = value.strip()
                if code == "5":
                    handle = value.strip()
                if kind == "ATTRIB" and handle in attribs and code == "330":
                    pairs[i][1] = "FFFF0"  # no object of the file has it
            write_pairs(source, pairs)
        out = take_off(label, source, saved, base)
        if out is None:
            continue
        told = "an owner (330) the file does not hold" in out
        check(told == (variant == "nothing"), f"{label}: the dangling owners reported: {told}")
        saved_doc = ezdxf.readfile(saved)
        audit_clean(saved_doc, label + " saved")
        doors = saved_doc.modelspace().query('INSERT[name=="DRZWI"]')
        check(sorted(a.dxf.text for e in doors for a in e.attribs) == ["1", "2"], f"{label}: the doors' attributes")
        check(room.dxf.handle in {e.dxf.handle for e in saved_doc.modelspace()}, f"{label}: the room is lost")


# -- owners the file holds beside its objects ---------------------------------

def table_dictionaries_are_owned_by_their_tables():
    """Extension dictionaries on the heads of the LAYER, VPORT and BLOCK_RECORD
    tables, as other CAD programs write them: their owner is the table, so the
    open reports no dangling owner, and they are saved with their records; a
    dictionary naming an owner that is truly missing is reported."""
    for version, orphan in (("R2000", False), ("R2018", False), ("R2013", True)):
        label = f"table dictionaries {version}{' and an orphan' if orphan else ''}"
        base = f"table_xdict_{version}{'_orphan' if orphan else ''}"
        source, saved = os.path.join(WORK, base + ".dxf"), os.path.join(WORK, base + "_saved.dxf")
        if os.path.exists(saved):
            os.remove(saved)
        doc = ezdxf.new(version)
        doc.modelspace().add_line((0, 0), (6, 0))
        owners = {}
        for table in (doc.layers, doc.viewports, doc.block_records):
            xdict = table.head.new_extension_dict()
            xdict.add_xrecord("TARVELONIUM").reset([(1, f"zapis {table.head.dxf.name}")])
            owners[table.head.dxf.name] = (table.head.dxf.handle, xdict.dictionary.dxf.handle)
        lost = doc.objects.add_dictionary(owner="FFFF1").dxf.handle if orphan else None
        doc.saveas(source)
        rc, out, err = run([f"open-dxf {os.path.basename(source)}", f"save-dxf {os.path.basename(saved)}"], base)
        check(rc == 0, f"{label}: the session failed ({rc}): {err.strip()}")
        if rc:
            continue
        told = [line for line in out.splitlines() if "an owner (330) the file does not hold" in line]
        if orphan:
            check(len(told) == 1 and told[0].endswith(f": 1 object names an owner (330) the file does not hold: "
                                                      f"DICTIONARY {lost} names FFFF1"), f"{label}: reported {told}")
        else:
            check(not told, f"{label}: reported {told}")
        saved_doc = ezdxf.readfile(saved)
        if not orphan:
            audit_clean(saved_doc, label + " saved")
        for table in (saved_doc.layers, saved_doc.viewports, saved_doc.block_records):
            name = table.head.dxf.name
            head, xdict = owners[name]
            kept = table.head.get_extension_dict().dictionary if table.head.has_extension_dict else None
            record = kept.get("TARVELONIUM") if kept is not None else None
            check(table.head.dxf.handle == head and kept is not None and kept.dxf.handle == xdict
                  and kept.dxf.owner == head and record is not None
                  and record.tags[0] == (1, f"zapis {name}"), f"{label}: the {name} table's dictionary")


# -- R12 drawings saved whole --------------------------------------------------

# The subclass markers an R2000 file gives each kind of entity an R12 drawing holds.
R2000_MARKERS = {
    "LINE": ["AcDbEntity", "AcDbLine"],
    "ARC": ["AcDbEntity", "AcDbCircle", "AcDbArc"],
    "CIRCLE": ["AcDbEntity", "AcDbCircle"],
    "POINT": ["AcDbEntity", "AcDbPoint"],
    "SOLID": ["AcDbEntity", "AcDbTrace"],
    "3DFACE": ["AcDbEntity", "AcDbFace"],
    "TEXT": ["AcDbEntity", "AcDbText", "AcDbText"],
    "ATTDEF": ["AcDbEntity", "AcDbText", "AcDbAttributeDefinition"],
    "ATTRIB": ["AcDbEntity", "AcDbText", "AcDbAttribute"],
    "INSERT": ["AcDbEntity", "AcDbBlockReference"],
    "SEQEND": ["AcDbEntity"],
    "BLOCK": ["AcDbEntity", "AcDbBlockBegin"],
    "ENDBLK": ["AcDbEntity", "AcDbBlockEnd"],
    "DIMENSION": ["AcDbEntity", "AcDbDimension", "AcDbAlignedDimension", "AcDbRotatedDimension"],
    # by the polyline's flags (70): 2D, 3D (8), polyface mesh (64)
    "POLYLINE": {0: ["AcDbEntity", "AcDb2dPolyline"], 8: ["AcDbEntity", "AcDb3dPolyline"],
                 64: ["AcDbEntity", "AcDbPolyFaceMesh"]},
    # by the polyline's kind and the vertex's flags: a polyface mesh's face record (128) is no vertex
    "VERTEX": {(0, 0): ["AcDbEntity", "AcDbVertex", "AcDb2dVertex"],
               (8, 32): ["AcDbEntity", "AcDbVertex", "AcDb3dPolylineVertex"],
               (64, 192): ["AcDbEntity", "AcDbVertex", "AcDbPolyFaceMeshVertex"],
               (64, 128): ["AcDbEntity", "AcDbFaceRecord"]},
}
RECORD_MARKERS = {"VPORT": "AcDbViewportTableRecord", "LTYPE": "AcDbLinetypeTableRecord",
                  "LAYER": "AcDbLayerTableRecord", "STYLE": "AcDbTextStyleTableRecord",
                  "VIEW": "AcDbViewTableRecord", "UCS": "AcDbUCSTableRecord", "APPID": "AcDbRegAppTableRecord",
                  "DIMSTYLE": "AcDbDimStyleTableRecord", "BLOCK_RECORD": "AcDbBlockTableRecord"}


def r12_drawing(path, variant):
    """A drawing of every kind of entity R12 has (blocks, attribute
    definitions and a dimension's block too): polylines of each kind with their
    vertices, inserts with their attributes (in a block too), a text in paper
    space."""
    doc = ezdxf.new("R12")
    doc.encoding = "cp1250"
    doc.layers.add("ściany", color=1)
    msp = doc.modelspace()
    msp.add_line((0, 0), (6, 0), dxfattribs={"layer": "ściany", "color": 5})
    msp.add_polyline2d([(0, 0), (6, 0), (6, 4), (0, 4)], close=True, dxfattribs={"layer": "ściany"})
    msp.add_polyline3d([(0, 0, 0), (1, 1, 1), (2, 0, 3)])
    msp.add_polyface().append_face([(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0)])
    if variant != "entities only":
        label = doc.blocks.new("OPIS")
        label.add_attdef("KOD", (0, 0), dxfattribs={"height": 0.1})
        door = doc.blocks.new("DRZWI")
        door.add_line((0, 0), (0.9, 0))
        door.add_arc((0, 0), 0.9, 0, 90)
        door.add_attdef("NR", (0, 0.2), dxfattribs={"height": 0.1})
        # a polyline and an insert with its attributes inside a block: their SEQENDs too belong to them
        door.add_polyline2d([(0, 0), (0, 2), (0.9, 2)])
        door.add_blockref("OPIS", (0.5, 1)).add_auto_attribs({"KOD": "DR-90"})
        msp.add_blockref("DRZWI", (1, 0)).add_auto_attribs({"NR": "D-1"})
        msp.add_linear_dim(base=(0, -1), p1=(0, 0), p2=(6, 0)).render()
    msp.add_text("Pokój żółty", dxfattribs={"height": 0.2})
    msp.add_circle((3, 2), 0.5)
    msp.add_solid([(0, 0), (1, 0), (0, 1)])
    msp.add_point((5, 5))
    msp.add_3dface([(0, 0, 0), (1, 0, 0), (1, 1, 1)])
    doc.layout().add_text("Arkusz 1", dxfattribs={"height": 2.5})
    doc.saveas(path)
    r12_variant(path, variant)


def whole_r2000_problems(path):
    """What the saved file lacks of a whole R2000 file, from its raw groups:
    every table, record, entity and object has a handle of its own, its owner
    (330) and the subclass markers of its kind."""
    problems = []
    with open(path, encoding="latin-1") as f:
        sections = load_dxf_structure(ascii_tags_loader(f))

    def first(tags, code):
        return next((t.value.strip() for t in tags if t.code == code), None)

    def markers(tags):
        return [t.value.strip() for t in tags if t.code == 100]

    handles = []

    def owned(tags, owner, want):
        kind = tags[0].value
        handle = first(tags, 105 if kind == "DIMSTYLE" else 5)
        handles.append(handle)
        if not handle or handle == "0":
            problems.append(f"{kind} without a handle")
        if first(tags, 330) != owner:
            problems.append(f"{kind} {handle}: owner {first(tags, 330)}, not {owner}")
        if markers(tags) != want:
            problems.append(f"{kind} {handle}: subclass markers {markers(tags)}, not {want}")
        return handle

    table, records = None, {}
    for tags in sections["TABLES"][1:]:
        kind = tags[0].value
        if kind == "TABLE":
            table = owned(tags, "0", ["AcDbSymbolTable"] + (["AcDbDimStyleTable"] if first(tags, 2) == "DIMSTYLE"
                                                            else []))
        elif kind != "ENDTAB":
            handle = owned(tags, table, ["AcDbSymbolTableRecord", RECORD_MARKERS.get(kind, "?")])
            if kind == "BLOCK_RECORD":
                records[first(tags, 2).upper()] = handle

    def entities(all_tags, layout_owner):
        parent = None  # (handle, flags) of the POLYLINE or INSERT whose vertices or attributes follow
        owner = None
        for tags in all_tags:
            kind = tags[0].value
            flags = int(first(tags, 70) or 0)
            if kind == "BLOCK":
                owner = records.get(first(tags, 2).upper(), "?")
            sub = parent is not None and kind in ("VERTEX", "ATTRIB", "SEQEND")
            want = R2000_MARKERS.get(kind, ["?"])
            if kind == "POLYLINE":
                want = want[flags & 72]
            elif kind == "VERTEX":
                want = want.get((parent[1] & 72 if parent else 0, flags), ["?"])
            handle = owned(tags, parent[0] if sub else owner or layout_owner(tags), want)
            if kind in ("POLYLINE", "INSERT") and first(tags, 66) == "1":
                parent = (handle, flags)
            elif kind == "SEQEND" or not sub:
                parent = None

    entities(sections["BLOCKS"][1:], None)
    entities(sections["ENTITIES"][1:],
             lambda tags: records["*PAPER_SPACE" if first(tags, 67) == "1" else "*MODEL_SPACE"])
    for tags in sections["OBJECTS"][1:]:
        handles.append(first(tags, 5))
        if first(tags, 330) is None or not markers(tags):
            problems.append(f"{tags[0].value} {first(tags, 5)}: owner {first(tags, 330)}, markers {markers(tags)}")
    if len(handles) != len(set(handles)):
        problems.append("handles used twice")
    return problems


def r12_content(doc, changes=()):
    """Every entity of the drawing's model space, paper space and blocks, with
    the vertices and attributes that follow it, as ezdxf reads them (no
    handles, no owners: the host gives them). `changes` are set first, and
    the entities they change are marked: written anew, they may have gained
    the defaults the host fills in."""
    changed = set()
    for entity, attribs in changes:
        changed.add(id(entity))
        for key, value in attribs.items():
            entity.dxf.set(key, value)

    def fingerprint(e):
        attribs = {k: str(v) for k, v in e.dxfattribs(drop={"owner", "handle"}).items()}
        subs = e.vertices if e.dxftype() == "POLYLINE" else e.attribs if e.dxftype() == "INSERT" else []
        return e.dxftype(), id(e) in changed, attribs, [fingerprint(s) for s in subs]

    content = {"model space": [fingerprint(e) for e in doc.modelspace()],
               "paper space": [fingerprint(e) for e in doc.layout()]}
    for block in doc.blocks:
        if not block.is_any_layout:
            content[block.name] = [fingerprint(e) for e in block]
    return content


def same_content(before, after):
    """The entities as they were (a changed one with all it had, and maybe more)."""
    if len(before) != len(after):
        return False
    for (kind, changed, attribs, subs), (kind2, _, attribs2, subs2) in zip(before, after):
        kept = attribs.items() <= attribs2.items() if changed else attribs == attribs2
        if kind != kind2 or not kept or not same_content(subs, subs2):
            return False
    return True


def r12_drawings_are_saved_whole():
    """An R12 drawing opened and saved (a polyline recoloured, a vertex moved,
    an attribute retyped) is a whole R2000 file: ezdxf reads it with no
    warning, its audit and its recovery find nothing, every object has its
    handle, its owner and its subclass markers, and every entity is as it was
    but the changes."""
    for variant in ("ezdxf", "no handles", "entities only"):
        label = f"R12 saved whole, {variant}"
        base = "r12_whole_" + variant.replace(" ", "_")
        source, saved = os.path.join(WORK, base + ".dxf"), os.path.join(WORK, base + "_saved.dxf")
        if os.path.exists(saved):
            os.remove(saved)
        r12_drawing(source, variant)
        rc, out, err = run([f"open-dxf {os.path.basename(source)}", "objects all"], base + "_handles")
        room = re.search(r'\(0 "POLYLINE"\)\(5 "(\w+)"\)\(330 <\w+>\)\(100 "AcDbEntity"\)\(8 "ściany"\)', out)
        vertex = re.search(r'\(0 "VERTEX"\)\(5 "(\w+)"\)\(330 <\w+>\)\(100 "AcDbEntity"\)\(8 "0"\)\(10 1,1,1\)', out)
        attrib = re.search(r'\(0 "ATTRIB"\)\(5 "(\w+)"\).*\(1 "D-1"\)', out)
        check(rc == 0 and room and vertex and (attrib or variant == "entities only"),
              f"{label}: the listing {err.strip()}\n{out[-3000:]}")
        if not (rc == 0 and room and vertex):
            continue
        rc, out, err = run([f"open-dxf {os.path.basename(source)}",
                            f"modify {room.group(1)} 62=2",
                            f"modify {vertex.group(1)} 10=1,1,2",
                            *([f"modify {attrib.group(1)} 1=D-9"] if attrib else []),
                            'expect-not "refused"',
                            f"save-dxf {os.path.basename(saved)}"], base)
        check(rc == 0, f"{label}: the session failed ({rc}): {err.strip()}\n{out[-3000:]}")
        if rc:
            continue
        warnings = []

        class Gather(logging.Handler):
            def emit(self, record):
                warnings.append(record.getMessage())

        gather = Gather(logging.WARNING)
        logging.getLogger("ezdxf").addHandler(gather)
        try:
            doc = ezdxf.readfile(saved)
        finally:
            logging.getLogger("ezdxf").removeHandler(gather)
        check(not warnings, f"{label}: ezdxf warns {warnings[:5]}")
        check(doc.dxfversion == "AC1015", f"{label}: saved as {doc.dxfversion}")
        audit_clean(doc, label)
        _, auditor = recover.readfile(saved)
        found = [(e.code, e.message) for e in auditor.errors + auditor.fixes]
        check(not found, f"{label}: ezdxf's recovery reports {found[:5]}")
        problems = whole_r2000_problems(saved)
        check(not problems, f"{label}: {len(problems)} faults of the file: {problems[:8]}")
        original = ezdxf.readfile(source)
        msp = original.modelspace()
        changes = [(msp.query("POLYLINE")[0], {"color": 2}),
                   (msp.query("POLYLINE")[1].vertices[1], {"location": (1, 1, 2)})]
        if attrib:
            changes.append((msp.query("INSERT")[0].attribs[0], {"text": "D-9"}))
        before, after = r12_content(original, changes), r12_content(doc)
        for name in sorted(set(before) | set(after)):
            check(name in before and name in after and same_content(before[name], after[name]),
                  f"{label}: {name} changed:\n{before.get(name)}\n{after.get(name)}")


def main():
    os.makedirs(WORK, exist_ok=True)
    for version, encoding in (("R2000", "cp1250"), ("R2004", "cp1252"), ("R2007", None), ("R2013", None),
                              ("R2018", None)):
        takeoff_and_save(version, encoding)
    r12_plans_are_taken_off()
    drawing_made_in_the_session_saves()
    values_not_of_their_type_are_kept()
    block_records_naming_missing_layouts_open()
    attribs_naming_another_owner_are_walked_past()
    table_dictionaries_are_owned_by_their_tables()
    r12_drawings_are_saved_whole()
    return report("all foreign drawing checks passed")


if __name__ == "__main__":
    sys.exit(main())
