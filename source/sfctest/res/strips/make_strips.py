#!/usr/bin/env python3
"""Draws the picture buttons' strips: 96 x 24, 24 bits per pixel, four
24 x 24 frames left to right: normal, pressed, hot, disabled.

Run it from anywhere; it rewrites the .bmp files beside itself. The pictures
are simple pixel drawings, one symbol per button, on the flat look's colours.
"""
import os
import struct

SIZE = 24
FACE = (240, 240, 240)
HOT_FILL, HOT_FRAME = (229, 241, 251), (0, 120, 215)
PRESSED_FILL, PRESSED_FRAME = (204, 228, 247), (0, 84, 153)
DISABLED_INK = (160, 160, 160)

BLACK = (0, 0, 0)
DARK = (64, 64, 64)
GREY = (128, 128, 128)
BLUE = (0, 90, 180)
GREEN = (0, 150, 0)
RED = (200, 0, 0)
PAPER = (255, 255, 255)


class Symbol:
    """A 24 x 24 drawing; None is the background."""

    def __init__(self):
        self.px = [[None] * SIZE for _ in range(SIZE)]

    def dot(self, x, y, c):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.dot(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.dot(x, y0, c)
            self.dot(x, y1, c)
        for y in range(y0, y1 + 1):
            self.dot(x0, y, c)
            self.dot(x1, y, c)

    def line(self, x0, y0, x1, y1, c, thick=1):
        steps = max(abs(x1 - x0), abs(y1 - y0)) or 1
        for i in range(steps + 1):
            x = x0 + (x1 - x0) * i // steps
            y = y0 + (y1 - y0) * i // steps
            self.rect(x, y, x + thick - 1, y + thick - 1, c)


def expand_collapse():
    s = Symbol()
    s.rect(3, 3, 12, 12, PAPER)
    s.frame(3, 3, 12, 12, GREY)
    s.rect(5, 7, 10, 8, BLACK)
    s.rect(7, 5, 8, 10, BLACK)
    s.rect(11, 11, 20, 20, PAPER)
    s.frame(11, 11, 20, 20, GREY)
    s.rect(13, 15, 18, 16, BLACK)
    return s


def new_parameter():
    s = Symbol()
    s.rect(3, 4, 16, 19, PAPER)
    s.frame(3, 4, 16, 19, GREY)
    for y in (8, 12, 16):
        s.line(5, y, 14, y, DARK)
    s.rect(16, 12, 17, 21, GREEN)
    s.rect(12, 16, 21, 17, GREEN)
    return s


def show():
    s = Symbol()
    for y in range(SIZE):
        for x in range(SIZE):
            d = (x - 10) ** 2 + (y - 10) ** 2
            if d <= 16:
                s.dot(x, y, PAPER)
            elif d <= 36:
                s.dot(x, y, BLUE)
    s.line(14, 14, 19, 19, DARK, thick=3)
    return s


def arrow(down):
    s = Symbol()
    s.rect(10, 4, 13, 13, BLUE)
    for i in range(7):
        s.rect(5 + i, 13 + i, 18 - i, 13 + i, BLUE)
    if not down:
        s.px = s.px[::-1]
        s.px = [s.px[-1]] + s.px[:-1]  # keeps the arrow in the same band
    return s


def delete():
    s = Symbol()
    s.line(5, 5, 17, 17, RED, thick=3)
    s.line(17, 5, 5, 17, RED, thick=3)
    return s


def check_all():
    s = Symbol()
    s.rect(4, 4, 19, 19, PAPER)
    s.frame(4, 4, 19, 19, GREY)
    s.line(7, 11, 10, 15, GREEN, thick=2)
    s.line(10, 15, 16, 7, GREEN, thick=2)
    return s


def change_units():
    s = Symbol()
    s.rect(3, 14, 20, 19, PAPER)
    s.frame(3, 14, 20, 19, DARK)
    for x in range(5, 20, 3):
        s.line(x, 14, x, 16, DARK)
    s.line(4, 8, 19, 8, BLUE)
    for i in range(4):
        s.line(4 + i, 8 - i, 4 + i, 8 + i, BLUE)
        s.line(19 - i, 8 - i, 19 - i, 8 + i, BLUE)
    return s


def group():
    s = Symbol()
    for y in (3, 9, 15):
        s.rect(11, y, 19, y + 4, PAPER)
        s.frame(11, y, 19, y + 4, BLUE)
    s.line(4, 5, 4, 17, DARK)
    s.line(4, 5, 10, 5, DARK)
    s.line(4, 11, 10, 11, DARK)
    s.line(4, 17, 10, 17, DARK)
    return s


STRIPS = [
    (6219, "expand_collapse", expand_collapse),
    (6220, "new_parameter", new_parameter),
    (6221, "show", show),
    (6222, "move_down", lambda: arrow(True)),
    (6223, "move_up", lambda: arrow(False)),
    (6224, "delete", delete),
    (6225, "check_all", check_all),
    (6226, "change_units", change_units),
    (6228, "group", group),
]


def frame_pixels(symbol, kind):
    fill, border, shift, ink = FACE, None, 0, None
    if kind == 1:
        fill, border, shift = PRESSED_FILL, PRESSED_FRAME, 1
    elif kind == 2:
        fill, border = HOT_FILL, HOT_FRAME
    elif kind == 3:
        ink = DISABLED_INK
    rows = [[fill] * SIZE for _ in range(SIZE)]
    for y in range(SIZE):
        for x in range(SIZE):
            c = symbol.px[y][x]
            if c is None:
                continue
            tx, ty = x + shift, y + shift
            if tx < SIZE and ty < SIZE:
                rows[ty][tx] = (ink if c != PAPER else FACE) if ink else c
    if border:
        for i in range(SIZE):
            rows[0][i] = rows[SIZE - 1][i] = border
            rows[i][0] = rows[i][SIZE - 1] = border
    return rows


def write_bmp(path, rows):
    width, height = len(rows[0]), len(rows)
    stride = (width * 3 + 3) & ~3
    data = bytearray()
    for row in reversed(rows):  # bottom-up
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        data += line + bytes(stride - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for resource_id, name, draw in STRIPS:
        symbol = draw()
        frames = [frame_pixels(symbol, kind) for kind in range(4)]
        rows = [sum((frames[k][y] for k in range(4)), []) for y in range(SIZE)]
        write_bmp(os.path.join(here, "strip_%d_%s.bmp" % (resource_id, name)), rows)


if __name__ == "__main__":
    main()
