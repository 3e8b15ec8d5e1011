#!/usr/bin/env python3
"""Writes the message game's sample data: the character model "kelvo5a"
(a skinned figure of boxes with the looping motion "stand") and its motion
list, the message window's spinning cursor "erogecursor", and the four frame
pictures (the message game's "erogeframe_back" and "erogeframe_front", the
message window's "erogeframe" and "erogeframeback"). Pure Python, no image
or mesh library.

Run from anywhere: python3 tools/make_message_game_assets.py
"""
import math
import os

import png_writer
import x_writer
from x_writer import animation_lines

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLE = os.path.join(HERE, "..", "sample", "resource", "sample")
MESH = os.path.join(SAMPLE, "mesh")
TEXTURE = os.path.join(SAMPLE, "texture")


# ---------------------------------------------------------------------------
# Meshes


class Model:
    """Boxes, each bound wholly to one bone, with one material per box."""

    def __init__(self):
        self.positions, self.normals, self.faces, self.face_materials = [], [], [], []
        self.materials = []  # (name, r, g, b)
        self.bone_vertices = {}  # bone name -> vertex indices

    def material(self, name, r, g, b):
        self.materials.append((name, r, g, b))
        return len(self.materials) - 1

    def box(self, bone, lo, hi, material):
        (x0, y0, z0), (x1, y1, z1) = lo, hi
        sides = [  # four corners counter-clockwise seen from outside, and the normal
            ([(x0, y0, z0), (x0, y1, z0), (x1, y1, z0), (x1, y0, z0)], (0, 0, -1)),
            ([(x1, y0, z0), (x1, y1, z0), (x1, y1, z1), (x1, y0, z1)], (1, 0, 0)),
            ([(x1, y0, z1), (x1, y1, z1), (x0, y1, z1), (x0, y0, z1)], (0, 0, 1)),
            ([(x0, y0, z1), (x0, y1, z1), (x0, y1, z0), (x0, y0, z0)], (-1, 0, 0)),
            ([(x0, y1, z0), (x0, y1, z1), (x1, y1, z1), (x1, y1, z0)], (0, 1, 0)),
            ([(x0, y0, z1), (x0, y0, z0), (x1, y0, z0), (x1, y0, z1)], (0, -1, 0)),
        ]
        for corners, normal in sides:
            base = len(self.positions)
            self.positions += corners
            self.normals += [normal] * 4
            self.faces.append([base, base + 1, base + 2, base + 3])
            self.face_materials.append(material)
            self.bone_vertices.setdefault(bone, []).extend(range(base, base + 4))

    def mesh_lines(self, name, indent, bones):
        """The Mesh block; `bones` (name -> offset translation) adds skin weights."""
        skin = []
        if bones:
            skin = x_writer.skin_header_lines(len(bones), indent + " ")
            for bone, (ox, oy, oz) in bones.items():
                # The offset matrix takes a vertex from model space to the bone's.
                skin += x_writer.skin_weights_lines(bone, self.bone_vertices.get(bone, []),
                                                    x_writer.translation(-ox, -oy, -oz), indent + " ")
        materials = [x_writer.material(mname, (r, g, b), 8, (0.2, 0.2, 0.2)) for mname, r, g, b in self.materials]
        return x_writer.mesh_lines(name, self.positions, self.faces, indent, normals=self.normals,
                                   face_materials=self.face_materials, materials=materials, inner=skin)


def matrix_lines(indent, tx, ty, tz):
    return x_writer.frame_transform_lines(x_writer.translation(tx, ty, tz), indent)


def quaternion(axis, angle):
    """(w, x, y, z) of a turn by `angle` radians about a unit axis, as the
    .x rotation keys store it (the conjugate of the usual form)."""
    return x_writer.quaternion(axis, angle, conjugate=True)


