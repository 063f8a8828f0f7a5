#!/usr/bin/env python3
"""Host failures at the points where a command once went wrong, played by the
runner with "fail CALL CODE" on the drawing of the host failure table (a
rectangle, a numbered run of two markers, an object of a second list):

- the export dialog's listing of the drawing failing, with an older file of
  the name the user then gives: the user is told the drawing could not be
  listed, nothing is reported exported, and the older file stays as it was;
- a record read failing while the object list fills its grid, the user then
  renaming the first object and pressing OK: no record gets another object's
  data (the rectangle is stored renamed, or not at all and the user told);
- the put-back of CMDECHO right after "_UNDO _BEGIN" failing in a measuring
  command: the echo ends as the user had it, on or off, with no undo group
  left open.
- the put-back of CMDECHO right after "_UNDO _END" failing, once or for
  good, in a measuring command: the object is whole and kept, the command
  ends well and tells of no failure, no undo group is left open.
- "_UNDO _END" itself refused twice: after a measuring command, a copy or a
  clone the work stays, as the clean run leaves it, and the user is told
  that it stays and that the host would not close the undo group, never that
  it was undone; the options' OK and a layer pair added take their work back
  and say nothing of it staying.
- a copy to two places, each host call of its second pass failing in turn:
  the first pass's copies stay (each pass is an undo step of its own), the
  failed pass leaves nothing, and the user is told exactly that, never that
  the command was not carried out.

The occurrence of a call to fail is read from a traced clean run, so that the
cases stay where they are meant as the commands' other calls change.

Usage: host_failure_cases.py RUNNER BIN_DIR
"""
import difflib
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import host_failures as table  # noqa: E402

RUNNER = os.path.abspath(sys.argv[1])
BIN = os.path.abspath(sys.argv[2])
FAILURES = []

# The object list's first row renamed in its name cell, then OK.
RENAME_FIRST = "dialog 6206 at=8443:136:30 type=Nowa key=return ok\n"
EXPORTED = "Dane zostały wyeksportowane do pliku"


def check(condition, message):
    if not condition:
        FAILURES.append(message)
        print("FAIL:", message)


def play(body):
    return table.run(RUNNER, BIN, table.HEADER + table.FIXTURE + body)


def traced_calls(command, answers):
    """The host calls the command makes in a clean run, in order."""
    out = play("restore\n" + answers + "trace on\ninvoke " + command + "\ntrace off\nprint\n")
    return re.findall(r"^\[call\] (\w+)$", out, re.M)


def occurrence(calls, index):
    """Which occurrence of its call the call at that place of the trace is."""
    return calls[:index + 1].count(calls[index])


def fail_at(call, nth):
    """The script lines making the nth call of that name fail."""
    return "fail %s 5100\n" % call * (nth - 1) + "fail %s -5001\n" % call


def records(out):
    """The take-off records of the inserts, by handle."""
    return dict(re.findall(r"^\[xrecords\] INSERT (\w+) on [^:]*: (.*)$", out, re.M))


def export_listing_fails():
    older = os.path.join(BIN, "host-failure-cases-older.xml")
    with open(older, "wb") as f:
        f.write(b"stare dane\r\n")
    calls = traced_calls("qmk_export", "dialog 7107 cancel\n")
    check("sds_ssget" in calls, "the export lists the drawing without a whole-drawing selection")
    nth = occurrence(calls, calls.index("sds_ssget"))
    # The answers a user would give to a dialog offering an export: Eksport,
    # the older file's name; a dialog offering none asks for no file.
    out = play("restore\n" + fail_at("sds_ssget", nth) +
               "dialog 7107 ok\ndialog file .\\host-failure-cases-older.xml\nkeep-queued\ninvoke qmk_export\n"
               "audit\nprint\n")
    check(EXPORTED not in out, "a take-off that could not be listed is reported exported")
    check("Nie udało się odczytać obiektów przedmiaru z rysunku" in out,
          "the user is not told that the drawing could not be listed:\n" + out[-1500:])
    with open(older, "rb") as f:
        check(f.read() == b"stare dane\r\n", "the older file was replaced")
    check("[audit] undo 0, sets 0" in out, "a set or undo group is left open")
    os.unlink(older)


