"""The 64 symbols of the invoice groups and payment methods, drawn at any cell size.

Every motif is described once in a 32 x 32 unit square and painted at 32 and at 16 pixels.
Shapes are signed distance functions (negative inside); a filled shape gets a one-pixel
outline in a darker shade of its colour unless told otherwise. Inside a cell shapes blend
smoothly over each other; against the key colour the edge stays hard (a pixel is picture when
at least half of it is covered), so no purple fringe appears on any background.

The payment methods the program sets up by default use fixed cells: cash 9, bank transfer 2,
direct debit 33, card terminal 44, credit card 10, cheque 11, voucher 21, cash on delivery 13,
credit note 43, discount 29, online payment 49; the default invoice group uses the folder, 7.
"""
import math

KEY = (0x80, 0x00, 0x80)
SAMPLES = 4  # per pixel and axis

WHITE = (0xFF, 0xFF, 0xFF)
PAPER = (0xFA, 0xFA, 0xF4)
LGREY = (0xDC, 0xDC, 0xE0)
GREY = (0xA0, 0xA6, 0xB0)
DARK = (0x46, 0x4A, 0x54)
RED = (0xDC, 0x3C, 0x32)
ORANGE = (0xF0, 0x8C, 0x1E)
YELLOW = (0xF8, 0xD2, 0x3C)
GOLD = (0xE8, 0xB4, 0x28)
GREEN = (0x3C, 0xA8, 0x46)
LGREEN = (0x96, 0xD2, 0x82)
BLUE = (0x2E, 0x72, 0xD2)
LBLUE = (0xA8, 0xD4, 0xF4)
BROWN = (0xA0, 0x64, 0x32)
KRAFT = (0xD6, 0xA8, 0x6A)
SKIN = (0xF0, 0xC8, 0xA0)
TEAL = (0x28, 0xA8, 0xA8)
PINK = (0xE8, 0x5A, 0x82)


def darker(c, f=0.55):
    return tuple(int(v * f) for v in c)


# Shapes: (distance function, bounding box in units).

def rect(x0, y0, x1, y1, r=0.0):
    cx, cy, hw, hh = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2
    r = min(r, hw, hh)

    def d(x, y):
        qx, qy = abs(x - cx) - (hw - r), abs(y - cy) - (hh - r)
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r

    return d, (x0, y0, x1, y1)


def ellipse(cx, cy, rx, ry=None):
    ry = rx if ry is None else ry
    m = min(rx, ry)

    def d(x, y):
        return (math.hypot((x - cx) / rx, (y - cy) / ry) - 1) * m

    return d, (cx - rx, cy - ry, cx + rx, cy + ry)


def _segment_distance(x, y, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    n = dx * dx + dy * dy
    t = 0 if n == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / n))
    return math.hypot(x - ax - t * dx, y - ay - t * dy)


def polygon(pts):
    def d(x, y):
        odd, best = False, 1e9
        for i in range(len(pts)):
            (ax, ay), (bx, by) = pts[i], pts[i - 1]
            if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                odd = not odd
            best = min(best, _segment_distance(x, y, ax, ay, bx, by))
        return -best if odd else best

    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    return d, (min(xs), min(ys), max(xs), max(ys))


def polyline(pts, w):
    def d(x, y):
        return min(_segment_distance(x, y, *pts[i - 1], *pts[i]) for i in range(1, len(pts))) - w / 2

    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    return d, (min(xs) - w, min(ys) - w, max(xs) + w, max(ys) + w)


def arc(cx, cy, r, w, a0, a1):
    """A ring piece from angle a0 to a1 (degrees, clockwise on screen, 0 = right)."""
    ends = [(cx + r * math.cos(math.radians(a)), cy + r * math.sin(math.radians(a))) for a in (a0, a1)]

    def d(x, y):
        a = math.degrees(math.atan2(y - cy, x - cx))
        while a < a0:
            a += 360
        if a <= a1:
            return abs(math.hypot(x - cx, y - cy) - r) - w / 2
        return min(math.hypot(x - ex, y - ey) for ex, ey in ends) - w / 2

    return d, (cx - r - w, cy - r - w, cx + r + w, cy + r + w)


def union(*shapes):
    boxes = [s[1] for s in shapes]
    return (lambda x, y: min(s[0](x, y) for s in shapes),
            (min(b[0] for b in boxes), min(b[1] for b in boxes), max(b[2] for b in boxes), max(b[3] for b in boxes)))


def minus(shape, *holes):
    return lambda x, y: max(shape[0](x, y), -min(h[0](x, y) for h in holes)), shape[1]


