"""The rules a drawing saved after a host failure is judged by, read back with
ezdxf, and the export files with their own readers.

A run is judged against the drawing before the command and the drawing the
clean run left (and, for a command that may also end so, the drawing of its
told run): each rule is a small function of the run and those reference
drawings, answering what it finds wrong, as texts; none found is an empty
list.

The drawings are summed up once (Drawing), so that a part of the table reads
each saved file a single time in one python process.
"""
import os
import re
import sys

import ezdxf
import xlrd
from lxml import etree

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "export"))
import read_export_text  # noqa: E402

RECORD_KEY = "Tarvelonium"
DOCUMENT_RECORD, OBJECT_RECORD, LABEL_RECORD = 10022, 10007, 10005
# An object's record: its name, description, measure and value, the handles
# of its four labels, its kind, then its parameters of six items each (type,
# name, description, formula, value, unit).
NAME, DESCRIPTION, FORMULA, VALUE = 1, 2, 3, 4
KIND, FIRST_PARAMETER, PARAMETER_ITEMS = 13, 14, 6
POINT_COUNT, NUMBER_PARAMETER = 10031, 10033
# A label's record: the owner's handle, which label it is.
LABEL_OWNER, LABEL_KIND = 1, 2
NAME_LABEL, DESCRIPTION_LABEL = 10018, 10019
# What a label of an empty text shows: made so, or rebuilt so.
EMPTY_LABEL = ("%%160", ".", "")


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


def record_entry(dictionary):
    """The take-off record a dictionary holds, where the plug-in reads it:
    under its key, or where a write the host refused part way left the new
    record or the one it replaced (in that order)."""
    for key in (RECORD_KEY, RECORD_KEY + "~new", RECORD_KEY + "~old"):
        entry = dictionary.get(key)
        if entry is not None:
            return entry
    return None


def own_record(entity, kind):
    if not entity.has_extension_dict:
        return None
    return stored_items(record_entry(entity.get_extension_dict().dictionary), kind)


class Drawing:
    """What the rules look at in a saved drawing read by ezdxf."""

    def __init__(self, path):
        doc = ezdxf.readfile(path)
        self.doc = doc  # for the read-backs of one command; dropped after judging
        msp = doc.modelspace()
        self.entities = {}  # handle -> type, of the model space
        self.inserts = {}  # handle -> block name
        self.records = {}  # insert handle -> its take-off record's items
        self.labels = {}  # text handle -> (owner handle, label kind, text)
        for entity in msp:
            handle = entity.dxf.handle
            self.entities[handle] = entity.dxftype()
            if entity.dxftype() == "INSERT":
                self.inserts[handle] = entity.dxf.name
                record = own_record(entity, OBJECT_RECORD)
                if record is not None:
                    self.records[handle] = record
            elif entity.dxftype() == "TEXT":
                label = own_record(entity, LABEL_RECORD)
                if label is not None and len(label) > LABEL_KIND:
                    self.labels[handle] = (label[LABEL_OWNER], label[LABEL_KIND], entity.dxf.text)
        stored = record_entry(doc.rootdict)
        self.has_document = stored is not None
        self.document = stored_items(stored, DOCUMENT_RECORD)
        self.blocks = {block.name.upper() for block in doc.blocks}
        inserted = {name.upper() for name in self.inserts.values()}
        for block in doc.blocks:
            inserted |= {insert.dxf.name.upper() for insert in block.query("INSERT")}
        self.uninserted = sorted(name for name in self.blocks if name.startswith("*U") and name not in inserted)
        filed = {group.dxf.handle: name for name, group in doc.groups}
        self.groups = {}  # handle -> (name it is filed under or None, member handles)
        for group in doc.objects.query("GROUP"):
            self.groups[group.dxf.handle] = (filed.get(group.dxf.handle), list(group.handles()))
        auditor = doc.audit()
        self.audit = sorted({"%s: %s" % (e.code, e.message) for e in list(auditor.errors) + list(auditor.fixes)})

    def release(self):
        self.doc = None

    def labels_of(self, owner):
        """The texts of an object's labels by kind."""
        out = {}
        for o, kind, text in self.labels.values():
            if o == owner:
                out.setdefault(kind, []).append(text)
        return {kind: sorted(texts) for kind, texts in out.items()}

    def same_objects(self, other):
        """The same entities, objects' records and labels: all but the
        drawing's own record."""
        return self.records == other.records and self.entities == other.entities and self.labels == other.labels

    def same_take_off(self, other):
        return self.same_objects(other) and self.document == other.document


