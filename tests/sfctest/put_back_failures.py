#!/usr/bin/env python3
"""Put-backs that the host refuses: a command that changes the drawing fails on
a refused host call and takes its work back, and the put-back's own calls are
refused as well.

For each case (a rectangle, a count of points, a clone and a copy on the
command line, a count and a rectangle cancelled; the deletions of the object
list, the lists dialog and the layers manager) a traced clean run on the
host failure table's drawing shows which host calls the case makes that a
put-back makes too, and how often. Each such call is then refused at chosen
occurrences (a spread of them, and the first one after each insert is made,
where a failed creation has the most to take back): once, twice in a row (the
failure and the put-back's first try of the same call), and for good (every
call of that name from there on). After every run the drawing is saved and
read back by ezdxf, and:

- ezdxf's audit finds nothing to fix: above all no insert of a block the
  drawing lacks (it would delete the insert, and the take-off object with it);
- every counted run of markers stores the count of its markers in each
  marker, its formula a term for each;
- every group of the drawing is filed in its group dictionary;
- the user is told that the command's changes were undone ("cofnięte") only
  when the drawing is as before the command; a drawing that is neither as
  before nor as after a clean run is told by the message that names what a
  refused put-back left, and what it names by handle as not brought back is
  not in the file, what it names as not removed is;
- with one refusal the drawing ends as before or as after the clean run: a
  refused put-back step is tried once more;
- after a put-back that stays refused, however often the host refuses, no
  label of a take-off object whose insert is gone and no group filed with
  none of its members left;
- a run whose single refusal the command took back whole is played again
  with the put-back's first erase (sds_entdel) and, apart, its first
  dictionary add (sds_dictadd, a group filed again) refused once as well:
  each is asked once more, and the drawing ends as before (the run with the
  same call refused twice in a row, where it is that one, is held to this
  too rather than played again); not where the command's own run takes
  back all it did, as a cancel does: its calls are all a put-back's.
- a drawing whose objects are as before or as the clean run left them has
  the drawing's record of the same state: a deleted list is named there
  exactly while its objects are there.

A host that refuses for good may keep a put-back from mending what the
failure broke; then only the insert of a missing block is never let pass, the
rest when the user was told. A look-up that fails answers as for a miss: its
runs are held to no whole end, only to the checks of the saved drawing;
except the look-ups a deletion asks once more before it takes an answer of
none for one (a label's by its handle, a step of the block table's walk):
refused once, the deletion ends whole all the same.

The runner's "audit" compares each drawing with the one before the command
and with the clean run's.

Usage: put_back_failures.py RUNNER BIN_DIR CASE...
(CASE: rectangle, points, clone, copy, objects-list, lists-dialog,
layers-manager, points-cancelled, rectangle-cancelled)
"""
import os
import re
import sys

import ezdxf

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import host_failures as table  # noqa: E402
import host_failure_rules as rules  # noqa: E402

RUNNER = os.path.abspath(sys.argv[1])
BIN = os.path.abspath(sys.argv[2])
FAILURES = []

# case -> (command, the user's answers)
CASES = {
    "rectangle": ("qmk_rect2d", table.CASES["qmk_rect2d"]),
    "points": ("qmk_points", table.CASES["qmk_points"]),
    # markers placed, then Esc: the run takes them away again
    "points-cancelled": ("qmk_points", "point 30 0\npoint 31 0\nesc\n"),
    # the outline drawn, then the dialog cancelled: the outline goes again
    "rectangle-cancelled": ("qmk_rect2d", "point 0 0\npoint 2 3\ndialog 7101 cancel\n"),
    "clone": ("qmk_clone", table.CASES["qmk_clone"]),
    "copy": ("qmk_copy", table.CASES["qmk_copy"]),
    # the rectangle's row and the markers' row deleted, then OK
    "objects-list": ("qmk_objlist", "dialog 6206 at=8443:136:50 click=6 at=8443:136:30 click=6 ok\n"),
    # the list "Lista" deleted with its object ("Yes"), then "Zamknij"
    "lists-dialog": ("qmk_lists", "messagebox 6\ndialog 7102 8454=Lista click=8448 cancel\n"),
    # the first pair listed, the linear one holding the markers, deleted ("Yes")
    "layers-manager": ("qmk_lay", "messagebox 6\ndialog 6209 at=8463:136:30 click=8468 cancel\n"),
}
# The calls a put-back makes: erasing again (which brings back), filing a
# group again, the look-ups before each, and the record writes of a recount.
PUT_BACK_CALLS = {"sds_entdel", "sds_entget", "sds_dictadd", "sds_dictdel", "sds_dictsearch", "sds_entmakex",
                  "sds_entmod_ex"}
