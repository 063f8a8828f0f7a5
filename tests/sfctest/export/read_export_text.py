"""Reads an exported ZUZIA (.zpr) or Athenasoft (.ath) file back from the two
formats' descriptions alone and prints what it holds, one record a line (UTF-8):

  .zpr: "date TEXT", "item N|D|M|V|U", "child N|D|M|V|U", "comment TEXT",
        "wsp NUMBER", "dok DIGITS"
  .ath: "pr TEXT", "dt DATE", "item|child id=N na=TEXT nu=N ob=V jm=UNIT"

Every line must end with CR LF and decode as Windows-1250; the fixed lines,
field counts and sections must be as the formats lay them down. Anything else
makes the script fail with the reason. Position numbers of an .ath file must be
unique. Usable as a module: read_zpr(bytes), read_ath(bytes)."""
import re
import sys


class FormatError(Exception):
    pass


def split_lines(data):
    if not data.endswith(b"\r\n"):
        raise FormatError("the file does not end with CR LF")
    lines = data[:-2].split(b"\r\n")
    for number, line in enumerate(lines, 1):
        if b"\r" in line or b"\n" in line:
            raise FormatError("line %d holds a bare line break" % number)
    try:
        return [line.decode("cp1250") for line in lines]
    except UnicodeDecodeError as error:
        raise FormatError("not Windows-1250: %s" % error)


ZPR_HEAD = ["#v 1.1", "#" + "*" * 73,
            "#" + " " * 13 + "Przedmiar dla systemu kosztorysowego ZUZIA" + " " * 17 + "*",
            "#" + "*" * 73, "#", None, "#", "#"]
ZPR_TAIL = ["#" + "*" * 74, "#" + " " * 30 + "KONIEC" + " " * 37 + "*", "#" + "*" * 74]
DATE_PREFIX = "#Data utworzenia zbioru: "


def read_zpr(data):
    lines = split_lines(data)
    if len(lines) < len(ZPR_HEAD) + 2 + len(ZPR_TAIL):
        raise FormatError("too few lines: %d" % len(lines))
    out = []
    for number, expected in enumerate(ZPR_HEAD):
        if expected is None:
            if not lines[number].startswith(DATE_PREFIX):
                raise FormatError("line %d is no date line: %r" % (number + 1, lines[number]))
            out.append("date " + lines[number][len(DATE_PREFIX):])
        elif lines[number] != expected:
            raise FormatError("header line %d: %r" % (number + 1, lines[number]))
    if lines[-3:] != ZPR_TAIL:
        raise FormatError("closing lines: %r" % (lines[-3:],))
    body = lines[len(ZPR_HEAD):-3]
    wsp, dok = body[-2], body[-1]
    comments_started = False
    for line in body[:-2]:
        if line.startswith("\\"):
            comments_started = True
            out.append("comment " + line[1:])
            continue
        if comments_started:
            raise FormatError("a row after the comments: %r" % line)
        if line.startswith("|"):
            fields = line.split("|")
            if len(fields) != 8 or fields[5] or fields[6]:
                raise FormatError("item line of %d fields: %r" % (len(fields), line))
            out.append("item " + "|".join(fields[1:5] + fields[7:]))
        elif line.startswith("?"):
            fields = line[1:].split("|")
            if len(fields) != 5:
                raise FormatError("child line of %d fields: %r" % (len(fields), line))
            out.append("child " + "|".join(fields))
        else:
            raise FormatError("unknown line: %r" % line)
    if not re.fullmatch(r"\$wsp=-?\d+\.\d{10}", wsp):
        raise FormatError("scale line: %r" % wsp)
    if not re.fullmatch(r"\$dok=\d+", dok):
        raise FormatError("precision line: %r" % dok)
    out.append("wsp " + wsp[5:])
    out.append("dok " + dok[5:])
    return out


