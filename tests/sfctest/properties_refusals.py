#!/usr/bin/env python3
"""The properties dialog's OK with every host call of the command refused in
turn, once or twice in a row, on the host failure table's drawing.

Two edits: the rectangle renamed, described anew and made a minus object (its
record, its layer and its labels change), and the first marker of the
numbered run renamed and described anew (both markers' records and labels
change). A clean run of each shows, call by call, which host calls the
command makes and how often; then each call is refused at a spread of its
occurrences (and, with "double", the next call of that name too, also at the
first look-ups of every entity a walk visits) and the run played again.

After every run the drawing, saved and read back by ezdxf, holds every
take-off object whole as before the command or whole as after the clean run
(its record, the layer of its insert and of its block's entities, each label's
text, layer and visibility), and the labels agree with the record; the
runner's audit finds it as before or as clean, with no undo group or
selection set open. What the user is told is true: never an unforeseen
failure; a change left out is told as not made; a change made whole is not
told as refused, and its dialog closes.

Usage: properties_refusals.py RUNNER BIN_DIR single|double [CASE...]
"""
import os
import re
import sys

import ezdxf

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import host_failures as table  # noqa: E402

# the user's answers for one OK of the dialog
CASES = {
    "rectangle": "pick " + table.RECTANGLE + " 2 3\ndialog 7104 8290=Y 8434=inny click=8407 ok\n",
    "markers": "pick {marker} 20 0\ndialog 7104 8290=Y 8434=inny ok\n",
}

# A walk's step to the next entity, and the look-ups that open it: refused
# twice in a row (a look-up asked once more is refused again), they answer
# none, and the walk passes the entity by unless asked for it again; so does
# a read of the drawing's record after it is opened.
WALK_STEPS = {"sds_ssname", "sds_namedobjdict"}
VISIT_LOOKUPS = {"sds_entget", "sds_dictsearch"}

LABEL = 10005
LABEL_NAME, LABEL_DESCRIPTION, LABEL_MEASURE, LABEL_VALUE = 10018, 10019, 10020, 10021
OBJECT_NAME, OBJECT_DESCRIPTION, OBJECT_VALUE = 1, 2, 4

# What the user may be told.
NOT_CHANGED = "Obiekt pozostał bez zmian"
NOT_READ = "Obiekt pozostaje bez zmian"
PART_LEFT = "ani w pełni przywrócić"
MESSAGE = re.compile(r"^\[messagebox\] (.*)$", re.M)
OPENED = "[dialog] dialog 7104 answered"


def takeoff_objects(path):
    """Every take-off object of the saved drawing as ezdxf reads it: its
    record's values, its insert's layer, the layers of its block's entities
    and its labels (kind, text, layer, visibility), by the insert's handle."""
    doc = ezdxf.readfile(path)
    objects = {}
    for insert in doc.modelspace().query("INSERT"):
        if not insert.has_extension_dict:
            continue
        record = table.stored_items(table.record_entry(insert.get_extension_dict().dictionary),
                                    table.OBJECT_RECORD)
        if record is None:
            continue
        block = doc.blocks.get(insert.dxf.name)
        objects[insert.dxf.handle] = {
            "record": record,
            "layer": insert.dxf.layer,
            "block layers": sorted({e.dxf.layer for e in block}) if block is not None else None,
            "labels": [],
        }
    for text in doc.modelspace().query("TEXT"):
        if not text.has_extension_dict:
            continue
        label = table.stored_items(table.record_entry(text.get_extension_dict().dictionary), LABEL)
        if label is None:
            continue
        owner = objects.get(label[1])
        entry = (label[2], text.dxf.text, text.dxf.layer, text.dxf.get("invisible", 0))
        if owner is None:
            objects.setdefault("labels of no object", {"labels": []})["labels"].append(entry)
        else:
            owner["labels"].append(entry)
    for item in objects.values():
        item["labels"].sort()
    return objects


def disagreements(objects):
    """Labels that do not show what their object's record holds, or sit on
    another layer than its insert."""
    problems = []
    for handle, item in objects.items():
        if "record" not in item:
            problems.append("labels belong to no object: %s" % item["labels"])
            continue
        record = item["record"]
        for kind, text, layer, invisible in item["labels"]:
            if layer != item["layer"]:
                problems.append("%s: a label on %s, the object on %s" % (handle, layer, item["layer"]))
            if kind == LABEL_NAME and record[OBJECT_NAME] and text != record[OBJECT_NAME]:
                problems.append("%s: the name label shows %r, the record %r" % (handle, text, record[OBJECT_NAME]))
            if kind == LABEL_DESCRIPTION and record[OBJECT_DESCRIPTION] and text != record[OBJECT_DESCRIPTION]:
                problems.append("%s: the description label shows %r, the record %r" %
                                (handle, text, record[OBJECT_DESCRIPTION]))
            if kind in (LABEL_MEASURE, LABEL_VALUE) and not invisible and text != ".":
                if text.startswith("-") != (record[OBJECT_VALUE] < 0):
                    problems.append("%s: a label shows %r for the value %r" % (handle, text, record[OBJECT_VALUE]))
    return problems


def differences(found, expected):
    return ["%s: %s, not %s" % (handle, found.get(handle), expected.get(handle))
            for handle in sorted(set(found) | set(expected)) if found.get(handle) != expected.get(handle)]