def describe(items):
    return "none" if items is None else "[%s]" % ", ".join(repr(v) for v in items[:8]) + (
        " ..." if len(items) > 8 else "")


# The rules over a drawing. Each takes the run's drawing, the reference
# drawings by name ("before", "clean", "told") and the state the runner's own
# audit found ("before", "clean", "told" or None), and answers problems.

def records_kept(now, refs, state):
    """Each take-off object's record as before or as a reference run left
    it; an object whose insert stays keeps one."""
    problems = []
    handles = set()
    for ref in refs.values():
        handles |= set(ref.records)
    for handle in sorted(handles):
        present = [ref for ref in refs.values() if handle in ref.inserts]
        if handle not in now.inserts:
            if len(present) == len(refs):
                problems.append("the take-off object %s is gone" % handle)
            continue
        versions = [ref.records.get(handle) for ref in present]
        current = now.records.get(handle)
        if current in versions:
            continue
        if current is None:
            problems.append("the take-off object %s lost its record" % handle)
        else:
            nearest = max(versions, key=lambda v: first_difference(current, v))
            problems.append("the record of %s is neither as before nor as a clean run left it: %s" % (
                handle, difference(current, nearest)))
    return problems


def holds_all_of(items, other):
    """Whether a record holds every item of another in its order (with
    items added between them)."""
    rest = iter(items)
    return all(any(item == mine for mine in rest) for item in other)


def document_kept(now, refs, state):
    """The drawing's own record as before or as a reference run left it; a
    failed look-up taken for a miss may have added to it (a take-off layer
    pair made anew where the look-up found none), losing nothing."""
    versions = [ref.document for ref in refs.values()]
    if now.document in versions:
        return []
    if state == "miss" and now.document is not None and holds_all_of(now.document, refs["before"].document):
        return []
    if now.document is None:
        return ["the drawing's record is %s" % ("damaged" if now.has_document else "gone")]
    nearest = max(versions, key=lambda v: first_difference(now.document, v))
    return ["the drawing's record is neither as before nor as a clean run left it: %s" % difference(
        now.document, nearest)]


def first_difference(items, other):
    """The first item where a record parts from another (-1 for none)."""
    if other is None:
        return -1
    return next((i for i, (a, b) in enumerate(zip(items, other)) if a != b), min(len(items), len(other)))


def difference(items, other):
    """Where a record's items part from another's, told shortly."""
    if other is None:
        return "none to compare"
    at = first_difference(items, other)
    return "from item %d it holds %s where the other holds %s" % (at, describe(items[at:]), describe(other[at:]))


def settled_state(now, refs, state):
    """The state of the whole drawing: the runner's audit does not see the
    drawing's own record, so a run it finds as before may be as the clean
    run where only that record differs."""
    if state not in refs or now.document == refs[state].document:
        return state
    for name, ref in refs.items():
        if ref.document == now.document and ref.same_objects(refs[state]):
            return name
    return state


def drawing_whole(now, refs, state):
    """The drawing is one whole: its own record of the state its objects are
    in, not of another (objects erased while the record still names their
    list, or the other way round). A record of no state at all is
    document_kept's finding."""
    if state not in refs or now.document == refs[state].document:
        return []
    others = [name for name, ref in refs.items() if ref.document == now.document]
    if not others:
        return []
    return ["the take-off objects are as %s, the drawing's record as %s: the drawing is part the one, part the other"
            % (state, others[0])]