def object_list_fill_fails():
    before = records(play("restore\nxrecords INSERT Tarvelonium\nprint\n"))
    rectangle = table.RECTANGLE
    check(rectangle in before, "the fixture's rectangle is not where the table says")
    calls = traced_calls("qmk_objlist", "dialog 6206 cancel\n")
    selections = [i for i, call in enumerate(calls) if call == "sds_ssget"]
    check(len(selections) >= 2, "the fill does not count the markers' run with a selection of its own")
    if len(selections) < 2 or rectangle not in before:
        return
    # The run's count while its row is being made: its selection, and the
    # first record read of its walk.
    second = selections[1]
    reads = [i for i in range(second, len(calls)) if calls[i] == "sds_dictsearch"]
    cases = [("sds_ssget", occurrence(calls, second)), ("sds_dictsearch", occurrence(calls, reads[0]))]
    for call, nth in cases:
        out = play("restore\n" + fail_at(call, nth) + RENAME_FIRST +
                   "keep-queued\ninvoke qmk_objlist\nxrecords INSERT Tarvelonium\naudit\nprint\n")
        what = "%s #%d failing while the list fills" % (call, nth)
        check(("[forced] %s -> -5001" % call) in out, what + ": the failure was not met")
        after = records(out)
        renamed = before[rectangle].replace(" | Istniejący | ", " | Nowa | ", 1)
        check(after.get(rectangle) in (before[rectangle], renamed),
              "%s: the rectangle's record is\n  %s\nnot as before or renamed:\n  %s" %
              (what, after.get(rectangle), before[rectangle]))
        for handle, values in before.items():
            if handle != rectangle:
                check(after.get(handle) == values, "%s: the record of %s changed" % (what, handle))
        if after.get(rectangle) == before[rectangle]:
            check("[messagebox] " in out, what + ": the rename was dropped and nobody told")
        check("[audit] undo 0, sets 0" in out, what + ": a set or undo group is left open")


def echo_put_back_fails():
    answers = table.CASES["qmk_rect2d"]
    calls = traced_calls("qmk_rect2d", answers)
    undo = calls.index("sds_command")
    put_back = next(i for i in range(undo, len(calls)) if calls[i] == "sds_setvar")
    nth = occurrence(calls, put_back)
    for echo in (1, 0):
        out = play("restore\nsysvar CMDECHO %d\n" % echo + answers + fail_at("sds_setvar", nth) +
                   "keep-queued\ninvoke qmk_rect2d\naudit\nprint\n")
        what = "CMDECHO %d, sds_setvar #%d failing" % (echo, nth)
        check("[forced] sds_setvar -> -5001" in out, what + ": the failure was not met")
        check(("[audit] undo 0, sets 0, echo %d" % echo) in out,
              what + ": " + (re.findall(r"^\[audit\] undo.*$", out, re.M) or ["no audit"])[0])


