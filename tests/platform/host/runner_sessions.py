"""The runner's sessions: a command that leaves queued answers unused fails
the script at its end (unless the script keeps them), sessions running side by
side each have their own application-data folder, leave the prefix's setting
alone and tell and answer only their own message boxes, a relative file name
answered to the save dialog lands beside the script, and the runner tells its
memory (a drawing opened shows).

usage: runner_sessions.py RUNNER WORKDIR
"""
import os
import re
import shutil
import subprocess
import sys

from runner_checks import RUNNER, WORK, check, report

SHELL_FOLDERS = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders"


def write_script(folder, name, lines):
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, name + ".script")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    return path


def start(script, cwd=WORK):
    return subprocess.Popen(["wine", RUNNER, script], cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)


def finish(process):
    out, err = process.communicate(timeout=600)
    return process.returncode, out.decode("utf-8", "replace"), err.decode("utf-8", "replace")


def run(lines, name, folder=WORK):
    return finish(start(write_script(folder, name, lines)))


def unused_answers_fail_the_script():
    cases = [
        # (script, expected exit, expected message on stderr or None)
        (["load sdshost_probe.dll", "point 0 0", "esc", "point 5 5", "point 6 6", "invoke probe_lines",
          "invoke probe_count"],
         2, r"script line 6: 2 queued answers were not used by probe_lines: point 5,5,0, point 6,6,0"),
        (["load sdshost_probe.dll", "dialog 7101 8290=Pokój ok", "invoke probe_count"],
         2, r"script line 3: 1 queued answer was not used by probe_count: dialog 7101 8290=Pokój ok"),
        # kept for the next command on purpose
        (["load sdshost_probe.dll", "point 0 0", "esc", "point 5 5", "point 6 6", "enter", "keep-queued",
          "invoke probe_lines", "invoke probe_lines", 'expect "[printf] 1 lines"'], 0, None),
        # every answer used
        (["load sdshost_probe.dll", "point 0 0", "point 1 0", "enter", "invoke probe_lines",
          'expect "[printf] 1 lines"'], 0, None),
    ]
    for i, (lines, code, message) in enumerate(cases):
        rc, out, err = run(lines, f"unused_{i}")
        check(rc == code, f"unused answers case {i}: exit {rc}, wanted {code}: {err.strip()}")
        if message:
            check(re.search(message, err), f"unused answers case {i}: stderr {err.strip()!r}, wanted /{message}/")
            if i == 0:
                check("entities" not in out, f"unused answers case {i}: the script went on after the failure")


def registry_app_data():
    """The prefix's AppData setting. A query that Wine fails to run (an error
    or no output, as seen under load) is no answer and is asked again."""
    answer = ""
    for _ in range(5):
        result = subprocess.run(["wine", "reg", "query", SHELL_FOLDERS, "/v", "AppData"], capture_output=True)
        answer = result.stdout.decode("utf-8", "replace").strip()
        if result.returncode == 0 and answer:
            break
    return answer


def sessions_side_by_side_have_their_own_folders():
    before = registry_app_data()
    lines = ["appdata temp", "load sdshost_probe.dll"]
    # several look-ups over the session's life, while the other sessions run
    for _ in range(40):
        lines += ["invoke probe_appdata", "make 0=LINE 8=0 10=0,0 11=1,0", "invoke probe_count"]
    lines += ["unload"]
    processes = [start(write_script(WORK, f"side_{i}", lines)) for i in range(3)]
    seen = []
    for i, p in enumerate(processes):
        rc, out, err = finish(p)
        check(rc == 0, f"session {i} side by side: exit {rc}: {err.strip()}")
        made = re.findall(r"\[appdata\] (.+)", out)
        folders = {f.strip() for f in re.findall(r"\[printf\] appdata (.+)", out)}
        check(len(made) == 1 and folders == {made[0].strip()},
              f"session {i}: the shell gave {sorted(folders)}, the session's folder is {made}")
        seen.append(made[0].strip() if made else None)
    check(len(set(seen)) == len(seen), f"sessions share a folder: {seen}")
    after = registry_app_data()
    check(after == before, f"the prefix's setting changed: {before!r} -> {after!r}")
    # without a folder of its own, a session gets the shell's answer
    rc, out, err = run(["load sdshost_probe.dll", "invoke probe_appdata"], "no_appdata")
    folders = re.findall(r"\[printf\] appdata (.+)", out)
    check(rc == 0 and folders and folders[0].strip() not in seen, f"a session without a folder: {folders} {err}")


