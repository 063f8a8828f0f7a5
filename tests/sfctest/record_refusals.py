#!/usr/bin/env python3
"""Record writes that the host refuses twice in a row, played by the runner on
the drawing of the host failure table (a rectangle, a numbered run of two
markers, an object of the list "Lista", a notebook line and a comment):

- the lists dialog: "Lista" renamed "Inna", then "Zamknij";
- the lists dialog: a list "Nowa" added, then "Zamknij";
- the notebook: its comment line deleted, then OK;
- the layers manager: the first pair (the markers') deleted with "Usuń";
- the object list: the rectangle renamed in its name cell, then OK;
- the properties dialog: the rectangle renamed and described anew, then OK.

A clean run, traced, shows where the command writes a take-off record (the
record's dictionary and its items as the host makes them) and which host
calls each write makes. Then, at every point of one write of each kind of
record (its look-ups, its dictionary, its first item and the filing of its
last, every call that files or removes an entry, and the first and last
calls that erase what it replaces), that call and the next one of its name
are refused ("fail CALL CODE" twice), and where the write files or removes
an entry, that call alone and that call and every one of its name after it,
as a host that keeps refusing; each run's drawing is saved. ezdxf
reads every saved drawing: each record, the drawing's and every object's, is
whole as it was before or as the clean run left it, under its key or beside
it where a refused write left it ("~new", "~old", read in that order after
the key, as the plug-in reads); no undo group or selection set is left open;
and the message says which: a change left out is told, and nothing that is
in place is told as not made or taken back. After one refusal every record
lies under its key alone, where older builds and other programs look for
it; unless the host keeps refusing, a write that failed leaves no copy of
its record under "~new" beside the key's. The lists dialog may also keep
both names of a rename whose objects could not be put back, when it says
so. A second runner session then opens each saved drawing and exports it as
XML: the plug-in reads the objects' names and the notebook as ezdxf does.

Usage: record_refusals.py RUNNER BIN_DIR [CASE...]
"""
import os
import re
import sys

import ezdxf
from lxml import etree

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import host_failures as table  # noqa: E402

RUNNER = os.path.abspath(sys.argv[1])
BIN = os.path.abspath(sys.argv[2])
# Where a write the host refused part way may leave the new record and the
# one it replaced, read in this order after the key.
BESIDE_KEYS = (table.RECORD_KEY + "~new", table.RECORD_KEY + "~old")
FAILURES = []

RECTANGLE = table.RECTANGLE
# command, the user's answers
CASES = {
    "lists-rename": ("qmk_lists", "dialog 7102 8454=Lista 8446=Inna click=8447 cancel\n"),
    "lists-close": ("qmk_lists", "dialog 7102 8446=Nowa click=8438 cancel\n"),
    # the comment line chosen and deleted, then OK
    "notebook": ("qmk_extraobj", "dialog 7105 at=8482:300:30 click=6 ok\n"),
    "layers-remove": ("qmk_lay", "messagebox 6\ndialog 6209 at=8463:136:30 click=8468 cancel\n"),
    "objects-rename": ("qmk_objlist", "dialog 6206 at=8443:136:30 type=Nowa key=return ok\n"),
    "properties": ("qmk_properts", "pick %s 2 3\ndialog 7104 8290=Nowa 8434=inny ok\n" % RECTANGLE),
}
# The rename of a list whose objects could not all be put back: both names
# are kept, and said so.
SPLIT = "może należeć do listy"
# What says that a change was not made or was taken back.
NOT_MADE = re.compile(r"bez zmian|cofni[eę]te|nie zosta[lł][aoy]? (zapisan|wykonan|zmienion)")
TOP_RECORDS = {table.OBJECT_RECORD, table.DOCUMENT_RECORD, 10005}
FILING_CALLS = {"sds_dictadd", "sds_dictdel", "sds_dictsearch"}
ERASE_CALLS = {"sds_dictnext", "sds_entget", "sds_entdel"}


def check(condition, message):
    if not condition:
        FAILURES.append(message)
        print("FAIL:", message)
    return condition


def play(body):
    return table.run(RUNNER, BIN, table.HEADER + table.FIXTURE + body)


def stored(dictionary):
    """The record a dictionary holds, as the plug-in reads it: under the key,
    else beside it; and whether it lay beside."""
    record = dictionary.get(table.RECORD_KEY)
    if record is not None:
        return record, False
    for key in BESIDE_KEYS:
        record = dictionary.get(key)
        if record is not None:
            return record, True
    return None, False


