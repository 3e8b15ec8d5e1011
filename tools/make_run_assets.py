#!/usr/bin/env python3
"""Writes the 100 m run level of the sample game folder (stage/run):

- mesh/runner.x: a skinned figure of boxes facing +z (hips, torso with head,
  two legs, two arms) with the motions "stand", "ready", "walk", "run",
  "run2", "idle" and "slip", and mesh/runner.txt naming them;
- mesh/track200m.x: the straight, its lane lines, the start line at x = -50
  and the finish line at x = 50 on a green field;
- texture/100mrun.png: the "100M RUN" picture (220 x 46) shown at the start;
- parameter/kelvo5.xml: the level's runner record (mesh "runner");
- scenario/manual.txt: the pages of the menu's "Manual" (code page 932).

Everything is computed here. Rerun it to make them again:

    tools/make_run_assets.py [level folder, default sample/resource/stage/run]
"""
import math
import os
import sys

import png_writer
import x_writer

HERE = os.path.dirname(os.path.abspath(__file__))


# ---------------------------------------------------------------------------
# Boxes: 24 vertices (4 per face) with face normals.

FACES = [
    ((1, 0, 0), [(1, -1, -1), (1, 1, -1), (1, 1, 1), (1, -1, 1)]),
    ((-1, 0, 0), [(-1, -1, 1), (-1, 1, 1), (-1, 1, -1), (-1, -1, -1)]),
    ((0, 1, 0), [(-1, 1, -1), (-1, 1, 1), (1, 1, 1), (1, 1, -1)]),
    ((0, -1, 0), [(-1, -1, 1), (-1, -1, -1), (1, -1, -1), (1, -1, 1)]),
    ((0, 0, 1), [(1, -1, 1), (1, 1, 1), (-1, 1, 1), (-1, -1, 1)]),
    ((0, 0, -1), [(-1, -1, -1), (-1, 1, -1), (1, 1, -1), (1, -1, -1)]),
]


class Geometry:
    def __init__(self):
        self.positions, self.normals, self.faces, self.materials = [], [], [], []
        self.bone_vertices = {}

    def box(self, lo, hi, material, bone=None):
        centre = [(lo[i] + hi[i]) / 2 for i in range(3)]
        half = [(hi[i] - lo[i]) / 2 for i in range(3)]
        for normal, corners in FACES:
            first = len(self.positions)
            for c in corners:
                self.positions.append(tuple(centre[i] + c[i] * half[i] for i in range(3)))
                self.normals.append(normal)
                if bone:
                    self.bone_vertices.setdefault(bone, []).append(len(self.positions) - 1)
            # Clockwise seen from outside (Direct3D's front faces).
            self.faces.append((first, first + 1, first + 2))
            self.faces.append((first, first + 2, first + 3))
            self.materials += [material, material]

    def quad(self, x0, z0, x1, z1, y, material):
        first = len(self.positions)
        for p in [(x0, y, z0), (x0, y, z1), (x1, y, z1), (x1, y, z0)]:
            self.positions.append(p)
            self.normals.append((0, 1, 0))
        self.faces.append((first, first + 1, first + 2))
        self.faces.append((first, first + 2, first + 3))
        self.materials += [material, material]


def mesh_lines(name, g, colours, indent=" ", inner=()):
    """The mesh block, the `inner` lines (skin weights) at its end."""
    materials = [x_writer.material(name_, c, 8, (0.1, 0.1, 0.1)) for name_, c in colours]
    return x_writer.mesh_lines(name, g.positions, g.faces, indent, normals=g.normals, face_materials=g.materials,
                               materials=materials, inner=inner)


# ---------------------------------------------------------------------------
# The runner. Bones sit at their joints; the bind pose has no rotation, so a
# bone's offset matrix is the translation back from its joint.

HIP_HEIGHT = 0.9
BONES = {
    # name: (parent, joint relative to the parent)
    "Hips": (None, (0.0, HIP_HEIGHT, 0.0)),
    "Torso": ("Hips", (0.0, 0.0, 0.0)),
    "LegL": ("Hips", (-0.12, 0.0, 0.0)),
    "LegR": ("Hips", (0.12, 0.0, 0.0)),
    "ArmL": ("Torso", (-0.26, 0.55, 0.0)),
    "ArmR": ("Torso", (0.26, 0.55, 0.0)),
}
ORDER = ["Hips", "Torso", "LegL", "LegR", "ArmL", "ArmR"]


def joint_world(bone):
    x = y = z = 0.0
    while bone:
        parent, (jx, jy, jz) = BONES[bone]
        x, y, z = x + jx, y + jy, z + jz
        bone = parent
    return x, y, z


