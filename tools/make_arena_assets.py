#!/usr/bin/env python3
"""Writes the meshes and pictures of the sample's arena shooter.

Meshes (skinned boxes, one bone per box, frames at 60 ticks a second):
the player's unit "k_3rd" with the motions "idle", "blade0", "blade1" and
"blade2"; the enemies "zab_gray", "zab_brown", "zab_blue" and their small
forms; the boss "boss0"; the lobbed shell "starshell". Pictures: the lock
marker "lockedmarker" (the red one is tools/make_unit_pictures.py's), the life icon "icon_kelvo"
and the Celestial Star cut-in "cutin". Rerun it to make them again:

    tools/make_arena_assets.py [game folder, default sample/resource/sample]
"""
import math
import os
import sys

import png_writer
import x_writer
from x_writer import quaternion as quat

# Box faces: outward normal and the four corners (unit cube 0..1), wound
# clockwise seen from outside (the engine culls counter-clockwise).
FACES = [
    ((0, 0, -1), [(0, 0, 0), (0, 1, 0), (1, 1, 0), (1, 0, 0)]),
    ((1, 0, 0), [(1, 0, 0), (1, 1, 0), (1, 1, 1), (1, 0, 1)]),
    ((0, 0, 1), [(1, 0, 1), (1, 1, 1), (0, 1, 1), (0, 0, 1)]),
    ((-1, 0, 0), [(0, 0, 1), (0, 1, 1), (0, 1, 0), (0, 0, 0)]),
    ((0, 1, 0), [(0, 1, 0), (0, 1, 1), (1, 1, 1), (1, 1, 0)]),
    ((0, -1, 0), [(0, 0, 1), (0, 0, 0), (1, 0, 0), (1, 0, 1)]),
]


def write_skinned_x(path, comment, bones, boxes, materials, motions):
    """bones: [(name, parent or None, (x, y, z) offset from the parent)];
    boxes: [(bone, (min), (max), material index)]; materials: [(r, g, b)];
    motions: {name: {bone: [(tick, (w, x, y, z))]}} (bones left out stand)."""
    world = {}
    for name, parent, offset in bones:
        base = world[parent] if parent else (0, 0, 0)
        world[name] = tuple(base[i] + offset[i] for i in range(3))
    positions, normals, faces, face_materials, weights = [], [], [], [], {b[0]: [] for b in bones}
    for bone, lo, hi, material in boxes:
        for normal, corners in FACES:
            first = len(positions)
            for c in corners:
                positions.append(tuple(lo[i] + c[i] * (hi[i] - lo[i]) for i in range(3)))
                normals.append(normal)
                weights[bone].append(len(positions) - 1)
            faces += [(first, first + 1, first + 2), (first, first + 2, first + 3)]
            face_materials += [material, material]

    def mesh(pad):
        used = [b for b in bones if weights[b[0]]]
        skin = x_writer.skin_header_lines(len(used), pad + " ")
        for name, _, _ in used:
            at = world[name]
            skin += x_writer.skin_weights_lines(name, weights[name], x_writer.translation(-at[0], -at[1], -at[2]),
                                                pad + " ")
        return x_writer.mesh_lines("Body", positions, faces, pad, normals=normals, face_materials=face_materials,
                                   materials=[x_writer.material("M%d" % i, rgb, 8, (0.3, 0.3, 0.3))
                                              for i, rgb in enumerate(materials)], inner=skin)

    def frame(name, depth):
        pad = " " * depth
        parent = next(b for b in bones if b[0] == name)
        inner = []
        for child in bones:
            if child[1] == name:
                inner += frame(child[0], depth + 1)
        if depth == 0:
            inner += mesh(pad + " ")
        return x_writer.frame_lines(name, x_writer.translation(*parent[2]), pad, inner)

    out = x_writer.header(comment) + x_writer.anim_ticks()
    for name, parent, _ in bones:
        if parent is None:
            out += frame(name, 0)
    for motion, tracks in motions.items():
        animations = []
        for name, parent, offset in bones:
            keys = tracks.get(name, [(0, (1, 0, 0, 0)), (60, (1, 0, 0, 0))])
            animations += x_writer.animation_lines(name, keys, [(0, offset), (keys[-1][0], offset)])
        out += x_writer.animation_set_lines(motion, animations)
    x_writer.write(path, out)
    # The motion table beside the mesh: the sets come in the reverse of the
    # file's order; "idle" loops, the blade strokes play once.
    names = list(motions)
    with open(os.path.splitext(path)[0] + ".txt", "w", newline="\n") as f:
        f.write("".join("DefineMotion,%d,%s,%d\n" % (len(names) - 1 - i, n, 1 if n == "idle" else 0)
                        for i, n in enumerate(names)))


def player_mesh(path):
    """A pale figure with a long blade in its right hand."""
    bones = [("Root", None, (0, 0, 0)), ("Body", "Root", (0, 0.9, 0)), ("Blade", "Body", (0.45, 0.4, 0.1))]
    boxes = [("Root", (-0.35, 0, -0.25), (0.35, 0.9, 0.25), 0),
             ("Body", (-0.4, 0.9, -0.3), (0.4, 1.8, 0.3), 1),
             ("Body", (-0.2, 1.8, -0.2), (0.2, 2.2, 0.2), 0),
             ("Blade", (0.4, 1.25, 0.05), (0.5, 1.35, 1.6), 2)]
    materials = [(0.85, 0.85, 0.9), (0.3, 0.45, 0.8), (0.9, 0.95, 1.0)]
    up, side = (0, 1, 0), (1, 0, 0)

    def sweep(a, b):
        return [(0, quat(up, a)), (10, quat(up, b)), (30, quat(up, b))]

    motions = {
        "idle": {"Body": [(0, quat(up, 0)), (60, quat(up, 0.08)), (120, quat(up, 0))]},
        "blade0": {"Blade": sweep(-1.2, 1.2), "Body": sweep(-0.3, 0.3)},
        "blade1": {"Blade": sweep(1.2, -1.2), "Body": sweep(0.3, -0.3)},
        "blade2": {"Blade": [(0, quat(side, -1.4)), (12, quat(side, 0.6)), (30, quat(side, 0.6))],
                   "Body": [(0, quat(side, -0.2)), (12, quat(side, 0.25)), (30, quat(side, 0.25))]},
    }
    write_skinned_x(path, "The arena shooter's player unit, with its blade.", bones, boxes, materials, motions)


