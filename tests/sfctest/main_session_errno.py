#!/usr/bin/env python3
"""The main job played once more, unchanged, on a host that keeps "ERRNO" to
itself (the runner's --errno-read-only, as hosts of the other family do), in a
folder of its own: the session must pass and its saved drawing must give the
same take-off table as the main job played with "ERRNO" settable.

usage: main_session_errno.py REPO RUNNER BIN_DIR
"""
import contextlib
import io
import os
import shutil
import subprocess
import sys

REPO = os.path.abspath(sys.argv[1])
RUNNER = os.path.abspath(sys.argv[2])
BIN = os.path.abspath(sys.argv[3])
WORK = os.path.join(BIN, "errno-read-only")

sys.path.insert(0, os.path.join(REPO, "scripts"))
report = __import__("main-report")


def table(path):
    """The take-off table as the report prints it."""
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        report.print_table(report.takeoff_rows(path))
    return out.getvalue()


def main():
    shutil.rmtree(WORK, ignore_errors=True)
    os.makedirs(os.path.join(WORK, "main-job"))
    subprocess.run(["/usr/bin/python3", os.path.join(REPO, "samples", "make_floor_plan.py"), "floor-plan.dxf"],
                   cwd=WORK, check=True, capture_output=True)
    env = dict(os.environ, LC_ALL="pl_PL.UTF-8")
    result = subprocess.run(["wine", RUNNER, "--errno-read-only", os.path.join(REPO, "scripts", "main-session.script")],
                            cwd=WORK, env=env, capture_output=True, timeout=600)
    transcript = result.stdout.decode("utf-8", "replace").replace("\r\n", "\n")
    with open(os.path.join(WORK, "main-job", "transcript.txt"), "w", encoding="utf-8") as f:
        f.write(transcript)
    failures = []
    if result.returncode != 0:
        failures.append("the session failed (%d): %s" % (result.returncode, result.stderr.decode("utf-8", "replace")))
    if "[errno] read-only" not in transcript:
        failures.append("the host was not told to keep ERRNO to itself")
    if "Polecenie nie zostało wykonane" in transcript:
        failures.append("a command failed:\n" + "\n".join(
            line for line in transcript.splitlines() if "Polecenie nie zostało wykonane" in line))
    saved = os.path.join(WORK, "floor-plan-przedmiar.dxf")
    if not failures:
        read_only, settable = table(saved), table(os.path.join(BIN, "floor-plan-przedmiar.dxf"))
        print(read_only)
        if read_only != settable:
            failures.append("the take-off tables differ:\n--- ERRNO settable\n%s\n--- ERRNO read-only\n%s" %
                            (settable, read_only))
        if "Ściany wewnętrzne" not in read_only or "razem: 60.40 m" not in read_only:
            failures.append("the walls are not all there")
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