# How a call is refused: once, twice in a row, for good.
REFUSALS = {"once": 1, "twice": 2, "for good": 12}
# The look-ups a case's deletion asks once more when they answer none (a
# label's, a step of the block table's walk): each occurrence refused once
# must leave the drawing whole.
LOOKUPS_ASKED_AGAIN = {"lists-dialog": {"sds_handent", "sds_tblnext"}}
UNDONE = "cofnięte"
# The lead of the message naming what a refused put-back left.
LEFT = "odmówił też cofnięcia"
MAX_PER_CALL = 4

# Items of an object's record read back (see host_failures.stored_items):
# the measure formula, the value and the kind; the parameters follow in
# groups of six (type, name, description, expression, value, unit).
FORMULA, VALUE, KIND, FIRST_PARAMETER = 3, 4, 13, 14
COUNT_KINDS = {10031, 10036}
NUMBER_PARAMETER = 10033


def check(condition, message):
    if not condition:
        FAILURES.append(message)
        print("FAIL:", message)
    return condition


def counted_runs(doc):
    """What is wrong with the counted runs of a saved drawing: a marker whose
    stored count or formula disagrees with the markers of its run."""
    runs = {}
    for insert in doc.modelspace().query("INSERT"):
        if not insert.has_extension_dict:
            continue
        items = table.stored_items(table.record_entry(insert.get_extension_dict().dictionary),
                                   table.OBJECT_RECORD)
        if items is None or items[KIND] not in COUNT_KINDS:
            continue
        number = None
        for i in range(FIRST_PARAMETER, len(items) - 5, 6):
            if items[i] == NUMBER_PARAMETER:
                number = items[i + 1]
        runs.setdefault(number, []).append((insert.dxf.handle, items))
    problems = []
    for number, members in runs.items():
        for handle, items in members:
            terms = len(str(items[FORMULA]).split("+"))
            if round(float(items[VALUE])) != len(members) or terms != len(members):
                problems.append("the marker %s of the run %s stores %r, %r for %d markers" %
                                (handle, number, items[VALUE], items[FORMULA], len(members)))
    return problems


def unfiled_groups(doc):
    groups = doc.rootdict.get("ACAD_GROUP")
    filed = set()
    if groups is not None:
        for _, value in groups.items():
            filed.add(value if isinstance(value, str) else value.dxf.handle)
    return [group.dxf.handle for group in doc.objects.query("GROUP") if group.dxf.handle not in filed]


# What ezdxf's audit reports for an object left belonging nowhere: an old
# record that a record write could not erase is that write's own concern, no
# put-back's, and is let pass here.
OWNERLESS = re.compile(r"^Deleted (DICTIONARY|XRECORD)\(#\w+\) entity with invalid owner handle")
# What no run may leave, however often the host refuses: an insert of a
# block the drawing lacks.
MISSING_BLOCK = "without required BLOCK definition"


# The sentences of that message naming what stayed erased and what stayed made.
NOT_RESTORED = "Nie udało się przywrócić: "
NOT_REMOVED = "Nie udało się usunąć: "


def named_wrongly(doc, told):
    """What the message names by handle as erased that the drawing holds, or
    as staying that it lacks."""
    problems = []
    for line in told:
        for sentence in re.split(r"(?<=\.) ", line):
            for lead, present in ((NOT_RESTORED, False), (NOT_REMOVED, True)):
                if sentence.startswith(lead):
                    for handle in re.findall(r"uchwyt (\w+)", sentence):
                        if (doc.entitydb.get(handle) is not None) != present:
                            problems.append("the message names %s as %s" % (
                                handle, "staying" if present else "not brought back"))
    return problems


