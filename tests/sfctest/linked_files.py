#!/usr/bin/env python3
"""A settings file and an export target that are symbolic links to files
elsewhere (a user keeping them in a synced or shared folder), played by the
runner: a session changes the unit through the options dialog, exports the
take-off to XML through the export and save dialogs onto the link, and
unloads, saving its settings. Each link stays a link to the file it named, and
that file gets the new content: the settings with the unit changed and every
other key and section as they were, the export whole (read by lxml). Nothing
is left beside the links or the files, a temporary file a killed save of a
process that no longer runs left beside each file is gone, and the user is
told of no save not made.

A settings file and an export target that have a second name (a hard link)
are not parted from it: a second session changes the unit and exports onto
the hard-linked target; both names of each file keep the same bytes, the
user is told of each, and nothing is left beside them.

usage: linked_files.py RUNNER BINDIR
"""
import os
import shutil
import subprocess
import sys

from lxml import etree

RUNNER = os.path.abspath(sys.argv[1])
BIN = os.path.abspath(sys.argv[2])
WORK = os.path.join(BIN, "linked-files")
SETTINGS = os.path.join("Kormavent", "Kormavent-Quantara", "1.7")
FAILURES = []


def fnv1a32(data):
    value = 2166136261
    for byte in data:
        value = ((value ^ byte) * 16777619) & 0xFFFFFFFF
    return value


def abandoned_suffix(save=3):
    """The name a save left that was killed on this computer, in a process
    (an id no process has) that no longer runs: the computer's mark, the id,
    the start's mark, the save's number."""
    out = subprocess.run(["wine", "cmd", "/c", "echo %COMPUTERNAME%"], capture_output=True, timeout=120)
    computer = out.stdout.decode("utf-8", "replace").strip().upper()
    return ".%08x-7ffffff0-%08x-%x.saving~" % (fnv1a32(computer.encode("utf-16-le")), 0x1234abcd, save)

BEFORE = ["[CONFIGURATION]", "Unit=m", "Precision=2",
          "[EXPORT_CONFIGURATION]", "ExportType=10038", "ExportPrecision=3",
          "[Inny program]", "Ścieżka=C:\\Dane\\żółw"]


def check(condition, message):
    if not condition:
        FAILURES.append(message)
        print("FAIL:", message)


def wine_path(path):
    return "Z:" + path.replace("/", "\\")


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def play_session(appdata, export, script):
    """A session, played from the file SCRIPT, that changes the unit (the
    settings file is saved), measures a room and exports it to EXPORT."""
    with open(script, "w", encoding="utf-8") as f:
        f.write("\n".join([
            "appdata " + wine_path(appdata),
            "load Tarvelonium.dll",
            "dialog 101 8447=cm ok",
            "invoke qmk_conf",
            'expect "[dialog] dialog 101 answered"',
            "point 0 0",
            "point 5 4",
            'dialog 7101 8290="Pokój" ok',
            "invoke qmk_rect2d",
            "dialog 7107 ok",
            'dialog file "%s"' % wine_path(export),
            "dialog 7107 cancel",
            "invoke qmk_export",
            "unload",
        ]) + "\n")
    result = subprocess.run(["wine", RUNNER, wine_path(script)], cwd=BIN, capture_output=True, timeout=300)
    return result


