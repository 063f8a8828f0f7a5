#!/usr/bin/env python3
"""Two host windows of one user closing at the same moment: two runner
processes over one application-data folder load the plug-in, each changes a
different option (the unit in one, the precision in the other) through the
options dialog, both meet, and both unload at once, each saving its change
into the one settings file. After every pair both changes are in the file and
nothing else of it changed: every other key, the export defaults' section and
a section of another program, byte for byte; no temporary file is left and
neither session told the user of a save not made.

Then one session whose settings folder is on a network share whose server
is not there when the plug-in loads and is back before the host closes
(the test steps in at the session's meet lines): the session is told that
its folder could not be reached and, changing nothing, leaves it byte for byte as it
was at its unload.

usage: settings_sessions.py RUNNER BINDIR [PAIRS]
"""
import os
import shutil
import subprocess
import sys
import time

RUNNER = os.path.abspath(sys.argv[1])
BIN = os.path.abspath(sys.argv[2])
PAIRS = int(sys.argv[3]) if len(sys.argv) > 3 else 4
WORK = os.path.join(BIN, "settings-sessions")
SETTINGS = os.path.join("Kormavent", "Kormavent-Quantara", "1.7")

DEFAULTS = [
    "DefaultLayerNameLinePlus=przedmiar_lin_plus",
    "DefaultLayerNameLineMinus=przedmiar_lin_minus",
    "DefaultLayerNameAreaPlus=przedmiar_pow_plus",
    "DefaultLayerNameAreaMinus=przedmiar_pow_minus",
    "DefaultLayerNameVolumePlus=przedmiar_obj_plus",
    "DefaultLayerNameVolumeMinus=przedmiar_obj_minus",
    "ColorLinePlus=1", "ColorLineMinus=2", "ColorAreaPlus=3", "ColorAreaMinus=4",
    "ColorVolumePlus=5", "ColorVolumeMinus=6",
    "Unit=m", "Precision=2", "HatchingType=ANSI31_METRIC",
    "TextName=1", "TextDescription=1", "TextMeasure=1", "TextMeasureValue=1", "TextUnit=1",
]
BEFORE = (["[CONFIGURATION]"] + DEFAULTS
          + ["[EXPORT_CONFIGURATION]", "ExportType=10038", "ExportPrecision=3", "ColumnDescription=0"]
          + ["[Inny program]", "Ścieżka=C:\\Dane\\żółw"])
# what each session changes through the options dialog's controls
SESSIONS = [("8447=cm", "Unit=cm"), ("8453=3", "Precision=3")]
FAILURES = []


def check(condition, message):
    if not condition:
        FAILURES.append(message)
        print("FAIL:", message)


def wine_path(path):
    return "Z:" + path.replace("/", "\\")


def expected_lines():
    lines = list(BEFORE)
    for _, line in SESSIONS:
        key = line.split("=")[0] + "="
        lines = [line if old.startswith(key) else old for old in lines]
    return lines


def play_pair(n):
    pair = os.path.join(WORK, "pair-%d" % n)
    shutil.rmtree(pair, ignore_errors=True)
    appdata = os.path.join(pair, "appdata")
    folder = os.path.join(appdata, SETTINGS)
    os.makedirs(folder)
    ini = os.path.join(folder, "tarvelonium.ini")
    with open(ini, "wb") as f:
        f.write(("\r\n".join(BEFORE) + "\r\n").encode("cp1250"))
    processes = []
    for i, (controls, _) in enumerate(SESSIONS):
        script = os.path.join(pair, "session-%d.script" % i)
        with open(script, "w", encoding="utf-8") as f:
            f.write("\n".join([
                "appdata " + wine_path(appdata),
                "load Tarvelonium.dll",
                "dialog 101 %s ok" % controls,
                "invoke qmk_conf",
                'expect "[dialog] dialog 101 answered"',
                # both unload, and so save, at the same moment
                "meet %s %d" % (wine_path(os.path.join(pair, "meet")), len(SESSIONS)),
                "unload",
            ]) + "\n")
        processes.append(subprocess.Popen(["wine", RUNNER, wine_path(script)], cwd=BIN,
                                          stdout=subprocess.PIPE, stderr=subprocess.PIPE))
    for i, process in enumerate(processes):
        out, err = process.communicate(timeout=600)
        out = out.decode("utf-8", "replace")
        check(process.returncode == 0,
              "pair %d session %d: exit %d: %s" % (n, i, process.returncode, err.decode("utf-8", "replace")[-800:]))
        told = [line for line in out.splitlines() if line.startswith("[messagebox]")]
        check(not told, "pair %d session %d told the user: %s" % (n, i, told))
    with open(ini, "rb") as f:
        lines = [line for line in f.read().decode("cp1250").split("\r\n") if line]
    check(lines == expected_lines(), "pair %d: the file holds %s" % (n, lines))
    left = sorted(os.listdir(folder))
    check(left == ["tarvelonium.ini"], "pair %d: files beside the settings file: %s" % (n, left))
    return lines == expected_lines() and left == ["tarvelonium.ini"]


