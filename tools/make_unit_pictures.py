#!/usr/bin/env python3
"""Writes the pictures the game units draw with.

"ray" (the trail of a homing ray: a soft white band across its width),
"ray_nohead" (the beam's band, the same without a bright head) and
"lockedmarker_red" (the red lock marker: a ring with four ticks). Rerun it
to make them again:

    tools/make_unit_pictures.py [game folder, default sample/resource/sample]
"""
import math
import os
import sys

import png_writer


def clamp(v):
    return max(0, min(255, int(v * 255.0 + 0.5)))


def band(head):
    def pixel(x, y):
        # u runs across the band (x), v along it (y).
        u = (x + 0.5) / 32.0
        v = (y + 0.5) / 128.0
        across = math.exp(-((u - 0.5) / 0.18) ** 2)
        bright = across * (0.55 + 0.45 * math.exp(-(v / 0.12) ** 2)) if head else across * 0.8
        core = math.exp(-((u - 0.5) / 0.06) ** 2)
        r = g = min(1.0, bright + core * 0.5)
        b = min(1.0, bright + core * 0.2 + 0.15 * across)
        return (clamp(r), clamp(g), clamp(b), clamp(min(1.0, bright + core * 0.3)))
    return pixel


def marker(x, y):
    h = 64.0
    dx, dy = x + 0.5 - h, y + 0.5 - h
    d = math.hypot(dx, dy) / h
    ring = math.exp(-((d - 0.78) / 0.05) ** 2)
    tick = 0.0
    if abs(dx) < 3 or abs(dy) < 3:
        tick = 1.0 if 0.45 < d < 0.7 else 0.0
    a = min(1.0, ring + tick)
    return (clamp(1.0), clamp(0.15), clamp(0.1), clamp(a))


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    game = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "sample", "resource", "sample")
    texture = os.path.join(game, "texture")
    os.makedirs(texture, exist_ok=True)
    png_writer.write_png(os.path.join(texture, "ray.png"), 32, 128, band(True))
    png_writer.write_png(os.path.join(texture, "ray_nohead.png"), 32, 128, band(False))
    png_writer.write_png(os.path.join(texture, "lockedmarker_red.png"), 128, 128, marker)


if __name__ == "__main__":
    main()