def bar(ax, ay, bx, by, w):
    """A rectangle of width w along the line from a to b."""
    length = math.hypot(bx - ax, by - ay)
    nx, ny = -(by - ay) / length * w / 2, (bx - ax) / length * w / 2
    return polygon([(ax + nx, ay + ny), (bx + nx, by + ny), (bx - nx, by - ny), (ax - nx, ay - ny)])


def leaf(ax, ay, bx, by, w):
    """A pointed leaf from a to b, w wide in the middle."""
    length = math.hypot(bx - ax, by - ay)
    nx, ny = -(by - ay) / length, (bx - ax) / length
    pts = []
    for k in range(13):
        t = k / 12
        s = math.sin(math.pi * t) * w / 2
        pts.append((ax + (bx - ax) * t + nx * s, ay + (by - ay) * t + ny * s))
    for k in range(11, 0, -1):
        t = k / 12
        s = math.sin(math.pi * t) * w / 2
        pts.append((ax + (bx - ax) * t - nx * s, ay + (by - ay) * t - ny * s))
    return polygon(pts)


def star(cx, cy, outer, inner, points=5):
    pts = []
    for k in range(points * 2):
        r = outer if k % 2 == 0 else inner
        a = -math.pi / 2 + k * math.pi / points
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return polygon(pts)


class Cell:
    """One square cell of `size` pixels; paints shapes given in 32 x 32 units."""

    def __init__(self, size):
        self.size, self.u = size, size / 32
        n = size * size
        self.r, self.g, self.b, self.a = [0.0] * n, [0.0] * n, [0.0] * n, [0.0] * n

    def crisp(self, v):
        """The unit coordinate of the pixel centre nearest to v, for one-pixel lines."""
        return (math.floor(v * self.u) + 0.5) / self.u

    def pixel_units(self, w):
        """A stroke width in units that is at least one pixel wide."""
        return max(w, 1 / self.u)

    def paint(self, shape, colour, line=None, erase=False):
        """Fills the shape; line None = a darker outline, False = none, else that colour."""
        d, (x0, y0, x1, y1) = shape
        outline = darker(colour) if line is None else line
        edge = 1 / self.u if line is not False else 0
        s, u, n = self.size, self.u, SAMPLES
        for py in range(max(0, int((y0 - 1) * u)), min(s, int((y1 + 1) * u) + 1)):
            for px in range(max(0, int((x0 - 1) * u)), min(s, int((x1 + 1) * u) + 1)):
                cover, sr, sg, sb = 0, 0, 0, 0
                for j in range(n):
                    for i in range(n):
                        v = d((px + (i + 0.5) / n) / u, (py + (j + 0.5) / n) / u)
                        if v > 0:
                            continue
                        c = colour if v <= -edge else outline
                        cover += 1
                        sr, sg, sb = sr + c[0], sg + c[1], sb + c[2]
                if cover:
                    self._over(py * s + px, cover / (n * n), (sr / cover, sg / cover, sb / cover), erase)

    def _over(self, k, t, c, erase):
        keep = 1 - t
        self.r[k], self.g[k], self.b[k] = self.r[k] * keep, self.g[k] * keep, self.b[k] * keep
        self.a[k] = self.a[k] * keep + (0 if erase else t)
        if not erase:
            self.r[k] += c[0] * t
            self.g[k] += c[1] * t
            self.b[k] += c[2] * t

    def fill(self, shape, colour):
        self.paint(shape, colour, False)

    def line(self, pts, w, colour):
        self.paint(polyline(pts, self.pixel_units(w)), colour, False)

    def erase(self, shape):
        self.paint(shape, WHITE, False, erase=True)

    def pixels(self):
        """Rows of RGB tuples: the picture where at least half covered, else the key colour."""
        rows = []
        for y in range(self.size):
            row = []
            for x in range(self.size):
                k = y * self.size + x
                a = self.a[k]
                if a < 0.5:
                    row.append(KEY)
                    continue
                c = tuple(min(255, int(round(v / a))) for v in (self.r[k], self.g[k], self.b[k]))
                row.append((0x81, 0x00, 0x80) if c == KEY else c)
            rows.append(row)
        return rows


# The motifs, one function per cell index.

def document(p, x0, y0, x1, y1, lines=3):
    p.paint(rect(x0, y0, x1, y1, 1), PAPER, GREY)
    for k in range(lines):
        y = p.crisp(y0 + 6 + k * 4)
        p.line([(x0 + 3, y), (x1 - 3 - (k % 2) * 3, y)], 1.4, GREY)


def coin(p, cx, cy, r):
    p.paint(ellipse(cx, cy, r), GOLD)
    p.paint(ellipse(cx, cy, r * 0.6), (0xF8, 0xD2, 0x5A), (0xC8, 0x96, 0x1E))