# What no run may leave either: the lead of its problems.
ORPHANED = "left to nothing: "


def orphans(doc):
    """What no put-back may leave, however often the host refuses: a label
    of a take-off object whose insert is gone, a group filed in the group
    dictionary with none of its members left."""
    present = {entity.dxf.handle for entity in doc.modelspace()}
    problems = []
    for text in doc.modelspace().query("TEXT"):
        label = rules.own_record(text, rules.LABEL_RECORD)
        owner = label[rules.LABEL_OWNER] if label and len(label) > rules.LABEL_OWNER else None
        if owner and owner not in present:
            problems.append(ORPHANED + "the label %s of the take-off object %s, which is gone" % (
                text.dxf.handle, owner))
    for name, group in doc.groups:
        if not any(handle in present for handle in group.handles()):
            problems.append(ORPHANED + "the group %s, filed as %s, with none of its members left" % (
                group.dxf.handle, name))
    return problems


# The list a case deletes with its objects: the drawing's record names it
# exactly while they are there, as before the deletion.
DELETED_LIST = {"lists-dialog": "Lista"}


def list_names(doc):
    return table.list_names(table.stored_items(table.record_entry(doc.rootdict), table.DOCUMENT_RECORD) or [])


def drawing_problems(path, told=(), listed=None):
    """What is wrong in a saved drawing; LISTED, when given, is (the deleted
    list, whether its objects are there)."""
    doc = ezdxf.readfile(path)
    problems = named_wrongly(doc, told) + orphans(doc)
    if listed is not None and (listed[0] in list_names(doc)) != listed[1]:
        problems.append("the list %s is %s in the drawing's record while its objects are %s" % (
            listed[0], "named" if not listed[1] else "not named", "gone" if not listed[1] else "there"))
    problems += ["the group %s is not in the group dictionary" % h for h in unfiled_groups(doc)]
    problems += counted_runs(doc)
    auditor = doc.audit()
    problems += ["ezdxf's audit: %s" % e.message for e in list(auditor.errors) + list(auditor.fixes)
                 if not OWNERLESS.match(e.message)]
    return problems


def traced_occurrences(name, answers, asked_again=frozenset()):
    """Which occurrences of each put-back call a clean run of the case makes
    to refuse: a spread of them (the first ones, then evenly up to the last),
    and the first after each insert is made, where a creation has made
    the most it must take back if it fails; every occurrence of a look-up
    asked again. With the count of each call."""
    out = table.run(RUNNER, BIN, table.HEADER + table.FIXTURE + "restore\n" + answers + "trace on\ninvoke " + name +
                    "\ntrace off\nprint\n")
    counts, chosen, after_insert = {}, {}, {}
    for line in out[out.find("[script] trace on"):].splitlines():
        if line.startswith('[entmake] (0 "INSERT")'):
            after_insert = {call: 1 for call in PUT_BACK_CALLS}
        call = line[len("[call] "):] if line.startswith("[call] ") else None
        if call not in PUT_BACK_CALLS and call not in asked_again:
            continue
        counts[call] = counts.get(call, 0) + 1
        if call in asked_again:
            chosen.setdefault(call, set()).add(counts[call])
        elif after_insert.get(call, 0) > 0:
            after_insert[call] -= 1
            chosen.setdefault(call, set()).add(counts[call])
    for call, count in counts.items():
        chosen.setdefault(call, set()).update(spread(count))
    return counts, {call: sorted(nths) for call, nths in chosen.items()}


