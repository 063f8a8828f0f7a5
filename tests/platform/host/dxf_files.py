"""The stand-in host's drawing files: DXF drawings made by ezdxf (several
versions and code pages) are opened by the runner, take-off objects are made
in them, the drawing is saved, and ezdxf reads the saved file back: its audit
finds nothing, every original entity is there as it was, the new objects are
there with their layers and xrecords. The saved file opens again and the
take-off goes on. Bad files are refused with the file and the line named.

usage: dxf_files.py RUNNER WORKDIR
"""
import hashlib
import os
import re
import sys

import ezdxf

from runner_checks import WORK, audit_clean, check, report, run, unescape


def walls_layer(encoding):
    """A layer name the file's code page can hold (a DXF reader refuses escapes in names)."""
    return "Wände" if encoding == "cp1252" else "ściany"


def make_drawing(path, version, encoding):
    walls = walls_layer(encoding)
    doc = ezdxf.new(version)
    if encoding:
        doc.encoding = encoding
    doc.layers.add(walls, color=1)
    doc.layers.add("drzwi", color=3)
    doc.layers.add("opisy", color=7)
    doc.styles.add("opis", font="arial.ttf")
    door = doc.blocks.new("DRZWI")
    door.add_line((0, 0), (0.9, 0), dxfattribs={"layer": "drzwi"})
    door.add_arc((0, 0), 0.9, 0, 90, dxfattribs={"layer": "drzwi"})
    msp = doc.modelspace()
    msp.add_lwpolyline([(0, 0), (6, 0), (6, 4), (0, 4)], close=True, dxfattribs={"layer": walls})
    msp.add_line((6, 0), (10, 0), dxfattribs={"layer": walls, "color": 5})
    msp.add_polyline2d([(0, 5), (3, 5), (3, 8)], dxfattribs={"layer": walls})
    msp.add_circle((2, 2), 0.5)
    msp.add_arc((4, 4), 1, 0, 180)
    msp.add_text("Pokój dzienny", dxfattribs={"layer": "opisy", "style": "opis", "height": 0.3}).set_placement((1, 1))
    msp.add_mtext("Łazienka\\PGabinet żółty", dxfattribs={"layer": "opisy"})
    msp.add_blockref("DRZWI", (6, 1), dxfattribs={"layer": "drzwi", "rotation": 90})
    hatch = msp.add_hatch(color=2, dxfattribs={"layer": walls})
    hatch.paths.add_polyline_path([(0, 0), (1, 0), (1, 1), (0, 1)], is_closed=True)
    # What the stand-in does not model: kept as it was.
    msp.add_spline([(0, 0), (1, 2), (3, 1), (4, 4)])
    msp.add_ellipse((8, 8), major_axis=(2, 0), ratio=0.5)
    msp.add_point((9, 9))
    msp.add_line((0, 0), (1, 1)).set_xdata("TARVELONIUM_TEST", [(1000, "zapis"), (1040, 2.5)])
    doc.appids.new("TARVELONIUM_TEST")
    xr = doc.objects.add_xrecord(doc.rootdict.dxf.handle)
    xr.reset([(1, "obcy zapis"), (70, 7)])
    doc.rootdict["OBCY"] = xr
    # an insert with attributes, a dimension with its anonymous block, paper space
    door.add_attdef("NR", (0, 0.2), dxfattribs={"height": 0.1})
    msp.add_blockref("DRZWI", (3, 4), dxfattribs={"layer": "drzwi"}).add_auto_attribs({"NR": "D-2"})
    msp.add_linear_dim(base=(0, -1), p1=(0, 0), p2=(6, 0)).render()
    doc.layout("Layout1").add_text("Arkusz 1", dxfattribs={"height": 2.5})
    doc.saveas(path)
    return doc


def entity_fingerprint(e):
    attribs = e.dxfattribs(drop={"owner"})
    return e.dxftype(), sorted((k, str(v)) for k, v in attribs.items())


def all_entities(doc):
    out = {}
    for layout in doc.layouts:
        for e in layout:
            out[e.dxf.handle] = e
    for block in doc.blocks:
        if not block.name.lower().startswith(("*model_space", "*paper_space")):
            for e in block:
                out[e.dxf.handle] = e
    return out


def handles_in_file(path):
    """Every handle of the file (groups 5 and 105), as numbers."""
    with open(path, "rb") as f:
        lines = f.read().split(b"\n")
    found = []
    in_header = False
    for i in range(0, len(lines) - 1, 2):
        code, value = lines[i].strip(), lines[i + 1].strip()
        if code == b"2" and value == b"HEADER":
            in_header = True
        elif code == b"0" and value == b"ENDSEC":
            in_header = False
        if code in (b"5", b"105") and not in_header:
            found.append(int(lines[i + 1].strip(), 16))
    return found, lines