def house(p):
    p.paint(rect(7, 14, 25, 28), (0xF0, 0xE0, 0xC0))
    p.paint(polygon([(2.5, 16), (16, 3.5), (29.5, 16)]), RED)
    p.paint(rect(13.5, 19, 18.5, 28), BROWN)
    p.paint(rect(20, 17.5, 23.5, 21), LBLUE)


def car(p):
    p.paint(union(polygon([(8, 15), (11.5, 8), (21, 8), (25, 15)]), rect(3, 14, 29, 24, 3)), BLUE)
    p.fill(polygon([(10.5, 14), (12.8, 9.7), (15.5, 9.7), (15.5, 14)]), LBLUE)
    p.fill(polygon([(17.2, 14), (17.2, 9.7), (20.2, 9.7), (22.8, 14)]), LBLUE)
    for x in (9, 23):
        p.paint(ellipse(x, 24, 4), DARK)
        p.fill(ellipse(x, 24, 1.6), GREY)


def transfer(p):
    document(p, 3, 3, 20, 26)
    p.paint(polygon([(11, 18.5), (21, 18.5), (21, 14), (30, 21.5), (21, 29), (21, 24.5), (11, 24.5)]), GREEN)


def fuel(p):
    p.paint(rect(4, 27, 22, 30.5, 1), DARK)
    p.paint(rect(6, 4, 20, 28, 2), RED)
    p.paint(rect(8.5, 7, 17.5, 13.5, 1), WHITE, GREY)
    p.line([(20, 11), (25.5, 13), (25.5, 24), (23.5, 26)], 2, DARK)
    p.paint(rect(22.5, 6, 27.5, 12, 1), DARK)


def telephone(p):
    p.paint(polygon([(6, 15), (26, 15), (29, 28), (3, 28)]), DARK)
    p.paint(union(rect(3, 6, 29, 11.5, 3), rect(3, 6, 10, 15, 2.5), rect(22, 6, 29, 15, 2.5)), (0x5A, 0x60, 0x6C))
    for j in range(2):
        for i in range(3):
            p.fill(rect(10 + i * 4.5, 18 + j * 4.5, 12.8 + i * 4.5, 20.8 + j * 4.5), LGREY)


def computer(p):
    p.paint(polygon([(13, 21), (19, 21), (20.5, 26.5), (11.5, 26.5)]), GREY)
    p.paint(rect(8, 26, 24, 29, 1), GREY)
    p.paint(rect(2, 4, 30, 22, 1.5), DARK)
    p.fill(rect(4.5, 6.5, 27.5, 19.5), LBLUE)
    p.fill(polygon([(4.5, 6.5), (14, 6.5), (4.5, 15)]), (0xC8, 0xE6, 0xFA))


def tools(p):
    steel = (0xB4, 0xBC, 0xC8)
    p.paint(bar(14, 14, 26, 26, 2.5), steel)
    p.paint(bar(4, 4, 14, 14, 5.5), RED)
    wrench = union(bar(8, 25, 20, 13, 4.5), ellipse(22, 10, 6.5))
    p.paint(minus(wrench, bar(22, 10, 30, 2, 5)), steel)


def folder(p):
    p.paint(polygon([(3, 7), (12, 7), (14.5, 10), (29, 10), (29, 27), (3, 27)]), (0xE0, 0xA4, 0x28))
    p.paint(polygon([(3, 27), (5.5, 13.5), (31, 13.5), (29, 27)]), (0xF8, 0xD0, 0x5C), (0xB4, 0x82, 0x1E))


def cart(p):
    p.paint(polygon([(7.5, 9), (29, 9), (26, 20), (10.5, 20)]), ORANGE)
    p.line([(1.5, 5), (6, 5), (10.5, 21.5), (26, 21.5)], 2, DARK)
    for x in (12.5, 23.5):
        p.paint(ellipse(x, 26.5, 2.6), DARK)


def cash(p):
    p.paint(rect(1.5, 7, 26, 22, 1), LGREEN, (0x32, 0x78, 0x32))
    p.fill(rect(4, 9.5, 23.5, 19.5), (0xB4, 0xE1, 0xA0))
    p.paint(ellipse(13.75, 14.5, 3.5), GREEN)
    coin(p, 23.5, 22.5, 7)


def credit_card(p):
    p.paint(rect(1.5, 6.5, 30.5, 25.5, 2.5), BLUE)
    p.fill(rect(1.5, 9.5, 30.5, 12.5), darker(BLUE, 0.5))
    p.paint(rect(5, 15, 10.5, 19.5, 1), GOLD)
    p.line([(5, 22.5), (13, 22.5)], 1.4, WHITE)
    p.line([(15.5, 22.5), (21, 22.5)], 1.4, WHITE)


