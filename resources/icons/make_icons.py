#!/usr/bin/env python3
"""Draws the program's icons as PNG files beside this script.

Plain python3 only: shapes are tests on a point, each pixel is sampled on a 4 x 4 grid and the
samples are averaged, which gives soft edges to round shapes and keeps pixel-aligned ones sharp.
Run it again after changing a drawing; the PNG files are committed.
"""
import math
import os
import struct
import zlib

SUB = 4  # samples per pixel along each axis


def write_png(path, width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples, 8 bits each."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", header))
        f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        f.write(chunk(b"IEND", b""))


class Canvas:
    """A drawing in pixel coordinates (0,0 is the top-left corner of the first pixel)."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        n = width * SUB * height * SUB
        self.r, self.g, self.b, self.a = [0.0] * n, [0.0] * n, [0.0] * n, [0.0] * n

    def paint(self, color, inside, shade=None):
        """Paints every sample for which inside(x, y) holds; shade(x, y) may vary the colour."""
        w = self.width * SUB
        for sy in range(self.height * SUB):
            y = (sy + 0.5) / SUB
            for sx in range(w):
                x = (sx + 0.5) / SUB
                if not inside(x, y):
                    continue
                c = shade(x, y) if shade else color
                alpha = c[3] / 255.0 if len(c) > 3 else 1.0
                i = sy * w + sx
                keep = 1.0 - alpha
                self.r[i] = c[0] * alpha + self.r[i] * keep
                self.g[i] = c[1] * alpha + self.g[i] * keep
                self.b[i] = c[2] * alpha + self.b[i] * keep
                self.a[i] = alpha + self.a[i] * keep

    def save(self, path):
        w = self.width * SUB
        rows = []
        for py in range(self.height):
            row = []
            for px in range(self.width):
                r = g = b = a = 0.0
                for sy in range(py * SUB, py * SUB + SUB):
                    for sx in range(px * SUB, px * SUB + SUB):
                        i = sy * w + sx
                        r += self.r[i]
                        g += self.g[i]
                        b += self.b[i]
                        a += self.a[i]
                n = SUB * SUB
                if a == 0:
                    row.append((0, 0, 0, 0))
                else:
                    # The sums are premultiplied; divide by the coverage to get the colour back.
                    row.append((round(r / a), round(g / a), round(b / a), round(255 * a / n)))
            rows.append(row)
        write_png(path, self.width, self.height, rows)


# Shapes: functions of (x, y) that say whether the point lies inside.
def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0


def circle(cx, cy, radius):
    return ellipse(cx, cy, radius, radius)


def ring(cx, cy, outer, inner):
    return lambda x, y: inner * inner < (x - cx) ** 2 + (y - cy) ** 2 <= outer * outer


def polygon(points):
    def inside(x, y):
        hit = False
        j = len(points) - 1
        for i, (xi, yi) in enumerate(points):
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit
    return inside


def line(x0, y0, x1, y1, width):
    """A stroke with round ends."""
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy

    def inside(x, y):
        t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        px, py = x0 + t * dx - x, y0 + t * dy - y
        return px * px + py * py <= (width / 2.0) ** 2
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(shape, cut):
    return lambda x, y: shape(x, y) and not cut(x, y)


def outlined(canvas, shape, fill, edge, width=1.0):
    """Paints a shape in its edge colour, then its inside shrunk by `width` in its fill colour."""
    canvas.paint(edge, shape)
    def inner(x, y):
        return shape(x, y) and all(shape(x + dx, y + dy) for dx, dy in
                                   ((width, 0), (-width, 0), (0, width), (0, -width)))
    canvas.paint(fill, inner)


BLACK = (0, 0, 0)
INK = (24, 24, 32)
WHITE = (255, 255, 255)
GREY = (128, 128, 128)
PAPER_EDGE = (96, 96, 104)


# The twelve tool images, 16 x 16.
def open_folder():
    c = Canvas(16, 16)
    back = union(rect(1, 4, 6, 6), rect(1, 5, 13, 14))
    outlined(c, back, (230, 180, 60), (140, 96, 20))
    flap = polygon([(4, 8), (15.5, 8), (12.5, 14), (1, 14)])
    outlined(c, flap, (252, 214, 100), (140, 96, 20))
    # The arrow that says "open": from the folder up and to the right.
    c.paint((20, 140, 40), line(8, 5.5, 12, 2, 1.5))
    c.paint((20, 140, 40), polygon([(10.5, 0.5), (14.5, 0.5), (14.5, 4.5)]))
    return c


def floppy_disk():
    c = Canvas(16, 16)
    body = polygon([(1, 1), (14, 1), (15, 2), (15, 15), (1, 15)])
    outlined(c, body, (40, 70, 160), (16, 28, 80))
    c.paint((200, 200, 210), rect(4, 1, 12, 6))   # the metal shutter
    c.paint((40, 70, 160), rect(9, 2, 11, 5))     # its window
    c.paint(WHITE, rect(3, 8, 13, 15))            # the label
    c.paint((150, 150, 170), rect(4, 10, 12, 11))
    c.paint((150, 150, 170), rect(4, 12, 12, 13))
    return c


def page_shape():
    return polygon([(3, 1), (10, 1), (13, 4), (13, 15), (3, 15)])


def blank_page():
    c = Canvas(16, 16)
    outlined(c, page_shape(), WHITE, PAPER_EDGE)
    c.paint((200, 200, 208), polygon([(10, 1), (10, 4), (13, 4)]))
    return c


def picture_frame():
    c = Canvas(16, 16)
    c.paint((150, 96, 40), rect(1, 2, 15, 14))
    c.paint((130, 190, 240), rect(3, 4, 13, 12))
    c.paint((70, 160, 60), polygon([(3, 12), (3, 10), (7, 7), (10, 9), (13, 8), (13, 12)]))
    c.paint((250, 220, 60), circle(10.5, 5.8, 1.2))
    return c


def bold_b():
    c = Canvas(16, 16)
    stem = rect(3, 2, 7, 14)
    upper = minus(union(rect(3, 2, 9, 7.5), ellipse(9, 4.75, 3.2, 2.75)),
                  union(rect(7, 4, 8.5, 5.5), ellipse(8.5, 4.75, 1.2, 0.75)))
    lower = minus(union(rect(3, 7.5, 9.5, 14), ellipse(9.5, 10.75, 3.6, 3.25)),
                  union(rect(7, 9.5, 9, 12), ellipse(9, 10.75, 1.5, 1.25)))
    c.paint(INK, union(stem, upper, lower))
    return c


def italic_i():
    c = Canvas(16, 16)
    stem = polygon([(7.8, 2.5), (11.2, 2.5), (8.2, 13.5), (4.8, 13.5)])
    c.paint(INK, union(stem, rect(6, 2, 13, 4), rect(3, 12, 10, 14)))
    return c


def underlined_u():
    c = Canvas(16, 16)
    bowl = minus(union(rect(3, 2, 13, 8), ellipse(8, 8, 5, 4.5)),
                 union(rect(6, 1, 10, 8), ellipse(8, 8, 2, 2)))
    c.paint(INK, bowl)
    c.paint(INK, rect(2, 14, 14, 15.5))
    return c


def horizontal_lines():
    c = Canvas(16, 16)
    for i, end in enumerate((14, 11, 14, 9)):
        c.paint((32, 64, 150), rect(2, 2 + i * 3, end, 4 + i * 3))
    return c


def vertical_lines():
    c = Canvas(16, 16)
    for i, end in enumerate((14, 11, 14, 9)):
        c.paint((32, 64, 150), rect(12 - i * 3, 2, 14 - i * 3, end))
    return c


def comma_and_stop():
    c = Canvas(16, 16)
    c.paint(INK, union(circle(4.5, 10.5, 2), polygon([(6.4, 11), (5.6, 13.8), (2.6, 15.6), (4.4, 12.2)])))
    c.paint(INK, ring(11.5, 11, 2.6, 1.3))
    return c


def magnifier_over_page():
    c = Canvas(16, 16)
    page = polygon([(1, 0.5), (8, 0.5), (11, 3.5), (11, 14), (1, 14)])
    outlined(c, page, WHITE, PAPER_EDGE)
    for i in range(4):
        c.paint((170, 170, 180), rect(3, 3 + i * 2, 8, 4 + i * 2))
    c.paint((150, 200, 240, 170), circle(9.5, 9, 3.2))
    c.paint((40, 40, 48), ring(9.5, 9, 4, 3))
    c.paint((110, 70, 30), line(12.3, 11.8, 15, 14.8, 2.2))
    return c


def bird_on_branch():
    c = Canvas(16, 16)
    c.paint((110, 70, 30), line(0.5, 14, 15.5, 10.5, 1.6))                 # the branch
    c.paint((70, 140, 50), ellipse(13, 12.2, 1.6, 0.8))                     # a leaf
    c.paint((60, 90, 170), polygon([(3, 6.5), (0.5, 9.5), (2, 10), (5, 8)]))  # the tail
    c.paint((70, 110, 200), ellipse(6.8, 7.8, 3.8, 2.6))                    # the body
    c.paint((90, 140, 230), circle(10.2, 5.4, 2.1))                         # the head
    c.paint((240, 150, 40), polygon([(12, 4.6), (14.6, 5.5), (12, 6.4)]))   # the beak
    c.paint((230, 120, 60), ellipse(8, 9, 2, 1.2))                          # the breast
    c.paint(WHITE, circle(10.6, 4.9, 0.65))
    c.paint(BLACK, circle(10.8, 4.9, 0.35))
    c.paint((240, 150, 40), rect(6, 10, 6.8, 12.3))                          # the legs
    c.paint((240, 150, 40), rect(8, 10, 8.8, 11.9))
    return c


# The sky logo at any size: a blue sky growing lighter towards the horizon, white clouds.
def sky_logo(size):
    c = Canvas(size, size)
    s = size / 32.0
    corner = 5 * s

    def rounded(x, y):
        cx = min(max(x, corner), size - corner)
        cy = min(max(y, corner), size - corner)
        return (x - cx) ** 2 + (y - cy) ** 2 <= corner * corner

    def sky(x, y):
        t = y / size
        return (int(40 + 110 * t), int(110 + 100 * t), int(215 + 35 * t))

    c.paint(None, rounded, shade=sky)
    clouds = [
        (union(circle(9 * s, 14 * s, 4.5 * s), circle(14.5 * s, 11 * s, 6 * s), circle(20 * s, 14 * s, 4.2 * s),
               rect(9 * s, 14 * s, 20 * s, 18.5 * s)), (255, 255, 255)),
        (union(circle(17 * s, 25 * s, 3.5 * s), circle(22 * s, 22.5 * s, 4.8 * s), circle(26.5 * s, 25 * s, 3.2 * s),
               rect(17 * s, 25 * s, 26.5 * s, 28.5 * s)), (240, 246, 255)),
    ]
    for shape, color in clouds:
        c.paint(color, lambda x, y, shape=shape: shape(x, y) and rounded(x, y))
    return c


# The maker's mark: a red seal with an abstract emblem cut in white, a sun over two waves.
def makers_mark():
    size = 64
    c = Canvas(size, size)
    c.paint((190, 30, 36), lambda x, y: max(abs(x - 32), abs(y - 32)) <= 29 and
            (abs(x - 32) <= 24 or abs(y - 32) <= 24 or (abs(x - 32) - 24) ** 2 + (abs(y - 32) - 24) ** 2 <= 25))
    c.paint(WHITE, minus(rect(7, 7, 57, 57), rect(9, 9, 55, 55)))  # the inner border
    c.paint(WHITE, circle(32, 22, 7))
    for base in (38, 47):
        def wave(x, y, base=base):
            if not 13 <= x <= 51:
                return False
            mid = base + 2.5 * math.sin((x - 13) / 38.0 * 3 * math.pi)
            return abs(y - mid) <= 1.8
        c.paint(WHITE, wave)
    return c


TOOLS = [
    ("tool-00-open.png", open_folder),
    ("tool-01-save.png", floppy_disk),
    ("tool-02-page.png", blank_page),
    ("tool-03-frame.png", picture_frame),
    ("tool-04-bold.png", bold_b),
    ("tool-05-italic.png", italic_i),
    ("tool-06-underline.png", underlined_u),
    ("tool-07-horizontal.png", horizontal_lines),
    ("tool-08-vertical.png", vertical_lines),
    ("tool-09-punctuation.png", comma_and_stop),
    ("tool-10-search.png", magnifier_over_page),
    ("tool-11-picture.png", bird_on_branch),
]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, draw in TOOLS:
        draw().save(os.path.join(here, name))
    for size in (16, 32, 64):
        sky_logo(size).save(os.path.join(here, "sky-%d.png" % size))
    makers_mark().save(os.path.join(here, "mark-64.png"))


if __name__ == "__main__":
    main()
