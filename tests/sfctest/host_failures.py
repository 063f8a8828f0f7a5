#!/usr/bin/env python3
"""Every host call that a take-off creator or a drawing-changing dialog makes,
failing in turn.

For each command of the table (every measuring command, copy, clone and
the dialogs that change the drawing: adding a layer pair, the options' OK) a
clean run on a small drawing first shows, call by call, which host calls the
command makes and how often (the runner's "trace"). Then, for each such call
and each of its occurrences, the same run is played again with that one call
failing (the runner's "fail CALL CODE", after as many queued successes as
occurrences before it). After every run the drawing must be either exactly as
before the command (nothing of a half-made object left: no outline, block,
insert, record, label or group, the other objects untouched) or exactly as
after the clean run (the failure came after the object was whole), and in
both cases no undo group and no selection set may be left open, nor a group
made and not filed in "ACAD_GROUP"; a run that ends as the clean run (the work
whole and kept) must not tell the user that the command failed and its changes
were undone, nor leave its dialog open; the options must not report an
unforeseen failure either. The lists dialog's runs are also saved and read back
by ezdxf: the drawing's record names the list of every take-off object and its
current list, and a rename not made was told; the notebook's runs likewise:
the drawing's record holds the fixture's extra object and comment line, and
a notebook that did not open was told. The calls that file a made group fail in turn whatever
occurrences of their kind the spread takes. A command of the TOLD table may
also end as its told run (a change the host refused left out, the rest
stored), but only when the user was told. The runner's "audit" compares them.

A look-up that answers none, as a real host answers for what is not there,
cannot be told from a miss when it fails: such a run may also end as a miss,
but a sound one: no undo group or selection set open, nothing half-made (no
more inserts without their record, labels without their object, blocks left
over or open, empty groups than before or after the clean run, no plain
entity that is in neither), and every object's record stored before as it
was or as the clean run left it.

Usage: host_failures.py RUNNER BIN_DIR [COMMAND...]
"""
import difflib
import os
import re
import subprocess
import sys
import tempfile

# A drawing with a take-off object of its own, a numbered run of two markers,
# two plain lines (picked by the segments command, copied along with the
# objects), an object of a second object list and, in the notebook, an extra
# object and a comment line: what the commands must leave untouched.
FIXTURE = """reset
point 1 2
point 4 6
dialog 7101 8290=Istniejący 8434=opis ok
invoke qmk_rect2d
point 20 0
point 22 0
enter
dialog 7101 8290=Znaczniki ok
invoke qmk_points
make 0=LINE 8=0 10=50,0 11=53,4
label seg1
make 0=LINE 8=0 10=60,0 11=60,2
label seg2
dialog 7102 8446=Lista click=8438 8454=Lista ok
invoke qmk_lists
point 70 0
point 72 3
dialog 7101 8290=Wlisty ok
invoke qmk_rect2d
dialog 7102 8454=* ok
invoke qmk_lists
dialog 7105 at=8481:100:32 type=Okno at=8481:370:32 type=2*1,5 at=8482:300:30 "type=Ściany do tynkowania" at=8481:100:32 ok
invoke qmk_extraobj
keep
"""
# The fixture's notebook: its extra objects (name, description, formula,
# value, unit) and its comment lines.
NOTEBOOK = ([("Okno", "", "2*1,5", 3.0, "")], ["Ściany do tynkowania"])

# The rectangle of the fixture and the first marker of its run.
RECTANGLE = "69"
MARKER = None  # found by the first run

