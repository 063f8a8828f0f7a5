#!/usr/bin/env python3
"""The export command with every host call it makes failing in turn, played
by the runner on the drawing of the host failure table: the export dialog
opens (the drawing's record read and stored, the take-off listed) and the
user presses "Eksport" and names a new XML file.

A clean run shows which host calls the export makes and how often; then each
call and occurrence fails once (the runner's "fail CALL CODE"). After every
run:
- when the user is told the data was exported, the file holds exactly what
  the clean run wrote; otherwise there is no file, and the user was told of
  the failure;
- the drawing is as before the command or as after the clean run, with no
  selection set or undo group left open and the command echo as it was.

Usage: export_failures.py RUNNER BIN_DIR
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import host_failures as table  # noqa: E402

EXPORTED = "Dane zostały wyeksportowane do pliku"


def answers(name):
    # Eksport, the file's name; the dialog stays open after an export and
    # is closed then
    return "dialog 7107 ok\ndialog file .\\%s\ndialog 7107 cancel\n" % name


def main():
    runner, bin_dir = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    clean_name = "export-failures-clean.xml"
    names = [clean_name]

    def remove_files():
        for name in os.listdir(bin_dir):
            if name.startswith("export-failures-") and name.endswith(".xml"):
                os.unlink(os.path.join(bin_dir, name))

    remove_files()
    out = table.run(runner, bin_dir, table.HEADER + table.FIXTURE + "restore\n" + answers(clean_name) +
                    "trace on\ninvoke qmk_export\ntrace off\nprint\n")
    if EXPORTED not in out:
        sys.exit("the clean run exports nothing:\n" + out[-3000:])
    with open(os.path.join(bin_dir, clean_name), "rb") as f:
        clean = f.read()
    counts = {}
    for call in re.findall(r"^\[call\] (\w+)$", out, re.M):
        if call in table.FORCEABLE and call not in table.NOT_FAILED:
            counts[call] = counts.get(call, 0) + 1
    if "sds_ssget" not in counts:
        sys.exit("the export lists the drawing without a whole-drawing selection")

    script = table.HEADER + table.FIXTURE + "audit save before\nrestore\n" + answers("export-failures-again.xml")
    script += "invoke qmk_export\naudit save clean\nprint\n"
    runs = []
    for call, count in sorted(counts.items()):
        for nth in table.occurrences(count):
            name = "export-failures-%d.xml" % len(runs)
            runs.append((call, nth, name))
            script += "restore\n" + "fail %s 5100\n" % call * (nth - 1) + "fail %s -5001\n" % call
            # a run that fails part-way leaves answers unused; the next
            # restore clears them
            script += answers(name) + "keep-queued\ninvoke qmk_export\naudit check before clean\nprint\n"
    out = table.run(runner, bin_dir, script)
    parts = table.blocks(out)[1:]
    failures = []
    if len(parts) != len(runs):
        failures.append("%d runs played of %d" % (len(parts), len(runs)))
    for (call, nth, name), block in zip(runs, parts):
        what = "%s #%d failing" % (call, nth)
        path = os.path.join(bin_dir, name)
        written = None
        if os.path.exists(path):
            with open(path, "rb") as f:
                written = f.read()
        if EXPORTED in block:
            if written != clean:
                failures.append("%s: told exported, but the file is not the clean run's" % what)
        elif written is not None:
            failures.append("%s: a file is written without the user told it was exported" % what)
        elif not re.search(r"^\[messagebox\] ", block, re.M):
            failures.append("%s: nothing exported and nobody told" % what)
        if "[audit] as before" not in block and "[audit] as clean" not in block:
            audit = [line for line in block.splitlines() if line.startswith("[audit] ")]
            failures.append("%s: the drawing is neither as before nor as after a clean export:\n%s" %
                            (what, "\n".join(audit[:12])))
    remove_files()
    print("export: %d runs, host calls %s" % (len(runs), ", ".join("%s %d" % c for c in sorted(counts.items()))))
    print("%d unsound" % len(failures))
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
