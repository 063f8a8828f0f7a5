#!/usr/bin/env python3
"""What the user is told when the host refuses a dialog's work, played by the
runner on the drawing of the host failure table.

Each case is one action of a dialog that changes the drawing: a list deleted
in the lists dialog, a layer pair deleted and one added in the layers manager,
a comment line stored by the notebook, the options stored with a doubled real
length, all labels given the options' text style, an object renamed, one
deleted and one shown in the object list. The host calls of the action alone
(those of a run with the action that a run opening and closing the dialog
without it does not make) fail in turn, once and twice in a row. After every
run the drawing, checked by the runner's audit and, saved, by ezdxf (the
drawing's own record, which the audit does not see), and the message must
agree:

- "Wystąpił nieoczekiwany błąd programu." is never told;
- the dialog's own words that nothing was changed ("... pozostały bez zmian")
  are told only over a drawing as it was before;
- a drawing as a clean run leaves it is told no refusal;
- a drawing left as it was after a refusal was met is told something.

Then the points named apart: "_UNDO _END" refused twice under the options' OK
and the layers manager's "Dodaj" (their work is taken back, the options were
not applied, and the options dialog closes), and the selection that gathers
the names the new-object dialog offers refused, once and twice: the object is
made whole as in a clean run, and nobody is told of a failure.

Then the dialogs that read the drawing as they open (the layers manager, also
when another kind of pair is chosen, the object list, the options), each call
of the reading refused once and twice: the drawing as before, no unforeseen
failure, and a dialog that could not read says so and closes.

Usage: refusal_messages.py RUNNER BIN_DIR [CASE...] (case names with "-" for
spaces; "names", "undo-end" and "openings" for the points named apart)
"""
import difflib
import os
import re
import sys

import ezdxf

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import host_failures as table  # noqa: E402

RUNNER = os.path.abspath(sys.argv[1])
BIN = os.path.abspath(sys.argv[2])
FAILURES = []

UNEXPECTED = "nieoczekiwany b"
NOT_TAKEN_BACK = "część zmian mogła pozostać w rysunku"
# A message box that tells something, not one of the actions' questions
# ("Czy na pewno ...?").
TOLD = re.compile(r"^\[messagebox\] (?!.*Czy na pewno).*$", re.M)
# Look-ups a real host answers "none" for alike whether they failed or found
# nothing: what a dialog makes of a refused one may pass for the drawing as
# it is (a label not found, a group not holding the object).
LOOKUPS = table.LOOKUPS | {"sds_sslength", "sds_ssname", "sds_ssmemb"}

# A text style of a fixed height, for the options' "all labels" button to
# give every label.
STYLE = "make 0=STYLE 2=Duzy 70=0 40=2.5 41=1 50=0 71=0 42=2.5 3=txt 4=\n"

# name -> (command, the answers that open and close the dialog without the
# action, the answers with it, the dialog's own words for "nothing changed")
CASES = {
    "lists delete": ("qmk_lists", "dialog 7102 8454=Lista cancel\n",
                     "messagebox 6\ndialog 7102 8454=Lista click=8448 cancel\n",
                     "Lista i jej obiekty pozostały bez zmian"),
    # the first pair listed, the linear one, holding the fixture's markers
    "layers delete": ("qmk_lay", "dialog 6209 at=8463:136:30 cancel\n",
                      "messagebox 6\ndialog 6209 at=8463:136:30 click=8468 cancel\n",
                      "Para warstw i obiekty na jej warstwach pozostały bez zmian"),
    "layers add": ("qmk_lay", "dialog 6209 cancel\n", "dialog 6209 click=8467 cancel\n",
                   "Warstwy rysunku pozostały bez zmian"),
    # a second comment line
    "notebook": ("qmk_extraobj", "dialog 7105 cancel\n", "dialog 7105 at=8482:300:50 type=Nowa at=8481:100:32 ok\n",
                 "Dodatkowe obiekty i komentarze zapisane w rysunku pozostały bez zmian"),
    # a doubled real length: every object rescaled and relabelled
    "options": ("qmk_conf", "dialog 101 cancel\n", "dialog 101 8476=2 ok\n",
                "Opcje, skala rysunku oraz obiekty przedmiaru i ich opisy pozostały bez zmian"),
    "options labels": ("qmk_conf", "dialog 101 cancel\n", "dialog 101 8468=Duzy click=8475 cancel\n",
                       "Opisy pozostały bez zmian"),
    # the first row, the fixture's rectangle, renamed in its name cell
    "object rename": ("qmk_objlist", "dialog 6206 at=8443:136:30 cancel\n",
                      "dialog 6206 at=8443:136:30 type=Nowa key=return ok\n",
                      "Obiekty przedmiaru pozostały bez zmian"),
    # the first two rows: the rectangle and the markers' run
    "object delete": ("qmk_objlist", "dialog 6206 cancel\n",
                      "dialog 6206 at=8443:136:50 click=6 at=8443:136:30 click=6 ok\n",
                      "Obiekty przedmiaru pozostały bez zmian"),
    "object show": ("qmk_objlist", "dialog 6206 at=8443:136:30 cancel\n", "dialog 6206 at=8443:136:30 click=5 cancel\n",
                    "Nie udało się pokazać obiektu"),
}