def whole(record):
    """The items of a stored record, None unless its type string names them all."""
    if record is None or record.dxftype() != "DICTIONARY" or record.get("record_type") is None:
        return None
    kinds = [tag.value for tag in record.get("record_type").tags if tag.code == 1]
    items = []
    for i in range(len(kinds[0]) if kinds else 0):
        item = record.get(format(i, "x"))
        if item is None:
            return None
        # the values after the (70 tag code)
        items.append(tuple(tag.value for tag in list(item.tags)[1:]))
    return items


def beside_key(dictionary):
    """The keys beside the record's key that the dictionary holds."""
    return [key for key in BESIDE_KEYS if dictionary.get(key) is not None]


def drawing(path):
    """The drawing's record and every object's (by handle), how many lay
    aside, and what lies beside the key in each dictionary (by its owner:
    "document" or the handle)."""
    doc = ezdxf.readfile(path)
    record, aside = stored(doc.rootdict)
    records = {"document": whole(record)}
    beside = {"document": (doc.rootdict.get(table.RECORD_KEY) is not None, beside_key(doc.rootdict))}
    for insert in doc.modelspace().query("INSERT"):
        if insert.has_extension_dict:
            dictionary = insert.get_extension_dict().dictionary
            record, object_aside = stored(dictionary)
            records[insert.dxf.handle] = whole(record)
            aside += object_aside
            beside[insert.dxf.handle] = (dictionary.get(table.RECORD_KEY) is not None, beside_key(dictionary))
    return records, aside, {owner: keys for owner, keys in beside.items() if keys[1]}


def names(items):
    """The list names of a drawing's record."""
    return table.list_names([item[0] if item else None for item in items])


def without_names(items):
    return items[:table.DOCUMENT_FIRST_LIST_NAME] + items[table.DOCUMENT_FIRST_LIST_NAME + len(names(items)):]


def tokens(out):
    """The traced host calls, each with what the host made (sds_entmakex)."""
    calls = []
    for line in out.splitlines():
        if line.startswith("[call] "):
            calls.append([line[len("[call] "):], ""])
        elif line.startswith("[entmake] ") and calls and calls[-1][0] == "sds_entmakex":
            calls[-1][1] = line
    return calls


def made_at(calls, i):
    """Where the record made from call i ends (after the filing of its last
    item) and its type string, or 0 when no top-level take-off record starts
    there: its dictionary, then its version, its type and item 0, a type of
    record."""
    if '(0 "DICTIONARY")' not in calls[i][1]:
        return 0, ""
    makes = [j for j in range(i + 1, len(calls)) if calls[j][0] == "sds_entmakex"]
    if len(makes) < 3 or "(70 108)(90 -1)" not in calls[makes[0]][1]:
        return 0, ""
    kind = re.search(r'\(70 115\)\(1 "([^"]*)"\)', calls[makes[1]][1])
    first = re.search(r"\(70 105\)\(90 (\d+)\)", calls[makes[2]][1])
    if not kind or not first or int(first.group(1)) not in TOP_RECORDS:
        return 0, ""
    last = makes[2 + len(kind.group(1)) - 1]
    return next(j for j in range(last, len(calls)) if calls[j][0] == "sds_dictadd") + 1, kind.group(1)


def writes(calls):
    """The record writes of a traced run, each the places of its calls: its
    own look-ups, the record it makes, the calls that file it, those that
    erase what it replaces; one write of each kind of record (its type
    string), which all go alike."""
    found = []
    kinds = set()
    i = 0
    while i < len(calls):
        end, kind = made_at(calls, i)
        if not end:
            i += 1
            continue
        made = (i, end - i)
        i = end
        filing = []
        while i < len(calls) and calls[i][0] in FILING_CALLS:
            filing.append(i)
            i += 1
        erase = []
        while i < len(calls) and calls[i][0] in ERASE_CALLS:
            erase.append(i)
            i += 1
        # the key and the two beside it: a hit and two misses asked twice
        # before a record replaced, three such misses before a new one
        count = 5 if any(calls[place][0] == "sds_dictdel" for place in filing) else 6
        lookups = [place for place in range(made[0] - count, made[0])
                   if place >= 0 and calls[place][0] == "sds_dictsearch"]
        if kind not in kinds:
            kinds.add(kind)
            found.append({"lookups": lookups, "made": made, "filing": filing, "erase": erase})
    return found