def echo_put_back_after_end_fails():
    """The put-back of CMDECHO after "_UNDO _END" refused, once and for good:
    the object was made and is kept, so the command ends well and tells of no
    failure."""
    answers = table.CASES["qmk_rect2d"]
    out = play("restore\n" + answers + "trace on\ninvoke qmk_rect2d\ntrace off\nprint\n")
    setvars = 0
    traced = ended = False
    nth = None
    for line in out.splitlines():
        if line == "[call] sds_setvar":
            setvars += 1
            if ended:
                nth = setvars
                break
        # the fixture's own commands before the trace do not count
        traced = traced or line.startswith("[call] ")
        ended = ended or (traced and line == '[command] "_UNDO" "_END"')
    check(nth is not None, "no CMDECHO put-back follows \"_UNDO _END\":\n" + out[-1500:])
    if nth is None:
        return
    for echo in (1, 0):
        for lasting in (False, True):
            # a host that keeps refusing refuses the group's second try too
            refusal = fail_at("sds_setvar", nth) + ("fail sds_setvar -5001\n" * 4 if lasting else "")
            out = play("restore\nsysvar CMDECHO %d\n" % echo + answers + "invoke qmk_rect2d\naudit\nprint\n"
                       "restore\nsysvar CMDECHO %d\n" % echo + refusal + answers +
                       "keep-queued\ninvoke qmk_rect2d\naudit\nprint\n")
            what = "CMDECHO %d, sds_setvar #%d refused %s" % (echo, nth, "for good" if lasting else "once")
            failing = out[out.rfind("[forced] sds_setvar"):] if "[forced] sds_setvar" in out else ""
            check(failing != "", what + ": the failure was not met")
            check(table.FAILED not in out, what + ": the user is told the command failed:\n" + out[-1500:])
            check(re.search(r"^\[entry\] 5 \(\d+\) -> 0$", failing, re.M) is not None,
                  what + ": the command does not end well")
            # the drawing as the clean run leaves it (the echo is checked below)
            clean, failing_run = [[line for line in table.audit_lines(part) if not line.startswith("undo ")]
                                  for part in table.blocks(out)]
            check(failing_run == clean, what + ": the object is not whole as a clean run leaves it:\n" +
                  "\n".join(difflib.unified_diff(clean, failing_run, "clean run", "this run", n=0, lineterm="")))
            # the host that keeps refusing keeps the echo off
            check(("[audit] undo 0, sets 0, echo %d" % (0 if lasting else echo)) in out,
                  what + ": " + (re.findall(r"^\[audit\] undo.*$", out, re.M) or ["no audit"])[-1])


# What the user is told when the host will not close a command's undo group.
GROUP_NOT_CLOSED = "Zmiany wprowadzone przez polecenie pozostały w rysunku, ale program CAD odmówił zamknięcia grupy"
# The commands whose work is whole before their group closes, and those that
# take their work back when the close is refused.
KEEP_AT_REFUSED_END = ["qmk_rect2d", "qmk_trian3d", "qmk_clareag", "qmk_line", "qmk_segm", "qmk_points", "qmk_linep",
                       "qmk_rectp", "qmk_trapp", "qmk_copy", "qmk_clone"]
UNDO_AT_REFUSED_END = ["qmk_conf", "qmk_lay"]


def undo_end_refused_twice():
    out = play("restore\nxrecords INSERT Tarvelonium\nprint\n")
    marker = re.findall(r"\[xrecords\] INSERT (\w+) on [^:]*: .*\| 10031 \|", out)[0]
    names = KEEP_AT_REFUSED_END + UNDO_AT_REFUSED_END
    answers = {name: table.CASES[name].replace("{marker}", marker) for name in names}
    # Which of the command's "_UNDO" commands closes its (last) group.
    traced = play("".join("restore\n" + answers[name] + "trace on\ninvoke " + name + "\ntrace off\nprint\n"
                          for name in names))
    closing = {}
    for name, block in zip(names, table.blocks(traced)):
        commands = 0
        for line in block[block.find("[script] trace on"):].splitlines():
            commands += line == "[call] sds_command"
            if line == '[command] "_UNDO" "_END"':
                closing[name] = commands
        check(name in closing, name + ": no \"_UNDO _END\" in a clean run")
    names = [name for name in names if name in closing]
    script = "audit save before\n"
    for name in names:
        script += "restore\n" + answers[name] + "invoke " + name + "\naudit save clean\nprint\n"
        script += ("restore\n" + fail_at("sds_command", closing[name]) + "fail sds_command -5001\n" + answers[name] +
                   "keep-queued\ninvoke " + name + "\naudit check before clean\nprint\n")
    parts = table.blocks(play(script))
    check(len(parts) == 2 * len(names), "%d runs played of %d" % (len(parts), 2 * len(names)))
    for name, block in zip(names, parts[1::2]):
        what = name + " with \"_UNDO _END\" refused twice"
        check(block.count("[forced] sds_command -> -5001") == 2, what + ": the refusals were not met:\n" + block[-1500:])
        if name in KEEP_AT_REFUSED_END:
            check("[audit] as clean" in block, what + ": the work is not kept whole:\n" + block[-1500:])
            check(GROUP_NOT_CLOSED in block, what + ": the user is not told the work stays:\n" + block[-1500:])
            check(table.FAILED not in block and "cofnięte" not in block,
                  what + ": the user is told the work was undone:\n" + block[-1500:])
        else:
            check("[audit] as before" in block, what + ": the work is not taken back:\n" + block[-1500:])
            check(GROUP_NOT_CLOSED not in block, what + ": the user is told work stays that was taken back")


