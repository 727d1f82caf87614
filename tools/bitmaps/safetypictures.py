#!/usr/bin/env python3
"""Draws the pictures of the data-safety dialogs into resources/bitmaps/: the take-over hint,
the restore's information with its warning, the update options and the download. Run by hand:
python3 tools/bitmaps/safetypictures.py
"""
import math
import sys

sys.dont_write_bytecode = True  # nothing but pictures lands in the source tree
from drawbitmaps import Canvas  # noqa: E402
from listpictures import BLUE, DARK, GRAY, LIGHT, WHITE  # noqa: E402  (the list dialogs' colours)

GREEN = (0x2E, 0xA0, 0x43)
RED = (0xD2, 0x32, 0x32)
AMBER = (0xF0, 0xB4, 0x1E)


def folder(c, x, y, w, h, colour, back):
    # A folder: its tab, its body and a lighter front.
    c.polygon([(x, y + 3), (x + w * 0.4, y + 3), (x + w * 0.5, y), (x, y)], colour, smooth=True)
    c.rect(x, y + 3, x + w, y + h, colour)
    c.rect(x + 1, y + 7, x + w - 1, y + h - 1, back)


def arrow_right(c, x0, x1, y, colour):
    c.line(x0, y, x1 - 5, y, 3, colour, smooth=True)
    c.polygon([(x1, y), (x1 - 7, y - 6), (x1 - 7, y + 6)], colour, smooth=True)


def arc(c, cx, cy, r, start, end, width, colour):
    # A ring's part from angle `start` to `end` (degrees, clockwise on the screen).
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if abs(d - r) > width / 2:
            return False
        a = math.degrees(math.atan2(y - cy, x - cx)) % 360
        return (a - start) % 360 <= (end - start)
    c.shape(inside, colour, True, (int(cx - r - width), int(cy - r - width), int(cx + r + width) + 1,
                                   int(cy + r + width) + 1))


def take_over():
    # The previous version's folder (grey) handing its data to the new one (blue).
    c = Canvas(48, 48, WHITE)
    folder(c, 2, 8, 20, 16, GRAY, (0xE6, 0xE6, 0xE6))
    folder(c, 24, 24, 22, 18, BLUE, LIGHT)
    c.line(12, 28, 12, 36, 3, DARK, smooth=True)
    arrow_right(c, 10.5, 22, 36, DARK)
    c.save("takeover.png")


def restore():
    # A document brought back by a green turning arrow.
    c = Canvas(48, 48, WHITE)
    c.rect(14, 10, 36, 40, WHITE)
    c.frame(14, 10, 36, 40, GRAY)
    for y in (16, 21, 26, 31):
        c.rect(18, y, 32, y + 2, LIGHT)
    arc(c, 24, 25, 19, 200, 470, 3.2, GREEN)
    a = math.radians(200)
    tip = (24 + 19 * math.cos(a), 25 + 19 * math.sin(a))
    c.polygon([(tip[0] - 6, tip[1] + 1), (tip[0] + 5, tip[1] + 2), (tip[0] - 1, tip[1] - 8)], GREEN, smooth=True)
    c.save("restore.png")


def warning():
    # A red warning triangle with an exclamation mark, beside the red warning text.
    c = Canvas(32, 32, WHITE)
    c.polygon([(16, 2), (30.5, 28.5), (1.5, 28.5)], RED, smooth=True)
    c.polygon([(16, 7.5), (26, 26), (6, 26)], WHITE, smooth=True)
    c.line(16, 12, 16, 19.5, 3, DARK, smooth=True)
    c.disc(16, 23, 1.7, DARK, smooth=True)
    c.save("warning.png")


def update():
    # A blue disc with an arrow pointing down: a new version comes in.
    c = Canvas(48, 48, WHITE)
    c.disc(24, 24, 20, BLUE, smooth=True)
    c.line(24, 11, 24, 28, 5, WHITE, smooth=True)
    c.polygon([(24, 36), (14, 25), (34, 25)], WHITE, smooth=True)
    c.save("update.png")


def download():
    # The arrow of the update over a tray that receives it.
    c = Canvas(32, 32, WHITE)
    c.line(16, 2, 16, 16, 4, BLUE, smooth=True)
    c.polygon([(16, 22), (8, 13), (24, 13)], BLUE, smooth=True)
    c.rect(4, 24, 28, 30, LIGHT)
    c.frame(4, 24, 28, 30, BLUE)
    c.save("download.png")


if __name__ == "__main__":
    take_over()
    restore()
    warning()
    update()
    download()
