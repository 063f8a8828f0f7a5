"""Checks compound files written by the container with independent readers.

Usage: compound_readers.py WRITER

WRITER fills a temporary folder with files and a manifest (file, stream path, size, pattern
seed). Every stream must be listed and read back byte for byte by python3-olefile (strict
about defects) and by libgsf's `gsf list` / `gsf cat`; nothing else may be listed.
"""
import os
import shutil
import subprocess
import sys
import tempfile

import olefile


def pattern(length, seed):
    return bytes(((i * 31 + seed * 17 + (i >> 8)) & 0xFF) for i in range(length))


def check_olefile(path, expected, problems):
    ole = olefile.OleFileIO(path, raise_defects=olefile.DEFECT_INCORRECT)
    try:
        listed = {"/".join(entry) for entry in ole.listdir(streams=True, storages=False)}
        if listed != set(expected):
            problems.append("olefile %s lists %s, expected %s" % (path, sorted(listed), sorted(expected)))
        for name, data in expected.items():
            if not ole.exists(name):
                continue
            if ole.get_size(name) != len(data):
                problems.append("olefile %s: size of %s" % (path, name))
            if ole.openstream(name).read() != data:
                problems.append("olefile %s: bytes of %s" % (path, name))
        return {"/".join(entry) for entry in ole.listdir(streams=False, storages=True)}
    finally:
        ole.close()


def check_gsf(path, expected, storages, problems):
    listing = subprocess.run(["gsf", "list", path], check=True, capture_output=True).stdout.decode("utf-8")
    files = {}
    for line in listing.splitlines()[1:]:
        fields = line.split(None, 2)
        if len(fields) == 3 and fields[0] == "f":
            files[fields[2]] = int(fields[1])
    for name, data in expected.items():
        if files.get(name) != len(data):
            problems.append("gsf list %s: %s has %s bytes, expected %d" % (path, name, files.get(name), len(data)))
            continue
        if not data:
            continue
        out = subprocess.run(["gsf", "cat", path, name], check=True, capture_output=True).stdout
        if out != data:
            problems.append("gsf cat %s %s: bytes differ (%d read)" % (path, name, len(out)))
    # gsf shows an empty storage as a file of no bytes.
    for name, size in files.items():
        if name not in expected and not (size == 0 and name in storages):
            problems.append("gsf list %s: unexpected %s" % (path, name))


def main():
    writer = sys.argv[1]
    folder = tempfile.mkdtemp(prefix="compound_readers_")
    try:
        subprocess.run([writer, folder], check=True)
        files = {}
        with open(os.path.join(folder, "manifest.txt"), encoding="utf-8") as manifest:
            for line in manifest:
                name, stream, size, seed = line.rstrip("\n").split("\t")
                files.setdefault(name, {})[stream] = pattern(int(size), int(seed))
        problems = []
        for name, expected in sorted(files.items()):
            path = os.path.join(folder, name)
            storages = check_olefile(path, expected, problems)
            check_gsf(path, expected, storages, problems)
            print("%s: %d streams checked" % (name, len(expected)))
        for problem in problems:
            print("FAIL:", problem)
        return 1 if problems or len(files) < 5 else 0
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
