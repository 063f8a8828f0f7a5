#!/usr/bin/env python3
"""Draws the slope dialog's three pictures as 24-bit BMPs on white: the two
formulas and the slope triangle. Run it again after changing a picture; the
BMPs beside it are what the resource script embeds."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

# 5 x 7 glyphs of the few characters the pictures need ('@' is alpha).
GLYPHS = {
    'B': ["1111.", "1...1", "1...1", "1111.", "1...1", "1...1", "1111."],
    '=': [".....", ".....", "11111", ".....", "11111", ".....", "....."],
    '1': ["..1..", ".11..", "..1..", "..1..", "..1..", "..1..", ".111."],
    '2': [".111.", "1...1", "....1", "...1.", "..1..", ".1...", "11111"],
    'c': [".....", ".....", ".111.", "1....", "1....", "1....", ".111."],
    'o': [".....", ".....", ".111.", "1...1", "1...1", "1...1", ".111."],
    's': [".....", ".....", ".1111", "1....", ".111.", "....1", "1111."],
    '@': [".....", ".....", ".11.1", "1..1.", "1..1.", "1..1.", ".11.1"],
    'a': [".....", ".....", ".111.", "....1", ".1111", "1...1", ".1111"],
    'h': ["1....", "1....", "1.11.", "11..1", "1...1", "1...1", "1...1"],
    'l': [".11..", "..1..", "..1..", "..1..", "..1..", "..1..", ".111."],
    '(': ["...1.", "..1..", ".1...", ".1...", ".1...", "..1..", "...1."],
    ')': [".1...", "..1..", "...1.", "...1.", "...1.", "..1..", ".1..."],
    '+': [".....", "..1..", "..1..", "11111", "..1..", "..1..", "....."],
    '/': ["....1", "...1.", "...1.", "..1..", ".1...", ".1...", "1...."],
    ' ': ["....."] * 7,
}


class Canvas:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.rows = [[(255, 255, 255)] * width for _ in range(height)]

    def dot(self, x, y, colour=(0, 0, 0)):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.rows[y][x] = colour

    def line(self, x0, y0, x1, y1, colour=(0, 0, 0)):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            self.dot(round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps), colour)

    def text(self, x, y, text, scale=2, colour=(0, 0, 0)):
        for ch in text:
            for gy, row in enumerate(GLYPHS[ch]):
                for gx, on in enumerate(row):
                    if on == '1':
                        for dy in range(scale):
                            for dx in range(scale):
                                self.dot(x + gx * scale + dx, y + gy * scale + dy, colour)
            x += 6 * scale
        return x

    def save(self, name):
        stride = (self.width * 3 + 3) & ~3
        pixels = bytearray()
        for row in reversed(self.rows):
            line = bytearray()
            for r, g, b in row:
                line += bytes((b, g, r))
            pixels += line + bytes(stride - len(line))
        header = struct.pack('<2sIHHI', b'BM', 54 + len(pixels), 0, 0, 54)
        info = struct.pack('<IiiHHIIiiII', 40, self.width, self.height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
        with open(os.path.join(HERE, name), 'wb') as f:
            f.write(header + info + pixels)


def fraction(c, x, y, top, bottom):
    """Draws top over bottom with a bar; answers the x after it."""
    width = max(len(top), len(bottom)) * 12
    c.text(x + (width - len(top) * 12) // 2, y - 18, top)
    c.line(x, y, x + width, y)
    c.text(x + (width - len(bottom) * 12) // 2, y + 4, bottom)
    return x + width


def angle_formula():
    c = Canvas(153, 82)
    x = c.text(8, 34, "B = ")
    fraction(c, x, 40, "1", "cos @")
    c.save("slope-formula-angle.bmp")


def lengths_formula():
    c = Canvas(153, 82)
    x = c.text(2, 34, "B=")
    # The root sign over the whole sum.
    c.line(x + 1, 42, x + 4, 40)
    c.line(x + 4, 40, x + 8, 60)
    c.line(x + 8, 60, x + 13, 12)
    c.line(x + 13, 12, 150, 12)
    x = c.text(x + 15, 34, "(")
    x = fraction(c, x, 40, "h", "a")
    x = c.text(x, 34, ")")
    c.text(x - 2, 22, "2", scale=1)
    c.text(x + 6, 34, "+1")
    c.save("slope-formula-lengths.bmp")


def triangle():
    c = Canvas(154, 91)
    left, right, base, top = 16, 138, 76, 12
    blue = (0, 0, 160)
    c.line(left, base, right, base, blue)
    c.line(right, base, right, top, blue)
    c.line(left, base, right, top, blue)
    # The right angle's mark and the angle's arc at the left corner.
    c.line(right - 8, base, right - 8, base - 8, blue)
    c.line(right - 8, base - 8, right, base - 8, blue)
    for i in range(0, 28):
        import math
        t = math.atan2(base - top, right - left) * i / 27
        c.dot(left + round(26 * math.cos(t)), base - round(26 * math.sin(t)), (160, 0, 0))
    c.text(46, 60, "@", colour=(160, 0, 0))
    c.text(72, 79, "a", scale=1)
    c.text(142, 40, "h", scale=1)
    c.save("slope-triangle.bmp")


if __name__ == "__main__":
    angle_formula()
    lengths_formula()
    triangle()