# The estimate's header: its sections and their keys, in order.
ATH_HEAD = [
    ("KOSZTORYS ATHENASOFT", ["wf", "pr", "nan", "pe", "op", "opn", "prn", "own", "pm", "pd", "mm", "md",
                              "wan", "kwn", "wk", "na", "wn"]),
    ("STRONA TYT", ["na", "nfn", "afn", "nb", "ab", "ni", "ai", "nw", "aw", "nk", "dt"]),
    ("NARZUTY NORMA 1", ["na", "wa", "op", "nc"]),
    ("NARZUTY NORMA 2", ["na", "wa", "op", "nr", "ns"]),
    ("NARZUTY NORMA 2", ["na", "wa", "op", "nr", "ns"]),
]
POSITION_KEYS = ["id", "pd", "na", "op", "nu", "ob", "jm", "kj", "cj", "wn"]
ITEM_OP, CHILD_OP = "0\t0\t0\t0\t0\t0", "0\t0\t1\t0\t0\t0"


def key_value(line, key):
    if not line.startswith(key + "="):
        raise FormatError("expected %s=, found %r" % (key, line))
    return line[len(key) + 1:]


def read_ath(data):
    lines = split_lines(data)
    out = []
    at = 0
    for section, keys in ATH_HEAD:
        if at >= len(lines) or lines[at] != "[%s]" % section:
            raise FormatError("section [%s] expected at line %d" % (section, at + 1))
        at += 1
        for key in keys:
            value = key_value(lines[at] if at < len(lines) else "", key)
            if section == "KOSZTORYS ATHENASOFT" and key == "pr":
                out.append("pr " + value)
            if key == "dt":
                if not re.fullmatch(r"\d\d\.\d\d\.\d{4}", value):
                    raise FormatError("date %r" % value)
                out.append("dt " + value)
            at += 1
    if at != 47:
        raise FormatError("header of %d lines" % at)
    numbers = set()
    expected_id = 1
    while at < len(lines):
        if lines[at] != "[POZYCJA]":
            raise FormatError("line %d: %r where a position starts" % (at + 1, lines[at]))
        at += 1
        values = {}
        for key in POSITION_KEYS:
            values[key] = key_value(lines[at] if at < len(lines) else "", key)
            at += 1
        if at + 1 >= len(lines) + 1 or lines[at] != "[PRZEDMIAR]":
            raise FormatError("no [PRZEDMIAR] in position %s" % values["id"])
        wo = key_value(lines[at + 1] if at + 1 < len(lines) else "", "wo")
        at += 2
        if at < len(lines) and lines[at] == "":
            at += 1
        if values["id"] != str(expected_id):
            raise FormatError("id %s where %d was due" % (values["id"], expected_id))
        expected_id += 1
        if values["pd"] != "\t" * 6 + "0":
            raise FormatError("pd %r" % values["pd"])
        if values["op"] not in (ITEM_OP, CHILD_OP):
            raise FormatError("op %r" % values["op"])
        if ";" not in values["na"]:
            raise FormatError("na without ';': %r" % values["na"])
        if values["jm"] != "-" and (not values["jm"].endswith("\t000") or "\t" in values["jm"][:-4]):
            raise FormatError("jm %r" % values["jm"])
        if (values["kj"], values["cj"], values["wn"]) != ("0\t0\t0", "0", ""):
            raise FormatError("kj/cj/wn of position %s" % values["id"])
        if wo != values["ob"] + "\t1\t" + values["ob"]:
            raise FormatError("wo %r against ob %r" % (wo, values["ob"]))
        if values["nu"] in numbers:
            raise FormatError("position number %s given twice" % values["nu"])
        numbers.add(values["nu"])
        unit = "-" if values["jm"] == "-" else values["jm"][:-4]
        out.append("%s id=%s na=%s nu=%s ob=%s jm=%s" % ("item" if values["op"] == ITEM_OP else "child",
                                                         values["id"], values["na"], values["nu"],
                                                         values["ob"], unit))
    return out


def main():
    path = sys.argv[1]
    with open(path, "rb") as f:
        data = f.read()
    try:
        records = read_zpr(data) if path.lower().endswith(".zpr") else read_ath(data)
    except FormatError as error:
        raise SystemExit("%s: %s" % (path, error))
    sys.stdout.buffer.write(("\n".join(records) + "\n").encode("utf-8"))


if __name__ == "__main__":
    main()