def main():
    shutil.rmtree(WORK, ignore_errors=True)
    appdata = os.path.join(WORK, "appdata")
    settings_folder = os.path.join(appdata, SETTINGS)
    synced = os.path.join(WORK, "synchronizowane")
    exports = os.path.join(WORK, "eksporty")
    archive = os.path.join(WORK, "archiwum")
    for folder in (settings_folder, synced, exports, archive):
        os.makedirs(folder)

    # the settings file: an absolute link to a file in another folder
    real_settings = os.path.join(synced, "tarvelonium-wspólne.ini")
    write(real_settings, ("\r\n".join(BEFORE) + "\r\n").encode("cp1250"))
    settings_link = os.path.join(settings_folder, "tarvelonium.ini")
    os.symlink(real_settings, settings_link)
    # the export target: a relative link to a link to the file
    real_export = os.path.join(archive, "przedmiar 2024.xml")
    old_export = b"<?xml version=\"1.0\"?><Przedmiar stary=\"1\"/>\r\n"
    write(real_export, old_export)
    os.symlink("przedmiar 2024.xml", os.path.join(archive, "ostatni.xml"))
    export_link = os.path.join(exports, "przedmiar.xml")
    os.symlink(os.path.join("..", "archiwum", "ostatni.xml"), export_link)
    abandoned = abandoned_suffix()
    for real in (real_settings, real_export):
        write(real + abandoned, b"stopped save")
    # a link of the user's named like a killed save's file: the link and the
    # file it names in another folder stay
    notes_folder = os.path.join(WORK, "notatki")
    os.makedirs(notes_folder)
    notes = os.path.join(notes_folder, "notatki.txt")
    write(notes, b"the user's notes")
    notes_link = real_settings + abandoned.replace("-3.saving~", "-5.saving~")
    os.symlink(notes, notes_link)
    links = {path: os.readlink(path) for path in (settings_link, export_link, os.path.join(archive, "ostatni.xml"))}
    listings = {folder: sorted(os.listdir(folder)) for folder in (settings_folder, exports)}

    result = play_session(appdata, export_link, os.path.join(WORK, "linked-files.script"))
    out = result.stdout.decode("utf-8", "replace")
    check(result.returncode == 0, "the runner ended with %d: %s" % (result.returncode,
                                                                   result.stderr.decode("utf-8", "replace")[-800:]))
    told = [line for line in out.splitlines() if line.startswith("[messagebox]")]
    check(not any("Nie udało się" in line or "nie zostały" in line or "Błąd" in line for line in told),
          "the user was told of a save not made: %s" % told)

    for link, target in links.items():
        check(os.path.islink(link) and os.readlink(link) == target,
              "%s is no longer the link to %s" % (link, target))
    with open(real_settings, "rb") as f:
        lines = [line for line in f.read().decode("cp1250").split("\r\n") if line]
    expected = ["Unit=cm" if line == "Unit=m" else line for line in BEFORE]
    check(lines == expected, "the linked settings file holds %s" % lines)
    with open(real_export, "rb") as f:
        exported = f.read()
    check(exported != old_export, "the linked export file kept its old content")
    try:
        root = etree.fromstring(exported)
        check("Pokój" in etree.tostring(root, encoding="unicode"), "the export lacks the room")
    except etree.XMLSyntaxError as e:
        check(False, "the linked export file is no whole XML file: %s" % e)
    for folder, before in listings.items():
        check(sorted(os.listdir(folder)) == before, "beside the link in %s: %s" % (folder, os.listdir(folder)))
    check(sorted(os.listdir(synced)) == sorted([os.path.basename(real_settings), os.path.basename(notes_link)]),
          "beside the settings file: %s" % os.listdir(synced))
    check(os.path.islink(notes_link) and os.readlink(notes_link) == notes, "the user's link named like a save's went")
    with open(notes, "rb") as f:
        check(f.read() == b"the user's notes", "the file the user's link names changed")
    check(sorted(os.listdir(archive)) == sorted([os.path.basename(real_export), "ostatni.xml"]),
          "beside the export: %s" % os.listdir(archive))
    hard_links()
    if FAILURES:
        print(out[-3000:])
        return 1
    shutil.rmtree(WORK, ignore_errors=True)
    print("all linked file checks passed")
    return 0


def hard_links():
    root = os.path.join(WORK, "hard")
    appdata = os.path.join(root, "appdata")
    settings_folder = os.path.join(appdata, SETTINGS)
    kept = os.path.join(root, "kopie")
    for folder in (settings_folder, kept):
        os.makedirs(folder)
    settings = os.path.join(settings_folder, "tarvelonium.ini")
    settings_bytes = ("\r\n".join(BEFORE) + "\r\n").encode("cp1250")
    write(settings, settings_bytes)
    os.link(settings, os.path.join(kept, "tarvelonium.ini"))
    export = os.path.join(root, "przedmiar.xml")
    export_bytes = b"<?xml version=\"1.0\"?><Przedmiar stary=\"1\"/>\r\n"
    write(export, export_bytes)
    os.link(export, os.path.join(kept, "przedmiar.xml"))
    result = play_session(appdata, export, os.path.join(root, "hard-links.script"))
    out = result.stdout.decode("utf-8", "replace")
    check(result.returncode == 0, "hard links: the runner ended with %d" % result.returncode)
    told = [line for line in out.splitlines() if line.startswith("[messagebox]")]
    for name in (settings, export):
        check(any("ma również inne nazwy" in line and wine_path(name) in line for line in told),
              "hard links: the user was not told that %s was left as it is: %s" % (name, told))
    for name, data in ((settings, settings_bytes), (export, export_bytes)):
        other = os.path.join(kept, os.path.basename(name))
        with open(name, "rb") as f:
            now = f.read()
        with open(other, "rb") as f:
            other_now = f.read()
        check(os.stat(name).st_ino == os.stat(other).st_ino, "hard links: %s was parted from %s" % (name, other))
        check(now == data and other_now == data, "hard links: %s or %s changed" % (name, other))
    check(sorted(os.listdir(settings_folder)) == ["tarvelonium.ini"],
          "hard links: beside the settings file: %s" % os.listdir(settings_folder))
    check(sorted(os.listdir(root)) == sorted(["appdata", "kopie", "przedmiar.xml", "hard-links.script"]),
          "hard links: beside the export: %s" % os.listdir(root))
    if FAILURES:
        print(out[-3000:])


if __name__ == "__main__":
    sys.exit(main())
