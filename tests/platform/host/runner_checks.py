"""What the runner's file tests share: the runner and the work folder from the
command line (RUNNER WORKDIR), failures gathered rather than stopping at the
first, a script played by the runner, and ezdxf's audit."""
import os
import re
import subprocess
import sys

RUNNER = os.path.abspath(sys.argv[1])
WORK = os.path.abspath(sys.argv[2])
FAILURES = []


def check(condition, message):
    if not condition:
        FAILURES.append(message)
        print("FAIL:", message)


def unescape(text):
    """ezdxf gives \\U+XXXX escapes as they stand; the comparison wants the letters."""
    return re.sub(r"\\U\+([0-9A-Fa-f]{4})", lambda m: chr(int(m.group(1), 16)), text)


def run(script_lines, name):
    script = os.path.join(WORK, name + ".script")
    with open(script, "w", encoding="utf-8") as f:
        f.write("\n".join(script_lines) + "\n")
    result = subprocess.run(["wine", RUNNER, script], cwd=WORK, capture_output=True, timeout=300)
    return result.returncode, result.stdout.decode("utf-8", "replace"), result.stderr.decode("utf-8", "replace")


def audit_clean(doc, label):
    auditor = doc.audit()
    problems = [(e.code, e.message) for e in auditor.errors] + [(e.code, e.message) for e in auditor.fixes]
    check(not problems, f"{label}: ezdxf audit reports {problems[:5]}")


def report(passed):
    """The exit status: the failures counted, or `passed` said."""
    if FAILURES:
        print(f"{len(FAILURES)} failures")
        return 1
    print(passed)
    return 0
