#!/usr/bin/env python3
"""An export through the real export and save dialogs, played by the runner,
onto a file the user marked read-only: the save dialog's question whether to
replace it is answered yes, and still the file keeps its bytes and its mark,
nothing is left beside it, and the user is told that the file is read-only
and the data was not exported, never that it was.

usage: read_only_export.py RUNNER BINDIR
"""
import os
import shutil
import stat
import subprocess
import sys

RUNNER = os.path.abspath(sys.argv[1])
BIN = os.path.abspath(sys.argv[2])
WORK = os.path.join(BIN, "read-only-export")
FAILURES = []


def check(condition, message):
    if not condition:
        FAILURES.append(message)
        print("FAIL:", message)


def wine_path(path):
    return "Z:" + path.replace("/", "\\")


def main():
    shutil.rmtree(WORK, ignore_errors=True)
    target_folder = os.path.join(WORK, "eksporty")
    os.makedirs(target_folder)
    target = os.path.join(target_folder, "przedmiar żółw.xml")
    kept = "<?xml version=\"1.0\"?><Przedmiar/>\r\n".encode("cp1250")
    with open(target, "wb") as f:
        f.write(kept)
    os.chmod(target, 0o444)  # what Wine shows as the read-only mark
    script = os.path.join(WORK, "read-only-export.script")
    with open(script, "w", encoding="utf-8") as f:
        f.write("\n".join([
            "appdata temp",
            "load Tarvelonium.dll",
            "point 0 0",
            "point 5 4",
            'dialog 7101 8290="Pokój" ok',
            "invoke qmk_rect2d",
            "dialog 7107 ok",
            'dialog file "%s"' % wine_path(target),
            "dialog 7107 cancel",
            "invoke qmk_export",
            "unload",
        ]) + "\n")
    result = subprocess.run(["wine", RUNNER, wine_path(script)], cwd=BIN, capture_output=True, timeout=300)
    out = result.stdout.decode("utf-8", "replace")
    check(result.returncode == 0, "the runner ended with %d: %s" % (result.returncode,
                                                                   result.stderr.decode("utf-8", "replace")[-800:]))
    told = "Plik %s jest tylko do odczytu. Dane nie zostały wyeksportowane, a plik pozostał bez zmian." % wine_path(target)
    check(told in out, "the user was not told of the read-only file:\n" + out[-2000:])
    check("Dane zostały wyeksportowane" not in out, "the export was told as done")
    with open(target, "rb") as f:
        check(f.read() == kept, "the read-only file was written over")
    check(not os.stat(target).st_mode & stat.S_IWUSR, "the read-only mark was taken off")
    check(os.listdir(target_folder) == [os.path.basename(target)],
          "files beside the target: %s" % os.listdir(target_folder))
    if FAILURES:
        return 1
    shutil.rmtree(WORK, ignore_errors=True)
    print("all read-only export checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