def runner_geometry():
    g = Geometry()
    skin, shirt, shorts, shoe = 0, 1, 2, 3
    g.box((-0.18, 0.9, -0.1), (0.18, 1.45, 0.1), shirt, "Torso")
    g.box((-0.1, 1.48, -0.1), (0.1, 1.72, 0.12), skin, "Torso")
    g.box((-0.2, 0.78, -0.11), (0.2, 0.92, 0.11), shorts, "Hips")
    for side, bone in ((-1, "LegL"), (1, "LegR")):
        x = 0.12 * side
        g.box((x - 0.07, 0.08, -0.07), (x + 0.07, 0.82, 0.07), skin, bone)
        g.box((x - 0.07, 0.0, -0.08), (x + 0.07, 0.08, 0.16), shoe, bone)
    for side, bone in ((-1, "ArmL"), (1, "ArmR")):
        x = 0.26 * side
        g.box((x - 0.05, 0.85, -0.05), (x + 0.05, 1.45, 0.05), skin, bone)
    return g


def quaternion_x(degrees):
    """Rotation about x, as the file stores it (w, x, y, z), signed so that
    a positive angle swings a hanging limb forward (+z)."""
    return x_writer.quaternion_x(-math.radians(degrees))


# Each motion: length in ticks (60 a second) and, per bone, a function of
# the phase 0..1 giving (angle about x in degrees, (dx, dy, dz) added to the
# joint). A positive angle swings a limb forward (+z) and leans the body
# back; a negative one leans it forward.
def swing(amplitude, offset=0.0):
    return lambda p: (offset + amplitude * math.sin(2 * math.pi * p), (0, 0, 0))


def still(angle=0.0, move=(0, 0, 0)):
    return lambda p: (angle, move)


MOTIONS = [
    ("stand", 60, {}),
    # The set position: hips low, leaning forward further as the time goes
    # on (the game sets the time from the speed gained before the signal).
    ("ready", 360, {
        "Hips": lambda p: (-(20 + 40 * p), (0, -0.25 - 0.1 * p, 0)),
        "LegL": lambda p: (60 + 20 * p, (0, 0, 0)),
        "LegR": lambda p: (-(20 + 10 * p), (0, 0, 0)),
        "ArmL": still(45),
        "ArmR": still(50),
    }),
    ("walk", 60, {"LegL": swing(20), "LegR": swing(-20), "ArmL": swing(-15), "ArmR": swing(15)}),
    ("run", 40, {"Hips": still(-10), "LegL": swing(40), "LegR": swing(-40), "ArmL": swing(-35), "ArmR": swing(35)}),
    ("run2", 36, {
        "Hips": lambda p: (-18, (0, 0.04 * abs(math.sin(2 * math.pi * p)), 0)),
        "LegL": swing(60, 10), "LegR": swing(-60, 10), "ArmL": swing(-55), "ArmR": swing(55),
    }),
    ("idle", 120, {
        "Torso": lambda p: (4 * math.sin(2 * math.pi * p), (0, 0, 0)),
        "ArmL": swing(5), "ArmR": swing(-5),
    }),
    ("slip", 60, {
        "Hips": lambda p: (15 * math.sin(math.pi * p), (0, -0.1 * math.sin(math.pi * p), 0)),
        "LegL": still(35), "LegR": still(25), "ArmL": still(-60), "ArmR": still(-60),
    }),
]
KEYS = 8


def animation_set(name, length, bones):
    animations = []
    for bone in ORDER:
        joint = BONES[bone][1]
        pose = bones.get(bone, still())
        rotations, positions = [], []
        for k in range(KEYS + 1):
            p = k / KEYS
            angle, (dx, dy, dz) = pose(p)
            rotations.append((round(length * p), quaternion_x(angle)))
            positions.append((round(length * p), (joint[0] + dx, joint[1] + dy, joint[2] + dz)))
        animations += x_writer.animation_lines(bone, rotations, positions)
    return x_writer.animation_set_lines(name.capitalize(), animations)


def frame_lines(bone, depth):
    inner = []
    for child in ORDER:
        if BONES[child][0] == bone:
            inner += frame_lines(child, depth + 1)
    return x_writer.frame_lines(bone, x_writer.translation(*BONES[bone][1]), " " * depth, inner)


def write_runner(folder):
    g = runner_geometry()
    colours = [("Skin", (0.95, 0.75, 0.6)), ("Shirt", (0.9, 0.2, 0.15)), ("Shorts", (0.15, 0.2, 0.6)),
               ("Shoe", (0.95, 0.95, 0.95))]
    skin = x_writer.skin_header_lines(len(ORDER), "  ")
    for bone in ORDER:
        jx, jy, jz = joint_world(bone)
        skin += x_writer.skin_weights_lines(bone, g.bone_vertices.get(bone, []), x_writer.translation(-jx, -jy, -jz),
                                            "  ")
    lines = x_writer.header("The sprinter of the 100 m run: boxes on six bones, facing +z, with seven motions.")
    lines += x_writer.anim_ticks()
    lines += x_writer.frame_lines("Body", x_writer.translation(0, 0, 0), "",
                                  frame_lines("Hips", 1) + mesh_lines("Runner", g, colours, inner=skin))
    # The loader lists the sets from the last one in the file: write them in
    # reverse so that the motion numbers follow the table above.
    for name, length, bones in reversed(MOTIONS):
        lines += animation_set(name, length, bones)
    x_writer.write(os.path.join(folder, "runner.x"), lines)
    with open(os.path.join(folder, "runner.txt"), "w", newline="\n") as f:
        for index, (name, _, _) in enumerate(MOTIONS):
            f.write("DefineMotion,%d,%s,1\n" % (index, name))