def message_boxes_of_other_sessions_are_not_theirs():
    """Sessions side by side on one desktop each show message boxes: each
    session tells and answers its own boxes only, never another program's
    (Wine lets a thread's hook see the activation of other programs' windows)."""
    shown = 30
    lines = ["load sdshost_probe.dll"] + ["invoke probe_alert"] * shown + ["unload"]
    processes = [start(write_script(WORK, f"alerts_{i}", lines)) for i in range(4)]
    for i, p in enumerate(processes):
        rc, out, err = finish(p)
        check(rc == 0, f"alerts session {i}: exit {rc}: {err.strip()}")
        told = re.findall(r"\[messagebox\] probe \| probe alert from process (\d+)", out)
        check(len(set(told)) == 1 and len(told) == shown,
              f"alerts session {i}: told {len(told)} boxes of processes {sorted(set(told))}, wanted {shown} of one")
        check(out.count("[printf] alert answered 1") == shown, f"alerts session {i}: its own boxes not all answered")


def relative_save_name_lands_beside_the_script():
    scripts = os.path.join(WORK, "skrypty")
    shutil.rmtree(scripts, ignore_errors=True)
    for name in ("zapis.txt", "tutaj.txt"):
        if os.path.exists(os.path.join(WORK, name)):
            os.remove(os.path.join(WORK, name))
    rc, out, err = run(["load sdshost_probe.dll",
                        "dialog file zapis.txt", "invoke probe_save",
                        "dialog file .\\tutaj.txt", "invoke probe_save"], "save_name", scripts)
    check(rc == 0, f"save names: exit {rc}: {err.strip()}")
    check(os.path.exists(os.path.join(scripts, "zapis.txt")), f"a relative name is not beside the script:\n{out}")
    check(not os.path.exists(os.path.join(WORK, "zapis.txt")), "a relative name landed in the working folder")
    check(os.path.exists(os.path.join(WORK, "tutaj.txt")), f"a .\\ name is not in the working folder:\n{out}")


def memory_shows_an_opened_drawing():
    import ezdxf

    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    for i in range(20000):
        msp.add_line((i, 0), (i, 1))
    doc.saveas(os.path.join(WORK, "memory.dxf"))
    rc, out, err = run(["memory", "open-dxf memory.dxf", "memory"], "memory")
    check(rc == 0, f"memory: exit {rc}: {err.strip()}")
    figures = [(int(p), int(n)) for p, n in re.findall(r"^\[memory\] peak (\d+) now (\d+)\r?$", out, re.M)]
    check(len(figures) == 2, f"memory: two lines \"[memory] peak P now N\" wanted: {out[-400:]!r}")
    if len(figures) != 2:
        return
    (peak0, now0), (peak1, now1) = figures
    check(0 < now0 <= peak0 and 0 < now1 <= peak1, f"memory: now within the peak {figures}")
    # 20,000 objects of a drawing take some megabytes however compactly held
    check(peak1 - peak0 >= 2 * 1024 * 1024, f"memory: the drawing does not show {figures}")


def main():
    os.makedirs(WORK, exist_ok=True)
    memory_shows_an_opened_drawing()
    unused_answers_fail_the_script()
    sessions_side_by_side_have_their_own_folders()
    message_boxes_of_other_sessions_are_not_theirs()
    relative_save_name_lands_beside_the_script()
    return report("all runner session checks passed")


if __name__ == "__main__":
    sys.exit(main())
