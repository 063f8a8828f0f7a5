"""Benchmark: the stand-in host opens and saves a DXF drawing of many entities
(lines, polylines, texts, inserts and splines the host does not model).

usage: dxf_open_save.py RUNNER WORKDIR [ENTITIES]   (default 100000)
Prints the time the runner takes to open the drawing, and to open and save it.
"""
import os
import subprocess
import sys
import time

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
        return elapsed

    saved = os.path.join(work, f"bench_{count}_saved.dxf")
    empty = timed([], "bench_empty.script")
    opened = timed([f"open-dxf {os.path.basename(source)}"], "bench_open.script")
    both = timed([f"open-dxf {os.path.basename(source)}", f"save-dxf {os.path.basename(saved)} replace"],
                 "bench_save.script")
    size = os.path.getsize(source) / 1e6
    print(f"{count} entities, {size:.1f} MB: runner start {empty:.2f} s, open {opened - empty:.2f} s, "
          f"open and save {both - empty:.2f} s")
    check = ezdxf.readfile(saved)
    found = len(check.modelspace())
    if found != count:
        print(f"saved drawing holds {found} entities, not {count}")
        sys.exit(1)


if __name__ == "__main__":
    main()
