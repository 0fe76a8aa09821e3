#!/usr/bin/env python3
"""Draws Pelorin's sample pictures into resources/samplepicture/.

    python3 tools/make_sample_pictures.py [output-folder]

Needs only python3 and ImageMagick's `convert`. The drawing is seeded, so every run gives the same
shapes. Writes:
    misty-mountains.jpg  1280x800  ridges fading into mist under a pale sun
    plum-branch.jpg      1280x800  an ink plum branch with blossoms on rice paper
    moon-night.bmp        200x125  a 24-bit BMP: full moon over dark hills
"""

import math
import random
import subprocess
import sys
from pathlib import Path

WIDTH, HEIGHT = 1280, 800


def convert(*args):
    """Runs ImageMagick with an argument vector (no shell)."""
    subprocess.run(["convert", *map(str, args)], check=True)


def ridge(rng, width, base, roughness, height):
    """A mountain skyline by midpoint displacement: y for every 8 pixels of x, higher near peaks."""
    steps = 1
    ys = [base - rng.uniform(0, height), base - rng.uniform(0, height)]
    spread = height
    while steps < width / 8:
        nxt = []
        for a, b in zip(ys, ys[1:]):
            nxt += [a, (a + b) / 2 - rng.uniform(-spread, spread) * 0.5]
        ys = nxt + [ys[-1]]
        steps *= 2
        spread *= roughness
    dx = width / (len(ys) - 1)
    return [(round(i * dx), round(min(y, base + height * 0.2))) for i, y in enumerate(ys)]


def polygon(points, width, height):
    pts = [(0, height)] + points + [(width, height)]
    return "polygon " + " ".join(f"{x},{y}" for x, y in pts)


def misty_mountains(path, rng):
    # Far ridges are pale and soft, near ones dark and sharp; a band of mist lies at each foot.
    layers = [  # base line, peak height, roughness, colour, blur
        (420, 260, 0.60, "#b9c6cc", 2.5),
        (520, 230, 0.58, "#94a6ad", 1.8),
        (610, 200, 0.56, "#6e8189", 1.2),
        (700, 170, 0.55, "#4a5a60", 0.8),
        (810, 150, 0.52, "#2b363a", 0.5),
    ]
    args = ["-size", f"{WIDTH}x{HEIGHT}", "gradient:#f4ecdf-#d5dde0",
            "(", "-size", "150x150", "radial-gradient:#fffaf0-none", ")",
            "-geometry", "+860+90", "-composite",
            "-fill", "#f7e9d2", "-draw", "circle 935,165 935,205"]
    for n, (base, peak, rough, colour, blur) in enumerate(layers):
        points = ridge(rng, WIDTH, base, rough, peak)
        args += ["(", "-size", f"{WIDTH}x{HEIGHT}", "xc:none", "-fill", colour,
                 "-draw", polygon(points, WIDTH, HEIGHT), "-blur", f"0x{blur}", ")", "-composite"]
        if n == len(layers) - 1:
            break  # the nearest ridge stands clear
        # Mist rises from the foot of the ridge and hides everything below it.
        mist, foot = 160, base + 10
        args += ["(", "-size", f"{WIDTH}x{mist}", "gradient:none-#f2f1ecd8",
                 "-size", f"{WIDTH}x{HEIGHT - foot}", "xc:#f2f1ecd8", "-append", ")",
                 "-geometry", f"+0+{foot - mist}", "-composite"]
    # Two birds far off.
    args += ["-stroke", "#3a4448", "-strokewidth", "2", "-fill", "none",
             "-draw", "path 'M 300,250 Q 310,240 320,250 Q 330,240 340,250'",
             "-draw", "path 'M 350,228 Q 357,221 364,228 Q 371,221 378,228'"]
    args += ["-quality", "85", "-sampling-factor", "2x2", "-strip", path]
    convert(*args)


