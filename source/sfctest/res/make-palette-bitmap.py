#!/usr/bin/env python3
"""Draws the colour index dialog's palette: 24 columns by 10 rows of equal
cells, the cell of column c and row r showing colour index base(r) + 10 c,
in the colours of the CAD host's 256-colour palette (a hue every 15 degrees
per run of ten indices, value and saturation by the last digit). Writes
colour-palette.bmp (24-bit) beside this script; run it again after a change."""
import colorsys
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
CELL_W, CELL_H = 12, 10
ROW_BASES = [19, 17, 15, 13, 11, 10, 12, 14, 16, 18]
VALUES = [1.0, 1.0, 0.8, 0.8, 0.6, 0.6, 0.5, 0.5, 0.3, 0.3]


def index_colour(index):
    hue = (index // 10 - 1) * 15.0
    shade = index % 10
    saturation = 0.5 if shade % 2 else 1.0
    r, g, b = colorsys.hsv_to_rgb(hue / 360.0, saturation, VALUES[shade])
    return tuple(int(round(c * 255.0)) for c in (r, g, b))


def main():
    width, height = 24 * CELL_W, 10 * CELL_H
    stride = (width * 3 + 3) & ~3
    pixels = bytearray()
    for y in reversed(range(height)):  # bottom-up rows
        row = bytearray()
        for x in range(width):
            index = ROW_BASES[y // CELL_H] + 10 * (x // CELL_W)
            r, g, b = index_colour(index)
            row += bytes((b, g, r))
        row += b"\0" * (stride - len(row))
        pixels += row
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    data = b"BM" + struct.pack("<IHHI", 14 + len(header) + len(pixels), 0, 0, 14 + len(header)) + header + pixels
    with open(os.path.join(HERE, "colour-palette.bmp"), "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
