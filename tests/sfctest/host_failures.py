#!/usr/bin/env python3
"""Every host call that a command changing the drawing makes, refused once
and refused twice in a row.

For each case of the table (every measuring command, copy, clone, the
properties dialog, the options, the lists dialog, the layers manager, the
object list, the notebook and every export type) a clean run on a small
drawing first shows, call by call, which host calls the command makes and
how often (the runner's "trace"). Then, for each such call and each of its
occurrences, the same run is played again with that one call refused (the
runner's "fail CALL CODE", after as many queued successes as occurrences
before it), and once more with that call and the next call of the same name
refused: a host that refuses for a cause still there at the retry refuses
the retry too (a record's put-back by the same dictionary add, an erasure's
put-back by the same erase). A run whose call is not made again after its
refusal would play as the run with one refusal, and is not played twice.

Every run is judged by the runner's audit and by the drawing it saves, read
back with ezdxf (host_failure_rules.py: a small function a rule):
- the drawing is as before the command or as after the clean run (or as
  after the told run of a command that may also end so), with no undo group
  or selection set left open; a run whose failed look-up cannot be told from
  a miss may also end as a sound miss (see sound_miss);
- each take-off object's record and the drawing's own record as before or as
  the clean run left them, none lost, and the drawing whole: its own record
  of the state its objects are in, never the one and the other (or as the
  message says, see ALSO_SOUND); the objects' quantities (record and labels)
  all of one such drawing unless a message names what was not done; each
  label showing its object's record;
  a counted run's markers storing the count of the markers it has; no insert
  of a block the drawing lacks, no block definition left open or inserted
  nowhere, every group filed in "ACAD_GROUP" and holding live entities, no
  helper entity left; ezdxf's audit finding nothing to fix;
- an export's target holds the old file or the whole new one in the chosen
  format (read back by its reader), and no file is left beside it;
- the message is true: a refusal is never told as an unexpected error; work
  that is kept is never told as undone or not done; a change not made is
  told (unless the refused call was a look-up, which a real host answers
  alike for a miss); an export is told done exactly when its file is the new
  one.

Faults the table knows and other work mends are listed in KNOWN, each with
its cause: their runs are played and counted by cause (each run's finding is
shown with HOST_FAILURES_SHOW_KNOWN=1), but do not fail the table unless
HOST_FAILURES_KNOWN=fail is set.

Usage: host_failures.py RUNNER BIN_DIR [CASE...]
       host_failures.py RUNNER BIN_DIR --script CASE CALL NTH [REFUSALS]
         (prints a runner script playing one run, to be played by hand)
"""
import difflib
import fnmatch
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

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

# The export targets of a case's runs lie in a folder of its own below this
# one (beside the runner), as do the drawings its runs save.
WORK = "host-failures"

# case -> the user's answers for one run of its command (the command is the
# case's name up to a "/"): one that makes one object, or one change made in
# a dialog. "{marker}" is the fixture's first marker, "{file}" the run's
# export target.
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
    # the first pair listed, the linear one with the markers, deleted ("Usuń", then "Tak")
    "qmk_lay/delete": "messagebox 6\ndialog 6209 at=8463:136:30 click=8468 cancel\n",
    # the options' OK with a doubled real length: every object rescaled and relabelled
    "qmk_conf": "dialog 101 8476=2 ok\n",
    # the rectangle renamed, described anew and made a minus object
    "qmk_properts": "pick " + RECTANGLE + " 2 3\ndialog 7104 8290=Y 8434=inny click=8407 ok\n",
    # the second list renamed (its object follows); the lists are stored on closing
    "qmk_lists": "dialog 7102 8454=Lista 8446=Inna click=8447 cancel\n",
    # the second list deleted with its object ("Usuń", then "Tak")
    "qmk_lists/delete": "messagebox 6\ndialog 7102 8454=Lista click=8448 cancel\n",
    # the notebook stored again over the drawing's record
    "qmk_extraobj": "dialog 7105 ok\n",
    # a second comment line written in the notebook
    "qmk_extraobj/edit": "dialog 7105 \"at=8482:300:50\" \"type=Okna do wymiany\" at=8481:100:32 ok\n",
    # the object list's first row, the rectangle, renamed in its name cell
    "qmk_objlist/rename": "dialog 6206 at=8443:136:30 type=Nowa key=return ok\n",
    # the rectangle's row deleted, then OK
    "qmk_objlist/delete": "dialog 6206 at=8443:136:30 click=6 ok\n",
    # the markers' row deleted: the whole run goes
    "qmk_objlist/delete-run": "dialog 6206 at=8443:136:50 click=6 ok\n",
    # a parameter row added to the rectangle and named
    "qmk_objlist/parameter": "dialog 6206 at=8443:136:30 click=7 at=8443:136:50 type=Dodatkowy key=return ok\n",
    # the rectangle's parameter (made by the setup) deleted: rows unfolded, its row, then OK
    "qmk_objlist/delete-parameter": "dialog 6206 click=4 at=8443:136:50 click=6 ok\n",
    # the export dialog's "Eksport" to a new file, then the dialog closed; the
    # type the drawing stores (none: XML), chosen in the export options, or
    # loaded from the user's export defaults (ZUZIA has no button)
    "qmk_export/xml": "dialog 7107 ok\ndialog file {file}\ndialog 7107 cancel\n",
    "qmk_export/xls": "dialog 7107 menu=7031 ok\ndialog 7109 click=8407 ok\ndialog file {file}\ndialog 7107 cancel\n",
    "qmk_export/ath": "dialog 7107 menu=7031 ok\ndialog 7109 click=8414 ok\ndialog file {file}\ndialog 7107 cancel\n",
    "qmk_export/zpr": "dialog 7107 menu=7027 ok\ndialog file {file}\ndialog 7107 cancel\n",
}