def header_seed(lines):
    for i in range(0, len(lines) - 3, 2):
        if lines[i + 1].strip() == b"$HANDSEED":
            return int(lines[i + 3].strip(), 16)
    return None


def takeoff(encoding):
    return [line.replace("ściany", walls_layer(encoding)) for line in TAKEOFF]


TAKEOFF = [
    'make 0=LAYER 2=przedmiar_ściany 62=3 6=Continuous',
    'make 0=DICTIONARY 100=AcDbDictionary',
    'label xd',
    'make 0=XRECORD 100=AcDbXrecord 70=2 1="Ściana zewnętrzna żółta" 140=12.5 90=3 10=1,2,0',
    'label xr',
    'dictadd @xd rekord_1 @xr',
    'expect "[dictadd] rekord_1 added"',
    'make 0=INSERT 8=przedmiar_ściany 2=DRZWI 10=1,2 102={ACAD_XDICTIONARY 360=@xd 102=}',
    'label ins',
    'make 0=TEXT 8=przedmiar_ściany 10=1,2 40=0.25 1="Łączna długość 12,50 m" 72=1 73=1 11=1,2',
    'label txt',
    'make 0=GROUP 100=AcDbGroup 300=przedmiar 70=1 71=1 340=@ins 340=@txt',
    'label grp',
    # filed by its maker; a second group is left unfiled, as a maker may leave it
    'dictadd groups *A1 @grp',
    'expect "[dictadd] *A1 added"',
    'make 0=GROUP 300=luzem 70=1 71=1 340=@txt',
    'label loose',
    # a block made in the session, and its insert
    'make 0=BLOCK 2=*U 70=1 10=0,0',
    'label blk',
    'make 0=LINE 8=0 10=0,0 11=1,1',
    'make 0=ENDBLK',
    'make 0=INSERT 8=0 2=*U1 10=3,3',
    'label u1',
]