# command name -> the user's answers for one run that makes one object
CASES = {
    "qmk_rect2d": "point 0 0\npoint 2 3\ndialog 7101 8290=X ok\n",
    "qmk_rect3d": "point 0 0\npoint 2 3\ndialog 7106 8290=X 8435=2 ok\n",
    "qmk_rectg": "point 0 0\npoint 2 3\ndialog 7110 8290=X 8512=1,5 ok\n",
    "qmk_trian2d": "point 0 0\npoint 4 0\npoint 0 3\ndialog 7101 8290=X ok\n",
    "qmk_trian3d": "point 0 0\npoint 4 0\npoint 0 3\ndialog 7106 8290=X 8435=2 click=8407 ok\n",
    "qmk_triang": "point 0 0\npoint 4 0\npoint 0 3\ndialog 7110 8290=X 8512=1,5 ok\n",
    "qmk_clarea2d": "point 0 0\npoint 4 0\npoint 4 4\npoint 0 4\nenter\ndialog 7101 8290=X ok\n",
    "qmk_clarea3d": "point 0 0\npoint 4 0\npoint 4 4\npoint 0 4\nenter\ndialog 7106 8290=X 8435=3 ok\n",
    "qmk_clareag": "point 0 0\npoint 4 0\npoint 4 4\npoint 0 4\nenter\ndialog 7110 8290=X 8512=2 ok\n",
    "qmk_line": "point 0 0\npoint 4 0\npoint 4 3\nenter\ndialog 7101 8290=X 8434=opis ok\n",
    "qmk_segm": "pick @seg1 51 1\npick @seg2 60 1\nenter\ndialog 7101 8290=X ok\n",
    "qmk_points": "point 30 0\npoint 31 0\nenter\ndialog 7101 8290=X 8434=opis ok\n",
    "qmk_linep": "point 30 0\npoint 31 0\nenter\ndialog 7106 8290=X 8435=2.5 ok\n",
    "qmk_rectp": "point 0 0\npoint 4 0\npoint 4 3\nenter\ndialog 7106 8290=X 8435=2,5 ok\n",
    "qmk_trapp": "point 0 0\npoint 6 8\ndialog 7108 8290=X 8484=1 8436=3 ok\n",
    # the rectangle, a marker of the run and a plain line, copied once
    "qmk_copy": "pickfirst " + RECTANGLE + "\npickfirst {marker}\npickfirst @seg1\npoint 10 10\nenter\n",
    "qmk_clone": "pick " + RECTANGLE + " 2 3\ndialog 6229 8492=Objętość ok\ndialog 7106 8290=X 8435=2 ok\n",
    # a new layer pair ("Dodaj"), then "Zamknij"
    "qmk_lay": "dialog 6209 click=8467 cancel\n",
    # the options' OK with a doubled real length: every object rescaled and relabelled
    "qmk_conf": "dialog 101 8476=2 ok\n",
    # the rectangle renamed, described anew and made a minus object
    "qmk_properts": "pick " + RECTANGLE + " 2 3\ndialog 7104 8290=Y 8434=inny click=8407 ok\n",
    # the second list renamed (its object follows); the lists are stored on closing
    "qmk_lists": "dialog 7102 8454=Lista 8446=Inna click=8447 cancel\n",
    # the notebook stored again over the drawing's record
    "qmk_extraobj": "dialog 7105 ok\n",
}

# The user's answers are not the creators' calls; a set the host refuses to
# free stays open whatever the plug-in does.
NOT_FAILED = {"sds_getpoint", "sds_getcorner", "sds_entsel", "sds_getkword", "sds_getstring", "sds_ssfree",
              "sds_getinput_user"}
# The calls that the stand-in host can make fail.
FORCEABLE = {
    "sds_command", "sds_dictadd", "sds_dictdel", "sds_dictnext", "sds_dictsearch", "sds_entdel", "sds_entget",
    "sds_entlast", "sds_entmake", "sds_entmakex", "sds_entmod_ex", "sds_entnext", "sds_entupd", "sds_handent",
    "sds_namedobjdict", "sds_redraw", "sds_ssadd", "sds_ssdel", "sds_ssget", "sds_ssgetfirst", "sds_sslength",
    "sds_ssmemb", "sds_ssname", "sds_sssetfirst", "sds_tblnext", "sds_tblsearch", "sds_xformss", "sds_getinput",
    "sds_getvar", "sds_setvar",
}

# A third whole state some commands may end in, sound only when the user was
# told (a change the host refused left out, the rest stored); by command, the
# answers of a run that ends so. The properties dialog has none: it stores
# its edit whole at OK or leaves the object as it was.
TOLD = {}

# The calls a real host answers none for, whether they failed or found nothing.
LOOKUPS = {"sds_dictnext", "sds_dictsearch", "sds_entget", "sds_entnext", "sds_handent", "sds_ssget", "sds_tblnext",
           "sds_tblsearch"}
HALF_MADE = "inserts without record "

# What a made group's filing calls (is it filed already, a free key, the add).
GROUP_FILING = {"sds_entget", "sds_dictsearch", "sds_dictadd"}

# The drawing's take-off record and an object's, by the int of item 0, and
# the items read back.
RECORD_KEY = "Tarvelonium"
DOCUMENT_RECORD, OBJECT_RECORD = 10022, 10007
DOCUMENT_CURRENT_LIST, DOCUMENT_FIRST_LIST_NAME, OBJECT_LIST = 4, 17, 6
# What follows the list names in the drawing's record: a group of four items
# for each take-off layer (opened by its kind), six for each extra object
# (opened by its type), then the section marks around the comment lines.
LAYER_KINDS = {10008, 10009, 10010}
EXTRA_OBJECT = 10022
SECTION_END, COMMENTS = 10050, 10051


