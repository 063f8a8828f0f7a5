#!/usr/bin/env python3
"""Draws the version dialog's two pictures as 24-bit BMPs on white: the
maker's mark and the plan with a measured room that the dialog paints with its
white left out. Run it again after changing a picture; the BMPs beside it are
what the resource script embeds."""
import importlib.util
import os

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("slope_bitmaps", os.path.join(HERE, "make-slope-bitmaps.py"))
_slope = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_slope)
Canvas, GLYPHS = _slope.Canvas, _slope.GLYPHS

GLYPHS.update({
    'K': ["1...1", "1..1.", "1.1..", "11...", "1.1..", "1..1.", "1...1"],
    'Q': [".111.", "1...1", "1...1", "1...1", "1.1.1", "1..1.", ".11.1"],
    'm': [".....", ".....", "11.1.", "1.1.1", "1.1.1", "1.1.1", "1.1.1"],
    '7': ["11111", "....1", "...1.", "..1..", ".1...", ".1...", ".1..."],
    '.': [".....", ".....", ".....", ".....", ".....", ".11..", ".11.."],
})

NAVY = (0, 40, 120)
RED = (180, 20, 20)
GREEN = (20, 130, 60)


def mark():
    """The maker's mark: KQ in a frame, with the version under it."""
    c = Canvas(64, 64)
    for i in range(2):
        c.line(2 + i, 2 + i, 61 - i, 2 + i, NAVY)
        c.line(61 - i, 2 + i, 61 - i, 61 - i, NAVY)
        c.line(61 - i, 61 - i, 2 + i, 61 - i, NAVY)
        c.line(2 + i, 61 - i, 2 + i, 2 + i, NAVY)
    c.text(9, 10, "KQ", scale=4, colour=NAVY)
    c.text(21, 48, "1.7", scale=1, colour=RED)
    c.save("about-mark.bmp")


def plan():
    """A plan of walls with one room measured: its outline, its hatching and
    the dimension lines of its two sides."""
    c = Canvas(120, 96)
    walls = [(8, 8, 112, 8), (112, 8, 112, 80), (112, 80, 8, 80), (8, 80, 8, 8), (60, 8, 60, 48),
             (60, 48, 112, 48), (8, 48, 40, 48)]
    for x0, y0, x1, y1 in walls:
        for d in range(2):
            c.line(x0 + (d if x0 == x1 else 0), y0 + (d if y0 == y1 else 0),
                   x1 + (d if x0 == x1 else 0), y1 + (d if y0 == y1 else 0))
    # the measured room: hatched at 45 degrees inside its outline
    left, top, right, bottom = 62, 10, 111, 47
    for k in range(left - bottom, right - top, 6):
        for x in range(left, right):
            y = x - k
            if top <= y < bottom:
                c.dot(x, y, GREEN)
    c.line(left, top, right, top, RED)
    c.line(right, top, right, bottom, RED)
    c.line(right, bottom, left, bottom, RED)
    c.line(left, bottom, left, top, RED)
    # dimension lines under and beside the plan
    c.line(60, 88, 112, 88, NAVY)
    c.line(60, 85, 60, 91, NAVY)
    c.line(112, 85, 112, 91, NAVY)
    c.line(116, 8, 116, 48, NAVY)
    c.line(113, 8, 119, 8, NAVY)
    c.line(113, 48, 119, 48, NAVY)
    c.text(20, 60, "m", scale=2, colour=NAVY)
    c.text(32, 56, "2", scale=1, colour=NAVY)
    c.save("about-plan.bmp")


if __name__ == "__main__":
    mark()
    plan()