def enemy_mesh(path, colour, scale, comment):
    """A squat walker with one glowing eye; it sways while it stands."""
    s = scale
    bones = [("Root", None, (0, 0, 0)), ("Head", "Root", (0, 1.2 * s, 0))]
    boxes = [("Root", (-0.8 * s, 0, -0.6 * s), (0.8 * s, 1.2 * s, 0.6 * s), 0),
             ("Head", (-0.5 * s, 1.2 * s, -0.5 * s), (0.5 * s, 1.8 * s, 0.5 * s), 0),
             ("Head", (-0.2 * s, 1.4 * s, 0.5 * s), (0.2 * s, 1.6 * s, 0.6 * s), 1)]
    up = (0, 1, 0)
    motions = {"idle": {"Head": [(0, quat(up, -0.3)), (60, quat(up, 0.3)), (120, quat(up, -0.3))]}}
    write_skinned_x(path, comment, bones, boxes, [colour, (1.0, 0.2, 0.1)], motions)


def boss_mesh(path):
    bones = [("Root", None, (0, 0, 0)), ("Core", "Root", (0, 4, 0))]
    boxes = [("Root", (-4, 0, -3), (4, 4, 3), 0), ("Core", (-2.5, 4, -2.5), (2.5, 7, 2.5), 1),
             ("Core", (-1, 5, 2.5), (1, 6, 3.2), 2)]
    up = (0, 1, 0)
    motions = {"idle": {"Core": [(0, quat(up, -0.2)), (90, quat(up, 0.2)), (180, quat(up, -0.2))]}}
    write_skinned_x(path, "The arena shooter's boss.", bones, boxes,
                    [(0.35, 0.3, 0.3), (0.6, 0.15, 0.2), (1.0, 0.8, 0.2)], motions)


def shell_mesh(path):
    bones = [("Root", None, (0, 0, 0))]
    boxes = [("Root", (-0.15, -0.15, -0.3), (0.15, 0.15, 0.3), 0)]
    write_skinned_x(path, "The lobbed shell of a far normal shot.", bones, boxes, [(1.0, 0.9, 0.3)],
                    {"idle": {}})


def write_png(path, size, pixel):
    png_writer.write_png(path, size[0], size[1],
                         lambda x, y: tuple(max(0, min(255, int(c * 255.0 + 0.5))) for c in pixel(x, y)))


def marker(colour):
    """A ring with four ticks pointing inwards."""
    def pixel(x, y):
        dx, dy = (x + 0.5) / 64.0 - 1.0, (y + 0.5) / 64.0 - 1.0
        r = math.hypot(dx, dy)
        a = max(0.0, 1.0 - abs(r - 0.8) / 0.05)
        if (abs(dx) < 0.04 and 0.5 < abs(dy) < 0.95) or (abs(dy) < 0.04 and 0.5 < abs(dx) < 0.95):
            a = 1.0
        return (colour[0], colour[1], colour[2], a)
    return pixel


def icon(x, y):
    """A blue diamond with a white core."""
    d = abs(x + 0.5 - 16) + abs(y + 0.5 - 16)
    if d < 6:
        return (1, 1, 1, 1)
    if d < 15:
        return (0.2, 0.45, 1.0, 1)
    return (0, 0, 0, 0)


def cutin(x, y):
    """A dark band with bright streaks, fading at its ends."""
    u, v = x / 511.0, y / 127.0
    edge = min(1.0, min(u, 1 - u) * 8) * min(1.0, min(v, 1 - v) * 10)
    streak = 0.5 + 0.5 * math.sin(u * 40 + v * 6)
    return (0.2 + 0.6 * streak * v, 0.3 + 0.5 * streak, 0.9, 0.85 * edge)


def main():
    game = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                                                              "sample", "resource", "sample")
    mesh = os.path.join(game, "mesh")
    texture = os.path.join(game, "texture")
    os.makedirs(mesh, exist_ok=True)
    os.makedirs(texture, exist_ok=True)
    player_mesh(os.path.join(mesh, "k_3rd.x"))
    for name, colour in (("gray", (0.55, 0.55, 0.55)), ("brown", (0.55, 0.35, 0.2)), ("blue", (0.2, 0.35, 0.8))):
        enemy_mesh(os.path.join(mesh, "zab_%s.x" % name), colour, 1.0, "An arena shooter enemy, %s." % name)
        enemy_mesh(os.path.join(mesh, "zab_small_%s.x" % name), colour, 0.7,
                   "A small arena shooter enemy, %s." % name)
    boss_mesh(os.path.join(mesh, "boss0.x"))
    shell_mesh(os.path.join(mesh, "starshell.x"))
    write_png(os.path.join(texture, "lockedmarker.png"), (128, 128), marker((1.0, 1.0, 1.0)))
    write_png(os.path.join(texture, "icon_kelvo.png"), (32, 32), icon)
    write_png(os.path.join(texture, "cutin.png"), (512, 128), cutin)


if __name__ == "__main__":
    main()
