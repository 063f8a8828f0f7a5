#!/usr/bin/python3
"""Runs a Windows program under Wine for the tests: `wine-run.py PROGRAM ARGS...`.

A test that ctest gives a desktop (the resource group "desktop", see
cmake/desktops.json) runs in that desktop's own prefix, WINEPREFIX-ID, whose
wine server, desktop, cursor, focus and clipboard no other test process shares.

A program that Wine could not start or keep is started once more, and only
that. What Wine does then: its loader's own fatal errors print a "wine: ..."
line (a test fails on them); a Windows program whose DLLs cannot be loaded or
initialised ends before its first instruction with no output at all and the
loader's status as exit code, 53 for a DLL not found (0xC0000135), 66 for a
DLL whose initialisation failed (0xC0000142, what a process gets when its
desktop cannot be reached in time); and a process the wine server ends ends
with no output and exit code 1 (seen under a heavy load: a runner session
that printed nothing, passed when run again). None of our programs ends so:
a test program prints its banner first, the runner its transcript, and a
crash prints "wine: Unhandled ...". Every other ending, a failed assertion, a
crash or a time-out, stands as it is. Each retry is said on stderr and, when
SFC_WINE_RETRY_LOG names a file, added to it.
"""
import os
import selectors
import subprocess
import sys
import time

WINE = "/usr/bin/wine"
START_UP_FAILURES = {
    0xC0000135 & 0xFF: "a DLL was not found (0xC0000135)",
    0xC0000142 & 0xFF: "a DLL failed to initialise (0xC0000142)",
    1: "ended by the wine server",
}


def desktop_prefix(env):
    """The prefix of the desktop ctest gave this test, or None."""
    base = env.get("WINEPREFIX")
    for i in range(int(env.get("CTEST_RESOURCE_GROUP_COUNT", "0"))):
        if env.get("CTEST_RESOURCE_GROUP_%d" % i) != "desktop":
            continue
        fields = dict(f.split(":", 1) for f in env["CTEST_RESOURCE_GROUP_%d_DESKTOP" % i].split(","))
        if not base:
            sys.exit("wine-run.py: a desktop without WINEPREFIX: source scripts/wine-env.sh first")
        prefix = "%s-%s" % (base, fields["id"])
        if not os.path.isfile(os.path.join(prefix, ".sfc-ready")):
            sys.exit("wine-run.py: %s is not ready: source scripts/wine-env.sh && sfc_wine_start" % prefix)
        return prefix
    return None


def run_forwarding(argv, env):
    """Runs the program, handing its output on as it comes; answers the exit
    code and how many bytes it wrote. Once the program has ended, what is
    still waiting in the pipes is handed on and the pipes are left: a process
    it started that lives on (a wine service) may hold them open for ever."""
    process = subprocess.Popen(argv, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    written = 0
    ending = os.pidfd_open(process.pid)
    with selectors.DefaultSelector() as selector:
        selector.register(process.stdout, selectors.EVENT_READ, sys.stdout.buffer)
        selector.register(process.stderr, selectors.EVENT_READ, sys.stderr.buffer)
        selector.register(ending, selectors.EVENT_READ, None)
        ended = False
        while selector.get_map():
            ready = selector.select(timeout=0 if ended else None)
            if not ready:
                break
            for key, _ in ready:
                if key.data is None:
                    selector.unregister(ending)
                    ended = True
                    continue
                data = os.read(key.fd, 65536)
                if not data:
                    selector.unregister(key.fileobj)
                    continue
                written += len(data)
                key.data.write(data)
                key.data.flush()
    os.close(ending)
    code = process.wait()
    return (128 - code if code < 0 else code), written


def main(argv):
    env = dict(os.environ)
    prefix = desktop_prefix(env)
    if prefix:
        env["WINEPREFIX"] = prefix
    command = [WINE] + argv
    started = time.monotonic()
    code, written = run_forwarding(command, env)
    if written == 0 and code in START_UP_FAILURES:
        note = "wine-run.py: Wine could not start or keep %s: %s, no output, after %.1f s; starting it once more\n" % (
            " ".join(argv), START_UP_FAILURES[code], time.monotonic() - started)
        sys.stderr.write(note)
        log = env.get("SFC_WINE_RETRY_LOG")
        if log:
            with open(log, "a") as f:
                f.write(note)
        code, written = run_forwarding(command, env)
    return code


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