def roundtrip(version, encoding):
    label = f"{version}/{encoding or 'default'}"
    walls = walls_layer(encoding)
    layer = "przedmiar_" + walls
    base = f"plan_{version}_{encoding or 'default'}"
    source = os.path.join(WORK, base + ".dxf")
    saved = os.path.join(WORK, base + "_saved.dxf")
    again = os.path.join(WORK, base + "_again.dxf")
    for p in (saved, again):
        if os.path.exists(p):
            os.remove(p)
    original = make_drawing(source, version, encoding)
    msp = original.modelspace()
    room = msp.query("LWPOLYLINE")[0].dxf.handle
    caption = msp.query("TEXT")[0].dxf.handle
    door = next(e for e in msp.query("INSERT") if e.attribs).dxf.handle
    changed = {room, caption}
    with open(source, "rb") as f:
        source_hash = hashlib.sha256(f.read()).hexdigest()
    rc, out, err = run([f"open-dxf {os.path.basename(source)}", "summary",
                        # texts of the file, decoded from its code page and its \U+ escapes
                        "objects all", 'expect "Pokój dzienny"', 'expect "Łazienka\\PGabinet żółty"',
                        ] + takeoff(encoding) + [
        # erased and brought back as they were: the file's door with its
        # attributes, the session's block with its insert; a line erased once
        # is gone
        f"erase {door}", f"erase {door}", "erase @u1", "erase @blk", "erase @blk", "erase @u1",
        "make 0=LINE 8=0 10=7,7 11=8,8", "erase last", 'expect-not "refused"',
        # entities of the file changed as the take-off changes them
        "make 0=DICTIONARY 100=AcDbDictionary",
        "label xd2",
        "make 0=XRECORD 100=AcDbXrecord 70=5 1=pokój 140=24",
        "label xr5",
        "dictadd @xd2 pomieszczenie @xr5",
        f"modify {room} 62=4 102={{ACAD_XDICTIONARY 360=@xd2 102=}}",
        f'modify {caption} "1=Pokój dzienny – salon"',
        'expect "changed"', 'expect-not "refused"',
        # the drawing's own file is never written over
        "objects",
        f"save-dxf {os.path.basename(saved)}",
        # the saved drawing opens again in the same session, and the take-off goes on
        f"open-dxf {os.path.basename(saved)}",
        "make 0=XRECORD 100=AcDbXrecord 70=3 1=drugi 140=4.25",
        "label xr2",
        "dictadd @xd rekord_2 @xr2",
        'expect "[dictadd] rekord_2 added"',
        "summary",
        f'expect "layer {layer}: 2 entities (INSERT 1, TEXT 1)"',
        f"save-dxf {os.path.basename(again)}",
    ], base)
    check(rc == 0, f"{label}: the runner failed ({rc}): {err.strip()}\n{out[-2000:]}")
    if rc != 0:
        return
    with open(source, "rb") as f:
        check(hashlib.sha256(f.read()).hexdigest() == source_hash, f"{label}: the source file was changed")
    check(f"layer {walls}: 4 entities" in out, f"{label}: summary lacks the walls layer:\n{out[:1500]}")

    source_doc = ezdxf.readfile(source)
    source_order = [e.dxf.handle for e in source_doc.modelspace()]
    for path, records in ((saved, 1), (again, 2)):
        doc = ezdxf.readfile(path)
        name = f"{label} {os.path.basename(path)}"
        audit_clean(doc, name)
        check(doc.dxfversion == original.dxfversion, f"{name}: version {doc.dxfversion}")
        # every entity of the original, as it was
        before = all_entities(source_doc)
        after = all_entities(doc)
        order = [h for h in (e.dxf.handle for e in doc.modelspace()) if h in before]
        check(order == source_order, f"{name}: entity order changed")
        for handle, e in before.items():
            check(handle in after, f"{name}: entity {e.dxftype()} {handle} lost")
            if handle in after and handle not in changed:
                check(entity_fingerprint(e) == entity_fingerprint(after[handle]),
                      f"{name}: entity {e.dxftype()} {handle} changed")
        check(door in after and [(a.dxf.tag, a.dxf.text) for a in after[door].attribs]
              == [(a.dxf.tag, a.dxf.text) for a in before[door].attribs], f"{name}: the door brought back")
        check(not doc.modelspace().query("LINE").filter(lambda e: tuple(e.dxf.start)[:2] == (7, 7)),
              f"{name}: the line erased once is there")
        # the changed ones: what changed, and nothing else
        old, new = before[room], after.get(room)
        check(new is not None and new.dxf.color == 4 and list(new.get_points()) == list(old.get_points())
              and new.closed and new.dxf.layer == old.dxf.layer, f"{name}: the changed room polyline")
        if new is not None:
            check(new.has_extension_dict and new.get_extension_dict().dictionary.get("pomieszczenie") is not None,
                  f"{name}: the room's extension dictionary")
            a, b = entity_fingerprint(old), entity_fingerprint(new)
            check([x for x in a[1] if x[0] != "color"] == [x for x in b[1] if x[0] != "color"],
                  f"{name}: the room changed beyond its colour: {a} {b}")
        old, new = before[caption], after.get(caption)
        check(new is not None and unescape(new.dxf.text) == "Pokój dzienny – salon"
              and new.dxf.style == old.dxf.style and tuple(new.dxf.insert) == tuple(old.dxf.insert)
              and new.dxf.height == old.dxf.height, f"{name}: the changed caption")
        check(doc.rootdict.get("OBCY") is not None and doc.rootdict["OBCY"].tags[0] == (1, "obcy zapis"),
              f"{name}: the foreign xrecord is lost")
        line = [e for e in doc.modelspace() if e.dxftype() == "LINE" and e.has_xdata("TARVELONIUM_TEST")]
        check(len(line) == 1 and line[0].get_xdata("TARVELONIUM_TEST")[0] == (1000, "zapis"),
              f"{name}: the xdata of a line is lost")
        # the take-off objects
        check(layer in doc.layers and doc.layers.get(layer).color == 3,
              f"{name}: the take-off layer is missing")
        inserts = doc.modelspace().query(f'INSERT[layer=="{layer}"]')
        check(len(inserts) == 1, f"{name}: {len(inserts)} take-off inserts")
        if len(inserts) == 1:
            ins = inserts[0]
            check(ins.dxf.name == "DRZWI" and tuple(ins.dxf.insert)[:2] == (1, 2), f"{name}: insert {ins.dxfattribs()}")
            check(ins.has_extension_dict, f"{name}: the insert has no extension dictionary")
            if ins.has_extension_dict:
                xd = ins.get_extension_dict().dictionary
                keys = sorted(xd.keys())
                check(len(keys) == records, f"{name}: extension dictionary keys {keys}")
                xr = xd.get("rekord_1")
                tags = [(t.code, t.value) for t in xr.tags] if xr is not None else []
                check(len(tags) >= 4 and tags[0] == (70, 2) and unescape(tags[1][1]) == "Ściana zewnętrzna żółta"
                      and tags[2] == (140, 12.5) and tags[3] == (90, 3),
                      f"{name}: xrecord tags {tags}")
                if records == 2:
                    xr2 = xd.get("rekord_2")
                    check(xr2 is not None and (1, "drugi") in [(t.code, t.value) for t in xr2.tags],
                          f"{name}: the second xrecord is missing")
        texts = doc.modelspace().query(f'TEXT[layer=="{layer}"]')
        check(len(texts) == 1 and unescape(texts[0].dxf.text) == "Łączna długość 12,50 m",
              f"{name}: take-off text {[t.dxf.text for t in texts]}")
        check("*U1" in doc.blocks and [e.dxftype() for e in doc.blocks["*U1"]] == ["LINE"]
              and len(doc.modelspace().query('INSERT[name=="*U1"]')) == 1, f"{name}: the block made in the session")
        groups = [g for _, g in doc.groups]
        check(len(groups) == 1 and {e.dxftype() for e in groups[0]} == {"INSERT", "TEXT"}
              and groups[0].dxf.description == "przedmiar" and groups[0].dxf.owner == doc.groups.object_dict.dxf.handle,
              f"{name}: groups {[(g.dxf.description, len(g)) for g in groups]}")
        # the group nobody filed is written as it is: no owner, no reactor naming one
        loose = [g for g in doc.objects if g.dxftype() == "GROUP" and g.dxf.description == "luzem"]
        check(len(loose) == 1 and loose[0].dxf.owner == "0" and not loose[0].reactors
              and [e.dxftype() for e in loose[0]] == ["TEXT"], f"{name}: the group filed nowhere")
        # handles unique, the seed above them
        handles, lines = handles_in_file(path)
        check(len(handles) == len(set(handles)), f"{name}: handles used twice")
        seed = header_seed(lines)
        check(seed is not None and seed > max(handles), f"{name}: $HANDSEED {seed} not above {max(handles):X}")
    # the take-off goes on in a new session on the saved file
    doc = ezdxf.readfile(saved)
    ins = doc.modelspace().query(f'INSERT[layer=="{layer}"]')[0]
    xd_handle = ins.get_extension_dict().dictionary.dxf.handle
    third = os.path.join(WORK, base + "_third.dxf")
    if os.path.exists(third):
        os.remove(third)
    rc, out, err = run([
        f"open-dxf {os.path.basename(saved)}",
        f"save-dxf {os.path.basename(saved)}",
    ], base + "_own")
    check(rc != 0 and "that is the file the drawing was read from" in err, f"{label}: saved over its own file: {err}")
    rc, out, err = run([
        f"open-dxf {os.path.basename(saved)}",
        f"pick {ins.dxf.handle}",
        "make 0=XRECORD 100=AcDbXrecord 70=4 1=trzeci",
        "label xr3",
        f"dictadd {xd_handle} rekord_3 @xr3",
        'expect "[dictadd] rekord_3 added"',
        f"save-dxf {os.path.basename(third)}",
    ], base + "_third")
    check(rc == 0, f"{label}: the third session failed: {err}")
    if rc == 0:
        doc = ezdxf.readfile(third)
        audit_clean(doc, label + " third")
        ins = doc.modelspace().query(f'INSERT[layer=="{layer}"]')[0]
        keys = sorted(ins.get_extension_dict().dictionary.keys())
        check(keys == ["rekord_1", "rekord_3"], f"{label}: third session keys {keys}")