def stored_items(record, kind):
    """The values of a record read by ezdxf (a dictionary of an xrecord an
    item, under its index in hexadecimal), or None when it is not of that
    kind."""
    if record is None or record.dxftype() != "DICTIONARY":
        return None
    items = []
    while record.get(format(len(items), "x")) is not None:
        values = [tag.value for tag in record.get(format(len(items), "x")).tags if tag.code != 70]
        items.append(values[0] if values else None)
    return items if items and items[0] == kind else None


def lists_agree(path, block):
    """What is wrong in a drawing the lists dialog left, saved as PATH: an
    object or the current list in a list the drawing's record does not name,
    or the rename of "Lista" to "Inna" not made and nobody told."""
    import ezdxf
    doc = ezdxf.readfile(path)
    document = stored_items(doc.rootdict.get(RECORD_KEY), DOCUMENT_RECORD)
    if document is None:
        return ["the drawing holds no take-off record"]
    names = []
    for value in document[DOCUMENT_FIRST_LIST_NAME:]:
        if not isinstance(value, str):
            break
        names.append(value)
    problems = []
    if document[DOCUMENT_CURRENT_LIST] not in names:
        problems.append("the current list %r is not among %s" % (document[DOCUMENT_CURRENT_LIST], names))
    lists = []
    for insert in doc.modelspace().query("INSERT"):
        if insert.has_extension_dict:
            items = stored_items(insert.get_extension_dict().dictionary.get(RECORD_KEY), OBJECT_RECORD)
            if items is not None:
                lists.append(items[OBJECT_LIST])
    problems += ["an object of the list %r is not among %s" % (name, names) for name in lists if name not in names]
    if "Inna" not in lists and not re.search(r"^\[messagebox\] ", block, re.M):
        problems.append("the rename was not made and nobody told")
    return problems


def notebook(document):
    """The extra objects and the comment lines of the drawing's record read
    back, or None where its items are not in their order."""
    i = DOCUMENT_FIRST_LIST_NAME
    while i < len(document) and isinstance(document[i], str):
        i += 1
    while i < len(document) and document[i] in LAYER_KINDS:
        i += 4
    objects = []
    while i + 6 <= len(document) and document[i] == EXTRA_OBJECT:
        objects.append(tuple(document[i + 1:i + 6]))
        i += 6
    if document[i:i + 1] != [SECTION_END]:
        return None
    comments = []
    if document[i + 1:i + 2] == [COMMENTS]:
        i += 2
        while i < len(document) and isinstance(document[i], str):
            comments.append(document[i])
            i += 1
        if document[i:i + 1] != [SECTION_END]:
            return None
    return objects, comments


def notebook_kept(path, block):
    """What is wrong in a drawing the notebook left, saved as PATH: extra
    objects or comment lines other than the fixture's (the clean run stores
    them again as they are), or a notebook that did not open and nobody
    told."""
    import ezdxf
    doc = ezdxf.readfile(path)
    document = stored_items(doc.rootdict.get(RECORD_KEY), DOCUMENT_RECORD)
    if document is None:
        return ["the drawing holds no take-off record"]
    problems = []
    found = notebook(document)
    if found != NOTEBOOK:
        problems.append("the notebook holds %r, not %r" % (found, NOTEBOOK))
    if "[dialog] dialog 7105 answered" not in block and not re.search(r"^\[messagebox\] ", block, re.M):
        problems.append("the notebook did not open and nobody told")
    return problems


# Commands whose runs are saved (the file beside the runner) and read back:
# what must hold in the file.
READ_BACK = {"qmk_lists": lists_agree, "qmk_extraobj": notebook_kept}

HEADER = "appdata temp\nload Tarvelonium.dll\n"
# What the user is told of a command stopped by a host failure: that its
# changes were undone.
FAILED = "Polecenie nie zostało wykonane"
# A dialog's report of a failure it did not foresee, and the runner's note of
# a dialog that an OK or Cancel did not close.
UNEXPECTED = "nieoczekiwany b"
LEFT_OPEN = "stays open after its answer"
# The dialogs that tell every host failure around their stored work in their
# own words: the options (a snap setting the host will not give or take).
OWN_WORDS = {"qmk_conf"}
MAX_PER_CALL = 6