def spread(count):
    if count <= MAX_PER_CALL:
        return list(range(1, count + 1))
    head = list(range(1, MAX_PER_CALL // 2 + 1))
    rest = MAX_PER_CALL - len(head)
    return head + [head[-1] + (count - head[-1]) * (i + 1) // rest for i in range(rest)]


def play_case(case):
    name, answers = CASES[case]
    # the fixture's first marker, for the copy
    out = table.run(RUNNER, BIN, table.HEADER + table.FIXTURE + "restore\nxrecords INSERT Tarvelonium\nprint\n")
    marker = re.findall(r"\[xrecords\] INSERT (\w+) on [^:]*: .*\| 10031 \|", out)[0]
    answers = answers.replace("{marker}", marker)
    asked_again = LOOKUPS_ASKED_AGAIN.get(case, set())
    counts, chosen = traced_occurrences(name, answers, asked_again)
    if not check(asked_again <= set(counts), "%s: the clean run makes none of %s" % (
            case, ", ".join(sorted(asked_again - set(counts))))):
        return
    # a look-up asked again is refused once: twice it may soundly miss
    runs = [(call, nth, how) for call in sorted(chosen) for nth in chosen[call] for how in REFUSALS
            if call not in asked_again or how == "once"]
    script = table.HEADER + table.FIXTURE + "audit save before\naudit\nrestore\n" + answers + "invoke " + name
    script += "\naudit save clean\naudit\nprint\n"
    files = []
    for call, nth, how in runs:
        files.append("put-back-%s-%s-%d-%s.dxf" % (case, call, nth, how.replace(" ", "-")))
        script += "restore\n" + "fail %s 5100\n" % call * (nth - 1) + "fail %s -5001\n" % call * REFUSALS[how]
        # the runs with one refusal are traced: where their put-backs start
        invoke = "trace on\ninvoke %s\ntrace off\n" if how == "once" else "invoke %s\n"
        script += answers + "keep-queued\n" + invoke % name + "audit check before clean\n"
        script += "save-dxf %s replace\nprint\n" % files[-1]
    out = table.run(RUNNER, BIN, script)
    parts = table.blocks(out)
    if not check(len(parts) == len(runs) + 1, "%s: %d runs played of %d" % (case, len(parts), len(runs))):
        return
    before_audit = table.audit_lines(out.split("[script] restore\n")[0])
    clean_audit = table.audit_lines(parts[0])
    parts = parts[1:]
    left = 0
    for (call, nth, how), block, path in zip(runs, parts, files):
        what = "%s with %s #%d refused %s" % (case, call, nth, how)
        path = os.path.join(BIN, path)
        told = re.findall(r"^\[messagebox\] .*$", block, re.M)
        before = "[audit] as before" in block
        whole = before or "[audit] as clean" in block
        # the drawing as a whole: its record names a deleted list exactly when the objects are there
        listed = (DELETED_LIST[case], before) if case in DELETED_LIST and whole else None
        found = drawing_problems(path, told, listed)
        # a look-up that answers none for a failure is taken for a miss: sound when nothing is half-made
        lookup = call in table.LOOKUPS
        missed = lookup and table.sound_miss(before_audit, clean_audit, table.audit_lines(block))
        told_left = any(LEFT in line for line in told)
        # A host that keeps refusing may keep the put-back from mending what
        # the failure broke: told, that is all it can do (a look-up failing
        # for good is a miss for good). With one refusal, or two in a row,
        # nothing is broken: a put-back step refused twice leaves its work
        # as it is, with what needs it.
        excused = how == "for good" and (told_left or lookup)
        # what a put-back that stays refused leaves to nothing is never excused
        problems = [p for p in found if (told_left and p.startswith(ORPHANED)) or (
            not p.startswith(ORPHANED) and (MISSING_BLOCK in p or "the message names" in p or not excused))]
        if any(UNDONE in line for line in told) and not before:
            problems.append("the user is told the changes were undone, and they were not")
        if call in asked_again and not whole:
            problems.append("a look-up asked once more, refused once, leaves the drawing neither as before nor "
                            "as the clean run left it")
        if not whole and not missed and not lookup:
            left += 1
            if how == "once":
                problems.append("a single refusal is not taken back whole")
            elif not told_left:
                problems.append("what the put-back left is not told: %s" % told)
        for problem in problems:
            forced = sorted(set(re.findall(r"^\[forced\] .*$", block, re.M)))
            check(False, "%s: %s (%s)" % (what, problem, "; ".join(forced + told)))
        if not problems:
            os.unlink(path)  # the files of runs that went wrong stay to be looked at
    # a run that the command takes back itself (a cancel) is all put-back
    followed = put_back_asked_again(case, name, answers, runs, parts) if clean_audit != before_audit else 0
    print("%s: %d runs (%s), %d leaving something not undone; %d with the put-back's first step refused too" % (
        case, len(runs), ", ".join("%s %d" % item for item in sorted(counts.items())), left, followed))


# The put-back steps asked once more when the host refuses them: an erase
# (which brings back), and the dictionary add that files a group again.
ASKED_AGAIN = ("sds_entdel", "sds_dictadd")


def put_back_firsts(block, call):
    """The first call of each name of ASKED_AGAIN after the refusal of CALL
    in a traced run, as (name, nth) by the run's count of that name."""
    lines = block[block.find("[script] trace on"):].splitlines()
    refused = next((i for i, line in enumerate(lines) if line.startswith("[forced] %s " % call)), None)
    counts, firsts = {}, {}
    for i, line in enumerate(lines):
        if line.startswith("[call] "):
            named = line[len("[call] "):]
            counts[named] = counts.get(named, 0) + 1
            if refused is not None and i > refused and named in ASKED_AGAIN and named not in firsts:
                firsts[named] = counts[named]
    return sorted(firsts.items())


def refusing(places):
    """Script lines refusing each (call, nth) once, the calls between let through."""
    lines, done = "", {}
    for call, nth in sorted(places):
        lines += "fail %s 5100\n" % call * (nth - done.get(call, 0) - 1) + "fail %s -5001\n" % call
        done[call] = nth
    return lines


def put_back_asked_again(case, name, answers, runs, parts):
    """The runs whose single refusal the command took back whole (not a
    look-up's), played again with the first erase and, apart, the first
    dictionary add after the refusal refused once as well: the put-back
    asks each once more, so the drawing ends as before, told so, whatever
    the message would excuse with two refusals. Where that is the run with
    the same call refused twice in a row, that run is judged so instead."""
    twice = {(call, nth): block for (call, nth, how), block in zip(runs, parts) if how == "twice"}
    judged, again = [], []
    for (call, nth, how), block in zip(runs, parts):
        if how != "once" or call in table.LOOKUPS or "[audit] as before" not in block:
            continue
        for first, at in put_back_firsts(block, call):
            what = "%s with %s #%d and then its put-back's %s #%d refused once" % (case, call, nth, first, at)
            if first == call and at == nth + 1:
                judged.append((what, twice[(call, nth)], None))
            else:
                again.append((what, [(call, nth), (first, at)]))
    if again:
        script = table.HEADER + table.FIXTURE + "audit save before\naudit\nrestore\n" + answers + "invoke " + name
        script += "\naudit save clean\naudit\nprint\n"
        files = []
        for i, (what, places) in enumerate(again):
            files.append("put-back-%s-again-%d.dxf" % (case, i))
            script += "restore\n" + refusing(places) + answers + "keep-queued\ninvoke " + name
            script += "\naudit check before clean\nsave-dxf %s replace\nprint\n" % files[-1]
        blocks = table.blocks(table.run(RUNNER, BIN, script))[1:]
        if not check(len(blocks) == len(again), "%s: %d runs played of %d" % (case, len(blocks), len(again))):
            return 0
        judged += [(what, block, path) for (what, _), block, path in zip(again, blocks, files)]
    for what, block, path in judged:
        told = re.findall(r"^\[messagebox\] .*$", block, re.M)
        problems = drawing_problems(os.path.join(BIN, path), told) if path else []
        if "[audit] as before" not in block:
            problems.append("the drawing does not end as before")
        if LEFT in block:
            problems.append("the user is told what a put-back left")
        for problem in problems:
            forced = sorted(set(re.findall(r"^\[forced\] .*$", block, re.M)))
            check(False, "%s: %s (%s)" % (what, problem, "; ".join(forced + told)))
        if path and not problems:
            os.unlink(os.path.join(BIN, path))
    return len(judged)


def main():
    for case in sys.argv[3:] or list(CASES):
        play_case(case)
    print("%d failures" % len(FAILURES))
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