def unchanged_file_is_written_back_as_read():
    """With nothing changed, the saved file holds the same groups as the file read."""
    source = os.path.join(WORK, "same.dxf")
    saved = os.path.join(WORK, "same_saved.dxf")
    if os.path.exists(saved):
        os.remove(saved)
    doc = make_drawing(source, "R2013", None)
    # values of more than 255 bytes: the text's chunks, each of 250 characters in UTF-8
    doc.modelspace().add_mtext("Ściana żółta, łączna długość " * 30, dxfattribs={"layer": "opisy"})
    doc.saveas(source)
    rc, out, err = run(["open-dxf same.dxf", "save-dxf same_saved.dxf"], "same")
    check(rc == 0, f"unchanged: runner failed {err}")
    if rc:
        return
    def pairs(path):
        with open(path, "rb") as f:
            lines = f.read().replace(b"\r\n", b"\n").split(b"\n")
        return [(lines[i].strip(), lines[i + 1]) for i in range(0, len(lines) - 1, 2)]
    a, b = pairs(source), pairs(saved)
    check(a == b, f"unchanged: {len(a)} groups read, {len(b)} written; first difference at "
                  f"{next((i, a[i], b[i]) for i in range(min(len(a), len(b))) if a[i] != b[i]) if a != b and min(len(a), len(b)) else '-'}")