def points(write):
    """The places of a write where the refusals start."""
    start, length = write["made"]
    # the dictionary, its first item, the filing of its last
    places = list(write["lookups"]) + list(write["filing"]) + [start, start + 1, start + length - 1]
    if write["erase"]:
        places += write["erase"][:1] + write["erase"][-1:]
    return sorted(set(places))


# A host that keeps refusing: the call refused this many times from there on.
FOR_GOOD = 60
# How a run refused once is named.
ONCE = "alone"


def refused(calls, place, times):
    """The script lines refusing the call at the place and the next times - 1
    calls of its name."""
    name = calls[place][0]
    nth = sum(1 for call in calls[:place + 1] if call[0] == name)
    return name, nth, "fail %s 5100\n" % name * (nth - 1) + "fail %s -5001\n" % name * times


def messages(block):
    return re.findall(r"^\[messagebox\] (.*)$", block, re.M)


def judge(case, before, clean, clean_told, run, block, what):
    """What is wrong in a run, from its drawing and what it told."""
    records, aside, beside = run
    told = [text for text in messages(block) if text not in clean_told]
    problems = []
    states = set()
    for key, items in records.items():
        was, now = before.get(key), clean.get(key)
        if items is None:
            problems.append("%s: the record is gone or not whole" % key)
        elif items == now and items == was:
            continue
        elif items == now:
            states.add("new")
        elif items == was:
            states.add("old")
        elif (case == "lists-rename" and key == "document" and without_names(items) == without_names(was)
              and names(items) == names(was) + ["Inna"]):
            states.add("split")
        else:
            problems.append("%s: the record is neither as before nor as the clean run left it" % key)
    for key in set(before) | set(clean):
        if key not in records and key in clean:
            problems.append("%s: the object is gone" % key)
    split = any(SPLIT in text for text in told)
    if "split" in states and not split:
        problems.append("both lists kept and nobody told")
    if states == {"new"} and any(NOT_MADE.search(text) for text in told):
        problems.append("the change is in place, yet told %s" % told)
    if "old" in states and not told:
        problems.append("the change was not made, or not whole, and nobody told")
    for key, (under_key, keys) in sorted(beside.items()):
        if what.endswith(ONCE):
            problems.append("%s: after one refusal a record lies under %s, where older builds and other "
                            "programs do not look" % (key, ", ".join(keys)))
        elif under_key and BESIDE_KEYS[0] in keys and "every one after" not in what:
            problems.append("%s: the rejected record of a failed write is left under %s" % (key, BESIDE_KEYS[0]))
    if "[audit] undo 0, sets 0" not in block:
        problems.append("an undo group or a selection set is left open")
    # where the host keeps refusing, a rename whose put-back it refuses too
    # cannot keep the objects and the names together
    if case == "lists-rename" and "every one after" not in what:
        document = records.get("document") or []
        lists = {items[table.OBJECT_LIST][0] for key, items in records.items() if key != "document" and items}
        missing = lists - set(names(document))
        if missing:
            problems.append("objects in lists the drawing's record does not name: %s" % sorted(missing))
        if "new" in states and any(re.search(r"Lista i jej obiekty pozosta[lł]y bez zmian", t) for t in told):
            problems.append("the list is renamed, yet told it was not")
    return ["%s, %s: %s" % (case, what, problem) for problem in problems], states, aside


def exported(path):
    """The objects' names and the notebook of an XML export."""
    root = etree.parse(path).getroot()
    objects = sorted(node.get("value") for node in root.iterfind(".//Object/Name"))
    extra = sorted(node.get("value") for node in root.iterfind(".//ExtraObject/Name"))
    comments = [node.get("value") for node in root.iterfind(".//Comments/Comment")]
    return objects, extra, comments