def run(runner, bin_dir, script):
    with tempfile.NamedTemporaryFile("w", suffix=".script", delete=False, encoding="utf-8") as f:
        f.write(script)
        path = f.name
    try:
        result = subprocess.run(["wine", runner, path], cwd=bin_dir, capture_output=True, timeout=1500)
    finally:
        os.unlink(path)
    out = result.stdout.decode("utf-8", "replace").replace("\r\n", "\n")
    if result.returncode != 0:
        sys.exit("runner failed (%d): %s\n%s" % (result.returncode, result.stderr.decode("utf-8", "replace"),
                                                 out[-3000:]))
    return out


def half_made(lines):
    """The audit's counts of what is half-made, in their order."""
    return [int(n) for line in lines if line.startswith(HALF_MADE) for n in re.findall(r"\d+", line)]


def records(lines):
    """The objects' stored records' lines by their key ("record HANDLE")."""
    return {" ".join(line.split(" ", 2)[:2]): line for line in lines if line.startswith("record ")}


def sound_miss(before, clean, after):
    """Whether a run that ended as neither before nor clean is a sound miss."""
    if not after or after[0] != "undo 0, sets 0":
        return False
    for line in after:
        part = line.startswith(('entity (0 "INSERT")', 'entity (0 "TEXT")'))
        if line.startswith("entity ") and not part and line not in before and line not in clean:
            return False
    was, clean_counts, now = half_made(before), half_made(clean), half_made(after)
    if not now or len(now) != len(was) or len(now) != len(clean_counts):
        return False
    if any(n > max(b, c) for n, b, c in zip(now, was, clean_counts)):
        return False
    stored, clean_records, now_records = records(before), records(clean), records(after)
    for key, line in stored.items():
        if key not in now_records:
            if key in clean_records:
                return False
        elif now_records[key] not in (line, clean_records.get(key)):
            return False
    return True


def audit_lines(block):
    return [line[len("[audit] "):] for line in block.splitlines()
            if line.startswith("[audit] ") and line not in ("[audit] differs",) and not line.startswith("[audit] as ")]


def blocks(out):
    """The transcript split at each run's first line."""
    parts = out.split("[script] restore\n")
    return parts[1:]