def cheque(p):
    p.paint(rect(1, 8, 31, 24, 1), (0xF4, 0xEA, 0xCC), (0x96, 0x82, 0x5A))
    p.line([(4, 12.5), (17, 12.5)], 1.4, (0xB4, 0xA0, 0x78))
    p.paint(rect(20.5, 10.5, 28, 15), WHITE, (0x96, 0x82, 0x5A))
    p.line([(15, 21), (17.5, 17.5), (19.5, 21), (22, 17.5), (24, 21), (27, 18.5)], 1.3, BLUE)


def pencil(p):
    p.paint(bar(11, 21, 25, 7, 6), YELLOW)
    p.paint(polygon([(8.9, 18.9), (13.1, 23.1), (5, 27)]), KRAFT)
    p.fill(polygon([(5, 27), (6.6, 23.4), (8.6, 25.4)]), DARK)
    p.paint(bar(25, 7, 28, 4, 6), PINK)


def parcel(p):
    p.paint(polygon([(2, 9.5), (13, 5), (24, 9.5), (13, 14)]), (0xE6, 0xC0, 0x8A), (0x8C, 0x64, 0x32))
    p.paint(polygon([(2, 9.5), (13, 14), (13, 28), (2, 23.5)]), KRAFT, (0x8C, 0x64, 0x32))
    p.paint(polygon([(13, 14), (24, 9.5), (24, 23.5), (13, 28)]), (0xBE, 0x8C, 0x50), (0x8C, 0x64, 0x32))
    p.line([(7.5, 7.3), (18.5, 11.8), (18.5, 15)], 1.5, (0xF0, 0xE6, 0xD2))
    coin(p, 24.5, 23.5, 6.5)


def energy(p):
    p.paint(polygon([(18.5, 1.5), (6.5, 18), (14.5, 18), (11, 30.5), (25.5, 12), (17.5, 12), (22, 1.5)]), YELLOW,
            (0xD2, 0x78, 0x0A))


def shield(p):
    p.paint(polygon([(16, 2.5), (27.5, 6.5), (27, 15), (23.5, 22), (16, 29.5), (8.5, 22), (5, 15), (4.5, 6.5)]), BLUE)
    p.line([(10.5, 15.5), (14.5, 19.5), (21.5, 10.5)], 2.6, WHITE)


def airplane(p):
    c = (0x4A, 0x8C, 0xE0)
    p.paint(union(rect(14, 2.5, 18, 27, 2), polygon([(16, 10), (30, 18.5), (30, 21), (16, 17), (2, 21), (2, 18.5)]),
                  polygon([(16, 22), (22, 28.5), (10, 28.5)])), c)


def food(p):
    steel = (0xB4, 0xBC, 0xC8)
    p.paint(union(polyline([(7.5, 3), (7.5, 11), (14.5, 11), (14.5, 3)], 1.8), polyline([(11, 3), (11, 11)], 1.8),
                  rect(9.5, 10, 12.5, 29.5, 1.5)), steel)
    p.paint(union(polygon([(20, 3), (24.5, 5.5), (24.5, 17), (20, 17)]), rect(20, 16, 24, 29.5, 1.5)), steel)


def coffee(p):
    p.paint(rect(2.5, 26, 27.5, 29, 1.5), LGREY)
    p.paint(arc(22.5, 18, 4, 2.2, -90, 90), WHITE, GREY)
    p.paint(polygon([(5, 11), (24, 11), (22, 27), (7, 27)]), WHITE, GREY)
    p.fill(ellipse(14.5, 12.2, 8.3, 1.6), BROWN)
    for x in (10.5, 17.5):
        p.line([(x, 8), (x + 1.5, 6), (x, 4), (x + 1.5, 2)], 1.2, (0xB4, 0xA0, 0x8C))


def bank(p):
    stone = (0xDC, 0xDC, 0xE2)
    p.paint(rect(2.5, 25.5, 29.5, 29.5), stone, DARK)
    for x in (5.5, 11.5, 17.5, 23.5):
        p.paint(rect(x, 12, x + 3, 26), stone, DARK)
    p.paint(polygon([(2, 12.5), (16, 3), (30, 12.5)]), stone, DARK)


def truck(p):
    p.paint(rect(1.5, 7, 20, 23), ORANGE)
    p.paint(polygon([(19.5, 11), (26, 11), (30.5, 17), (30.5, 23.5), (19.5, 23.5)]), BLUE)
    p.fill(polygon([(21.5, 13), (25, 13), (28, 17), (21.5, 17)]), LBLUE)
    for x in (7.5, 25):
        p.paint(ellipse(x, 24.5, 3.6), DARK)
        p.fill(ellipse(x, 24.5, 1.4), GREY)