# What a case needs in the drawing or the user's files before its command:
# played after the drawing is put back and before the refusals are queued.
SETUP = {
    "qmk_objlist/delete-parameter": CASES["qmk_objlist/parameter"] + "invoke qmk_objlist\n",
    "qmk_export/zpr": "write Kormavent\\Kormavent-Quantara\\1.7\\tarvelonium.ini "
                      "\"[EXPORT_CONFIGURATION]\\nExportType=10037\\n\"\n",
}

# The export cases and the type of file each writes.
EXPORTS = {"qmk_export/xml": "xml", "qmk_export/xls": "xls", "qmk_export/ath": "ath", "qmk_export/zpr": "zpr"}


def command_of(case):
    return case.split("/")[0]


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

# Look-ups a case asks once more when they answer none, each occurrence
# refused (not a spread of them): a deletion's label look-ups and the steps
# of its walks of the block table.
EVERY_OCCURRENCE = {"qmk_lists/delete": {"sds_handent", "sds_tblnext"}}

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
    """The values of a record read by ezdxf (see host_failure_rules)."""
    import host_failure_rules
    return host_failure_rules.stored_items(record, kind)


def record_entry(dictionary):
    """The take-off record a dictionary holds (see host_failure_rules)."""
    import host_failure_rules
    return host_failure_rules.record_entry(dictionary)


def lists_agree(doc, block):
    """What is wrong in a drawing the lists dialog left after the rename of
    "Lista" to "Inna": an object or the current list in a list the drawing's
    record does not name, or the rename not made and nobody told."""
    problems = lists_named(doc, block)
    if problems != ["the drawing holds no take-off record"] and "Inna" not in object_lists(doc) and not re.search(
            r"^\[messagebox\] ", block, re.M):
        problems.append("the rename was not made and nobody told")
    return problems


def object_lists(doc):
    lists = []
    for insert in doc.modelspace().query("INSERT"):
        if insert.has_extension_dict:
            items = stored_items(record_entry(insert.get_extension_dict().dictionary), OBJECT_RECORD)
            if items is not None:
                lists.append(items[OBJECT_LIST])
    return lists


def lists_named(doc, block):
    """What is wrong in a drawing the lists dialog left: an object or the
    current list in a list the drawing's record does not name."""
    document = stored_items(record_entry(doc.rootdict), DOCUMENT_RECORD)
    if document is None:
        return ["the drawing holds no take-off record"]
    names = list_names(document)
    problems = []
    if document[DOCUMENT_CURRENT_LIST] not in names:
        problems.append("the current list %r is not among %s" % (document[DOCUMENT_CURRENT_LIST], names))
    problems += ["an object of the list %r is not among %s" % (name, names) for name in object_lists(doc)
                 if name not in names]
    return problems