# The cases whose work lies (also) in the drawing's own record: their runs are
# saved and the record read back.
RECORD_CASES = {"lists delete", "layers delete", "layers add", "notebook", "options"}


def check(condition, message):
    if not condition:
        FAILURES.append(message)
        print("FAIL:", message)
    return condition


def play(body):
    # a restore leaves the system variables as the run before left them
    body = body.replace("restore\n", "restore\nsysvar CMDECHO 1\n")
    return table.run(RUNNER, BIN, table.HEADER + table.FIXTURE.replace("keep\n", STYLE + "keep\n") + body)


def calls_of(block):
    return re.findall(r"^\[call\] (\w+)$", block, re.M)


def action_calls(command, without, action):
    """The host calls of the action: the traced run with it, less what it
    shares at its start and its end with the run without it."""
    out = play("".join("restore\n" + answers + "trace on\ninvoke " + command + "\ntrace off\nprint\n"
                       for answers in (without, action)))
    plain, acted = [calls_of(block) for block in table.blocks(out)]
    start = 0
    while start < min(len(plain), len(acted)) and plain[start] == acted[start]:
        start += 1
    end = 0
    while end < min(len(plain), len(acted)) - start and plain[-1 - end] == acted[-1 - end]:
        end += 1
    return acted, start, len(acted) - end


def document_record(path):
    """The drawing's own take-off record as ezdxf reads it from the file."""
    doc = ezdxf.readfile(path)
    return table.stored_items(table.record_entry(doc.rootdict), table.DOCUMENT_RECORD)