def voucher(p):
    ticket = minus(rect(1.5, 9, 30.5, 25, 1.5), ellipse(1.5, 17, 2.8), ellipse(30.5, 17, 2.8))
    p.paint(ticket, PINK)
    p.fill(rect(9.5, 9.5, 12.5, 24.5), GOLD)
    p.fill(rect(2, 15.5, 30, 18.5), GOLD)
    p.paint(ellipse(7.8, 8.5, 3.6, 2.4), GOLD)
    p.paint(ellipse(14.2, 8.5, 3.6, 2.4), GOLD)
    p.paint(ellipse(11, 9.5, 1.8), (0xD2, 0x96, 0x14))


def person(p):
    p.paint(minus(ellipse(16, 29, 12, 11), rect(0, 30.5, 32, 42)), BLUE)
    p.paint(ellipse(16, 10, 6.5), SKIN, (0xB4, 0x82, 0x5A))


def mobile(p):
    p.paint(rect(8.5, 1.5, 23.5, 30.5, 3), DARK)
    p.fill(rect(10.8, 5, 21.2, 25), LBLUE)
    p.fill(ellipse(16, 27.7, 1.3), GREY)


def printer(p):
    p.paint(rect(8, 3, 24, 13), WHITE, GREY)
    p.paint(rect(2.5, 11, 29.5, 24, 2), (0xC8, 0xCA, 0xD0), DARK)
    p.fill(rect(6, 18.5, 26, 20.5), DARK)
    p.fill(ellipse(25.5, 14.5, 1.3), GREEN)
    p.paint(rect(8, 19.5, 24, 29.5), WHITE, GREY)
    for y in (23, 26):
        p.line([(11, y), (21, y)], 1.2, LGREY)


def envelope(p, x0, y0, x1, y1, colour, line):
    p.paint(rect(x0, y0, x1, y1, 1), colour, line)
    p.line([(x0 + 0.8, y0 + 0.8), ((x0 + x1) / 2, (y0 + y1) / 2 + 2), (x1 - 0.8, y0 + 0.8)], 1.3, line)


def mail(p):
    envelope(p, 2, 7, 30, 26, PAPER, (0x78, 0x78, 0x82))
    p.paint(rect(22, 10, 27.5, 15.5), RED)


def globe(p):
    p.paint(ellipse(16, 16, 13.5), (0x46, 0x96, 0xE6), (0x1E, 0x50, 0x96))
    c = (0xDC, 0xF0, 0xFF)
    p.paint(minus(ellipse(16, 16, 6, 13), ellipse(16, 16, 4.8, 11.8)), c, False)
    for y, half in ((16, 13), (9.5, 11), (22.5, 11)):
        p.line([(16 - half, y), (16 + half, y)], 1.1, c)
    p.line([(16, 3), (16, 29)], 1.1, c)


def bulb(p):
    p.paint(union(ellipse(16, 12, 9), polygon([(11.5, 17), (20.5, 17), (19.5, 23), (12.5, 23)])), YELLOW,
            (0xC8, 0x8C, 0x14))
    p.fill(ellipse(13, 9, 2.2), (0xFF, 0xF5, 0xC8))
    p.paint(rect(12, 22.5, 20, 28.5, 1.5), GREY)
    p.line([(12.5, 25.5), (19.5, 25.5)], 1, DARK)
    p.paint(rect(14, 28, 18, 30.5, 1), DARK)


def books(p):
    for x0, x1, top, c in ((3, 9.5, 7, RED), (9.5, 16, 9, BLUE), (16, 22, 5, GREEN)):
        p.paint(rect(x0, top, x1, 28.5), c)
        p.line([(x0 + 1.5, top + 4), (x1 - 1.5, top + 4)], 1.2, WHITE)
    p.paint(polygon([(22, 9.5), (26.5, 8.3), (30.5, 27.3), (26, 28.5)]), ORANGE)


def discount(p):
    p.paint(minus(polygon([(2.5, 16), (10.5, 6), (29.5, 6), (29.5, 26), (10.5, 26)]), ellipse(8.5, 16, 1.8)), RED)
    p.fill(ellipse(15.5, 11.5, 2.4), WHITE)
    p.fill(ellipse(23.5, 20.5, 2.4), WHITE)
    p.line([(14, 22), (25, 10)], 2, WHITE)


def calculator(p):
    p.paint(rect(5.5, 1.5, 26.5, 30.5, 2), DARK)
    p.fill(rect(8.5, 4.5, 23.5, 10.5), (0xC8, 0xE6, 0xC8))
    for j in range(4):
        for i in range(3):
            c = ORANGE if (i, j) == (2, 3) else LGREY
            p.fill(rect(8.5 + i * 5.4, 13.5 + j * 4.2, 12.3 + i * 5.4, 16.3 + j * 4.2), c)