# What the user is told when a later pass of a copy fails.
COPY_PASS_FAILED = "Kopiowanie zostało przerwane"


def copy_second_pass_fails():
    out = play("restore\nxrecords INSERT Tarvelonium\nprint\n")
    marker = re.findall(r"\[xrecords\] INSERT (\w+) on [^:]*: .*\| 10031 \|", out)[0]
    once = table.CASES["qmk_copy"].replace("{marker}", marker)
    twice = once.replace("point 10 10\n", "point 10 10\npoint 20 20\n")
    check(once != twice, "the copy's answers name no place to copy to")
    traced = play("restore\n" + twice + "trace on\ninvoke qmk_copy\ntrace off\nprint\n")
    lines = traced[traced.find("[script] trace on"):].splitlines()
    begins = [i for i, line in enumerate(lines) if line == '[command] "_UNDO" "_BEGIN"']
    check(len(begins) == 2, "a clean copy to two places opens %d undo groups, not 2" % len(begins))
    if len(begins) != 2:
        return
    # the second pass's calls: from the call that opens its group on
    first = max(i for i in range(begins[1]) if lines[i] == "[call] sds_command")
    calls = [line[len("[call] "):] for line in lines if line.startswith("[call] ")]
    before = sum(1 for line in lines[:first] if line.startswith("[call] "))
    runs = []
    for call in sorted(set(calls[before:])):
        if call not in table.FORCEABLE or call in table.NOT_FAILED:
            continue
        done = calls[:before].count(call)
        for nth in table.occurrences(calls[before:].count(call)):
            runs.append((call, done + nth))
    script = "restore\n" + once + "invoke qmk_copy\naudit save once\nprint\n"
    script += "restore\n" + twice + "invoke qmk_copy\naudit save twice\nprint\n"
    for call, nth in runs:
        script += "restore\n" + fail_at(call, nth) + twice + "keep-queued\ninvoke qmk_copy\naudit check once twice\nprint\n"
    parts = table.blocks(play(script))[2:]
    check(len(parts) == len(runs), "%d runs played of %d" % (len(parts), len(runs)))
    told = 0
    for (call, nth), block in zip(runs, parts):
        what = "a copy to two places with %s #%d failing" % (call, nth)
        check(table.FAILED not in block, what + ": the user is told the command was not carried out:\n" + block[-1500:])
        if "[audit] as once" in block:
            told += 1
            check(COPY_PASS_FAILED in block, what + ": the first copies stay untold:\n" + block[-1500:])
        else:
            check("[audit] as twice" in block, what + ": neither the first copies alone nor both:\n" + block[-1500:])
            check(COPY_PASS_FAILED not in block, what + ": both copies are made, yet the user is told otherwise")
    check(told > 0, "no failure of the second pass was met")


def main():
    export_listing_fails()
    object_list_fill_fails()
    echo_put_back_fails()
    echo_put_back_after_end_fails()
    undo_end_refused_twice()
    copy_second_pass_fails()
    print("%d failures" % len(FAILURES))
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