def labels_agree(now, refs, state):
    """Each label of a take-off object shows what its object's record
    holds: the name and the description as stored, the measure and the value
    as where a reference run stored the same record."""
    problems = []
    for handle, (owner, kind, text) in sorted(now.labels.items()):
        record = now.records.get(owner)
        if record is None:
            if owner in now.entities:
                problems.append("the label %s names %s, which has no record" % (handle, owner))
            continue  # a label of an object gone is told by the audit's counts
        field = {NAME_LABEL: NAME, DESCRIPTION_LABEL: DESCRIPTION}.get(kind)
        if field is not None:
            stored = (record[field] or "").strip() if len(record) > field else ""
            if text.strip() != stored and not (stored == "" and text.strip() in EMPTY_LABEL):
                problems.append("the label %s of %s shows %r, its record holds %r" % (handle, owner, text, stored))
    for owner, record in sorted(now.records.items()):
        for name, ref in refs.items():
            if ref.records.get(owner) == record and owner in ref.records:
                mine, theirs = now.labels_of(owner), ref.labels_of(owner)
                if mine != theirs:
                    problems.append("the labels of %s show %s, %s has the same record with labels %s" % (
                        owner, mine, name, theirs))
                break
    return problems


def number_of(record):
    """The name tying a marker to its run, or None."""
    at = FIRST_PARAMETER
    while at + PARAMETER_ITEMS <= len(record):
        if record[at] == NUMBER_PARAMETER:
            return record[at + 1]
        at += PARAMETER_ITEMS
    return None


def counts_agree(now, refs, state):
    """Each marker of a counted run stores the count of the markers the run
    has, as its value and as its measure ("1+1+...")."""
    runs = {}
    for handle, record in now.records.items():
        if len(record) > KIND and record[KIND] == POINT_COUNT and number_of(record) is not None:
            runs.setdefault(number_of(record), []).append(handle)
    problems = []
    for number, markers in sorted(runs.items()):
        count = len(markers)
        stored = sorted({(now.records[h][FORMULA], now.records[h][VALUE]) for h in markers})
        for formula, value in stored:
            ones = re.fullmatch(r"-?\(?(1(?:\+1)*)\)?", formula or "")
            if not isinstance(value, float) or abs(value) != count or not ones or ones.group(1).count("1") != count:
                problems.append("the run %s of %d markers stores the count %r (%r)" % (number, count, value, formula))
    return problems


def blocks_sound(now, refs, state):
    """No insert of a block the drawing lacks, no anonymous block left
    inserted nowhere that no reference run leaves."""
    problems = ["the insert %s names the block %s, which is not in the drawing" % (h, name)
                for h, name in sorted(now.inserts.items()) if name.upper() not in now.blocks]
    allowed = set()
    for ref in refs.values():
        allowed |= set(ref.uninserted)
    left = [name for name in now.uninserted if name not in allowed]
    if left:
        problems.append("blocks inserted nowhere: %s" % ", ".join(left))
    return problems


def groups_filed(now, refs, state):
    """Every group filed in the drawing's group dictionary, holding live
    entities only."""
    problems = []
    for handle, (name, members) in sorted(now.groups.items()):
        if name is None:
            problems.append("the group %s is not filed in ACAD_GROUP" % handle)
        gone = [m for m in members if m not in now.entities]
        if not members or gone:
            problems.append("the group %s holds %s" % (handle, "nothing" if not members else
                                                      "entities not in the drawing: %s" % ", ".join(gone)))
    return problems


def no_helpers(now, refs, state):
    """No entity that is in no reference drawing, unless it is a whole
    part of a take-off object (an insert with its record, a label of one)."""
    known = set()
    for ref in refs.values():
        known |= set(ref.entities)
    problems = []
    for handle, kind in sorted(now.entities.items()):
        if handle in known or handle in now.records:
            continue
        if handle in now.labels and now.labels[handle][0] in now.records:
            continue
        problems.append("the %s %s is in no drawing a run may leave" % (kind, handle))
    return problems