def list_names(document):
    """The list names among the values of the drawing's record, in their order."""
    names = []
    for value in document[DOCUMENT_FIRST_LIST_NAME:]:
        if not isinstance(value, str):
            break
        names.append(value)
    return names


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


def notebook_kept(doc, block):
    """What is wrong in a drawing the notebook left: extra objects or comment
    lines other than the fixture's (the clean run stores them again as they
    are), or a notebook that did not open and nobody told."""
    document = stored_items(record_entry(doc.rootdict), DOCUMENT_RECORD)
    if document is None:
        return ["the drawing holds no take-off record"]
    problems = []
    found = notebook(document)
    if found != NOTEBOOK:
        problems.append("the notebook holds %r, not %r" % (found, NOTEBOOK))
    if "[dialog] dialog 7105 answered" not in block and not re.search(r"^\[messagebox\] ", block, re.M):
        problems.append("the notebook did not open and nobody told")
    return problems


def notebook_edited(doc, block):
    """What is wrong in a drawing the notebook left after a second comment
    line was written: the lines other than the fixture's, with or without
    the new one."""
    document = stored_items(record_entry(doc.rootdict), DOCUMENT_RECORD)
    if document is None:
        return ["the drawing holds no take-off record"]
    found = notebook(document)
    edited = (NOTEBOOK[0], NOTEBOOK[1] + ["Okna do wymiany"])
    return [] if found in (NOTEBOOK, edited) else ["the notebook holds %r" % (found,)]


# The list names a rename stores when neither the rename nor the put-back of
# every object went in: both lists, told so, no object in a list the drawing
# does not name.
RENAME_SPLIT = "Nie udało się zmienić nazwy listy ani przywrócić wszystkich jej obiektów"


def rename_split(rule, drawing, refs, block):
    """A lists dialog's rename left as both lists, told: the drawing's record
    as before with the new name added to its list names."""
    if rule != "document_kept" or RENAME_SPLIT not in block or drawing.document is None:
        return False
    before = refs["before"].document
    names = DOCUMENT_FIRST_LIST_NAME
    while names < len(before) and isinstance(before[names], str):
        names += 1
    return drawing.document == before[:names] + ["Inna"] + before[names:]


def pair_kept(rule, drawing, refs, block):
    """A measuring command that registered a new take-off layer pair and then
    failed: its objects taken back, the pair left registered (its layers stay
    in the drawing), and the message names the pair that stays."""
    return (rule == "drawing_whole" and PAIR_KEPT.search(block) is not None and drawing.document is not None and
            drawing.document == refs["clean"].document and drawing.same_objects(refs["before"]))


# What else a case may soundly leave, where the user is told: a rule's
# finding it answers for.
ALSO_SOUND = {"qmk_lists": rename_split}
ALSO_SOUND.update({name: pair_kept for name in CASES if command_of(name) in (
    "qmk_rect2d", "qmk_rect3d", "qmk_rectg", "qmk_trian2d", "qmk_trian3d", "qmk_triang", "qmk_clarea2d",
    "qmk_clarea3d", "qmk_clareag", "qmk_line", "qmk_segm", "qmk_points", "qmk_linep", "qmk_rectp", "qmk_trapp",
    "qmk_clone")})

# Cases whose saved drawings are read back for what holds in them alone.
READ_BACK = {"qmk_lists": lists_agree, "qmk_lists/delete": lists_named, "qmk_extraobj": notebook_kept,
             "qmk_extraobj/edit": notebook_edited}

HEADER = "appdata temp\nload Tarvelonium.dll\n"
# What the user is told of a command stopped by a host failure: that its
# changes were undone.
FAILED = "Polecenie nie zostało wykonane"
# A report of a failure nobody foresaw, and the runner's note of a dialog
# that an OK or Cancel did not close.
UNEXPECTED = "nieoczekiwany b"
LEFT_OPEN = "stays open after its answer"
# What tells the user that work was not done or was taken back, and what
# tells that it stays; a note that only some settings stayed as they were
# speaks of those alone.
NOT_DONE = re.compile(r"nie zosta\w+ (wykonane|zapisane|zmienion\w+|usunięt\w+|dodan\w+|wyeksportowane)|"
                      r"zosta\w+ cofnięt\w+|pozosta\w+ bez zmian|nie udało się (zapisać|zmienić|usunąć|dodać)",
                      re.I)