def write_track(folder):
    g = Geometry()
    field, track, line = 0, 1, 2
    g.quad(-80, -30, 80, 30, -0.01, field)
    g.quad(-60, -4.2, 60, 4.2, 0.0, track)
    for lane in range(8):
        z = -4.0 + lane * (8.0 / 7.0)
        g.quad(-60, z - 0.03, 60, z + 0.03, 0.005, line)
    for x in (-50.0, 50.0):
        g.quad(x - 0.05, -4.0, x + 0.05, 4.0, 0.006, line)
    colours = [("Field", (0.2, 0.55, 0.25)), ("Track", (0.7, 0.3, 0.2)), ("Line", (0.95, 0.95, 0.95))]
    lines = x_writer.header("The 100 m straight: eight lanes, the start at x = -50 and the finish at x = 50.")
    lines += mesh_lines("Track", g, colours, "")
    x_writer.write(os.path.join(folder, "track200m.x"), lines)


# ---------------------------------------------------------------------------
# The start picture: "100M RUN" in block letters on a dark plate.

GLYPHS = {
    "1": ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "0": [".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
    " ": ["....."] * 7,
}


def write_picture(folder):
    width, height, scale, text = 220, 46, 4, "100M RUN"
    text_width = len(text) * 6 * scale - scale
    left, top = (width - text_width) // 2, (height - 7 * scale) // 2

    def pixel(x, y):
        if x < 2 or y < 2 or x >= width - 2 or y >= height - 2:
            return (255, 255, 255, 255)
        gx, gy = (x - left) // scale, (y - top) // scale
        if 0 <= gy < 7 and x >= left and gx // 6 < len(text) and gx % 6 < 5:
            if GLYPHS[text[gx // 6]][gy][gx % 6] == "#":
                return (255, 220, 40, 255)
        return (20, 20, 40, 200)

    png_writer.write_png(os.path.join(folder, "100mrun.png"), width, height, pixel)


RECORD = """<?xml version="1.0" encoding="UTF-8"?>
<KelvoObject>
  <CategoryID>0</CategoryID>
  <Name><Pilot><Japanese>ケルヴォ</Japanese><English>Kelvo</English></Pilot><Unit><Japanese>短距離走者</Japanese><English>Sprinter</English></Unit><Category><Japanese>キャラクタ</Japanese><English>Character</English></Category></Name>
  <Caption><Japanese><Long>百メートルを走る。</Long><Short>走者</Short></Japanese></Caption>
  <Resource><MeshID>runner</MeshID><MeshType>0</MeshType></Resource>
  <Ability><SphereCollisionDiameter>1</SphereCollisionDiameter><HPMax>100</HPMax></Ability>
</KelvoObject>
"""


# The manual: Japanese and English pages; button 0 (Z) turns them. The
# frame stands below the player's line and the statistics at the top, clear
# of the times at the bottom; its empty lower band lies over the title of
# the main menu, which stays open under it. It has no name line (that would
# sit over the player's line).
MANUAL = [
    "SetScreenMode,Window",
    "SetPosition,16,84",
    "Output,,百メートル走です。スタートの合図から、ゴールのラインまでの時間を競います。",
    "Output,,The 100 m run: the time from the start signal to the finish line counts.",
    "Output,,カウントダウンの最後の三秒から、ボタン0とボタン1（ZとX）を交互に押して加速します。",
    "Output,,From the last three seconds of the countdown alternate buttons 0 and 1 (Z and X) to gain speed.",
    "Output,,合図の瞬間にボタン2（C）でスタートダッシュ。合図の前に押すとフライングです。",
    "Output,,Press button 2 (C) at the signal for a quick start. Before the signal it is a foul.",
    "Output,,ボタン3（A）でメニュー。走り終えたら、記録をサーバの五つの枠に保存できます。",
    "Output,,Button 3 (A) opens the menu. After a run the replay can be saved into one of the five server slots.",
]


def main():
    level = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "sample", "resource", "stage", "run")
    for sub in ("mesh", "texture", "parameter", "scenario"):
        os.makedirs(os.path.join(level, sub), exist_ok=True)
    write_runner(os.path.join(level, "mesh"))
    write_track(os.path.join(level, "mesh"))
    write_picture(os.path.join(level, "texture"))
    with open(os.path.join(level, "parameter", "kelvo5.xml"), "w", encoding="utf-8", newline="\n") as f:
        f.write(RECORD)
    with open(os.path.join(level, "scenario", "manual.txt"), "wb") as f:
        f.write("".join(line + "\r\n" for line in MANUAL).encode("cp932"))


if __name__ == "__main__":
    main()