def character(path, motions_path):
    """kelvo5a: about 1.6 tall, its face on +z (the forward of a look-at
    pose). The message game's camera, five units in front at the height of
    its eyes, sees it from the hips up; a mesh is culled by a sphere of its
    bounds' radius around its position, and this one's reaches the view
    from where it stands. The bones: Body (legs and trunk, at the hips),
    Head (at the neck), ArmL and ArmR (at the shoulders). "stand" breathes: a two-second loop in which the
    trunk rises a little, the head nods and the arms sway."""
    m = Model()
    skin = m.material("Skin", 0.95, 0.80, 0.68)
    coat = m.material("Coat", 0.25, 0.35, 0.70)
    legs = m.material("Legs", 0.20, 0.20, 0.25)
    hair = m.material("Hair", 0.35, 0.20, 0.10)
    eyes = m.material("Eyes", 0.05, 0.05, 0.10)
    hips, neck, shoulder_y = 0.8, 1.26, 1.2
    m.box("Body", (-0.16, 0.0, -0.08), (-0.02, hips, 0.08), legs)
    m.box("Body", (0.02, 0.0, -0.08), (0.16, hips, 0.08), legs)
    m.box("Body", (-0.2, hips, -0.11), (0.2, neck, 0.11), coat)
    m.box("Head", (-0.14, neck + 0.02, -0.14), (0.14, neck + 0.32, 0.14), skin)
    m.box("Head", (-0.15, neck + 0.26, -0.15), (0.15, neck + 0.36, 0.15), hair)
    m.box("Head", (-0.09, neck + 0.17, 0.14), (-0.04, neck + 0.21, 0.145), eyes)
    m.box("Head", (0.04, neck + 0.17, 0.14), (0.09, neck + 0.21, 0.145), eyes)
    m.box("ArmL", (-0.3, shoulder_y - 0.55, -0.06), (-0.21, shoulder_y, 0.06), coat)
    m.box("ArmR", (0.21, shoulder_y - 0.55, -0.06), (0.3, shoulder_y, 0.06), coat)
    bones = {"Body": (0, hips, 0), "Head": (0, neck, 0), "ArmL": (-0.25, shoulder_y, 0), "ArmR": (0.25, shoulder_y, 0)}

    out = x_writer.header("The message game's character kelvo5a: a skinned figure of boxes with the",
                          "looping motion stand. Written by tools/make_message_game_assets.py.")
    out += x_writer.anim_ticks() + ["Frame Body {"]
    out += matrix_lines(" ", 0, hips, 0)
    out += [" Frame Head {"] + matrix_lines("  ", 0, neck - hips, 0) + [" }"]
    out += [" Frame ArmL {"] + matrix_lines("  ", -0.25, shoulder_y - hips, 0) + [" }"]
    out += [" Frame ArmR {"] + matrix_lines("  ", 0.25, shoulder_y - hips, 0) + [" }"]
    out += m.mesh_lines("Kelvo5a", " ", bones)
    out.append("}")

    still = (1.0, 0.0, 0.0, 0.0)
    out.append("AnimationSet Stand {")
    out += animation_lines("Body", [(0, still), (120, still)],
                           [(0, (0, hips, 0)), (60, (0, hips + 0.01, 0)), (120, (0, hips, 0))])
    out += animation_lines("Head", [(0, still), (60, quaternion((1, 0, 0), 0.06)), (120, still)],
                           [(0, (0, neck - hips, 0)), (120, (0, neck - hips, 0))])
    for bone, x, sign in (("ArmL", -0.25, 1), ("ArmR", 0.25, -1)):
        out += animation_lines(bone, [(0, quaternion((0, 0, 1), sign * 0.04)), (60, quaternion((0, 0, 1), sign * 0.09)),
                                      (120, quaternion((0, 0, 1), sign * 0.04))],
                               [(0, (x, shoulder_y - hips, 0)), (120, (x, shoulder_y - hips, 0))])
    out.append("}")
    x_writer.write(path, out)
    with open(motions_path, "w", newline="\n") as f:
        f.write("DefineMotion,0,stand,1\n")


def cursor(path, size):
    """erogecursor: an octahedron `size` from its centre to each tip, pale
    gold; the message window spins it at the end of a revealed text."""
    tips = [(size, 0, 0), (-size, 0, 0), (0, size, 0), (0, -size, 0), (0, 0, size), (0, 0, -size)]
    faces = [(2, 4, 0), (2, 0, 5), (2, 5, 1), (2, 1, 4), (3, 0, 4), (3, 5, 0), (3, 1, 5), (3, 4, 1)]
    positions, normals, tris = [], [], []
    for a, b, c in faces:
        pa, pb, pc = tips[a], tips[b], tips[c]
        n = [pa[k] + pb[k] + pc[k] for k in range(3)]
        length = math.sqrt(sum(v * v for v in n))
        n = [v / length for v in n]
        base = len(positions)
        positions += [pa, pb, pc]
        normals += [n] * 3
        tris.append([base, base + 1, base + 2])
    out = x_writer.header("The message window's cursor: an octahedron. Written by",
                          "tools/make_message_game_assets.py.")
    gold = x_writer.material("Gold", (1.0, 0.85, 0.35), 16, (0.6, 0.6, 0.6), (0.3, 0.25, 0.1))
    out += x_writer.mesh_lines("Cursor", positions, tris, normals=normals, face_materials=[0] * len(tris),
                               materials=[gold])
    x_writer.write(path, out)