def scales(p):
    brass = (0xC8, 0x96, 0x32)
    p.paint(rect(9, 26.5, 23, 29.5, 1), brass)
    p.paint(rect(14.8, 5, 17.2, 27), brass)
    p.paint(rect(4, 7, 28, 9.4, 1), brass)
    for x in (5.5, 26.5):
        p.line([(x, 9), (x - 4, 18)], 1, DARK)
        p.line([(x, 9), (x + 4, 18)], 1, DARK)
        p.paint(polygon([(x - 5.5, 17.5), (x + 5.5, 17.5), (x + 3.5, 21.5), (x - 3.5, 21.5)]), brass)
    p.paint(ellipse(16, 5, 2.2), brass)


def medical(p):
    p.paint(polygon([(12, 3.5), (20, 3.5), (20, 12), (28.5, 12), (28.5, 20), (20, 20), (20, 28.5), (12, 28.5),
                     (12, 20), (3.5, 20), (3.5, 12), (12, 12)]), RED)


def direct_debit(p):
    document(p, 12, 3, 29, 26)
    p.paint(polygon([(21, 18.5), (11, 18.5), (11, 14), (2, 21.5), (11, 29), (11, 24.5), (21, 24.5)]),
            (0xE6, 0x5A, 0x28))


def water(p):
    p.paint(union(ellipse(16, 20, 9), polygon([(16, 2.5), (24.2, 16.5), (7.8, 16.5)])), (0x3C, 0x96, 0xE6))
    p.fill(ellipse(12.5, 21, 2, 3.2), (0xB4, 0xDC, 0xFA))


def flame(p):
    p.paint(union(ellipse(16, 21, 8.5), polygon([(17, 1.5), (24.2, 17), (7.8, 17)])), ORANGE, (0xC8, 0x46, 0x0A))
    p.fill(union(ellipse(16, 23.5, 4.5), polygon([(16.5, 12), (20.3, 21.5), (11.7, 21.5)])), YELLOW)


def key(p):
    shape = union(ellipse(10, 16, 7.5), rect(15, 14, 29.5, 18.5, 1), rect(24, 17, 27, 23), rect(19.5, 17, 22, 21.5))
    p.paint(minus(shape, ellipse(8, 16, 2.4)), GOLD)


def briefcase(p):
    p.paint(minus(rect(10.5, 4.5, 21.5, 12, 2.5), rect(13, 7, 19, 13)), darker(BROWN, 0.8))
    p.paint(rect(2.5, 10, 29.5, 27.5, 2), BROWN)
    p.line([(3, 17.5), (29, 17.5)], 1.2, darker(BROWN))
    p.paint(rect(13.5, 15.5, 18.5, 20, 1), GOLD)


def calendar(p):
    p.paint(rect(3.5, 6, 28.5, 28.5, 1.5), WHITE, GREY)
    p.paint(rect(3.5, 6, 28.5, 12.5, 1.5), RED)
    for x in (9.5, 20.5):
        p.paint(rect(x, 2.5, x + 2.5, 9, 1), DARK)
    for j in range(3):
        for i in range(4):
            c = RED if (i, j) == (2, 1) else GREY
            p.fill(rect(6.5 + i * 5.3, 15 + j * 4.3, 9.3 + i * 5.3, 17.6 + j * 4.3), c)


def clock(p):
    p.paint(ellipse(16, 16, 13.5), BLUE)
    p.fill(ellipse(16, 16, 10.8), WHITE)
    p.line([(16, 16), (16, 8.5)], 2, DARK)
    p.line([(16, 16), (21.5, 19)], 2, DARK)
    p.fill(ellipse(16, 16, 1.6), RED)


def camera(p):
    body = (0x5A, 0x60, 0x6C)
    p.paint(union(rect(2.5, 9.5, 29.5, 27, 2.5), polygon([(10, 10), (12.5, 5.5), (19.5, 5.5), (22, 10)])), body)
    p.paint(ellipse(16, 18, 6.8), GREY, DARK)
    p.fill(ellipse(16, 18, 4.2), (0x28, 0x50, 0x78))
    p.fill(ellipse(14.5, 16.5, 1.2), LBLUE)
    p.fill(rect(23.5, 12, 27, 14.5), (0xF0, 0xF0, 0xC8))


def megaphone(p):
    p.paint(polygon([(10.5, 20), (14.5, 20), (13.5, 28), (10.5, 28)]), DARK)
    p.paint(rect(3, 11.5, 10, 20.5, 1), DARK)
    p.paint(polygon([(9, 11.5), (25.5, 3.5), (25.5, 28.5), (9, 20.5)]), RED)
    p.paint(ellipse(26, 16, 3, 12.5), darker(RED, 0.75))


def graduation(p):
    cap = (0x3C, 0x40, 0x4A)
    p.paint(union(rect(8, 13, 24, 21), ellipse(16, 21, 8, 3.5)), (0x5A, 0x60, 0x6C), cap)
    p.paint(polygon([(1.5, 12), (16, 5.5), (30.5, 12), (16, 18.5)]), cap, (0x1E, 0x1E, 0x23))
    p.line([(16, 12), (26.5, 14.5), (26.5, 23)], 1.3, GOLD)
    p.paint(ellipse(26.5, 24, 1.8), GOLD)