def step_in(meet, step):
    """Waits for the session's mark at a meet line, takes the step, and lets
    the session go on (the test's own mark is the meet's second)."""
    os.makedirs(meet, exist_ok=True)
    while not os.listdir(meet):
        time.sleep(0.01)
    step()
    with open(os.path.join(meet, "test"), "wb"):
        pass


def unreachable_at_load():
    prefix = os.environ.get("WINEPREFIX")
    check(prefix, "no WINEPREFIX: the share cannot be served")
    if not prefix:
        return
    server = "sfcsessions%x" % os.getpid()
    unc = os.path.join(prefix, "dosdevices", "unc")
    there, away = os.path.join(unc, server), os.path.join(unc, server + "-away")
    shutil.rmtree(there, ignore_errors=True)
    shutil.rmtree(away, ignore_errors=True)
    appdata = os.path.join(there, "share", "appdata")
    folder = os.path.join(appdata, SETTINGS)
    os.makedirs(folder)
    ini = os.path.join(folder, "tarvelonium.ini")
    users = expected_lines()
    before = ("\r\n".join(users) + "\r\n").encode("cp1250")
    with open(ini, "wb") as f:
        f.write(before)
    root = os.path.join(WORK, "unreachable")
    shutil.rmtree(root, ignore_errors=True)
    os.makedirs(root)
    script = os.path.join(root, "session.script")
    with open(script, "w", encoding="utf-8") as f:
        f.write("\n".join([
            "appdata \\\\%s\\share\\appdata" % server,
            "meet %s 2" % wine_path(os.path.join(root, "away")),
            "load Tarvelonium.dll",
            "meet %s 2" % wine_path(os.path.join(root, "back")),
            "unload",
        ]) + "\n")
    process = subprocess.Popen(["wine", RUNNER, wine_path(script)], cwd=BIN,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    try:
        step_in(os.path.join(root, "away"), lambda: os.rename(there, away))
        step_in(os.path.join(root, "back"), lambda: os.rename(away, there))
        out, err = process.communicate(timeout=600)
    finally:
        if os.path.exists(away):
            os.rename(away, there)
    out = out.decode("utf-8", "replace")
    check(process.returncode == 0, "unreachable: exit %d: %s" % (process.returncode,
                                                              err.decode("utf-8", "replace")[-800:]))
    told = [line for line in out.splitlines() if line.startswith("[messagebox]")]
    check(len(told) == 1 and "Nie udało się dotrzeć do pliku ustawień" in told[0],
          "unreachable: the user was told %s" % told)
    with open(ini, "rb") as f:
        after = f.read()
    check(after == before, "unreachable: the file holds %s" % after.decode("cp1250").split("\r\n"))
    check(sorted(os.listdir(folder)) == ["tarvelonium.ini"],
          "unreachable: files beside the settings file: %s" % os.listdir(folder))
    shutil.rmtree(there, ignore_errors=True)


def main():
    os.makedirs(WORK, exist_ok=True)
    whole = sum(1 for n in range(PAIRS) if play_pair(n))
    print("%d of %d pairs kept both sessions' changes and nothing else" % (whole, PAIRS))
    unreachable_at_load()
    if FAILURES:
        return 1
    shutil.rmtree(WORK, ignore_errors=True)
    print("all settings session checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
