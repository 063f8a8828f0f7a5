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
# a process id no process has: the save that left this file was killed
ABANDONED = ".7ffffff0-3.saving~"
FAILURES = []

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
    for real in (real_settings, real_export):
        write(real + ABANDONED, b"stopped save")
    links = {path: os.readlink(path) for path in (settings_link, export_link, os.path.join(archive, "ostatni.xml"))}
    listings = {folder: sorted(os.listdir(folder)) for folder in (settings_folder, exports)}

    script = os.path.join(WORK, "linked-files.script")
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
            'dialog file "%s"' % wine_path(export_link),
            "dialog 7107 cancel",
            "invoke qmk_export",
            "unload",
        ]) + "\n")
    result = subprocess.run(["wine", RUNNER, wine_path(script)], cwd=BIN, capture_output=True, timeout=300)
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
    check(sorted(os.listdir(synced)) == [os.path.basename(real_settings)],
          "beside the settings file: %s" % os.listdir(synced))
    check(sorted(os.listdir(archive)) == sorted([os.path.basename(real_export), "ostatni.xml"]),
          "beside the export: %s" % os.listdir(archive))
    if FAILURES:
        print(out[-3000:])
        return 1
    shutil.rmtree(WORK, ignore_errors=True)
    print("all linked file checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
