#!/usr/bin/env python3
"""Draws the program's icon into resources/icons/: zulauf3.svg and the PNGs of 48 and 256 pixels.

Run by hand after changing the picture: python3 tools/icon/drawicon.py
The icon is one list of shapes on a 256 x 256 grid: an invoice sheet going into a tray, with a
euro coin. The SVG is written from that list, and the PNGs are rasterised from the same list
(4 x 4 samples per pixel, transparent background), so the three files always show one picture.
"""
import math
import os
import sys

sys.dont_write_bytecode = True  # nothing but pictures lands in the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "bitmaps"))
from drawbitmaps import png_file, polygon_inside  # noqa: E402  the painters' shared pieces
OUT = os.path.join(HERE, "..", "..", "resources", "icons")
GRID = 256

SHADOW = "#1b3a5c"
TRAY = "#2f6fb0"
TRAY_LIGHT = "#4a8fd4"
SHEET = "#ffffff"
SHEET_EDGE = "#9aa7b4"
INK = "#8796a5"
RED_INK = "#c0392b"
COIN = "#e8a317"
COIN_EDGE = "#b37400"


def rounded_rect_points(x0, y0, x1, y1, r, steps=8):
    pts = []
    for cx, cy, start in ((x1 - r, y0 + r, -90), (x1 - r, y1 - r, 0), (x0 + r, y1 - r, 90), (x0 + r, y0 + r, 180)):
        for i in range(steps + 1):
            a = math.radians(start + 90 * i / steps)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def shapes():
    """The picture, back to front: (kind, geometry, colour)."""
    s = []
    # The sheet, an invoice with its heading, lines and a red total, half in the tray.
    s.append(("poly", rounded_rect_points(62, 14, 194, 176, 10), SHEET_EDGE))
    s.append(("poly", rounded_rect_points(66, 18, 190, 172, 7), SHEET))
    s.append(("poly", rounded_rect_points(80, 34, 136, 46, 3), TRAY))
    for y, right in ((62, 176), (80, 168), (98, 176), (116, 150)):
        s.append(("poly", rounded_rect_points(80, y, right, y + 8, 3), INK))
    s.append(("poly", rounded_rect_points(132, 134, 176, 144, 3), RED_INK))
    # The tray in front of the sheet: a back edge, then the front with its handle notch.
    s.append(("poly", [(22, 132), (234, 132), (234, 146), (22, 146)], SHADOW))
    front = [(18, 140), (86, 140), (102, 166), (154, 166), (170, 140), (238, 140),
             (238, 218), (226, 236), (30, 236), (18, 218)]
    s.append(("poly", front, TRAY))
    s.append(("poly", [(30, 206), (226, 206), (226, 214), (30, 214)], TRAY_LIGHT))
    # The euro coin in front, at the lower right.
    s.append(("disc", (190, 186, 50), COIN_EDGE))
    s.append(("disc", (190, 186, 44), COIN))
    s.append(("ring", (194, 186, 18, 28, 42), SHEET))
    s.append(("poly", [(160, 175), (200, 175), (197, 183), (157, 183)], SHEET))
    s.append(("poly", [(157, 190), (197, 190), (194, 198), (154, 198)], SHEET))
    return s


def ring_inside(cx, cy, r1, r2, opening):
    """A ring open to the right by +-opening degrees (the bow of the euro sign)."""
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        return r1 <= d <= r2 and abs(math.degrees(math.atan2(y - cy, x - cx))) >= opening
    return inside


def geometry(kind, g):
    """The inside test and the bounding box of a shape on the grid."""
    if kind == "poly":
        xs, ys = [p[0] for p in g], [p[1] for p in g]
        return polygon_inside(g), (min(xs), min(ys), max(xs), max(ys))
    if kind == "disc":
        cx, cy, r = g
        return (lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r), (cx - r, cy - r, cx + r, cy + r)
    cx, cy, r1, r2, opening = g
    return ring_inside(cx, cy, r1, r2, opening), (cx - r2, cy - r2, cx + r2, cy + r2)


def rgb(colour):
    return tuple(int(colour[i:i + 2], 16) / 255 for i in (1, 3, 5))


def svg_path(kind, g):
    if kind == "poly":
        return "M" + " L".join("%.2f,%.2f" % p for p in g) + " Z"
    if kind == "disc":
        cx, cy, r = g
        return "M%g,%g a%g,%g 0 1,0 %g,0 a%g,%g 0 1,0 %g,0 Z" % (cx - r, cy, r, r, 2 * r, r, r, -2 * r)
    cx, cy, r1, r2, opening = g
    a = math.radians(opening)
    ox, oy = cx + r2 * math.cos(a), cy - r2 * math.sin(a)
    ex, ey = cx + r2 * math.cos(a), cy + r2 * math.sin(a)
    ix, iy = cx + r1 * math.cos(a), cy + r1 * math.sin(a)
    jx, jy = cx + r1 * math.cos(a), cy - r1 * math.sin(a)
    return ("M%.2f,%.2f A%g,%g 0 1,0 %.2f,%.2f L%.2f,%.2f A%g,%g 0 1,1 %.2f,%.2f Z"
            % (ox, oy, r2, r2, ex, ey, ix, iy, r1, r1, jx, jy))


def write_svg(path):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
             % (GRID, GRID, GRID, GRID)]
    for kind, g, colour in shapes():
        lines.append('  <path fill="%s" d="%s"/>' % (colour, svg_path(kind, g)))
    lines.append("</svg>")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def write_png(path, size):
    scale = size / GRID
    # Premultiplied RGBA per pixel, composited front over back.
    px = [[(0.0, 0.0, 0.0, 0.0)] * size for _ in range(size)]
    for kind, g, colour in shapes():
        inside, (x0, y0, x1, y1) = geometry(kind, g)
        r, gr, b = rgb(colour)
        for y in range(max(0, int(y0 * scale) - 1), min(size, int(y1 * scale) + 2)):
            row = px[y]
            for x in range(max(0, int(x0 * scale) - 1), min(size, int(x1 * scale) + 2)):
                n = sum(inside((x + (i + 0.5) / 4) / scale, (y + (j + 0.5) / 4) / scale)
                        for i in range(4) for j in range(4))
                if n:
                    t = n / 16
                    pr, pg, pb, pa = row[x]
                    row[x] = (r * t + pr * (1 - t), gr * t + pg * (1 - t), b * t + pb * (1 - t), t + pa * (1 - t))
    raw = bytearray()
    for row in px:
        raw.append(0)
        for pr, pg, pb, pa in row:
            if pa > 0:
                raw += bytes((round(pr / pa * 255), round(pg / pa * 255), round(pb / pa * 255), round(pa * 255)))
            else:
                raw += b"\0\0\0\0"

    with open(path, "wb") as f:
        f.write(png_file(size, size, 6, bytes(raw)))


if __name__ == "__main__":
    write_svg(os.path.join(OUT, "zulauf3.svg"))
    for size in (48, 256):
        write_png(os.path.join(OUT, "zulauf3-%d.png" % size), size)
