#!/usr/bin/env python3
"""Draws the blackboard's chalk digits and operators, and the check and cross
marks of the assignments, as PNG pictures.

    python3 tools/chalk_pictures.py [CONTENT_DIR]   (default content/)

writes CONTENT_DIR/Pictures/Chalk/*.png and CONTENT_DIR/Pictures/Marks/*.png.

Each glyph is a few hand-drawn strokes in a unit box, laid down with a round
brush whose grain comes from a fixed-seed noise, so the pictures are the same
on every run and look like chalk on a dark board.
"""
import math
import os
import random
import struct
import sys
import zlib

WIDTH, HEIGHT = 96, 128
BRUSH = 6.5  # radius in pixels


def arc(cx, cy, rx, ry, start, end, steps=24):
    """Points along an ellipse, angles in degrees, 0 to the right, counter-clockwise."""
    out = []
    for i in range(steps + 1):
        a = math.radians(start + (end - start) * i / steps)
        out.append((cx + rx * math.cos(a), cy - ry * math.sin(a)))
    return out


# Strokes in a box from (0, 0) top-left to (1, 1) bottom-right.
GLYPHS = {
    "0": [arc(0.5, 0.5, 0.3, 0.4, 0, 360, 40)],
    "1": [[(0.32, 0.25), (0.52, 0.1), (0.52, 0.9)], [(0.32, 0.9), (0.72, 0.9)]],
    "2": [arc(0.5, 0.32, 0.28, 0.22, 160, -30) + [(0.22, 0.9), (0.8, 0.9)]],
    "3": [arc(0.48, 0.3, 0.26, 0.2, 150, -90), arc(0.48, 0.7, 0.3, 0.2, 90, -150)],
    "4": [[(0.62, 0.9), (0.62, 0.1), (0.2, 0.65), (0.82, 0.65)]],
    "5": [[(0.76, 0.1), (0.3, 0.1), (0.26, 0.45)] + arc(0.5, 0.66, 0.3, 0.24, 140, -150)],
    "6": [[(0.7, 0.12)] + arc(0.6, 0.55, 0.38, 0.43, 110, 200, 12) + arc(0.5, 0.68, 0.28, 0.22, 180, 540, 36)],
    "7": [[(0.2, 0.1), (0.8, 0.1), (0.42, 0.9)], [(0.35, 0.5), (0.68, 0.5)]],
    "8": [arc(0.5, 0.3, 0.24, 0.19, 0, 360, 32), arc(0.5, 0.7, 0.29, 0.21, 0, 360, 32)],
    "9": [arc(0.5, 0.32, 0.27, 0.22, 0, 360, 36) + [(0.77, 0.32), (0.72, 0.9)]],
    "Plus": [[(0.5, 0.25), (0.5, 0.75)], [(0.22, 0.5), (0.78, 0.5)]],
    "Minus": [[(0.22, 0.5), (0.78, 0.5)]],
    "Times": [[(0.25, 0.28), (0.75, 0.72)], [(0.75, 0.28), (0.25, 0.72)]],
    "Equals": [[(0.22, 0.4), (0.78, 0.4)], [(0.22, 0.6), (0.78, 0.6)]],
}

# Pen marks on paper: name, strokes, colour.
MARKS = {
    "Check": ([[(0.15, 0.55), (0.4, 0.82), (0.88, 0.18)]], (40, 160, 70)),
    "Cross": ([[(0.2, 0.22), (0.8, 0.78)], [(0.8, 0.22), (0.2, 0.78)]], (210, 50, 50)),
}


def grain(rng):
    """A noise field: how much chalk sticks at each pixel."""
    return [[0.55 + 0.45 * rng.random() for _ in range(WIDTH)] for _ in range(HEIGHT)]


def draw(strokes, seed):
    rng = random.Random(seed)
    noise = grain(rng)
    alpha = [[0.0] * WIDTH for _ in range(HEIGHT)]
    margin = 10
    sx, sy = WIDTH - 2 * margin, HEIGHT - 2 * margin

    def dab(x, y):
        for py in range(max(0, int(y - BRUSH - 1)), min(HEIGHT, int(y + BRUSH + 2))):
            for px in range(max(0, int(x - BRUSH - 1)), min(WIDTH, int(x + BRUSH + 2))):
                d = math.hypot(px + 0.5 - x, py + 0.5 - y)
                if d < BRUSH:
                    edge = min(1.0, (BRUSH - d) / 1.5)
                    alpha[py][px] = max(alpha[py][px], edge * noise[py][px])

    for stroke in strokes:
        # A slight wobble, as a hand would draw it.
        points = [(margin + x * sx + rng.uniform(-1, 1), margin + y * sy + rng.uniform(-1, 1)) for x, y in stroke]
        for (x0, y0), (x1, y1) in zip(points, points[1:]):
            steps = max(1, int(math.hypot(x1 - x0, y1 - y0) / 1.5))
            for i in range(steps + 1):
                t = i / steps
                dab(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t)
    return alpha


def png(alpha, colour=(246, 244, 236)):
    rows = bytearray()
    for row in alpha:
        rows.append(0)
        for a in row:
            rows += bytes(colour + (int(round(255 * min(1.0, a))),))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9))
            + chunk(b"IEND", b""))


def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name + ".png"), "wb") as f:
        f.write(data)


def main():
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "content")
    chalk = os.path.join(content, "Pictures", "Chalk")
    marks = os.path.join(content, "Pictures", "Marks")
    for index, (name, strokes) in enumerate(sorted(GLYPHS.items())):
        write(chalk, name, png(draw(strokes, 1000 + index)))
    for index, (name, (strokes, colour)) in enumerate(sorted(MARKS.items())):
        write(marks, name, png(draw(strokes, 2000 + index), colour))
    print("chalk_pictures: %d pictures in %s" % (len(GLYPHS) + len(MARKS), os.path.normpath(content)))


if __name__ == "__main__":
    main()