def credit_note(p):
    document(p, 3, 3, 21, 28, 4)
    p.paint(ellipse(23, 22, 7.5), GREEN)
    p.line([(23, 18), (23, 26)], 2.2, WHITE)
    p.line([(19, 22), (27, 22)], 2.2, WHITE)


def card_terminal(p):
    p.paint(rect(9.5, 1.5, 22.5, 9), BLUE)
    p.paint(rect(6.5, 6, 25.5, 30.5, 2.5), DARK)
    p.fill(rect(9.5, 9, 22.5, 15), (0xA8, 0xDC, 0xC8))
    for j in range(3):
        for i in range(3):
            c = GREEN if (i, j) == (2, 2) else LGREY
            p.fill(rect(9.5 + i * 4.7, 18 + j * 4, 12.7 + i * 4.7, 20.6 + j * 4), c)


def coins(p):
    rim = (0x96, 0x6E, 0x0A)
    for y in (23.5, 17, 10.5):
        p.paint(union(ellipse(16, y + 3, 10.5, 3.8), ellipse(16, y, 10.5, 3.8), rect(5.5, y, 26.5, y + 3)), GOLD, rim)
        p.fill(ellipse(16, y - 0.3, 8.5, 2.4), (0xFA, 0xDC, 0x78))


def gear(p):
    teeth = []
    for k in range(32):
        r = 14 if k % 4 in (0, 1) else 10.5
        a = (k - 0.5) * math.pi / 16
        teeth.append((16 + r * math.cos(a), 16 + r * math.sin(a)))
    p.paint(minus(polygon(teeth), ellipse(16, 16, 4.2)), (0x8C, 0x96, 0xA5))


def bed(p):
    wood = BROWN
    p.paint(rect(2.5, 7, 7, 28, 1), wood)
    p.paint(rect(25.5, 20, 29.5, 28, 1), wood)
    p.paint(rect(6, 15.5, 29.5, 22.5, 1.5), (0x78, 0xA5, 0xE6))
    p.paint(ellipse(11.5, 13.5, 4, 2.5), WHITE, GREY)
    p.paint(rect(2.5, 21.5, 29.5, 24.5), wood)


def roller(p):
    p.paint(rect(14, 18.5, 18, 30.5, 1.5), DARK)
    p.line([(24.5, 7.5), (28, 7.5), (28, 14), (16, 16), (16, 19)], 1.6, DARK)
    p.paint(rect(3.5, 3.5, 25, 11.5, 2), TEAL)


def online_payment(p):
    envelope(p, 1.5, 4.5, 26.5, 21.5, (0xDC, 0xEB, 0xFA), (0x32, 0x5A, 0xA0))
    coin(p, 23, 22.5, 7.5)


def shirt(p):
    p.paint(polygon([(10, 3.5), (13, 5.5), (19, 5.5), (22, 3.5), (30.5, 9), (27, 15.5), (24, 13.5), (24, 29.5),
                     (8, 29.5), (8, 13.5), (5, 15.5), (1.5, 9)]), TEAL)
    p.line([(12.8, 6), (16, 10.5), (19.2, 6)], 1.3, darker(TEAL))


def plant(p):
    green = (0x46, 0xA0, 0x3C)
    p.paint(leaf(16, 19, 6.5, 7, 6.5), green)
    p.paint(leaf(16, 19, 25.5, 7.5, 6.5), green)
    p.paint(leaf(16, 19, 16, 2.5, 6), LGREEN, darker(green))
    p.paint(polygon([(9, 20), (23, 20), (21, 30.5), (11, 30.5)]), (0xC8, 0x64, 0x3C))
    p.paint(rect(7.5, 18.5, 24.5, 22, 1), (0xD2, 0x78, 0x50))


def hammer(p):
    p.paint(bar(7, 29, 19.5, 12.5, 3.8), BROWN)
    p.paint(bar(13, 5, 26, 14.8, 6), (0x8C, 0x96, 0xA5))


def cloud(p):
    p.paint(union(ellipse(10.5, 19, 6.5), ellipse(17.5, 14, 8), ellipse(24, 18.5, 6), rect(5, 18, 29.5, 25.5, 3.5)),
            (0xD2, 0xE6, 0xFA), (0x3C, 0x6E, 0xB4))


def chart(p):
    for x, top, c in ((7, 18, BLUE), (13, 12, GREEN), (19, 15, ORANGE), (25, 6, RED)):
        p.paint(rect(x, top, x + 4.5, 27.5), c)
    p.line([(3.5, 3.5), (3.5, 28.5), (30, 28.5)], 1.6, DARK)