PARTLY_KEPT = re.compile(r"Te ustawienia pozostały bez zmian|Zmienione nazwy list zostały zapisane wcześniej|"
                         r"Usunięcia list razem z ich obiektami zostały zapisane")
KEPT = "pozostały w rysunku"
TOLD_AS_DAMAGED = ("są niekompletne lub uszkodzone", "Brak możliwości klonowania")
PAIR_KEPT = re.compile(r"para warstw przedmiaru .* pozosta\w+ zarejestrowan")
EXPORTED = "Dane zostały wyeksportowane do pliku"
MAX_PER_CALL = 6

# Known faults, each with its cause and the work that mends it: (reason,
# cases, calls, refusals (1, 2 or None for either), rules, the finding's
# text). Cases, calls and rules are patterns or lists of them; the text is a
# regular expression searched in the finding. Their runs are played and
# shown as known; HOST_FAILURES_KNOWN=fail makes them fail the table again.
KNOWN = [
    ("record writes: the replaced record's container, whose erasure the host refuses twice, stays in the drawing "
     "owned by nothing (ezdxf's audit deletes it; the record itself is whole)", "*", "sds_entdel", 2,
     "ezdxf_audit_clean", r"DICTIONARY\(#\w+\) entity with invalid owner"),
    ("layers manager: the selection of what lies on the pair's layers refused twice is taken for none: the pair "
     "leaves the drawing's record while its objects stay", "qmk_lay/delete", "sds_ssget", 2, "drawing_whole", ""),
]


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
    # no undo group or set left open, the echo as the user had it
    if not after or not before or after[0] != before[0] or not after[0].startswith("undo 0, sets 0"):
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


def refusals_script(call, nth, refusals):
    """The lines refusing the nth call of that name, and as many after it as
    the refusals are."""
    return "fail %s 5100\n" % call * (nth - 1) + "fail %s -5001\n" % call * refusals


# The save dialog's own question over a file that is there (every run's
# target is): its title names the type the export announced.
REPLACE_QUESTION = re.compile(r"^\[messagebox\] Export do pliku \.(\w+) \| Plik istnieje\.", re.M)


def told_boxes(block):
    """The texts of the message boxes the plug-in showed in the run."""
    return [box for box in re.findall(r"^\[messagebox\] (.*)$", block, re.M)
            if not REPLACE_QUESTION.match("[messagebox] " + box)]


def made_again(block, call):
    """Whether the call is made again after its refusal in a traced run."""
    at = block.find("[forced] %s -> -5001" % call)
    return at >= 0 and ("[call] %s\n" % call) in block[at:]


class Case:
    """One case of the table: its command, answers, setup and the folder its
    files go to."""

    def __init__(self, name, bin_dir, marker):
        self.name = name
        self.command = command_of(name)
        self.answers = CASES[name].replace("{marker}", marker)
        self.setup = SETUP.get(name, "")
        self.extension = EXPORTS.get(name)
        self.folder = os.path.join(WORK, name.replace("/", "-"))
        self.path = os.path.join(bin_dir, self.folder)
        self.files = os.path.join(self.path, "files")

    def target(self, stem):
        """A run's export target: as the file dialog is answered, and where
        python finds it."""
        leaf = "%s.%s" % (stem, self.extension)
        return ".\\%s\\files\\%s" % (self.folder.replace("/", "\\"), leaf), os.path.join(self.files, leaf)

    def answers_for(self, stem):
        return self.answers.replace("{file}", self.target(stem)[0]) if self.extension else self.answers

    def drawing(self, stem):
        return "%s\\%s.dxf" % (self.folder.replace("/", "\\"), stem), os.path.join(self.path, stem + ".dxf")


