#!/usr/bin/env python3
"""Every export of the stand-in host is a function-try-block ending in
HOST_CATCH, so that no C++ exception unwinds into its caller. New exports are
added by hand in several files at once; this keeps one from slipping through."""
import pathlib
import re
import sys

source = pathlib.Path(sys.argv[1])
bad = []
count = 0
for path in sorted(source.glob("*.cpp")):
    lines = path.read_text(encoding="utf-8").split("\n")
    i = 0
    while i < len(lines):
        if not lines[i].startswith("SDS_API ") or lines[i].rstrip().endswith(";"):
            i += 1
            continue
        count += 1
        name = re.search(r"(\w+)\(", lines[i]).group(1)
        # The body opens with "try" and its brace on one line or on two.
        j = i
        while j < len(lines) and not lines[j].startswith(("try", "{")):
            j += 1
        is_try = j < len(lines) and lines[j].rstrip() in ("try {", "try")
        end = j + 1 if j < len(lines) and lines[j].rstrip() == "try" else j
        while end < len(lines) and lines[end] != "}":
            end += 1
        guarded = is_try and end + 1 < len(lines) and lines[end + 1].startswith("HOST_CATCH(")
        if not guarded:
            bad.append(f"{path.name}:{i + 1}: {name} is not a try block ending in HOST_CATCH")
        i = end + 1

print(f"{count} exports checked")
if count < 100:
    bad.append("fewer exports than expected: the scan no longer reads the sources")
for line in bad:
    print(line)
sys.exit(1 if bad else 0)
