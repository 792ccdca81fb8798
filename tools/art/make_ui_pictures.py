#!/usr/bin/env python3
"""Draws the interface pictures of content/Pictures/UI from shapes: icons of
the corner buttons, the coin, the on-screen joystick, the sprint button,
padlocks, the completed mark, the loading spinner, the target arrow, the
window icon and the splash backdrop. Run it after changing a shape; the PNGs
are checked in.

    tools/art/make_ui_pictures.py [OUTPUT_FOLDER]
"""
import math
import os
import struct
import sys
import zlib


def write_png(path, width, height, pixels):
    """pixels: rows of (r, g, b, a) floats 0..1, top row first."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes(int(max(0.0, min(1.0, c)) * 255 + 0.5) for c in (r, g, b, a))
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff)
    blob = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    blob += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(blob)


# Signed distances in pixels: negative inside.
def circle(c, r):
    return lambda x, y: math.hypot(x - c[0], y - c[1]) - r


def ring(c, r, width):
    return lambda x, y: abs(math.hypot(x - c[0], y - c[1]) - r) - width / 2


def box(c, half, radius=0.0):
    def d(x, y):
        qx, qy = abs(x - c[0]) - half[0] + radius, abs(y - c[1]) - half[1] + radius
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - radius
    return d


def segment(a, b, width):
    def d(x, y):
        px, py, bx, by = x - a[0], y - a[1], b[0] - a[0], b[1] - a[1]
        h = max(0.0, min(1.0, (px * bx + py * by) / (bx * bx + by * by)))
        return math.hypot(px - bx * h, py - by * h) - width / 2
    return d


def polygon(points):
    def d(x, y):
        best = float("inf")
        inside = False
        n = len(points)
        for i in range(n):
            (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
            ex, ey, wx, wy = bx - ax, by - ay, x - ax, y - ay
            h = max(0.0, min(1.0, (wx * ex + wy * ey) / (ex * ex + ey * ey)))
            best = min(best, math.hypot(wx - ex * h, wy - ey * h))
            if (ay > y) != (by > y) and x < ax + (y - ay) * ex / ey:
                inside = not inside
        return -best if inside else best
    return d


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def minus(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def rotated(shape, c, angle):
    ca, sa = math.cos(angle), math.sin(angle)
    def d(x, y):
        dx, dy = x - c[0], y - c[1]
        return shape(c[0] + dx * ca + dy * sa, c[1] - dx * sa + dy * ca)
    return d


def paint(size, layers):
    """layers: (shape, colour) with colour an (r, g, b, a) tuple or a function
    of x, y giving one; painted in order, each over the ones before."""
    w, h = size
    rows = []
    for py in range(h):
        row = []
        for px in range(w):
            x, y = px + 0.5, py + 0.5
            r = g = b = a = 0.0
            for shape, colour in layers:
                cover = max(0.0, min(1.0, 0.5 - shape(x, y)))
                if cover <= 0.0:
                    continue
                cr, cg, cb, ca = colour(x, y) if callable(colour) else colour
                ca *= cover
                out = ca + a * (1 - ca)
                if out > 0:
                    r = (cr * ca + r * a * (1 - ca)) / out
                    g = (cg * ca + g * a * (1 - ca)) / out
                    b = (cb * ca + b * a * (1 - ca)) / out
                a = out
            row.append((r, g, b, a))
        rows.append(row)
    return rows


WHITE = (1, 1, 1, 1)
SHADOW = (0, 0, 0, 0.35)


def with_shadow(shape, colour=WHITE, offset=3):
    """An icon shape over its own soft drop shadow."""
    return [(lambda x, y: shape(x - offset, y - offset) - 1, SHADOW), (shape, colour)]


def quit_icon():
    cross = union(segment((36, 36), (92, 92), 16), segment((92, 36), (36, 92), 16))
    return paint((128, 128), with_shadow(cross))


def settings_icon():
    c = (64, 64)
    teeth = [rotated(box((64, 22), (9, 12), 3), c, i * math.pi / 4) for i in range(8)]
    gear = minus(union(circle(c, 34), *teeth), circle(c, 14))
    return paint((128, 128), with_shadow(gear))


def pause_icon():
    bars = union(box((46, 64), (11, 34), 4), box((82, 64), (11, 34), 4))
    return paint((128, 128), with_shadow(bars))


def back_icon():
    chevron = union(segment((78, 28), (42, 64), 16), segment((42, 64), (78, 100), 16))
    return paint((128, 128), with_shadow(chevron))


def coin_icon():
    c = (64, 64)
    shine = lambda x, y: (1.0, 0.86 - (y - 8) / 112 * 0.25, 0.3, 1)
    return paint((128, 128), [
        (circle((66, 67), 58), SHADOW),
        (circle(c, 58), (0.78, 0.55, 0.1, 1)),
        (circle(c, 50), shine),
        (ring(c, 38, 5), (0.85, 0.62, 0.12, 1)),
        (polygon(star(c, 24, 10)), (0.85, 0.62, 0.12, 1)),
    ])


def star(c, outer, inner):
    return [(c[0] + (outer if i % 2 == 0 else inner) * math.sin(i * math.pi / 5),
             c[1] - (outer if i % 2 == 0 else inner) * math.cos(i * math.pi / 5)) for i in range(10)]


def joystick_base():
    c = (128, 128)
    return paint((256, 256), [
        (circle(c, 124), (1, 1, 1, 0.18)),
        (ring(c, 121, 5), (1, 1, 1, 0.75)),
        (ring(c, 70, 2), (1, 1, 1, 0.3)),
        # Four small arrows, where the stick can go.
        (polygon([(128, 14), (116, 30), (140, 30)]), (1, 1, 1, 0.7)),
        (polygon([(128, 242), (116, 226), (140, 226)]), (1, 1, 1, 0.7)),
        (polygon([(14, 128), (30, 116), (30, 140)]), (1, 1, 1, 0.7)),
        (polygon([(242, 128), (226, 116), (226, 140)]), (1, 1, 1, 0.7)),
    ])


def joystick_knob():
    c = (64, 64)
    shade = lambda x, y: (lambda t: (0.95 - 0.3 * t, 0.96 - 0.3 * t, 1.0 - 0.25 * t, 0.92))(
        min(1.0, math.hypot(x - 50, y - 48) / 80))
    return paint((128, 128), [(circle((66, 68), 58), SHADOW), (circle(c, 58), shade),
                              (ring(c, 56, 3), (1, 1, 1, 0.9))])


def sprint_icon():
    bolt = polygon([(72, 10), (30, 72), (60, 72), (50, 118), (98, 50), (66, 50), (80, 10)])
    return paint((128, 128), with_shadow(bolt, (1.0, 0.85, 0.25, 1)))


def padlock():
    body = box((64, 82), (38, 30), 8)
    shackle = minus(ring((64, 50), 24, 11), box((64, 76), (40, 26)))
    keyhole = union(circle((64, 76), 8), polygon([(60, 78), (68, 78), (71, 98), (57, 98)]))
    return paint((128, 128), [
        (lambda x, y: union(body, shackle)(x - 3, y - 3) - 1, SHADOW),
        (shackle, (0.78, 0.8, 0.85, 1)),
        (body, lambda x, y: (0.98, 0.78 - (y - 52) / 60 * 0.2, 0.2, 1)),
        (keyhole, (0.35, 0.22, 0.05, 1)),
    ])


def completed_mark():
    c = (64, 64)
    tick = union(segment((36, 66), (56, 86), 14), segment((56, 86), (94, 44), 14))
    return paint((128, 128), [(circle((67, 67), 58), SHADOW), (circle(c, 58), (0.2, 0.72, 0.35, 1)),
                              (ring(c, 54, 4), (1, 1, 1, 0.9)), (tick, WHITE)])


def spinner():
    c = (64, 64)
    layers = []
    for i in range(12):
        angle = i * math.pi / 6
        p = (c[0] + 44 * math.sin(angle), c[1] - 44 * math.cos(angle))
        layers.append((circle(p, 6 + i * 0.45), (1, 1, 1, 0.15 + 0.85 * i / 11)))
    return paint((128, 128), layers)


def target_arrow():
    arrow = polygon([(64, 8), (112, 64), (82, 64), (82, 118), (46, 118), (46, 64), (16, 64)])
    return paint((128, 128), [(lambda x, y: arrow(x, y) - 5, (0.1, 0.1, 0.15, 0.85)),
                              (arrow, (1.0, 0.82, 0.2, 1))])


def window_icon():
    sky = lambda x, y: (0.25 + y / 256, 0.45 + y / 400, 0.9, 1)
    return paint((128, 128), [
        (box((64, 64), (60, 60), 18), sky),
        (box((64, 84), (38, 24), 2), (0.62, 0.22, 0.22, 1)),
        (polygon([(20, 62), (64, 30), (108, 62)]), (0.3, 0.2, 0.35, 1)),
        (box((64, 94), (8, 14), 2), (0.95, 0.85, 0.6, 1)),
        (box((42, 80), (7, 6), 1), (0.85, 0.92, 1, 1)),
        (box((86, 80), (7, 6), 1), (0.85, 0.92, 1, 1)),
        (circle((64, 50), 7), (1, 1, 1, 1)),
    ])


def splash():
    # A morning sky over the school's lawn; the game's name is drawn over it as text.
    w, h = 640, 360
    sky = lambda x, y: (0.35 + 0.45 * y / h, 0.55 + 0.3 * y / h, 0.95, 1)
    lawn = lambda x, y: (0.25, 0.55 - 0.15 * (y - 250) / 110, 0.3, 1)
    return paint((w, h), [
        (box((320, 180), (320, 180)), sky),
        (circle((520, 80), 36), (1.0, 0.93, 0.6, 1)),
        (lambda x, y: (250 + 10 * math.sin(x / 90)) - y, lawn),
        (box((320, 222), (140, 40), 2), (0.55, 0.25, 0.28, 1)),
        (polygon([(160, 186), (320, 140), (480, 186)]), (0.28, 0.22, 0.38, 1)),
        (box((320, 238), (16, 24), 2), (0.95, 0.85, 0.6, 1)),
    ] + [(box((x, 214), (12, 10), 1), (0.8, 0.9, 1, 1)) for x in (220, 260, 380, 420)])


PICTURES = {
    "quit": quit_icon, "settings": settings_icon, "pause": pause_icon, "back": back_icon,
    "coin": coin_icon, "joystick_base": joystick_base, "joystick_knob": joystick_knob,
    "sprint": sprint_icon, "padlock": padlock, "completed": completed_mark, "spinner": spinner,
    "target_arrow": target_arrow, "icon": window_icon, "splash": splash,
}

if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "content", "Pictures", "UI")
    os.makedirs(out, exist_ok=True)
    for name, draw in PICTURES.items():
        rows = draw()
        write_png(os.path.join(out, name + ".png"), len(rows[0]), len(rows), rows)
        print("wrote", name)