def clean_traces(runner, bin_dir, cases):
    """The forceable calls each case's clean run makes, by count, and the
    occurrences that file a made group."""
    script = HEADER + FIXTURE
    for case in cases:
        script += ("restore\n" + case.setup + case.answers_for("trace") + "trace on\ninvoke " + case.command +
                   "\ntrace off\naudit\nprint\n")
    out = run(runner, bin_dir, script)
    calls, filing = {}, {}
    for case, block in zip(cases, blocks(out)):
        if "[audit] inserts without record 0, labels without owner 0, blocks not inserted 0" not in block:
            sys.exit("%s: the clean run leaves a half-made object:\n%s" % (case.name, block[-3000:]))
        if not re.search(r"^\[audit\] .*, groups not filed 0,", block, re.M):
            sys.exit("%s: the clean run leaves a group not filed:\n%s" % (case.name, block[-3000:]))
        if UNEXPECTED in block or FAILED in block:
            sys.exit("%s: the clean run reports a failure:\n%s" % (case.name, block[-3000:]))
        counts = {}
        filing[case.name] = set()
        wanted = set()
        traced = block[block.find("[script] trace on"):]
        for line in traced.splitlines():
            if line.startswith('[entmake] (0 "GROUP")'):
                wanted = set(GROUP_FILING)
            call = line[len("[call] "):] if line.startswith("[call] ") else None
            if call in FORCEABLE and call not in NOT_FAILED:
                counts[call] = counts.get(call, 0) + 1
                if call in wanted:
                    # the calls that file a group fail in turn, whichever occurrences the spread takes
                    filing[case.name].add((call, counts[call]))
                    wanted.discard(call)
        calls[case.name] = counts
    return calls, filing


class Run:
    def __init__(self, case, call, nth, refusals):
        self.case, self.call, self.nth, self.refusals = case, call, nth, refusals
        self.stem = "run%d-%s-%d" % (refusals, call, nth)
        self.block = ""
        self.problems = []  # (rule, text)
        self.state = None

    def title(self):
        return "%s with %s #%d refused %s" % (self.case.name, self.call, self.nth,
                                              "once" if self.refusals == 1 else "twice")


OLD_EXPORT = b"stare dane\r\n"


def play(runner, bin_dir, case, runs):
    """Plays the reference runs and the failing ones in one session; answers
    the reference runs' blocks by name."""
    refs = ["before", "clean"] + (["told"] if case.name in TOLD else [])
    script = HEADER + FIXTURE
    script += "restore\n" + case.setup + "audit save before\naudit\nsave-dxf %s replace\nprint\n" % case.drawing(
        "before")[0]
    script += "restore\n" + case.setup + case.answers_for("clean%d" % runs[0].refusals) + "invoke " + case.command
    script += "\naudit save clean\naudit\nsave-dxf %s replace\nprint\n" % case.drawing("clean")[0]
    if case.name in TOLD:
        script += "restore\n" + case.setup + TOLD[case.name] + "invoke " + case.command
        script += "\naudit save told\naudit\nsave-dxf %s replace\nprint\n" % case.drawing("told")[0]
    for r in runs:
        if case.extension:
            with open(case.target(r.stem)[1], "wb") as f:
                f.write(OLD_EXPORT)
        script += "restore\n" + case.setup + refusals_script(r.call, r.nth, r.refusals) + case.answers_for(r.stem)
        # A command that fails part-way leaves the rest of its answers
        # unused; the next restore clears them. The runs with one refusal are
        # traced: whether the call is made again after its refusal tells
        # whether a second refusal can be met.
        invoke = "trace on\ninvoke %s\ntrace off\n" if r.refusals == 1 else "invoke %s\n"
        script += "keep-queued\n" + invoke % case.command + "audit check %s\n" % " ".join(refs)
        script += "save-dxf %s replace\nprint\n" % case.drawing(r.stem)[0]
    parts = blocks(run(runner, bin_dir, script))
    if len(parts) != len(refs) + len(runs):
        sys.exit("%s: %d runs played of %d" % (case.name, len(parts) - len(refs), len(runs)))
    for r, block in zip(runs, parts[len(refs):]):
        r.block = block
    return dict(zip(refs, parts))


def judge_state(r, before, clean):
    """The state the runner's audit found, or None; a problem when it is no
    sound one."""
    for state in ("before", "clean", "told"):
        if "[audit] as %s" % state in r.block:
            return state
    after = audit_lines(r.block)
    if r.call in LOOKUPS and sound_miss(before, clean, after):
        return "miss"
    # A host that refuses the echo's put-back for good keeps it off, told;
    # the rest must be whole.
    if r.call == "sds_setvar" and after and re.fullmatch(r"undo 0, sets 0, echo 0", after[0]):
        if not any("CMDECHO" in box for box in told_boxes(r.block)):
            r.problems.append(("message", "the command line's echo is left off and nobody told"))
        for name, lines in (("before", before), ("clean", clean)):
            if after[1:] == lines[1:]:
                return name
    if any(re.match(r".*block open [1-9]", line) for line in after):
        r.problems.append(("blocks", "a block definition is left open"))
    audit = [line for line in r.block.splitlines() if line.startswith("[audit] ") and line != "[audit] differs"]
    forced = [line for line in r.block.splitlines() if line.startswith(("[forced]", "[messagebox]"))]
    clean_lines = ["[audit] " + line for line in clean]
    r.problems.append(("state", "the drawing is as no run may leave it:\n%s\n%s" % (
        "\n".join(forced), "\n".join(difflib.unified_diff(clean_lines, audit, "clean run", "this run", n=0,
                                                         lineterm="")))))
    return None


