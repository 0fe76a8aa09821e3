#!/usr/bin/env python3
"""Measures a region of a screenshot for the end-to-end checks. Pixels come from ImageMagick's
`convert` as a binary PPM, so no imaging module is needed.

    pixels.py same  IMAGE REGION COLOUR        box of the pixels of exactly that colour
    pixels.py ink   IMAGE REGION COLOUR        box of the pixels of any other colour
    pixels.py count IMAGE REGION COLOUR        number of pixels of any other colour
    pixels.py dark  IMAGE REGION LEVEL         number of pixels whose red, green and blue are all below LEVEL
    pixels.py lines IMAGE REGION COLOUR        one line per band of rows holding another colour:
                                               "top bottom left right" (inclusive)
    pixels.py bands IMAGE REGION COLOUR rows|cols
                                               number of bands of rows (columns) holding another colour
    pixels.py slots IMAGE REGION COLOUR PITCH  the region cut into slices PITCH rows high, one line each:
                                               "left right" of the other colour in it, or "none"
    pixels.py edges IMAGE REGION COLOUR TEXT   text of colour TEXT over the plain COLOUR: "lighter N
                                               between M", N pixels lighter in a channel than both
                                               colours, M pixels other than both and within them

REGION is an ImageMagick geometry WxH+X+Y; COLOUR is "r,g,b". Boxes print as "X Y W H" in the
image's own coordinates, or "none" when no pixel qualifies.
"""

import re
import subprocess
import sys


class Region:
    def __init__(self, image, geometry):
        m = re.fullmatch(r"(\d+)x(\d+)\+(-?\d+)\+(-?\d+)", geometry)
        if not m:
            sys.exit(f"pixels.py: bad region {geometry!r}")
        want_w, want_h, self.x, self.y = (int(v) for v in m.groups())
        ppm = subprocess.run(["convert", image, "-crop", geometry, "+repage", "-depth", "8", "ppm:-"],
                             check=True, capture_output=True).stdout
        # P6 header: magic, width, height, maximum, each followed by white space.
        fields = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", ppm)
        if not fields:
            sys.exit("pixels.py: convert gave no PPM picture")
        self.w, self.h, maximum = (int(v) for v in fields.groups())
        if maximum != 255 or (self.w, self.h) != (want_w, want_h):
            sys.exit(f"pixels.py: region {geometry} is not wholly inside {image}")
        self.data = ppm[fields.end():]

    def pixel(self, col, row):
        i = 3 * (row * self.w + col)
        return self.data[i], self.data[i + 1], self.data[i + 2]

    def rows(self):
        for row in range(self.h):
            yield row, [self.pixel(col, row) for col in range(self.w)]


def colour(text):
    parts = text.split(",")
    if len(parts) != 3:
        sys.exit(f"pixels.py: bad colour {text!r}")
    return tuple(int(p) for p in parts)


def box(region, test):
    left = top = None
    right = bottom = -1
    for row, pixels in region.rows():
        cols = [c for c, p in enumerate(pixels) if test(p)]
        if cols:
            top = row if top is None else top
            bottom = row
            left = cols[0] if left is None else min(left, cols[0])
            right = max(right, cols[-1])
    if top is None:
        return "none"
    return f"{region.x + left} {region.y + top} {right - left + 1} {bottom - top + 1}"


def bands(flags):
    """Runs of True in a list of flags, as (first, last) pairs."""
    runs, start = [], None
    for i, flag in enumerate(flags + [False]):
        if flag and start is None:
            start = i
        elif not flag and start is not None:
            runs.append((start, i - 1))
            start = None
    return runs


def main():
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    command, image, geometry, arg = sys.argv[1:5]
    region = Region(image, geometry)
    if command == "same":
        c = colour(arg)
        print(box(region, lambda p: p == c))
    elif command == "ink":
        c = colour(arg)
        print(box(region, lambda p: p != c))
    elif command == "count":
        c = colour(arg)
        print(sum(1 for _, pixels in region.rows() for p in pixels if p != c))
    elif command == "dark":
        level = int(arg)
        print(sum(1 for _, pixels in region.rows() for p in pixels if max(p) < level))
    elif command == "lines":
        c = colour(arg)
        inked = [[col for col, p in enumerate(pixels) if p != c] for _, pixels in region.rows()]
        for first, last in bands([bool(cols) for cols in inked]):
            left = min(cols[0] for cols in inked[first:last + 1])
            right = max(cols[-1] for cols in inked[first:last + 1])
            print(region.y + first, region.y + last, region.x + left, region.x + right)
    elif command == "bands":
        c = colour(arg)
        axis = sys.argv[5] if len(sys.argv) > 5 else ""
        if axis == "rows":
            flags = [any(p != c for p in pixels) for _, pixels in region.rows()]
        elif axis == "cols":
            flags = [any(region.pixel(col, row) != c for row in range(region.h)) for col in range(region.w)]
        else:
            sys.exit("pixels.py: bands needs rows or cols")
        print(len(bands(flags)))
    elif command == "slots":
        c = colour(arg)
        pitch = int(sys.argv[5]) if len(sys.argv) > 5 else 0
        if pitch < 1:
            sys.exit("pixels.py: slots needs a pitch of 1 or more")
        inked = [[col for col, p in enumerate(pixels) if p != c] for _, pixels in region.rows()]
        for first in range(0, region.h - pitch + 1, pitch):
            cols = [col for row in inked[first:first + pitch] for col in row]
            print(f"{region.x + min(cols)} {region.x + max(cols)}" if cols else "none")
    elif command == "edges":
        c = colour(arg)
        text = colour(sys.argv[5]) if len(sys.argv) > 5 else None
        if text is None:
            sys.exit("pixels.py: edges needs the text colour")
        top = [max(a, b) for a, b in zip(c, text)]
        low = [min(a, b) for a, b in zip(c, text)]
        lighter = between = 0
        for _, pixels in region.rows():
            for p in pixels:
                if any(v > t for v, t in zip(p, top)):
                    lighter += 1
                elif p != c and p != text and all(v >= m for v, m in zip(p, low)):
                    between += 1
        print(f"lighter {lighter} between {between}")
    else:
        sys.exit(f"pixels.py: unknown command {command!r}")


if __name__ == "__main__":
    main()
