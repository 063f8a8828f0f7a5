"""Benchmark: the stand-in host opens and saves a DXF drawing of many entities
(lines, polylines, texts, inserts and splines the host does not model).

usage: dxf_open_save.py RUNNER WORKDIR [ENTITIES]   (default 100000)
Prints the time the runner takes to open the drawing, and to open and save it,
and its peak memory (the runner's peak working set, from its `memory` lines)
beside ezdxf's doing the same in a fresh python process (readfile, saveas; its
peak resident size), with the rise of each over its own start, and the ratios.
"""
import os
import re
import subprocess
import sys
import time

# ezdxf's side, in a child of its own: peak resident size (bytes) once ezdxf
# is imported, after readfile and after saveas, and the times. The peak is the
# process's own high-water mark (ru_maxrss would include the parent's peak at
# the fork).
EZDXF_CHILD = """
import sys, time
import ezdxf
def peak():
    with open("/proc/self/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) * 1024
    raise SystemExit("no VmHWM in /proc/self/status")
start = peak()
t0 = time.monotonic()
doc = ezdxf.readfile(sys.argv[1])
t1 = time.monotonic()
opened = peak()
doc.saveas(sys.argv[2])
t2 = time.monotonic()
print(start, opened, peak(), t1 - t0, t2 - t0)
"""

import ezdxf


def main():
    runner = os.path.abspath(sys.argv[1])
    work = os.path.abspath(sys.argv[2])
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 100000
    os.makedirs(work, exist_ok=True)
    source = os.path.join(work, f"bench_{count}.dxf")
    if not os.path.exists(source):
        doc = ezdxf.new("R2010")
        doc.layers.add("ściany")
        block = doc.blocks.new("DRZWI")
        block.add_line((0, 0), (1, 0))
        msp = doc.modelspace()
        for i in range(count):
            x, y = (i % 1000) * 2.0, (i // 1000) * 2.0
            kind = i % 5
            if kind == 0:
                msp.add_line((x, y), (x + 1, y), dxfattribs={"layer": "ściany"})
            elif kind == 1:
                msp.add_lwpolyline([(x, y), (x + 1, y), (x + 1, y + 1)], close=True)
            elif kind == 2:
                msp.add_text(f"Pokój {i}", dxfattribs={"insert": (x, y), "height": 0.2})
            elif kind == 3:
                msp.add_blockref("DRZWI", (x, y))
            else:
                msp.add_spline([(x, y), (x + 0.5, y + 1), (x + 1, y)])
        doc.saveas(source)

    memory = []

    def timed(lines, name):
        script = os.path.join(work, name)
        with open(script, "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        start = time.monotonic()
        result = subprocess.run(["wine", runner, script], cwd=work, capture_output=True, timeout=600)
        elapsed = time.monotonic() - start
        if result.returncode != 0:
            sys.stderr.write(result.stderr.decode("utf-8", "replace"))
            sys.exit(1)
        out = result.stdout.decode("utf-8", "replace")
        memory[:] = [int(m.group(1)) for m in re.finditer(r"^\[memory\] peak (\d+) now", out, re.M)]
        return elapsed

    saved = os.path.join(work, f"bench_{count}_saved.dxf")
    empty = timed(["memory"], "bench_empty.script")
    start_peak = memory[0]
    opened = timed([f"open-dxf {os.path.basename(source)}", "memory"], "bench_open.script")
    open_peak = memory[0]
    both = timed([f"open-dxf {os.path.basename(source)}", f"save-dxf {os.path.basename(saved)} replace", "memory"],
                 "bench_save.script")
    save_peak = memory[0]
    size = os.path.getsize(source) / 1e6
    print(f"{count} entities, {size:.1f} MB: runner start {empty:.2f} s, open {opened - empty:.2f} s, "
          f"open and save {both - empty:.2f} s")

    peer_saved = os.path.join(work, f"bench_{count}_ezdxf.dxf")
    child = subprocess.run([sys.executable, "-c", EZDXF_CHILD, source, peer_saved], capture_output=True,
                           timeout=3600)
    if child.returncode != 0:
        sys.stderr.write(child.stderr.decode("utf-8", "replace"))
        sys.exit(1)
    fields = child.stdout.split()
    peer_start, peer_open, peer_save = (int(v) for v in fields[:3])
    peer_open_time, peer_save_time = (float(v) for v in fields[3:5])
    print(f"ezdxf: open {peer_open_time:.2f} s, open and save {peer_save_time:.2f} s; "
          f"time ratio open {(opened - empty) / peer_open_time:.2f}x, "
          f"open and save {(both - empty) / peer_save_time:.2f}x")

    def mb(value):
        return value / 1048576

    print(f"peak memory (MB): runner start {mb(start_peak):.1f}, open {mb(open_peak):.1f} "
          f"(+{mb(open_peak - start_peak):.1f}), open and save {mb(save_peak):.1f} "
          f"(+{mb(save_peak - start_peak):.1f}); ezdxf start {mb(peer_start):.1f}, open {mb(peer_open):.1f} "
          f"(+{mb(peer_open - peer_start):.1f}), open and save {mb(peer_save):.1f} "
          f"(+{mb(peer_save - peer_start):.1f})")

    def ratio(ours, theirs):
        return ours / theirs if theirs > 0 else float("nan")

    print(f"peak memory ratio to ezdxf: open {ratio(open_peak, peer_open):.2f}x "
          f"(rise {ratio(open_peak - start_peak, peer_open - peer_start):.2f}x), "
          f"open and save {ratio(save_peak, peer_save):.2f}x "
          f"(rise {ratio(save_peak - start_peak, peer_save - peer_start):.2f}x)")
    check = ezdxf.readfile(saved)
    found = len(check.modelspace())
    if found != count:
        print(f"saved drawing holds {found} entities, not {count}")
        sys.exit(1)


if __name__ == "__main__":
    main()
