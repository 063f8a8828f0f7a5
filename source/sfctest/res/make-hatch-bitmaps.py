#!/usr/bin/env python3
"""Draws the options dialog's five hatching previews as 24-bit BMPs, 48 by 48,
black lines on white: ANSI31 (lines at 45 degrees), ANSI33 (the same with a
dashed line between), ANSI37 (crossed at 45 degrees), ISO02W100 (dashed
horizontal lines) and STIPPLE (dots). Writes hatch-*.bmp beside this script;
run it again after changing a picture."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
SIZE = 48


def ansi31(x, y):
    return (x + y) % 8 == 0


def ansi33(x, y):
    return (x + y) % 16 == 0 or ((x + y) % 16 == 8 and x % 6 < 4)


def ansi37(x, y):
    return (x + y) % 8 == 0 or (x - y) % 8 == 0


def iso02w100(x, y):
    return y % 8 == 4 and x % 12 < 8


def stipple(x, y):
    return x % 6 == 2 and y % 6 == (2 if (x // 6) % 2 == 0 else 5)


PICTURES = {
    "hatch-ansi31.bmp": ansi31,
    "hatch-ansi33.bmp": ansi33,
    "hatch-ansi37.bmp": ansi37,
    "hatch-iso02w100.bmp": iso02w100,
    "hatch-stipple.bmp": stipple,
}


def write(name, ink):
    stride = (SIZE * 3 + 3) & ~3
    pixels = bytearray()
    for y in reversed(range(SIZE)):
        row = bytearray()
        for x in range(SIZE):
            row += b"\0\0\0" if ink(x, y) else b"\xff\xff\xff"
        pixels += row + b"\0" * (stride - len(row))
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    data = b"BM" + struct.pack("<IHHI", 14 + len(header) + len(pixels), 0, 0, 14 + len(header)) + header + pixels
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


if __name__ == "__main__":
    for picture, ink in PICTURES.items():
        write(picture, ink)