def occurrences(count):
    """Which occurrences of a call fail: all of them, or for a call made very
    often (the dictionary work of each record item) the first ones and then
    evenly spread ones up to the last."""
    if count <= MAX_PER_CALL:
        return list(range(1, count + 1))
    head = list(range(1, MAX_PER_CALL // 2 + 1))
    rest = MAX_PER_CALL - len(head)
    spread = [head[-1] + (count - head[-1]) * (i + 1) // rest for i in range(rest)]
    return head + spread


def main():
    runner, bin_dir = sys.argv[1], sys.argv[2]
    names = sys.argv[3:] or list(CASES)

    # The fixture's marker: the first insert after the rectangle's group.
    out = run(runner, bin_dir, HEADER + FIXTURE + "restore\nxrecords INSERT Tarvelonium\nprint\n")
    markers = re.findall(r"\[xrecords\] INSERT (\w+) on [^:]*: .*\| 10031 \|", out)
    if not markers:
        sys.exit("the fixture made no markers:\n" + out[-3000:])
    cases = {name: CASES[name].replace("{marker}", markers[0]) for name in names}

    # Clean runs, tracing the host calls of the command alone.
    script = HEADER + FIXTURE
    for name in names:
        script += "restore\n" + cases[name] + "trace on\ninvoke " + name + "\ntrace off\naudit\nprint\n"
    out = run(runner, bin_dir, script)
    calls = {}
    filing = {}
    for name, block in zip(names, blocks(out)):
        if "[audit] inserts without record 0, labels without owner 0, blocks not inserted 0" not in block:
            sys.exit("%s: the clean run leaves a half-made object:\n%s" % (name, block[-3000:]))
        if not re.search(r"^\[audit\] .*, groups not filed 0,", block, re.M):
            sys.exit("%s: the clean run leaves a group not filed:\n%s" % (name, block[-3000:]))
        counts = {}
        filing[name] = set()
        wanted = set()
        for line in block.splitlines():
            if line.startswith('[entmake] (0 "GROUP")'):
                wanted = set(GROUP_FILING)
            call = line[len("[call] "):] if line.startswith("[call] ") else None
            if call in FORCEABLE and call not in NOT_FAILED:
                counts[call] = counts.get(call, 0) + 1
                if call in wanted:
                    # the calls that file a group fail in turn, whichever occurrences the spread takes
                    filing[name].add((call, counts[call]))
                    wanted.discard(call)
        calls[name] = counts

    failures = []
    told = 0
    misses = []
    total = 0
    for name in names:
        script = HEADER + FIXTURE + "audit save before\naudit\nrestore\n" + cases[name] + "invoke " + name
        script += "\naudit save clean\naudit\nprint\n"
        if name in TOLD:
            script += "restore\n" + TOLD[name] + "invoke " + name + "\naudit save told\nprint\n"
        runs = []
        saved = []
        for call, count in sorted(calls[name].items()):
            for nth in sorted(set(occurrences(count)) | {n for c, n in filing[name] if c == call}):
                runs.append((call, nth))
                script += "restore\n"
                script += "fail %s 5100\n" % call * (nth - 1)
                script += "fail %s -5001\n" % call
                # a command that fails part-way leaves the rest of its answers
                # unused; the next restore clears them
                script += cases[name] + "keep-queued\ninvoke " + name + "\naudit check before clean told\n"
                if name in READ_BACK:
                    saved.append("host-failures-%s-%s-%d.dxf" % (name, call, nth))
                    script += "save-dxf %s replace\n" % saved[-1]
                script += "print\n"
        for path in saved:
            if os.path.exists(os.path.join(bin_dir, path)):
                os.unlink(os.path.join(bin_dir, path))
        out = run(runner, bin_dir, script)
        before = audit_lines(out.split("[script] restore\n")[0])
        parts = blocks(out)
        clean_audit = audit_lines(parts[0])
        clean = [line for line in parts[0].splitlines() if line.startswith("[audit] ")]
        parts = parts[2:] if name in TOLD else parts[1:]
        if len(parts) != len(runs):
            failures.append("%s: %d runs played of %d" % (name, len(parts), len(runs)))
            continue
        for i, ((call, nth), block) in enumerate(zip(runs, parts)):
            total += 1
            if name in READ_BACK:
                path = os.path.join(bin_dir, saved[i])
                problems = READ_BACK[name](path, block) if os.path.exists(path) else ["no drawing saved"]
                failures += ["%s with %s #%d failing, read back: %s" % (name, call, nth, p) for p in problems]
                if not problems:
                    os.unlink(path)  # the files of runs that went wrong stay to be looked at
            if "[audit] as clean" in block and FAILED in block:
                # the work is whole and kept: telling the user it was undone is false
                failures.append("%s with %s #%d failing: the object is kept, yet the command is reported failed"
                                % (name, call, nth))
                continue
            if "[audit] as clean" in block and (LEFT_OPEN in block or (name in OWN_WORDS and UNEXPECTED in block)):
                # nor may a dialog whose work is stored stay open over it, or report a failure it did not foresee
                failures.append("%s with %s #%d failing: the work is stored, yet the dialog reports a failure%s"
                                % (name, call, nth, " and stays open" if LEFT_OPEN in block else ""))
                continue
            if "[audit] as before" in block or "[audit] as clean" in block:
                continue
            if "[audit] as told" in block and re.search(r"^\[messagebox\] ", block, re.M):
                told += 1
                continue
            if call in LOOKUPS and sound_miss(before, clean_audit, audit_lines(block)):
                misses.append("%s %s #%d" % (name, call, nth))
                if os.environ.get("SHOW_MISSES"):
                    print("miss: %s %s #%d\n%s" % (name, call, nth, "\n".join(difflib.unified_diff(
                        clean_audit, audit_lines(block), "clean run", "this run", n=0, lineterm=""))))
                continue
            audit = [line for line in block.splitlines() if line.startswith("[audit] ") and line != "[audit] differs"]
            forced = [line for line in block.splitlines() if line.startswith(("[forced]", "[messagebox]"))]
            failures.append("%s with %s #%d failing:\n%s\n%s" % (
                name, call, nth, "\n".join(forced),
                "\n".join(difflib.unified_diff(clean, audit, "clean run", "this run", n=0, lineterm=""))))
        print("%s: %d runs, host calls %s" % (name, len(runs), ", ".join(
            "%s %d" % item for item in sorted(calls[name].items()))))
    print("%d runs, %d unsound, %d with the user told of a change left out, %d a failed look-up taken for a miss%s"
          % (total, len(failures), told, len(misses), (": " + ", ".join(misses)) if misses else ""))
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