def next_session(case, saved, found):
    """A second session opens each saved drawing and exports it: the plug-in
    reads what ezdxf read."""
    script = table.HEADER
    for i, path in enumerate(saved):
        xml = "record-refusals-%s-%d.xml" % (case, i)
        if os.path.exists(os.path.join(BIN, xml)):
            os.unlink(os.path.join(BIN, xml))
        script += ("open-dxf %s\ndialog 7107 ok\ndialog file .\\%s\ndialog 7107 cancel\ninvoke qmk_export\n"
                   % (path, xml))
    table.run(RUNNER, BIN, script + "print\n")
    for i, path in enumerate(saved):
        xml = os.path.join(BIN, "record-refusals-%s-%d.xml" % (case, i))
        if not check(os.path.exists(xml), "%s: the next session exported nothing from %s" % (case, path)):
            continue
        objects, extra, comments = exported(xml)
        records = found[path]
        document = records["document"]
        if document is None:
            continue  # found lost already
        # the export takes the current list's objects
        current = document[table.DOCUMENT_CURRENT_LIST][0]
        stored_names = sorted(items[1][0] for key, items in records.items()
                              if key != "document" and items and items[0][0] == table.OBJECT_RECORD
                              and items[table.OBJECT_LIST][0] == current)
        # a numbered run is one row of the export
        check(sorted(set(objects)) == sorted(set(stored_names)),
              "%s: the next session reads the objects %s of %s, the drawing holds %s"
              % (case, objects, path, stored_names))
        kept = table.notebook([item[0] if item else None for item in document])
        if check(kept is not None, "%s: the notebook of %s does not read" % (case, path)):
            check(extra == sorted(name for name, *_ in kept[0]) and comments == kept[1],
                  "%s: the next session reads the notebook %s %s of %s, the drawing holds %s"
                  % (case, extra, comments, path, kept))
        os.unlink(xml)


def main():
    chosen = sys.argv[3:] or list(CASES)
    for case in chosen:
        command, answers = CASES[case]
        prefix = "record-refusals-%s" % case
        before_path, clean_path = prefix + "-before.dxf", prefix + "-clean.dxf"
        out = play("save-dxf %s replace\nrestore\n%strace on\ninvoke %s\ntrace off\naudit\nsave-dxf %s replace\n"
                   "print\n" % (before_path, answers, command, clean_path))
        calls = tokens(out)
        found_writes = writes(calls)
        if not check(found_writes, "%s: the clean run writes no record:\n%s" % (case, out[-3000:])):
            continue
        clean_told = messages(out.split("[script] restore\n", 1)[1])
        before, _, _ = drawing(os.path.join(BIN, before_path))
        clean, clean_aside, clean_beside = drawing(os.path.join(BIN, clean_path))
        check(clean_aside == 0 and not clean_beside, "%s: the clean run leaves a record aside" % case)
        check(before != clean, "%s: the clean run changes no record" % case)

        runs = []
        script = ""
        done = set()
        for w, write in enumerate(found_writes):
            for place in points(write):
                if place in done:
                    continue
                done.add(place)
                # twice in a row; and, where the write files or removes an
                # entry, once and for good
                for times in (1, 2, FOR_GOOD) if calls[place][0] in ("sds_dictadd", "sds_dictdel") else (2,):
                    name, nth, lines = refused(calls, place, times)
                    path = "%s-%d.dxf" % (prefix, len(runs))
                    runs.append(("write %d, %s #%d %s" % (w + 1, name, nth, {1: ONCE, 2: "and the next"}.get(
                        times, "and every one after")), path))
                    script += ("restore\n%s%skeep-queued\ninvoke %s\naudit\nsave-dxf %s replace\nprint\n"
                               % (lines, answers, command, path))
        out = play(script)
        blocks = out.split("[script] restore\n")[1:]
        if not check(len(blocks) == len(runs), "%s: %d runs played of %d" % (case, len(blocks), len(runs))):
            continue
        outcomes = {}
        asides = 0
        found = {}
        for (what, path), block in zip(runs, blocks):
            check("[forced] " in block, "%s, %s: the refusal was not met" % (case, what))
            run = drawing(os.path.join(BIN, path))
            found[path] = run[0]
            problems, states, aside = judge(case, before, clean, clean_told, run, block, what)
            asides += aside > 0
            for problem in problems:
                check(False, problem + "\n" + "\n".join(line for line in block.splitlines()
                                                        if line.startswith(("[forced]", "[messagebox]"))))
            key = "+".join(sorted(states)) or "unchanged"
            outcomes[key] = outcomes.get(key, 0) + 1
        next_session(case, [path for _, path in runs], found)
        for _, path in runs:
            os.unlink(os.path.join(BIN, path))
        print("%s: %d writes, %d runs (%s), %d with a record aside" % (
            case, len(found_writes), len(runs), ", ".join("%s %d" % item for item in sorted(outcomes.items())),
            asides))
    if FAILURES:
        print("%d failure(s)" % len(FAILURES))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
