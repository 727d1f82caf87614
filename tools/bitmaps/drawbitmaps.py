#!/usr/bin/env python3
"""Draws the picture strips of the owner-drawn controls into resources/bitmaps/.

Run by hand after changing a picture: python3 tools/bitmaps/drawbitmaps.py
(python3 tools/bitmaps/drawbitmaps.py groups draws the group symbols alone.)
The pictures are ours; the key colour 0x800080 (purple) marks transparent pixels. Strips that
the program recolours by grey level are drawn white on black.
"""
import math
import os
import struct
import sys
import zlib

sys.dont_write_bytecode = True  # nothing but pictures lands in the source tree
import groupsymbols  # noqa: E402

KEY = (0x80, 0x00, 0x80)
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "resources", "bitmaps")


def polygon_inside(pts):
    """The even-odd inside test of a polygon."""
    def inside(px, py):
        odd = False
        for i in range(len(pts)):
            (ax, ay), (bx, by) = pts[i], pts[i - 1]
            if (ay > py) != (by > py) and px < (bx - ax) * (py - ay) / (by - ay) + ax:
                odd = not odd
        return odd
    return inside


def png_file(w, h, colour_type, raw):
    """A PNG file of 8-bit samples (colour type 2 RGB, 6 RGBA) from filtered rows."""
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data))

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, colour_type, 0, 0, 0))
    return png + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


