"""The runner's usage: --help lists every verb that the project's scripts use,
each with its arguments and help; a script with an unknown verb stops at that
line with the error, the line number and the usage line, after playing the
lines before it; so does a dialog answer without ok or cancel, and a line
whose quotes do not pair; no script at all gives the usage line.

usage: runner_usage.py RUNNER WORKDIR REPO
"""
import glob
import os
import re
import subprocess
import sys

RUNNER = os.path.abspath(sys.argv[1])
WORK = os.path.abspath(sys.argv[2])
REPO = os.path.abspath(sys.argv[3])
USAGE_LINE = "usage: sdsrunner [--errno-read-only] SCRIPT (sdsrunner --help lists the script's verbs)"
FAILURES = []


def check(condition, message):
    if not condition:
        FAILURES.append(message)
        print("FAIL:", message)


def run(*args):
    result = subprocess.run(["wine", RUNNER, *args], cwd=WORK, capture_output=True, timeout=600)
    return (result.returncode, result.stdout.decode("utf-8", "replace").replace("\r\n", "\n"),
            result.stderr.decode("utf-8", "replace").replace("\r\n", "\n"))


def script_verbs():
    """The verb of every line of the project's scripts, with the file that uses it."""
    verbs = {}
    for path in glob.glob(os.path.join(REPO, "**", "*.script"), recursive=True):
        if os.path.relpath(path, REPO).split(os.sep)[0] == "build":
            continue
        with open(path, encoding="utf-8") as f:
            for line in f:
                words = line.split()
                if words and not words[0].startswith("#"):
                    verbs.setdefault(words[0], os.path.relpath(path, REPO))
    return verbs


def test_help():
    code, out, err = run("--help")
    check(code == 0, "--help exits with %d: %s" % (code, err))
    check(out.startswith(USAGE_LINE + "\n"), "--help begins with the usage line: %r" % out[:120])
    forms = re.findall(r"^  (\S+)(?: (.*?))?(?:\s{2,}|\n|$)", out, re.M)
    listed = {verb for verb, _ in forms}
    check(len(listed) >= 40, "--help lists %d verbs" % len(listed))
    for verb, where in sorted(script_verbs().items()):
        check(verb in listed, "--help does not list %r (used in %s)" % (verb, where))
    # the two forms of a verb, long forms with their help below, and help texts of several lines
    for text in ["  dialog TEMPLATE STEP... ok|cancel\n", "  dialog file PATH ", "  fail CALL CODE ",
                 "the plug-in's next host call CALL answers CODE",
                 "  notify-during CALL TYPE [TEXT [VALUE]]\n" + " " * 32 + "fire it from inside",
                 "sets a control's text\n" + " " * 32 + "(in a drop-down list"]:
        check(text in out, "--help lacks %r" % text)
    check("wine: Unhandled" not in err, "--help crashed: " + err)


def test_unknown_verb():
    script = os.path.join(WORK, "unknown-verb.script")
    with open(script, "w", encoding="utf-8") as f:
        f.write("# a comment and an empty line are not verbs\n\n"
                "make 0=LINE 8=0 10=0,0 11=1,0\n"
                "frobnicate 1 2\n"
                "make 0=LINE 8=0 10=0,0 11=2,0\n")
    code, out, err = run(script)
    check(code == 2, "an unknown verb exits with %d" % code)
    check("script line 4: unknown verb frobnicate\n" in err, "the error names the line and the verb: %r" % err)
    check(USAGE_LINE in err, "the error comes with the usage line: %r" % err)
    # the line before it was played, the one after was not
    check(out.count("[made] ") == 1 and out.count("[script] make") == 1,
          "only the line before the unknown verb was played: %r" % out)


def test_refused_lines():
    """A dialog answer that neither confirms nor cancels, and quotes that do
    not pair (a quote cannot be escaped), stop the script at that line with a
    message naming it, after playing the lines before it; nothing hangs."""
    cases = [
        ("dialog 7101 8290=Pokój", "a dialog answer is TEMPLATE STEP... ending in ok or cancel"),
        ("dialog 7101 click=8407", "a dialog answer is TEMPLATE STEP... ending in ok or cancel"),
        ('dialog 7101 "8290=Pokój \\"duży\\"" ok', "the double quotes do not pair"),
        ('dialog 7101 "8290=Pokój \\" duży" ok', "the double quotes do not pair"),
        ('make 0=TEXT "1=Pokój 10=0,0', "the double quotes do not pair"),
    ]
    for line, message in cases:
        script = os.path.join(WORK, "refused-line.script")
        with open(script, "w", encoding="utf-8") as f:
            f.write("make 0=LINE 8=0 10=0,0 11=1,0\n" + line + "\nmake 0=LINE 8=0 10=0,0 11=2,0\n")
        code, out, err = run(script)
        check(code == 2, "%r exits with %d" % (line, code))
        check(("script line 2: " + message) in err and line in err, "%r: the error names the line: %r" % (line, err))
        check(out.count("[made] ") == 1, "%r: only the line before it was played: %r" % (line, out))


def test_no_script():
    code, out, err = run()
    check(code == 2, "no script exits with %d" % code)
    check(err.strip() == USAGE_LINE, "no script gives the usage line: %r" % err)


os.makedirs(WORK, exist_ok=True)
test_help()
test_unknown_verb()
test_refused_lines()
test_no_script()
print("%d failures" % len(FAILURES))
sys.exit(1 if FAILURES else 0)
