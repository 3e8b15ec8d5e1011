#!/usr/bin/env python3
"""Writes the sample's overlay pictures: the engine logo that fade-outs show
in the screen corner, a picture a fade-out can cover the screen with, and
the speech balloon frame. Pure Python (zlib and struct), no image library.

Run from anywhere: python3 tools/make_overlay_pictures.py
"""
import math
import os
import sys

sys.dont_write_bytecode = True
from png_writer import write_png

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "sample", "resource", "sample", "texture")


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = ((px - ax) * dx + (py - ay) * dy) / float(dx * dx + dy * dy)
    t = max(0.0, min(1.0, t))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def rounded_box_distance(x, y, left, top, right, bottom, radius):
    """Signed distance to a rounded rectangle (negative inside)."""
    cx, cy = (left + right) / 2.0, (top + bottom) / 2.0
    hx, hy = (right - left) / 2.0 - radius, (bottom - top) / 2.0 - radius
    qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def coverage(distance):
    """Anti-aliased coverage of a shape edge, 0..1."""
    return max(0.0, min(1.0, 0.5 - distance))


def logo(x, y):
    # A dark blue plate with a white "K" and a thin white rim: 128 x 48.
    fx, fy = x + 0.5, y + 0.5
    plate = coverage(rounded_box_distance(fx, fy, 0, 0, 128, 48, 10))
    if plate <= 0.0:
        return (0, 0, 0, 0)
    rim = coverage(abs(rounded_box_distance(fx, fy, 2, 2, 126, 46, 8)) - 1.0)
    strokes = [((20, 10), (20, 38)), ((21, 24), (40, 10)), ((24, 22), (40, 38))]
    # "KELVO" would need a font; three bars under the K stand for the name.
    bars = [((52, 18), (110, 18)), ((52, 26), (100, 26)), ((52, 34), (90, 34))]
    ink = 0.0
    for (a, b) in strokes:
        ink = max(ink, coverage(segment_distance(fx, fy, a[0], a[1], b[0], b[1]) - 2.5))
    for (a, b) in bars:
        ink = max(ink, coverage(segment_distance(fx, fy, a[0], a[1], b[0], b[1]) - 1.5))
    ink = max(ink, rim)
    base = (20, 40, 110)
    r = int(base[0] + (255 - base[0]) * ink)
    g = int(base[1] + (255 - base[1]) * ink)
    b = int(base[2] + (255 - base[2]) * ink)
    return (r, g, b, int(255 * plate))


def fade_picture(x, y):
    # 256 x 256: a dark violet disc fading to black at the edge.
    d = math.hypot(x + 0.5 - 128, y + 0.5 - 128) / 128.0
    v = max(0.0, 1.0 - d)
    return (int(90 * v), int(30 * v), int(120 * v), 255)


def balloon(x, y):
    # 448 x 128: a white rounded box with a dark outline and a tail at the
    # bottom left; transparent around it. Wide enough for a line of 18
    # letters at the balloon's text size.
    fx, fy = x + 0.5, y + 0.5
    box = rounded_box_distance(fx, fy, 4, 4, 444, 104, 24)
    # The tail: a triangle from the box's bottom edge down to (40, 124).
    ax, ay, bx, by, cx, cy = 36.0, 100.0, 76.0, 100.0, 40.0, 124.0

    def side(px, py, qx, qy, rx, ry):
        return (px - rx) * (qy - ry) - (qx - rx) * (py - ry)

    d1 = side(fx, fy, ax, ay, bx, by)
    d2 = side(fx, fy, bx, by, cx, cy)
    d3 = side(fx, fy, cx, cy, ax, ay)
    inside_tail = (d1 <= 0 and d2 <= 0 and d3 <= 0) or (d1 >= 0 and d2 >= 0 and d3 >= 0)
    # Signed distance to the tail's two free sides (negative inside).
    tail = min(segment_distance(fx, fy, ax, ay, cx, cy), segment_distance(fx, fy, bx, by, cx, cy))
    if inside_tail:
        tail = -tail
    shape = min(box, tail)
    alpha = coverage(shape)
    if alpha <= 0.0:
        return (0, 0, 0, 0)
    edge = coverage(shape + 3.0)  # 1 well inside, 0 at the outline
    shade = int(40 + 215 * edge)
    return (shade, shade, shade, int(255 * alpha))


def main():
    os.makedirs(OUT, exist_ok=True)
    write_png(os.path.join(OUT, "kelvo_logo.png"), 128, 48, logo)
    write_png(os.path.join(OUT, "fade_picture.png"), 256, 256, fade_picture)
    write_png(os.path.join(OUT, "balloon_frame.png"), 448, 128, balloon)


if __name__ == "__main__":
    main()