def branch(rng, x, y, angle, length, width, depth, strokes, tips):
    """One ink stroke of the branch and, recursively, its twigs; tips collect blossom places."""
    segments = max(3, int(length / 18))
    points = [(x, y)]
    a = angle
    for _ in range(segments):
        a += rng.uniform(-0.25, 0.25)
        x += math.cos(a) * length / segments
        y -= math.sin(a) * length / segments
        points.append((x, y))
    strokes.append((points, width))
    if depth == 0 or width < 1.5:
        tips.append((x, y))
        return
    for i in range(rng.randint(2, 3)):
        k = rng.randint(len(points) // 2, len(points) - 1)
        bx, by = points[k]
        turn = rng.choice([-1, 1]) * rng.uniform(0.35, 0.9)
        branch(rng, bx, by, a + turn, length * rng.uniform(0.45, 0.7), width * 0.55, depth - 1, strokes, tips)
        if rng.random() < 0.5:
            tips.append(points[rng.randint(1, len(points) - 1)])


def blossom(cx, cy, r, colour, rng):
    """Five round petals and a darker heart."""
    draw = [f"fill {colour}"]
    turn = rng.uniform(0, math.tau)
    for i in range(5):
        a = turn + i * math.tau / 5
        px, py = cx + math.cos(a) * r * 0.6, cy + math.sin(a) * r * 0.6
        draw.append(f"circle {px:.1f},{py:.1f} {px + r * 0.5:.1f},{py:.1f}")
    draw.append(f"fill #f3d36b circle {cx:.1f},{cy:.1f} {cx + r * 0.18:.1f},{cy:.1f}")
    return draw


def plum_branch(path, rng):
    strokes, tips = [], []
    branch(rng, 1330, 760, math.radians(160), 620, 30, 4, strokes, tips)
    branch(rng, 1300, 560, math.radians(175), 380, 16, 3, strokes, tips)
    draw = ["stroke-linecap round", "stroke-linejoin round", "fill none"]
    for points, width in strokes:
        tone = max(0x1c, 0x3c - int(width))
        draw.append(f"stroke #{tone:02x}{tone - 8:02x}{tone - 12:02x} stroke-width {width:.1f}")
        draw.append("polyline " + " ".join(f"{x:.1f},{y:.1f}" for x, y in points))
    draw.append("stroke none")
    for x, y in tips:
        if 0 < x < WIDTH and 0 < y < HEIGHT:
            colour = rng.choice(["#d8455a", "#e0607a", "#c7354a", "#f08ea0"])
            draw += blossom(x + rng.uniform(-6, 6), y + rng.uniform(-6, 6), rng.uniform(11, 17), colour, rng)
    args = ["-size", f"{WIDTH}x{HEIGHT}", "xc:#efe6d2",
            "-seed", "7", "-attenuate", "0.25", "+noise", "Gaussian", "-blur", "0x1.2",
            "(", "-size", f"{WIDTH}x{HEIGHT}", "radial-gradient:#f6efde-#ddcfb2", ")",
            "-compose", "multiply", "-composite", "-compose", "over",
            "-draw", " ".join(draw),
            # A red seal in the lower left.
            "-fill", "#b8322a", "-draw", "roundrectangle 90,640 150,700 6,6",
            "-fill", "#efe6d2", "-draw", "rectangle 102,652 138,660 rectangle 102,680 138,688 "
                                         "rectangle 116,652 124,688",
            "-quality", "85", "-sampling-factor", "2x2", "-strip", path]
    convert(*args)


def moon_night(path, rng):
    w, h = 200, 125
    args = ["-size", f"{w}x{h}", "gradient:#0d1a33-#2d3f5c",
            "(", "-size", "60x60", "radial-gradient:#fdf6d8c0-none", ")", "-geometry", "+115+8", "-composite",
            "-fill", "#fbf3d0", "-draw", "circle 145,38 145,52"]
    for base, peak, colour in [(100, 45, "#1b2638"), (122, 30, "#0a0f18")]:
        args += ["-fill", colour, "-draw", polygon(ridge(rng, w, base, 0.6, peak), w, h)]
    args += ["-type", "TrueColor", "-strip", f"BMP3:{path}"]
    convert(*args)


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "resources" / "samplepicture"
    out.mkdir(parents=True, exist_ok=True)
    misty_mountains(out / "misty-mountains.jpg", random.Random(1))
    plum_branch(out / "plum-branch.jpg", random.Random(8))
    moon_night(out / "moon-night.bmp", random.Random(3))
    for f in sorted(out.iterdir()):
        print(f"{f}: {f.stat().st_size} bytes")


if __name__ == "__main__":
    main()