def judge_messages(r, state, whole, changes, file_state):
    """Whether what the user was told is true of what the run left: STATE is
    the state of the drawing's objects, WHOLE that of the drawing with its
    own record ("mixed" where that record is of the other state)."""
    block = r.block
    boxes = told_boxes(block)
    if UNEXPECTED in block:
        r.problems.append(("unexpected", "the refusal is told as an unexpected error of the program"))
    if r.case.extension:
        told_exported = EXPORTED in block
        if file_state == "new" and not told_exported:
            r.problems.append(("message", "the file is exported and the user not told so"))
        if file_state == "old" and told_exported:
            r.problems.append(("message", "the user is told the file is exported, and it is the old one"))
        if file_state == "old" and not boxes and r.call not in LOOKUPS:
            r.problems.append(("message", "nothing is exported and nobody told"))
        return
    # the drawing's data is whole and the object can be cloned: a refusal is
    # the CAD program's
    for box in boxes:
        if any(text in box for text in TOLD_AS_DAMAGED):
            r.problems.append(("message", "a refusal is told as data that cannot be used: " + box))
    not_done = [b for b in boxes if (NOT_DONE.search(b) and not PARTLY_KEPT.search(b)) or FAILED in b]
    if whole == "clean" and changes:
        if not_done:
            r.problems.append(("message", "the work is kept, yet the user is told: " + not_done[0]))
        if LEFT_OPEN in block:
            r.problems.append(("message", "the work is stored, yet the dialog stays open"))
    if whole == "before" and changes:
        if any(KEPT in b for b in boxes):
            r.problems.append(("message", "nothing is kept, yet the user is told the changes stay"))
        if not boxes and r.call not in LOOKUPS:
            r.problems.append(("message", "nothing was changed and nobody told"))
    told_undone = [b for b in boxes if FAILED in b or re.search(r"zosta\w+ cofnięt", b)]
    if state != "before" and told_undone:
        r.problems.append(("message", "the drawing is not as before, yet the user is told it was undone"))
    # the drawing's own record changed (a take-off layer pair a failed
    # command registered) is told as what stays
    if state == "before" and whole == "mixed" and any(not PAIR_KEPT.search(b) for b in told_undone):
        r.problems.append(("message", "the drawing's record is not as before, yet the user is told it was undone"))
    if state == "told" and not boxes:
        r.problems.append(("message", "a change left out and nobody told"))


def judge(r, refs, before_audit, clean_audit):
    """Every rule over one run."""
    import host_failure_rules as rules
    state = judge_state(r, before_audit, clean_audit)
    stem_path = r.case.drawing(r.stem)[1]
    drawing = None
    if os.path.exists(stem_path):
        drawing = rules.Drawing(stem_path)
    else:
        r.problems.append(("saved", "no drawing saved"))
    whole = state
    if drawing is not None:
        state = rules.settled_state(drawing, refs, state)
        # the drawing's own record of another state than the rest: each
        # record is one or the other, but the drawing is not whole either
        whole = "mixed" if state in refs and drawing.document != refs[state].document else state
        allowed = ALSO_SOUND.get(r.case.name)
        for rule in rules.DRAWING_RULES:
            for text in rule(drawing, refs, state):
                if not (allowed and allowed(rule.__name__, drawing, refs, r.block)):
                    r.problems.append((rule.__name__, text))
        for text in rules.quantities_whole(drawing, refs, state, told_boxes(r.block)):
            r.problems.append(("quantities_whole", text))
        if r.case.name in READ_BACK:
            for text in READ_BACK[r.case.name](drawing.doc, r.block):
                r.problems.append(("read back", text))
        drawing.release()
    file_state = None
    if r.case.extension:
        # the file is of the type the user chose, read by that type's reader,
        # or none is written: a file of another type under the chosen name is
        # no export, told or not (the options not stored do not change the
        # type of this export)
        announced = REPLACE_QUESTION.findall(r.block)
        if announced and announced[0] != r.case.extension:
            r.problems.append(("file", "the save dialog offers a .%s file for the .%s export chosen" % (
                announced[0], r.case.extension)))
        file_state, problems = rules.file_whole(r.case.extension, r.case.target(r.stem)[1], OLD_EXPORT,
                                                r.case.clean_content)
        r.problems += [("file", p) for p in problems]
    changes = not refs["before"].same_take_off(refs["clean"])
    judge_messages(r, state, whole, changes, file_state)
    return whole


