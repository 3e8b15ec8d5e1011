#!/usr/bin/env python3
"""Writes the sample's user-interface pictures: the nine-slice window edge
the menus and dialogs are framed with, the mouse pointer, the bottom bar's
two skins and the skill window's skin. Pure Python (zlib and struct), no
image library.

Run from anywhere: python3 tools/make_ui_pictures.py
"""
import os

import png_writer

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "sample", "resource", "sample", "texture")


def write_png(name, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a), each 0..255."""
    png_writer.write_png(os.path.join(OUT, name), width, height, pixel)


def window_edge(x, y):
    """64 x 64: corners of 32 x 32 around a one-texel middle at (32, 32).
    A dark blue rim four texels wide, rounded at the corners, a title band
    at the top and a pale body."""
    # Distance from the nearest outer edge, with the corners rounded.
    dx = min(x, 63 - x)
    dy = min(y, 63 - y)
    radius = 8
    if dx < radius and dy < radius:
        cx, cy = radius - dx, radius - dy
        d = radius - (cx * cx + cy * cy) ** 0.5
    else:
        d = min(dx, dy)
    if d < 0:
        return (0, 0, 0, 0)
    if d < 4:
        return (20, 40, 90, 255)
    if y < 30 and y < 32:
        return (60, 90, 160, 240)  # the title band of the top row
    return (235, 240, 250, 230)


def mouse_cursor(x, y):
    """16 x 16 arrow, tip at the top-left texel."""
    inside = x <= y and x + y // 2 <= 12 and y <= 14
    edge = inside and (x == 0 or x == y or x + y // 2 >= 11 or y == 14)
    if edge:
        return (0, 0, 0, 255)
    if inside:
        return (255, 255, 255, 255)
    return (0, 0, 0, 0)


def bar_blank(x, y):
    """288 x 32: the bar's ground."""
    shade = 40 + (y * 2)
    return (shade // 2, shade // 2, shade, 220)


def bar_skin(x, y):
    """288 x 32: two buttons over the ground, the skill button at 154..281
    (the bar's click area) and the other at 24..151."""
    for left, right in ((24, 151), (154, 281)):
        if left <= x <= right and 5 <= y <= 26:
            if x in (left, right) or y in (5, 26):
                return (200, 210, 240, 255)
            return (80, 100, 170, 255)
    return (0, 0, 0, 0)


def skill_window(x, y):
    """384 x 256: a framed panel with a title bar and the close box at
    363..378, 7..22."""
    if x < 2 or y < 2 or x > 381 or y > 253:
        return (20, 40, 90, 255)
    if 363 <= x <= 378 and 7 <= y <= 22:
        on_cross = abs((x - 363) - (y - 7)) <= 1 or abs((x - 363) - (22 - y)) <= 1
        return (255, 255, 255, 255) if on_cross else (170, 40, 40, 255)
    if y < 30:
        return (60, 90, 160, 255)
    return (235, 240, 250, 255)


def main():
    os.makedirs(OUT, exist_ok=True)
    write_png("uiwindowedge.png", 64, 64, window_edge)
    write_png("mousecursor.png", 16, 16, mouse_cursor)
    write_png("osbarwindowblankskin.png", 288, 32, bar_blank)
    write_png("osbarwindowskin.png", 288, 32, bar_skin)
    write_png("skillwindowskin.png", 384, 256, skill_window)


if __name__ == "__main__":
    main()
