#!/usr/bin/env python3
"""Draws the pictures of the invoice list's dialogs into resources/bitmaps/: the column chooser,
the invoice search and the list font size. Run by hand: python3 tools/bitmaps/listpictures.py
"""
import sys

sys.dont_write_bytecode = True  # nothing but pictures lands in the source tree
from drawbitmaps import Canvas  # noqa: E402

WHITE = (0xFF, 0xFF, 0xFF)
BLUE = (0x00, 0x78, 0xD7)
LIGHT = (0xCC, 0xE4, 0xF7)
GRAY = (0x8C, 0x8C, 0x8C)
DARK = (0x3C, 0x3C, 0x3C)


def list_columns():
    # A table with a blue header row and one highlighted column.
    c = Canvas(48, 48, WHITE)
    c.rect(4, 8, 44, 40, WHITE)
    c.rect(18, 8, 30, 40, LIGHT)
    c.rect(4, 8, 44, 15, BLUE)
    for y in (21, 27, 33):
        c.rect(6, y, 16, y + 2, GRAY)
        c.rect(20, y, 28, y + 2, BLUE)
        c.rect(32, y, 42, y + 2, GRAY)
    c.frame(4, 8, 44, 40, DARK)
    c.line(17.5, 8, 17.5, 40, 1, DARK)
    c.line(30.5, 8, 30.5, 40, 1, DARK)
    c.save("listcolumns.png")


def search():
    # A magnifying glass over a sheet of paper.
    c = Canvas(48, 48, WHITE)
    c.rect(6, 4, 32, 40, WHITE)
    c.frame(6, 4, 32, 40, GRAY)
    for y in (10, 15, 20, 25, 30):
        c.rect(10, y, 28, y + 2, LIGHT)
    c.disc(26, 24, 10, BLUE, smooth=True)
    c.disc(26, 24, 7, WHITE, smooth=True)
    c.line(33, 31, 43, 42, 5, DARK, smooth=True)
    c.save("search.png")


def font_size():
    # A small and a large letter A.
    c = Canvas(48, 48, WHITE)
    for (x, top, bottom, width, colour) in ((4, 26, 40, 3, GRAY), (18, 6, 42, 5, BLUE)):
        half = (bottom - top) * 0.42
        c.line(x + half, top, x, bottom, width, colour, smooth=True)
        c.line(x + half, top, x + 2 * half, bottom, width, colour, smooth=True)
        y = top + (bottom - top) * 0.62
        c.line(x + half * 0.45, y, x + half * 1.55, y, width * 0.8, colour, smooth=True)
    c.save("fontsize.png")


if __name__ == "__main__":
    list_columns()
    search()
    font_size()