class Canvas:
    def __init__(self, w, h, fill):
        self.w, self.h = w, h
        self.px = [[fill for _ in range(w)] for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def get(self, x, y):
        return self.px[y][x]

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.set(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1):
            self.set(x, y0, c)
            self.set(x, y1 - 1, c)
        for y in range(y0, y1):
            self.set(x0, y, c)
            self.set(x1 - 1, y, c)

    def shape(self, inside, c, smooth=False, box=None):
        """Fills the pixels whose 4x4 samples satisfy inside(x, y); smooth blends by coverage
        with the pixel's colour, otherwise a pixel is taken when half its samples are in."""
        x0, y0, x1, y1 = box or (0, 0, self.w, self.h)
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                n = sum(inside(x + (i + 0.5) / 4, y + (j + 0.5) / 4) for i in range(4) for j in range(4))
                if n == 0:
                    continue
                if smooth:
                    t = n / 16
                    old = self.get(x, y)
                    self.set(x, y, tuple(int(round(o * (1 - t) + v * t)) for o, v in zip(old, c)))
                elif n >= 8:
                    self.set(x, y, c)

    def polygon(self, pts, c, smooth=False):
        inside = polygon_inside(pts)
        xs, ys = [p[0] for p in pts], [p[1] for p in pts]
        self.shape(inside, c, smooth, (int(min(xs)) - 1, int(min(ys)) - 1, int(max(xs)) + 2, int(max(ys)) + 2))

    def line(self, ax, ay, bx, by, width, c, smooth=False):
        dx, dy = bx - ax, by - ay
        length = math.hypot(dx, dy) or 1
        nx, ny = -dy / length * width / 2, dx / length * width / 2
        self.polygon([(ax + nx, ay + ny), (bx + nx, by + ny), (bx - nx, by - ny), (ax - nx, ay - ny)], c, smooth)

    def disc(self, cx, cy, r, c, smooth=False):
        self.shape(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, c, smooth,
                   (int(cx - r) - 1, int(cy - r) - 1, int(cx + r) + 2, int(cy + r) + 2))

    def save(self, name):
        raw = b"".join(b"\0" + b"".join(struct.pack("BBB", *p) for p in row) for row in self.px)
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(png_file(self.w, self.h, 2, raw))


def check_box(c, x, state, frame, fill, mark):
    """One 16x16 check box at x: 0 empty, 1 checked, 2 third state."""
    c.rect(x + 1, 1, x + 15, 15, fill)
    c.frame(x + 1, 1, x + 15, 15, frame)
    if state == 1:
        c.polygon([(x + 3.5, 8.0), (x + 6.5, 11.0), (x + 12.5, 4.5), (x + 12.5, 6.8), (x + 6.5, 13.2),
                   (x + 3.5, 10.2)], mark, smooth=True)
    elif state == 2:
        c.rect(x + 4, 4, x + 12, 12, mark)


def checks():
    # 0-2: list check boxes, 3-5: disabled, 6-8: enabled (empty, checked, third state).
    c = Canvas(144, 16, KEY)
    for state in range(3):
        check_box(c, state * 16, state, (0x70, 0x70, 0x70), (0xFF, 0xFF, 0xFF), (0x20, 0x20, 0x20))
        check_box(c, 48 + state * 16, state, (0xC0, 0xC0, 0xC0), (0xF4, 0xF4, 0xF4), (0xB0, 0xB0, 0xB0))
        check_box(c, 96 + state * 16, state, (0x82, 0x5A, 0x3C)[::-1], (0xFF, 0xFF, 0xFF), (0x3C, 0x5A, 0x82))
    c.save("checks.png")


def drop_arrows():
    # Two 16 x 8 arrows, white on black: 0 a filled triangle, 1 a narrower one.
    c = Canvas(32, 8, (0, 0, 0))
    white = (0xFF, 0xFF, 0xFF)
    c.polygon([(4, 2), (12, 2), (8, 6.5)], white, smooth=True)
    c.polygon([(16 + 5, 2), (16 + 11, 2), (16 + 8, 6)], white, smooth=True)
    c.save("droparrows.png")


def spin_arrows():
    # Two 32-pixel arrows in circles, white on black: 0 left, 1 right.
    c = Canvas(64, 32, (0, 0, 0))
    white = (0xFF, 0xFF, 0xFF)
    for i, direction in enumerate((-1, 1)):
        cx = i * 32 + 16
        c.disc(cx, 16, 13.5, white, smooth=True)
        c.disc(cx, 16, 12.0, (0, 0, 0), smooth=True)
        c.polygon([(cx + 5 * direction, 16), (cx - 4 * direction, 9), (cx - 4 * direction, 23)], white, smooth=True)
    c.save("spinarrows.png")


def symbols():
    # 16-pixel symbols on the key: 0 information, 1 tick, 2 cross, 3 plus, 4 arrow right,
    # 5 star, 6 warning, 7 question.
    c = Canvas(128, 16, KEY)
    blue, green, red, amber = (0x2A, 0x6E, 0xC8), (0x28, 0xA0, 0x46), (0xD2, 0x32, 0x32), (0xF0, 0xB4, 0x1E)
    white, dark = (0xFF, 0xFF, 0xFF), (0x28, 0x28, 0x28)
    c.disc(8, 8, 7.2, blue)
    c.rect(7, 7, 9, 12, white)
    c.rect(7, 4, 9, 6, white)
    c.line(16 + 2.5, 8.5, 16 + 6.5, 12.5, 2.6, green)
    c.line(16 + 6.5, 12.5, 16 + 13.5, 3.5, 2.6, green)
    c.line(32 + 3, 3, 32 + 13, 13, 2.6, red)
    c.line(32 + 13, 3, 32 + 3, 13, 2.6, red)
    c.rect(48 + 7, 2, 48 + 9, 14, green)
    c.rect(48 + 2, 7, 48 + 14, 9, green)
    c.polygon([(64 + 2, 6.5), (64 + 9, 6.5), (64 + 9, 3), (64 + 14.5, 8), (64 + 9, 13), (64 + 9, 9.5),
               (64 + 2, 9.5)], blue)
    star = []
    for k in range(10):
        r = 7.2 if k % 2 == 0 else 3.0
        a = -math.pi / 2 + k * math.pi / 5
        star.append((80 + 8 + r * math.cos(a), 8.5 + r * math.sin(a)))
    c.polygon(star, amber)
    c.polygon([(96 + 8, 1.5), (96 + 15, 14.5), (96 + 1, 14.5)], amber)
    c.rect(96 + 7, 5, 96 + 9, 10, dark)
    c.rect(96 + 7, 11, 96 + 9, 13, dark)
    c.disc(112 + 8, 8, 7.2, blue)
    c.rect(112 + 7, 11, 112 + 9, 13, white)
    c.rect(112 + 7, 8, 112 + 9, 10, white)
    c.rect(112 + 7, 4, 112 + 11, 6, white)
    c.rect(112 + 5, 5, 112 + 7, 6, white)
    c.rect(112 + 9, 4, 112 + 11, 9, white)
    c.save("symbols16.png")


def markup_pictures():
    # Three 32-pixel pictures of the markup text, white on black: 0 view (an eye), 1 gear,
    # 2 tablet.
    c = Canvas(96, 32, (0, 0, 0))
    white, black = (0xFF, 0xFF, 0xFF), (0, 0, 0)
    c.shape(lambda x, y: ((x - 16) / 14) ** 2 + ((y - 16) / 8.5) ** 2 <= 1, white, True, (0, 6, 32, 26))
    c.shape(lambda x, y: ((x - 16) / 12) ** 2 + ((y - 16) / 6.8) ** 2 <= 1, black, True, (0, 6, 32, 26))
    c.disc(16, 16, 6, white, smooth=True)
    c.disc(16, 16, 2.5, black, smooth=True)
    teeth = []
    for k in range(16):
        r = 14 if k % 4 in (0, 1) else 10.5
        a = k * math.pi / 8
        teeth.append((48 + r * math.cos(a), 16 + r * math.sin(a)))
    c.polygon(teeth, white, smooth=True)
    c.disc(48, 16, 4.5, black, smooth=True)
    c.rect(64 + 7, 3, 64 + 25, 29, white)
    c.rect(64 + 9, 5, 64 + 23, 24, black)
    c.disc(64 + 16, 26.5, 1.3, black, smooth=True)
    c.save("markuppictures.png")


def calendar(c, x, header, lines):
    """A 20 x 20 calendar sheet at x on white: a coloured header with two rings, day cells below."""
    frame = (0x80, 0x80, 0x80)
    c.rect(x + 2, 3, x + 18, 18, (0xFF, 0xFF, 0xFF))
    c.rect(x + 2, 3, x + 18, 7, header)
    c.frame(x + 2, 3, x + 18, 18, frame)
    for rx in (x + 6, x + 13):
        c.rect(rx, 1, rx + 2, 5, (0x50, 0x50, 0x50))
    if lines:
        for row in range(3):
            c.rect(x + 5, 9 + row * 3, x + 15, 10 + row * 3, (0x70, 0x70, 0x70))
        return
    for row in range(3):
        for col in range(4):
            c.rect(x + 4 + col * 3, 9 + row * 3, x + 6 + col * 3, 11 + row * 3, (0x90, 0x90, 0x90))
    c.rect(x + 10, 12, x + 12, 14, header)


def period_pictures():
    # The calendar buttons beside the from and to dates and the picture of the month menu.
    blue, red = (0x00, 0x78, 0xD7), (0xC8, 0x3C, 0x32)
    for name, header, lines in (("calendarfrom.png", blue, False), ("calendarto.png", red, False),
                                ("monthmenu.png", blue, True)):
        c = Canvas(20, 20, (0xFF, 0xFF, 0xFF))
        calendar(c, 0, header, lines)
        c.save(name)


def list_symbols():
    # The symbols of a virtual list's symbol column, 16 pixels on the key colour: 0 a star in the
    # list's accent colour, 1 the same star greyed.
    c = Canvas(32, 16, KEY)
    for index, colour in ((0, (0xE0, 0xA0, 0x20)), (1, (0xB4, 0xB4, 0xB4))):
        pts = []
        for k in range(10):
            r = 7.5 if k % 2 == 0 else 3.2
            a = -math.pi / 2 + k * math.pi / 5
            pts.append((index * 16 + 8 + r * math.cos(a), 8.5 + r * math.sin(a)))
        c.polygon(pts, colour, smooth=True)
    c.save("listsymbols.png")


def payment_pictures():
    # The pictures of the payment editor, 32 pixels on white: a banknote with a coin for a
    # payment, the same note with a red arrow turning back for a reversal.
    white = (0xFF, 0xFF, 0xFF)
    note, edge, coin = (0xB8, 0xE0, 0xB0), (0x3C, 0x8C, 0x46), (0xE6, 0xB4, 0x28)
    red = (0xC8, 0x32, 0x28)
    for name, reversal in (("payment.png", False), ("reversal.png", True)):
        c = Canvas(32, 32, white)
        c.rect(2, 8, 26, 24, note)
        c.frame(2, 8, 26, 24, edge)
        c.disc(14, 16, 4, edge, smooth=True)
        c.disc(14, 16, 2.6, note, smooth=True)
        if reversal:
            c.shape(lambda x, y: 5.5 ** 2 <= (x - 22) ** 2 + (y - 22) ** 2 <= 8.5 ** 2 and y >= 22, red, True)
            c.polygon([(8.5, 22), (19.5, 22), (14, 16)], red, smooth=True)
        else:
            c.disc(24, 23, 6.5, coin, smooth=True)
            c.disc(24, 23, 4.5, (0xF5, 0xD2, 0x5A), smooth=True)
        c.save(name)


def scan_pictures():
    # The pictures of the scan dialog, 32 pixels on white: a page with a turning arrow, a page
    # with a star for the cleaner background, a flatbed scanner with its light, and the same
    # scanner crossed out in red when none is attached.
    white = (0xFF, 0xFF, 0xFF)
    paper, edge = (0xF4, 0xF4, 0xF4), (0x64, 0x6E, 0x78)
    blue, gold, red = (0x28, 0x6E, 0xC8), (0xE6, 0xB4, 0x28), (0xC8, 0x32, 0x28)
    body, lid, light = (0x78, 0x82, 0x8C), (0xB4, 0xBE, 0xC8), (0x78, 0xDC, 0x8C)

    def page(c):
        c.rect(6, 3, 24, 29, paper)
        c.frame(6, 3, 24, 29, edge)
        for y in (9, 13, 17, 21):
            c.rect(9, y, 21, y + 1, (0xB4, 0xB4, 0xB4))

    c = Canvas(32, 32, white)
    page(c)
    c.shape(lambda x, y: 6.5 ** 2 <= (x - 16) ** 2 + (y - 16) ** 2 <= 9 ** 2 and not (x > 16 and y < 16), blue, True)
    c.polygon([(16, 3), (23, 7.75), (16, 12.5)], blue, smooth=True)
    c.save("scanrotate.png")

    c = Canvas(32, 32, white)
    page(c)
    star = [(24 + (7 if i % 2 == 0 else 2.8) * math.cos(math.pi / 4 * i - math.pi / 2),
             24 + (7 if i % 2 == 0 else 2.8) * math.sin(math.pi / 4 * i - math.pi / 2)) for i in range(8)]
    c.polygon(star, gold, smooth=True)
    c.save("scanimprove.png")

    for name, crossed in (("scanner.png", False), ("noscanner.png", True)):
        c = Canvas(32, 32, white)
        c.rect(3, 14, 29, 25, body)
        c.rect(3, 10, 29, 14, lid)
        c.frame(3, 10, 29, 25, edge)
        c.rect(6, 17, 26, 19, light)
        c.rect(22, 21, 26, 23, (0xE6, 0xE6, 0xE6))
        if crossed:
            c.line(5, 5, 27, 27, 3.2, red, smooth=True)
            c.line(27, 5, 5, 27, 3.2, red, smooth=True)
        c.save(name)


def mail_rows():
    # The row pictures of the mail inbox on the key colour, at 16 and at 32 pixels: 0 a read
    # mail, 1 a new mail, 2 a removed mail, 3 a recognised mail. Hard edges: the list draws them
    # over its own row colours.
    edge = (0x50, 0x5A, 0x6E)
    red, green = (0xC8, 0x32, 0x28), (0x20, 0x90, 0x00)
    papers = ((0xE6, 0xE6, 0xE6), (0xFF, 0xE8, 0x8C), (0xD2, 0xD2, 0xD2), (0xFF, 0xFF, 0xFF))
    for size, name in ((16, "mailrows.png"), (32, "mailrows32.png")):
        k = size // 16
        c = Canvas(4 * size, size, KEY)
        for index, paper in enumerate(papers):
            x = index * size
            c.rect(x + k, 3 * k, x + 15 * k, 13 * k, paper)
            for t in range(k):
                c.frame(x + k + t, 3 * k + t, x + 15 * k - t, 13 * k - t, edge)
            for j in range(6 * k):
                for t in range(k):
                    c.set(x + 2 * k + j, 4 * k + j + t - (k - 1), edge)
                    c.set(x + 13 * k + k - 1 - j, 4 * k + j + t - (k - 1), edge)
        c.line(2 * size + 8 * k, 8 * k, 2 * size + 15 * k, 15 * k, 2 * k, red)
        c.line(2 * size + 15 * k, 8 * k, 2 * size + 8 * k, 15 * k, 2 * k, red)
        c.line(3 * size + 7 * k, 11 * k, 3 * size + 10 * k, 14 * k, 2.2 * k, green)
        c.line(3 * size + 10 * k, 14 * k, 3 * size + 15 * k, 7 * k, 2.2 * k, green)
        c.save(name)


def group_symbols():
    # The 64 symbols of the invoice groups and payment methods on the key colour, the same
    # motifs at 32 and at 16 pixels (see groupsymbols.py for the cells the defaults use).
    for size in (32, 16):
        c = Canvas(64 * size, size, KEY)
        c.px = groupsymbols.draw_strip(size)
        c.save("groupsymbols%d.png" % size)


if __name__ == "__main__":
    if sys.argv[1:] == ["scan"]:  # the scan dialog's pictures alone
        scan_pictures()
        sys.exit(0)
    if sys.argv[1:] == ["groups"]:  # the slow one alone, while drawing symbols
        group_symbols()
        sys.exit(0)
    group_symbols()
    checks()
    drop_arrows()
    spin_arrows()
    symbols()
    markup_pictures()
    period_pictures()
    list_symbols()
    payment_pictures()
    scan_pictures()
    mail_rows()