def refusals(calls, start, end):
    """(call, nth) for each call of the action to fail: every occurrence, or
    for a call made very often the first ones and evenly spread ones; of a
    look-up, which the actions make by the hundred while they read, the
    first, the last and one between."""
    runs = []
    for call in sorted(set(calls[start:end])):
        if call not in table.FORCEABLE or call in table.NOT_FAILED:
            continue
        before = calls[:start].count(call)
        count = calls[start:end].count(call)
        chosen = sorted({1, (count + 1) // 2, count}) if call in LOOKUPS else table.occurrences(count)
        runs += [(call, before + nth) for nth in chosen]
    return runs


# The calls whose second refusal in a row falls on the erasures' and the
# record writes' own put-backs (an erased entity brought back, a record or a
# group filed again): what those leave when refused again is theirs to answer
# for, not the dialogs' take-back; such runs are counted and shown.
PUT_BACK_CALLS = {"sds_entdel", "sds_dictadd"}


def fail_script(call, nth, times):
    return "fail %s 5100\n" % call * (nth - 1) + "fail %s -5001\n" % call * times


def sweep(name):
    command, without, action, unchanged = CASES[name]
    calls, start, end = action_calls(command, without, action)
    runs = [(call, nth, times) for call, nth in refusals(calls, start, end) for times in (1, 2)]
    stem = "refusal-messages-" + name.replace(" ", "-")
    saved = name in RECORD_CASES

    def save(what):
        return "save-dxf %s-%s.dxf replace\n" % (stem, what) if saved else ""

    script = "audit\naudit save before\n" + save("before") + "print\n"
    script += "restore\n" + action + "invoke " + command + "\naudit\naudit save clean\n" + save("clean") + "print\n"
    for i, (call, nth, times) in enumerate(runs):
        script += "restore\n" + fail_script(call, nth, times) + action + "keep-queued\ninvoke " + command
        # each on its own: the audit does not see the drawing's record, so
        # both may hold for a change of that record alone
        script += "\naudit check before\naudit check clean\n" + save(i) + "print\n"
    out = play(script)
    before_audit = table.audit_lines(out.split("[script] restore\n")[0])
    parts = table.blocks(out)
    before = document_record(os.path.join(BIN, stem + "-before.dxf")) if saved else None
    clean = document_record(os.path.join(BIN, stem + "-clean.dxf")) if saved else None
    check(TOLD.search(parts[0]) is None, "%s: the clean run tells %s" % (name, TOLD.findall(parts[0])))
    # an action that changes nothing the audit or the record shows (the view)
    # leaves a clean run as before: every refusal met must then be told
    clean_is_before = table.audit_lines(parts[0]) == before_audit and clean == before
    parts = parts[1:]
    if not check(len(parts) == len(runs), "%s: %d runs played of %d" % (name, len(parts), len(runs))):
        return
    counts = {"unchanged": 0, "clean": 0, "other": 0, "unmet": 0, "put-backs": 0}
    for i, ((call, nth, times), block) in enumerate(zip(runs, parts)):
        what = "%s with %s #%d refused %s" % (name, call, nth, "twice" if times == 2 else "once")
        path = os.path.join(BIN, "%s-%d.dxf" % (stem, i))
        record = document_record(path) if saved else None
        first, second = block.split("[script] audit check clean")
        as_before = "[audit] as before" in first and record == before
        as_clean = "[audit] as clean" in second and record == clean
        met = ("[forced] %s -> -5001" % call) in block
        told = TOLD.findall(block)
        shown = "\n".join(told) or "nothing told"
        counts["unmet"] += not met
        problems = []
        if UNEXPECTED in block:
            problems.append("an unforeseen failure is told:\n" + shown)
        if unchanged in block:
            counts["unchanged"] += 1
            if not as_before:
                problems.append("told that nothing was changed over a changed drawing (record %s):\n%s" % (
                    "as before" if record == before else record, "\n".join(difflib.unified_diff(
                        before_audit, table.audit_lines(first), "before", "this run", n=0, lineterm=""))))
        if as_clean and not clean_is_before:
            counts["clean"] += 1
            if unchanged in block or NOT_TAKEN_BACK in block:
                problems.append("the work is done, yet told it was not:\n" + shown)
        elif as_before and met and not told and call not in LOOKUPS:
            problems.append("the work was not done and nobody told")
        elif not as_before:
            counts["other"] += 1
            if os.environ.get("SHOW_OTHER"):
                print("other: %s: %s, record %s\n%s" % (
                    what, re.findall(r"^\[audit\] (as \w+|differs)$", block, re.M),
                    "as before" if record == before else "as clean" if record == clean else record, shown))
        if problems and times == 2 and call in PUT_BACK_CALLS and all(p.startswith("told that") for p in problems):
            # refused again where it puts back what it erased or filed
            counts["put-backs"] += 1
            print("left to the put-backs: %s: %s" % (what, problems[0].splitlines()[0]))
            problems = []
        for problem in problems:
            check(False, "%s: %s" % (what, problem))
        if saved and not problems:
            os.unlink(path)  # the files of runs that went wrong stay to be looked at
    for path in (stem + "-before.dxf", stem + "-clean.dxf") if saved else ():
        os.unlink(os.path.join(BIN, path))
    check(counts["unchanged"] > 0, "%s: no refusal was told as leaving things unchanged" % name)
    print("%s: %d runs (%d action calls), %d told unchanged, %d as clean, %d other outcomes, %d refusals not met, "
          "%d left to the put-backs" % (name, len(runs), end - start, counts["unchanged"], counts["clean"],
                                        counts["other"], counts["unmet"], counts["put-backs"]))


# The dialogs that read the drawing when they open (and the layers manager
# when another kind of pair is chosen): command -> (the answers, the text
# of the dialog's template in the runner's notes).
OPENINGS = {
    "qmk_lay": ("dialog 6209 \"8465=Przedmiar powierzchniowy\" cancel\n", "dialog 6209"),
    "qmk_objlist": ("dialog 6206 cancel\n", "dialog 6206"),
    "qmk_conf": ("dialog 101 cancel\n", "dialog 101"),
}
NOT_READ = "Nie udało się odczytać danych przedmiaru z rysunku"


def openings_refused():
    """Each host call of a dialog's reading, before it closes, refused once
    and twice: the drawing as before, no unforeseen failure, a refusal that is
    no look-up told, and a dialog told that it could not read closed."""
    for command, (answers, dialog) in OPENINGS.items():
        out = play("restore\n" + answers + "trace on\ninvoke " + command + "\ntrace off\nprint\n")
        out = out[out.find("[script] trace on"):]
        if not check("[dialog] %s answered" % dialog in out, command + ": the dialog did not take its answer"):
            continue
        calls = calls_of(out[:out.find("[dialog] %s answered" % dialog)])
        runs = [(call, nth, times) for call, nth in refusals(calls, 0, len(calls)) for times in (1, 2)]
        script = "audit save before\n"
        for call, nth, times in runs:
            script += ("restore\n" + fail_script(call, nth, times) + answers + "keep-queued\ninvoke " + command +
                       "\naudit check before\nprint\n")
        told = 0
        for (call, nth, times), block in zip(runs, table.blocks(play(script))):
            what = "%s with %s #%d refused %s while it reads" % (command, call, nth, "twice" if times == 2 else "once")
            check(UNEXPECTED not in block, what + ": an unforeseen failure is told")
            check("[audit] as before" in block, what + ": the drawing changed:\n" + block[-1500:])
            if ("[forced] %s -> -5001" % call) in block and call not in LOOKUPS:
                check(TOLD.search(block) is not None, what + ": the refusal is not told")
            if NOT_READ in block:
                told += 1
                check(table.LEFT_OPEN not in block, what + ": the dialog stays open after it could not read")
        check(told > 0, command + ": no refused read was told")
        print("%s: %d runs of its reading refused, %d told" % (command, len(runs), told))


# What the options and "Dodaj" say when the host will not close their group.
UNDO_END_CASES = {
    "options": ("qmk_conf", "dialog 101 8476=2 ok\n", "Nie udało się zastosować opcji"),
    "layers add": ("qmk_lay", "dialog 6209 click=8467 cancel\n", "Nie udało się dodać pary warstw"),
}


def undo_end_refused_twice():
    for name, (command, answers, text) in UNDO_END_CASES.items():
        out = play("restore\n" + answers + "trace on\ninvoke " + command + "\ntrace off\nprint\n")
        out = out[out.find("[script] trace on"):]
        commands = 0
        closing = None
        for line in out.splitlines():
            commands += line == "[call] sds_command"
            if line == '[command] "_UNDO" "_END"':
                closing = commands
        if not check(closing is not None, name + ": no \"_UNDO _END\" in a clean run"):
            continue
        block = table.blocks(play("audit save before\nrestore\n" + fail_script("sds_command", closing, 2) + answers +
                                  "keep-queued\ninvoke " + command + "\naudit check before\nprint\n"))[0]
        what = name + " with \"_UNDO _END\" refused twice"
        check(block.count("[forced] sds_command -> -5001") == 2, what + ": the refusals were not met")
        check("[audit] as before" in block, what + ": the work is not taken back")
        check(text in block, what + ": the user is not told the work was not done:\n" + block[-1500:])
        check(UNEXPECTED not in block, what + ": an unforeseen failure is told")
        check(table.LEFT_OPEN not in block, what + ": the dialog stays open after its answer")


# The measuring commands whose new-object dialogs gather the names they offer.
NAMES_COMMANDS = ["qmk_rect2d", "qmk_trian3d"]


def names_refused():
    for command in NAMES_COMMANDS:
        answers = table.CASES[command]
        out = play("restore\n" + answers + "trace on\ninvoke " + command + "\ntrace off\nprint\n")
        out = out[out.find("[script] trace on"):]
        lines = out[:out.find("[dialog] dialog ")].splitlines()
        # the dialog's own calls: from the one that finds its owner on
        opened = max(i for i, line in enumerate(lines) if line == "[call] sds_getmainhwnd")
        calls = calls_of("\n".join(lines))
        done = calls_of("\n".join(lines[:opened]))
        runs = []
        for call in ("sds_ssget", "sds_sslength", "sds_ssname"):
            count = calls.count(call) - done.count(call)
            check(count > 0, "%s: the dialog gathers its names without %s" % (command, call))
            runs += [(call, done.count(call) + nth, times) for nth in table.occurrences(count) for times in (1, 2)]
        script = "audit save before\nrestore\n" + answers + "invoke " + command + "\naudit save clean\nprint\n"
        for call, nth, times in runs:
            script += ("restore\n" + fail_script(call, nth, times) + answers + "keep-queued\ninvoke " + command +
                       "\naudit check clean before\nprint\n")
        for (call, nth, times), block in zip(runs, table.blocks(play(script))[1:]):
            what = "%s with %s #%d refused %s while its dialog gathers names" % (command, call, nth,
                                                                                  "twice" if times == 2 else "once")
            check(block.count("[forced] %s -> -5001" % call) >= 1, what + ": the refusal was not met")
            told = TOLD.findall(block)
            check(UNEXPECTED not in block, what + ": an unforeseen failure is told")
            if "[audit] as clean" in block:
                check(not told, what + ": a failure is told over work that was done:\n" + "\n".join(told))
            else:
                # The walk stops at its first refusal: a second one falls on the
                # command's own next call of that name, a failure of its own,
                # after which the command takes its work back and says so.
                check(times == 2 and "[audit] as before" in block and table.FAILED in block,
                      what + ": the object is not made whole:\n" + block[-1500:])
        print("%s: %d runs of the names' selection refused" % (command, len(runs)))


def main():
    wanted = [name.replace("-", " ") for name in sys.argv[3:]] or list(CASES) + ["names", "undo end", "openings"]
    for name in wanted:
        if name == "names":
            names_refused()
        elif name == "openings":
            openings_refused()
        elif name == "undo end":
            undo_end_refused_twice()
        else:
            sweep(name)
    print("%d failures" % len(FAILURES))
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