def ezdxf_audit_clean(now, refs, state):
    """ezdxf's audit finds nothing to fix that it does not find in the
    reference drawings."""
    seen = set()
    for ref in refs.values():
        seen |= set(ref.audit)
    return ["ezdxf's audit: " + line for line in now.audit if line not in seen]


# A message that names what a run did not do or could not take back, and one
# that says that nothing of the command stays: only the first excuses a
# take-off whose quantities are partly of one state and partly of another
# (the notice of a damaged record names nothing, and the table's drawing
# holds none).
NAMED_NOT_DONE = re.compile(r"odmówił też cofnięcia|nie udało się (zapisać|zmienić|usunąć|dodać|przywrócić)", re.I)
ALL_UNDONE = re.compile(r"zosta\w+ cofnięt\w+|pozosta\w+ bez zmian")
MEASURE_LABEL, VALUE_LABEL = 10020, 10021


def quantity(drawing, handle):
    """What an object's quantity is: its record's measure and value, and
    what its measure and value labels show."""
    record = drawing.records[handle]
    labels = drawing.labels_of(handle)
    return (record[FORMULA] if len(record) > FORMULA else None, record[VALUE] if len(record) > VALUE else None,
            labels.get(MEASURE_LABEL), labels.get(VALUE_LABEL))


def quantities_whole(now, refs, state, boxes):
    """Each take-off object's quantity (its record's measure and value, its
    labels) as before or as a reference run left it, and all of them of one
    such drawing, unless a message names what was not done."""
    if any(NAMED_NOT_DONE.search(box) and not ALL_UNDONE.search(box) for box in boxes):
        return []
    problems = []
    common = set(refs)
    for handle in sorted(now.records):
        if not all(handle in ref.records for ref in refs.values()):
            continue
        mine = quantity(now, handle)
        matching = {name for name, ref in refs.items() if quantity(ref, handle) == mine}
        if not matching:
            problems.append("the quantity of %s is %r, neither as before (%r) nor as the clean run left it (%r)" % (
                handle, mine, quantity(refs["before"], handle), quantity(refs["clean"], handle)))
        elif common and not common & matching:
            problems.append("the quantity of %s is as %s left it, other objects' as %s left them, untold" % (
                handle, " or ".join(sorted(matching)), " or ".join(sorted(common))))
        common &= matching
    return problems


DRAWING_RULES = [records_kept, document_kept, drawing_whole, labels_agree, counts_agree, blocks_sound, groups_filed,
                 no_helpers, ezdxf_audit_clean]


# Export files: read by the chosen type's reader, the date lines left out.

def exported_content(extension, path):
    """What a file of the chosen type holds, as its reader reads it (what a
    clock changes left out); raises when it is no file of that type."""
    with open(path, "rb") as f:
        data = f.read()
    if extension == "zpr":
        return [r for r in read_export_text.read_zpr(data) if not r.startswith("date ")]
    if extension == "ath":
        return [r for r in read_export_text.read_ath(data) if not r.startswith("dt ")]
    if extension == "xls":
        sheet = xlrd.open_workbook(file_contents=data).sheet_by_index(0)
        return [[sheet.cell_value(r, c) for c in range(sheet.ncols)] for r in range(sheet.nrows)]
    root = etree.fromstring(data)
    return etree.tostring(root, method="c14n")


def file_whole(extension, path, old, clean):
    """The export target holds the old bytes or a whole file of the type
    as the clean run wrote it (any whole file of the type where CLEAN is
    None); answers (which, problems)."""
    if not os.path.exists(path):
        return "missing", ["the export target is gone"]
    with open(path, "rb") as f:
        data = f.read()
    if data == old:
        return "old", []
    try:
        content = exported_content(extension, path)
    except Exception as error:  # any reader's refusal: not a whole file of the type
        return "other", ["the export target is no .%s file: %s" % (extension, str(error)[:200])]
    if clean is not None and content != clean:
        return "other", ["the .%s file differs from the clean run's" % extension]
    return "new", []


def strays(folder, wanted):
    """Files in the export folder that no run names (a temporary file left)."""
    return sorted(name for name in os.listdir(folder) if name not in wanted)