def matches(value, patterns):
    patterns = [patterns] if isinstance(patterns, str) else patterns
    return any(fnmatch.fnmatchcase(value, pattern) for pattern in patterns)


def known_reason(r, rule, text):
    for reason, cases, calls, refusals, rules, found in KNOWN:
        if (matches(r.case.name, cases) and matches(r.call, calls) and refusals in (None, r.refusals) and
                matches(rule, rules) and re.search(found, text)):
            return reason
    return None


def check_clean(case, refs):
    """The reference drawings are sound themselves: the table judges runs
    against them."""
    import host_failure_rules as rules
    problems = []
    for name, drawing in refs.items():
        others = {"before": refs["before"]} if name != "before" else {}
        for rule in (rules.labels_agree, rules.counts_agree, rules.blocks_sound, rules.groups_filed):
            problems += ["%s: %s" % (name, text) for text in rule(drawing, others or {"before": drawing}, name)]
        if name != "before":
            problems += ["%s: %s" % (name, text) for text in rules.ezdxf_audit_clean(drawing, others, name)]
    if problems:
        sys.exit("%s: a reference drawing is not sound:\n%s" % (case.name, "\n".join(problems)))


def play_case(runner, bin_dir, case, calls, filing):
    """All runs of a case, with one refusal and then two; answers them."""
    import host_failure_rules as rules
    shutil.rmtree(case.path, ignore_errors=True)
    os.makedirs(case.files)
    singles = []
    for call, count in sorted(calls.items()):
        every = set(range(1, count + 1)) if call in EVERY_OCCURRENCE.get(case.name, ()) else set()
        for nth in sorted(set(occurrences(count)) | {n for c, n in filing if c == call} | every):
            singles.append(Run(case, call, nth, 1))
    played = []
    skipped = 0
    for phase in (1, 2):
        if phase == 1:
            runs = singles
        else:
            runs = [Run(case, r.call, r.nth, 2) for r in singles if made_again(r.block, r.call)]
            skipped = len(singles) - len(runs)
            if not runs:
                break
        reference_blocks = play(runner, bin_dir, case, runs)
        refs = {name: rules.Drawing(case.drawing(name)[1]) for name in reference_blocks}
        for drawing in refs.values():
            drawing.release()
        if phase == 1:
            check_clean(case, refs)
        if case.extension:
            clean_target = case.target("clean%d" % phase)[1]
            try:
                case.clean_content = rules.exported_content(case.extension, clean_target)
            except Exception as error:
                sys.exit("%s: the clean run's file is no .%s file: %s" % (case.name, case.extension, error))
        before_audit = audit_lines(reference_blocks["before"])
        clean_audit = audit_lines(reference_blocks["clean"])
        for r in runs:
            r.state = judge(r, refs, before_audit, clean_audit)
        if case.extension:
            stems = ["trace", "clean1", "clean2"] + [r.stem for r in played + runs]
            wanted = {os.path.basename(case.target(stem)[1]) for stem in stems}
            left = rules.strays(case.files, wanted)
            if left:
                runs[-1].problems.append(("file", "files left beside the exports: %s" % ", ".join(left)))
        played += runs
    return played, skipped


def fixture_marker(runner, bin_dir):
    """The fixture's marker: the first insert after the rectangle's group."""
    out = run(runner, bin_dir, HEADER + FIXTURE + "restore\nxrecords INSERT Tarvelonium\nprint\n")
    markers = re.findall(r"\[xrecords\] INSERT (\w+) on [^:]*: .*\| 10031 \|", out)
    if not markers:
        sys.exit("the fixture made no markers:\n" + out[-3000:])
    return markers[0]