def judge(call, block, objects, before, clean):
    """What is wrong with one run, the refused call's: its transcript block
    and the objects of its saved drawing; "miss" for a sound miss."""
    problems = disagreements(objects)
    messages = MESSAGE.findall(block)
    if any(table.UNEXPECTED in m for m in messages):
        problems.append("told an unforeseen failure: %s" % messages)
    if any(NOT_READ in m for m in messages):
        # the drawing's records are whole: a look-up the host refused is no damage
        problems.append("told the object's record damaged: %s" % messages)
    if "[audit] as before" in block:
        if objects != before:
            problems.append("the audit finds the drawing as before, ezdxf does not: %s" % differences(objects, before))
        if not problems and not messages and call in table.LOOKUPS and OPENED not in block:
            # the picked object's look-up answered none, as for a plain
            # entity: the command passes it by and nothing changes
            return "miss"
        if not any(NOT_CHANGED in m for m in messages):
            problems.append("the edit was left out, and the user told %s" % (messages or "nothing"))
    elif "[audit] as clean" in block:
        if objects != clean:
            problems.append("the audit finds the drawing as the clean run, ezdxf does not: %s" %
                            differences(objects, clean))
        if messages:
            problems.append("the edit was made whole, yet the user was told %s" % messages)
        if table.LEFT_OPEN in block:
            problems.append("the edit was made whole, yet the dialog stays open")
    else:
        audit = [line for line in block.splitlines() if line.startswith(("[audit] ", "[forced]"))]
        problems.append("the drawing is neither as before nor as the clean run: %s\n%s\n%s" % (
            messages, "\n".join(audit), "\n".join(differences(objects, clean))))
    return problems


def first_marker(runner, bin_dir):
    out = table.run(runner, bin_dir, table.HEADER + table.FIXTURE + "restore\nxrecords INSERT Tarvelonium\nprint\n")
    markers = re.findall(r"\[xrecords\] INSERT (\w+) on [^:]*: .*\| 10031 \|", out)
    if not markers:
        sys.exit("the fixture made no markers:\n" + out[-3000:])
    return markers[0]


def main():
    runner, bin_dir, mode = sys.argv[1], sys.argv[2], sys.argv[3]
    refusals = {"single": 1, "double": 2}[mode]
    names = sys.argv[4:] or list(CASES)
    marker = first_marker(runner, bin_dir)
    failures = []
    misses = []
    total = 0
    for name in names:
        case = CASES[name].replace("{marker}", marker)
        prefix = "properties-%s-%s" % (name, mode)
        # before, and the clean run traced
        script = table.HEADER + table.FIXTURE + "audit save before\nsave-dxf %s-before.dxf replace\n" % prefix
        script += "restore\n" + case + "trace on\ninvoke qmk_properts\ntrace off\naudit save clean\n"
        script += "save-dxf %s-clean.dxf replace\nprint\n" % prefix
        counts = {}
        out = table.run(runner, bin_dir, script)
        visits = set()
        after_step = set()
        for line in out.splitlines():
            call = line[len("[call] "):] if line.startswith("[call] ") else None
            if call in table.FORCEABLE and call not in table.NOT_FAILED:
                counts[call] = counts.get(call, 0) + 1
                if call in after_step:
                    visits.add((call, counts[call]))
                    after_step.discard(call)
            if call in WALK_STEPS:
                after_step = set(VISIT_LOOKUPS)
        before = takeoff_objects(os.path.join(bin_dir, prefix + "-before.dxf"))
        clean = takeoff_objects(os.path.join(bin_dir, prefix + "-clean.dxf"))
        if clean == before or disagreements(clean) or MESSAGE.search(out):
            sys.exit("%s: the clean run changes nothing, disagrees or tells something:\n%s" % (name, out[-3000:]))

        script = table.HEADER + table.FIXTURE + "audit save before\n" + case + "invoke qmk_properts\naudit save clean\n"
        runs = []
        for call, count in sorted(counts.items()):
            # by hand, EVERY_OCCURRENCE=1 refuses each occurrence of each call, not a spread
            spread = set(table.occurrences(count))
            if refusals == 2:
                # twice in a row, the first look-ups of each visit answer none
                spread |= {n for c, n in visits if c == call}
            for nth in range(1, count + 1) if os.environ.get("EVERY_OCCURRENCE") else sorted(spread):
                runs.append((call, nth))
                script += "restore\n" + "fail %s 5100\n" % call * (nth - 1) + "fail %s -5001\n" % call * refusals
                script += case + "keep-queued\ninvoke qmk_properts\naudit check before clean\n"
                script += "save-dxf %s-%d.dxf replace\nprint\n" % (prefix, len(runs) - 1)
        out = table.run(runner, bin_dir, script)
        blocks = table.blocks(out)
        if len(blocks) != len(runs):
            failures.append("%s: %d runs played of %d" % (name, len(blocks), len(runs)))
            continue
        for i, ((call, nth), block) in enumerate(zip(runs, blocks)):
            total += 1
            path = os.path.join(bin_dir, "%s-%d.dxf" % (prefix, i))
            problems = judge(call, block, takeoff_objects(path), before, clean)
            if problems == "miss":
                misses.append("%s %s #%d" % (name, call, nth))
                problems = []
            failures += ["%s with %s #%d refused %s: %s" % (name, call, nth, mode, p) for p in problems]
            if not problems:
                os.unlink(path)  # the files of runs that went wrong stay to be looked at
        print("%s: %d runs, host calls %s" % (name, len(runs), ", ".join("%s %d" % c for c in sorted(counts.items()))))
    print("%d runs refused %s, %d unsound, %d a failed look-up of the picked object taken for a miss%s" % (
        total, mode, len(failures), len(misses), (": " + ", ".join(misses)) if misses else ""))
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