def trash(p):
    c = (0x8C, 0x98, 0xA8)
    p.paint(minus(rect(12.5, 2.5, 19.5, 7.5, 1.5), rect(14.5, 4.5, 17.5, 8)), c)
    p.paint(polygon([(7.5, 9), (24.5, 9), (23, 29.5), (9, 29.5)]), c)
    p.paint(rect(4.5, 6.5, 27.5, 10, 1), c)
    for x in (12.5, 16, 19.5):
        p.line([(x, 13), (x, 26)], 1.2, (0xC8, 0xD0, 0xDC))


def favourite(p):
    p.paint(star(16, 17, 14.5, 6), GOLD, (0xB4, 0x78, 0x0A))


def heart(p):
    p.paint(union(ellipse(10.5, 12, 6.5), ellipse(21.5, 12, 6.5), polygon([(4.4, 14.5), (27.6, 14.5), (16, 28)])),
            RED)
    p.fill(ellipse(9, 10, 2), (0xF5, 0x96, 0x8C))


def flag(p):
    p.paint(polygon([(7, 4), (14, 6.5), (21, 4), (28.5, 6.5), (28.5, 18), (21, 15.5), (14, 18), (7, 15.5)]), GREEN)
    p.paint(rect(4.5, 2.5, 7.5, 30.5, 1), DARK)


def price_tag(p):
    p.paint(minus(polygon([(16, 2.5), (29.5, 2.5), (29.5, 16), (15.5, 30), (2, 16.5)]), ellipse(24, 8, 2.2)),
            (0xF0, 0xC8, 0x50), (0xA0, 0x78, 0x14))
    p.line([(11, 17), (17, 11)], 1.5, (0xA0, 0x78, 0x14))
    p.line([(14, 20), (20, 14)], 1.5, (0xA0, 0x78, 0x14))


def padlock(p):
    p.paint(minus(rect(8.5, 2.5, 23.5, 20, 7.5), rect(11.5, 5.5, 20.5, 21, 4.5)), GREY)
    p.paint(rect(5.5, 14, 26.5, 29.5, 2), GOLD)
    p.fill(union(ellipse(16, 20, 2.2), rect(15, 20, 17, 25.5)), DARK)


def question(p):
    p.paint(ellipse(16, 16, 13.5), BLUE)
    p.fill(arc(16, 12.5, 4.3, 2.8, 180, 405), WHITE)
    p.line([(19, 15.6), (16, 18), (16, 20.5)], 2.8, WHITE)
    p.fill(ellipse(16, 24.5, 1.8), WHITE)


def receipt(p):
    p.paint(polygon([(6.5, 2.5), (25.5, 2.5), (25.5, 28), (22.3, 30), (19.1, 28), (16, 30), (12.9, 28), (9.7, 30),
                     (6.5, 28)]), WHITE, GREY)
    for y, x1 in ((7.5, 21), (11.5, 18), (15.5, 21)):
        p.line([(10, y), (x1, y)], 1.3, GREY)
    p.line([(10, 21.5), (22, 21.5)], 1.8, DARK)


def map_pin(p):
    p.paint(union(ellipse(16, 12, 9.5), polygon([(7.8, 16), (24.2, 16), (16, 30.5)])), RED)
    p.fill(ellipse(16, 12, 3.6), WHITE)


MOTIFS = [
    house, car, transfer, fuel, telephone, computer, tools, folder,  # 0-7
    cart, cash, credit_card, cheque, pencil, parcel, energy, shield,  # 8-15
    airplane, food, coffee, bank, truck, voucher, person, mobile,  # 16-23
    printer, mail, globe, bulb, books, discount, calculator, scales,  # 24-31
    medical, direct_debit, water, flame, key, briefcase, calendar, clock,  # 32-39
    camera, megaphone, graduation, credit_note, card_terminal, coins, gear, bed,  # 40-47
    roller, online_payment, shirt, plant, hammer, cloud, chart, trash,  # 48-55
    favourite, heart, flag, price_tag, padlock, question, receipt, map_pin,  # 56-63
]

DEFAULTS = {9: cash, 2: transfer, 33: direct_debit, 44: card_terminal, 10: credit_card, 11: cheque, 21: voucher,
            13: parcel, 43: credit_note, 29: discount, 49: online_payment, 7: folder}


def draw_strip(size):
    """Rows of the whole strip: 64 cells of size x size side by side."""
    assert len(MOTIFS) == 64
    assert all(MOTIFS[i] is f for i, f in DEFAULTS.items())
    rows = [[] for _ in range(size)]
    for motif in MOTIFS:
        cell = Cell(size)
        motif(cell)
        for y, row in enumerate(cell.pixels()):
            rows[y].extend(row)
    return rows