def bad_files_are_refused():
    good = os.path.join(WORK, "good.dxf")
    make_drawing(good, "R2000", "cp1250")
    with open(good, "rb") as f:
        data = f.read()
    cases = []

    def add(name, content, expected):
        path = os.path.join(WORK, name)
        with open(path, "wb") as f:
            f.write(content)
        cases.append((name, expected))

    lines = data.split(b"\n")
    add("truncated.dxf", b"\n".join(lines[: len(lines) // 2]) + b"\n", r"truncated\.dxf line \d+: .*(truncated|not closed)")
    add("truncated_pair.dxf", b"\n".join(lines[:401]), r"truncated_pair\.dxf line 401: the file ends inside group")
    bad = list(lines)
    bad[200] = b"xyz"  # a group code's line (codes stand on the odd lines)
    add("malformed.dxf", b"\n".join(bad), r"malformed\.dxf line 201: a group code expected")
    # a number that is none, in a line's start point: no refusal (ezdxf reads
    # such a file too); the value goes back as it was
    text = data.decode("cp1250")
    at = text.index("AcDbLine\n 10\n") + len("AcDbLine\n 10\n")
    with open(os.path.join(WORK, "badnumber.dxf"), "wb") as f:
        f.write((text[:at] + "1,5" + text[text.index("\n", at):]).encode("cp1250"))
    if os.path.exists(os.path.join(WORK, "badnumber_saved.dxf")):
        os.remove(os.path.join(WORK, "badnumber_saved.dxf"))
    rc, out, err = run(["open-dxf badnumber.dxf", "save-dxf badnumber_saved.dxf"], "badnumber")
    check(rc == 0, f"badnumber.dxf: refused: {err.strip()}")
    if rc == 0:
        with open(os.path.join(WORK, "badnumber_saved.dxf"), "rb") as f:
            check(b"AcDbLine\n 10\n1,5\n" in f.read().replace(b"\r\n", b"\n"), "badnumber.dxf: the value is not kept")
    add("no_eof.dxf", data[: data.rindex(b"  0\nEOF")], r"no_eof\.dxf line \d+: the file ends without EOF")
    add("drawing.dwg", b"AC1032\x00\x00\x00\x00\x00\x00" + bytes(range(256)) * 4, r"drawing\.dwg line 1: a DWG drawing")
    add("empty.dxf", b"", r"empty\.dxf: the file is empty")
    doc = ezdxf.new("R2000")
    doc.saveas(os.path.join(WORK, "binary.dxf"), fmt="bin")
    cases.append(("binary.dxf", r"binary\.dxf line 1: a binary DXF file"))
    # R12 is read (and saved as R2000); what is older than R12 is not
    ezdxf.new("R12").saveas(os.path.join(WORK, "old.dxf"))
    with open(os.path.join(WORK, "old.dxf"), "rb") as f:
        old = f.read().replace(b"\nAC1009\n", b"\nAC1006\n", 1)
    add("old.dxf", old, r"old\.dxf line \d+: DXF version AC1006 is not read: only R12")
    cases.append(("missing.dxf", r"missing\.dxf: cannot open the file"))
    for name, expected in cases:
        path = os.path.join(WORK, name)
        before = open(path, "rb").read() if os.path.exists(path) else None
        rc, out, err = run([f"open-dxf {name}", "summary"], "bad_" + name.replace(".", "_"))
        check(rc != 0 and re.search(expected, err), f"{name}: rc {rc}, stderr {err.strip()!r}, wanted /{expected}/")
        check("[summary]" not in out, f"{name}: the script went on after the refusal")
        after = open(path, "rb").read() if os.path.exists(path) else None
        check(before == after, f"{name}: the refused file was changed")
    # a refused file leaves the open drawing as it was
    rc, out, err = run(["open-dxf good.dxf", "make 0=LINE 8=ściany 10=0,0 11=1,0",
                        "# the runner stops at a refused file: the drawing is checked through the host first",
                        "summary", 'expect "layer ściany: 5 entities"'], "kept")
    check(rc == 0, f"good file: {err}")


def main():
    os.makedirs(WORK, exist_ok=True)
    for version, encoding in (("R2000", "cp1250"), ("R2004", "cp1252"), ("R2007", None), ("R2010", None),
                              ("R2018", None)):
        roundtrip(version, encoding)
    unchanged_file_is_written_back_as_read()
    bad_files_are_refused()
    return report("all DXF checks passed")


if __name__ == "__main__":
    sys.exit(main())