# ---------------------------------------------------------------------------
# The sample scenario: a few pages in Japanese and English, first in the
# window at the bottom, then over the whole screen (a "," ends a field, so
# the English texts have none). Written in code page 932
# as the engine reads texts.

SCENARIO = [
    "SetScreenMode,Window",
    "SetPosition,16,536",
    "SetCharacter,kelvo5a",
    "Output,ケルボ,こんにちは。メッセージゲームへようこそ。",
    "Output,Kelvo,Hello and welcome to the message game.",
    "Output,ケルボ,決定ボタン（Ｅｎｔｅｒ）を押すと、次のメッセージに進みます。",
    "Output,Kelvo,Press the decision button (Enter) to go on to the next message.",
    "Output,ケルボ,長いメッセージは枠の右の端で折り返されますが、句読点は行の終わりに残ります。",
    "Output,Kelvo,A long message wraps at the right edge of the frame and goes on at the start of the next line.",
    "Clear",
    "SetScreenMode,Full",
    "SetPosition,16,16",
    "Output,,全画面のモードでは、メッセージが下へ積み重なっていきます。",
    "Output,,In full-screen mode the messages pile up one under another.",
    "Output,,▼の印が点滅したら、ボタンを押してください。",
    "Output,,Press the button when the mark blinks.",
    "Output,,おしまい。ありがとうございました。",
    "Output,,The end. Thank you for reading.",
]


def scenario(path):
    with open(path, "wb") as f:
        f.write("".join(line + "\r\n" for line in SCENARIO).encode("cp932"))


# ---------------------------------------------------------------------------
# Pictures


def rounded_distance(x, y, width, height, radius):
    """Distance inside a rounded rectangle from its edge (negative outside)."""
    dx = min(x + 0.5, width - x - 0.5)
    dy = min(y + 0.5, height - y - 0.5)
    if dx < radius and dy < radius:
        cx, cy = radius - dx, radius - dy
        return radius - math.sqrt(cx * cx + cy * cy)
    return min(dx, dy)


def frame_back(width, height):
    """A dark, slightly translucent body with rounded corners."""
    def pixel(x, y):
        d = rounded_distance(x, y, width, height, 16)
        if d < 0:
            return (0, 0, 0, 0)
        shade = 20 + int(30 * y / height)
        return (shade // 2, shade // 2, shade + 30, 220)
    return pixel


def frame_front(width, height):
    """The rim alone: a light double line around a clear middle, with a
    small name tab at the top left."""
    def pixel(x, y):
        d = rounded_distance(x, y, width, height, 16)
        if d < 0:
            return (0, 0, 0, 0)
        if d < 3:
            return (230, 235, 255, 255)
        if 5 <= d < 6:
            return (140, 160, 220, 200)
        return (0, 0, 0, 0)
    return pixel


def main():
    os.makedirs(MESH, exist_ok=True)
    os.makedirs(TEXTURE, exist_ok=True)
    scenario(os.path.join(SAMPLE, "scenario", "eroge_sample.txt"))
    character(os.path.join(MESH, "kelvo5a.x"), os.path.join(MESH, "kelvo5a.txt"))
    cursor(os.path.join(MESH, "erogecursor.x"), 0.0012)
    pictures = [
        ("erogeframe_back.png", 992, 200, frame_back),
        ("erogeframe_front.png", 992, 200, frame_front),
        ("erogeframe.png", 512, 160, frame_front),
        ("erogeframeback.png", 512, 160, frame_back),
    ]
    for name, width, height, maker in pictures:
        png_writer.write_png(os.path.join(TEXTURE, name), width, height, maker(width, height))


if __name__ == "__main__":
    main()