def reproduction(runner, bin_dir, name, call, nth, refusals):
    """A runner script playing one run of the table, to be played by hand
    (wine sdsrunner.exe SCRIPT, in the runner's folder)."""
    case = Case(name, bin_dir, fixture_marker(runner, bin_dir))
    os.makedirs(case.files, exist_ok=True)
    lines = HEADER + FIXTURE + "restore\n" + case.setup + refusals_script(call, nth, refusals)
    lines += case.answers_for("by-hand") + "keep-queued\ninvoke %s\naudit\n" % case.command
    return lines + "save-dxf %s replace\n" % case.drawing("by-hand")[0]


def main():
    if len(sys.argv) >= 7 and sys.argv[3] == "--script":
        # host_failures.py RUNNER BIN_DIR --script CASE CALL NTH [REFUSALS]
        refusals = int(sys.argv[7]) if len(sys.argv) > 7 else 1
        sys.stdout.write(reproduction(sys.argv[1], sys.argv[2], sys.argv[4], sys.argv[5], int(sys.argv[6]), refusals))
        return 0
    runner, bin_dir = sys.argv[1], sys.argv[2]
    names = sys.argv[3:] or list(CASES)
    unknown = [name for name in names if name not in CASES]
    if unknown:
        sys.exit("no such cases: %s" % ", ".join(unknown))
    strict = os.environ.get("HOST_FAILURES_KNOWN") == "fail"
    started = time.monotonic()

    marker = fixture_marker(runner, bin_dir)
    cases = [Case(name, bin_dir, marker) for name in names]
    for case in cases:
        shutil.rmtree(case.path, ignore_errors=True)
        os.makedirs(case.files)
    calls, filing = clean_traces(runner, bin_dir, cases)

    failures, known, misses = [], [], []
    totals = {1: 0, 2: 0}
    skipped_total = 0
    for case in cases:
        case_started = time.monotonic()
        runs, skipped = play_case(runner, bin_dir, case, calls[case.name], filing[case.name])
        misses += ["%s %s #%d x%d" % (case.name, r.call, r.nth, r.refusals) for r in runs if r.state == "miss"]
        skipped_total += skipped
        sound = []
        for r in runs:
            totals[r.refusals] += 1
            mine = []
            for rule, text in r.problems:
                reason = known_reason(r, rule, text)
                if reason and not strict:
                    known.append("%s: %s: %s [known: %s]" % (r.title(), rule, text.splitlines()[0], reason))
                else:
                    mine.append("%s: %s: %s" % (r.title(), rule, text))
            failures += mine
            if not r.problems:
                sound.append(r)
        # the files of runs that went wrong stay to be looked at, with their transcripts
        for r in runs:
            if r.problems:
                with open(os.path.join(case.path, r.stem + ".txt"), "w", encoding="utf-8") as f:
                    f.write(r.block)
        for r in sound:
            for path in (case.drawing(r.stem)[1], case.target(r.stem)[1] if case.extension else None):
                if path and os.path.exists(path):
                    os.unlink(path)
        print("%s: %d runs with one refusal, %d with two (%d not played twice: the call is not made again), "
              "%d unsound, host calls %s; %.0f s" % (
                  case.name, sum(1 for r in runs if r.refusals == 1), sum(1 for r in runs if r.refusals == 2),
                  skipped, sum(1 for r in runs if r.problems), ", ".join(
                      "%s %d" % item for item in sorted(calls[case.name].items())), time.monotonic() - case_started))
        sys.stdout.flush()
    print("%d runs with one refusal, %d with two refused (%d more would play as with one), %d faults, %d known, "
          "%d a failed look-up taken for a miss%s; %.0f s" % (
              totals[1], totals[2], skipped_total, len(failures), len(known), len(misses),
              (": " + ", ".join(misses)) if misses else "", time.monotonic() - started))
    # the known faults by cause; each run's finding only when asked for
    for reason in [k[0] for k in KNOWN]:
        met = [line for line in known if line.endswith("[known: %s]" % reason)]
        if met:
            print("known (%d findings): %s" % (len(met), reason))
        elif any(matches(case.name, k[1]) for case in cases for k in KNOWN if k[0] == reason):
            print("known, not met in these cases: %s" % reason)
    if os.environ.get("HOST_FAILURES_SHOW_KNOWN"):
        for line in known:
            print(line)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
