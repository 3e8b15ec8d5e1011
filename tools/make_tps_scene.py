#!/usr/bin/env python3
"""Writes the sample's third-person game: the walking character (a skinned
.x model with the motions idle, stand, run, jump and deepland), the two
scenes "yard" and "house" (levels of the same names) as world meshes
with their height fields (script, layer pictures, aliases, a door portal
each way), the levels' scripts and unit records, and the help and caption
pictures. Pure Python, no image library.

Height-field cells: a layer picture's column k is the cell x = k + 1 and its
row j the cell z = height - j; the world mesh is drawn 0.5 down, so mesh
coordinates are world coordinates + (0, 0.5, 0). The unit stands on the
floor at world y = 1, the cell layer y = 1 (layer picture 0).

Run from anywhere: python3 tools/make_tps_scene.py
"""
import math
import os
import sys

sys.dont_write_bytecode = True
from png_writer import write_png
import make_unit_records
import x_writer
from x_writer import fmt

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLE = os.path.join(HERE, "..", "sample", "resource")
GAME = os.path.join(SAMPLE, "sample")
STAGE = os.path.join(SAMPLE, "stage")

FLOOR = 1.0        # world height of the floor
MESH_LIFT = 0.5    # the world drawable is placed 0.5 down
LAYERS = 8         # cell layers 0..7: walls stand in every one


def write_text(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


# -- Geometry ---------------------------------------------------------------

def box(x0, y0, z0, x1, y1, z1):
    """Six quads (corners clockwise seen from outside) with their normals."""
    return [
        ([(x0, y0, z0), (x0, y1, z0), (x1, y1, z0), (x1, y0, z0)], (0, 0, -1)),
        ([(x1, y0, z0), (x1, y1, z0), (x1, y1, z1), (x1, y0, z1)], (1, 0, 0)),
        ([(x1, y0, z1), (x1, y1, z1), (x0, y1, z1), (x0, y0, z1)], (0, 0, 1)),
        ([(x0, y0, z1), (x0, y1, z1), (x0, y1, z0), (x0, y0, z0)], (-1, 0, 0)),
        ([(x0, y1, z0), (x0, y1, z1), (x1, y1, z1), (x1, y1, z0)], (0, 1, 0)),
        ([(x0, y0, z0), (x1, y0, z0), (x1, y0, z1), (x0, y0, z1)], (0, -1, 0)),
    ]


def top(x0, z0, x1, z1, y):
    return [([(x0, y, z0), (x0, y, z1), (x1, y, z1), (x1, y, z0)], (0, 1, 0))]


def upright(x0, y0, x1, y1, z):
    """A wall panel facing -z."""
    return [([(x0, y0, z), (x0, y1, z), (x1, y1, z), (x1, y0, z)], (0, 0, -1))]


class MeshBuilder:
    """Quads grouped by material, written as one .x mesh."""

    def __init__(self):
        self.quads = []  # (corners, normal, material, bone)

    def add(self, quads, material, bone=0):
        for corners, normal in quads:
            self.quads.append((corners, normal, material, bone))

    def mesh_lines(self, name, materials, indent="", inner=()):
        """The mesh, the `inner` lines (skin weights) at its end."""
        q = self.quads
        corners = [c for quad in q for c in quad[0]]
        normals = [quad[1] for quad in q for _ in range(4)]
        faces = [(4 * i, 4 * i + 1, 4 * i + 2, 4 * i + 3) for i in range(len(q))]
        return x_writer.mesh_lines(name, corners, faces, indent, normals=normals,
                                   face_materials=[quad[2] for quad in q],
                                   materials=[x_writer.material(mname, colour, 8, (0.1, 0.1, 0.1))
                                              for mname, colour in materials], inner=inner)


# -- The world meshes and height fields ---------------------------------------

class Scene:
    """A scene of cells: '#' wall, '.' stone, ',' dirt, 'd' door (open),
    'p' pillar (wall), digits a stair or platform of that many 0.45 steps,
    's' dark stone (indoors). Rows from north (top) to south."""

    STEP = 0.45

    def __init__(self, name, rows, porch=None):
        self.name = name
        self.rows = rows
        self.height = len(rows)
        self.width = len(rows[0])
        self.porch = porch  # (x0, z0, x1, z1) of extra floor outside the grid, world units

    def cell(self, x, z):
        """The character of grid cell (x, z), x 1..width, z 1..height."""
        return self.rows[self.height - z][x - 1]

    def cells(self):
        for z in range(1, self.height + 1):
            for x in range(1, self.width + 1):
                yield x, z, self.cell(x, z)

    def mesh(self, path):
        m = MeshBuilder()
        materials = [("Stone", (0.62, 0.62, 0.66)), ("Dirt", (0.52, 0.36, 0.2)), ("Wall", (0.78, 0.7, 0.58)),
                     ("Door", (0.35, 0.2, 0.1)), ("Step", (0.55, 0.58, 0.7)), ("Indoor", (0.42, 0.42, 0.46))]
        floor = FLOOR + MESH_LIFT
        for x, z, c in self.cells():
            x0, x1, z0, z1 = x - 0.5, x + 0.5, z - 0.5, z + 0.5
            if c in ".d":
                m.add(top(x0, z0, x1, z1, floor), 0)
            elif c == ",":
                m.add(top(x0, z0, x1, z1, floor), 1)
            elif c == "s":
                m.add(top(x0, z0, x1, z1, floor), 5)
            elif c in "#p":
                m.add(box(x0, floor - 0.5, z0, x1, floor + 1.6, z1), 2)
            elif c.isdigit():
                m.add(box(x0, floor - 0.5, z0, x1, floor + self.STEP * int(c), z1), 4)
            if c == "d":
                # The door leaf stands at the outer side of its cell.
                zz = z + 0.45 if z == self.height else z - 0.45
                m.add(upright(x0, floor, x1, floor + 1.4, zz), 3)
        # The free border ring around the grid and the porch are floor too.
        w, h = self.width, self.height
        ring = [(-0.5, -0.5, w + 1.5, 0.5), (-0.5, h + 0.5, w + 1.5, h + 1.5), (-0.5, 0.5, 0.5, h + 0.5),
                (w + 0.5, 0.5, w + 1.5, h + 0.5)]
        if self.porch:
            ring.append(self.porch)
        for x0, z0, x1, z1 in ring:
            m.add(top(x0, z0, x1, z1, floor), 0)
        lines = x_writer.header("The world mesh of the third-person scene \"%s\" (tools/make_tps_scene.py)." %
                                self.name)
        lines += m.mesh_lines(self.name.capitalize(), materials)
        write_text(path, x_writer.text(lines))

    def layer_picture(self, path):
        def pixel(k, j):
            c = self.rows[j][k]
            if c in "#p":
                return (255, 96, 64, 255)      # blocked: red
            if c == ",":
                return (0, 200, 0, 255)        # dirt: blue 0
            if c == "s":
                return (0, 150, 255, 255)      # indoors: darker
            return (0, 255, 255, 255)          # stone
        write_png(path, self.width, self.height, pixel)

    def height_field(self, folder, portals, objects=()):
        lines = ["this.SetSize,0,%d,0,%d,0,%d" % (self.width - 1, LAYERS, self.height - 1)]
        for level, cell, position in portals:
            lines.append("Portal.Add,%s,%d,%d,%d,%s,%s,%s" % ((level,) + cell + tuple(fmt(v) for v in position)))
        for position, sound in objects:
            lines.append("Object.Add,%s,%s,%s,%s" % (tuple(fmt(v) for v in position) + (sound,)))
        write_text(os.path.join(folder, self.name + ".idx"), "\n".join(lines) + "\n")
        self.layer_picture(os.path.join(folder, self.name + "0.png"))
        for n in range(1, LAYERS):
            write_text(os.path.join(folder, "%s%d.txt" % (self.name, n)), "SetAlias,%s0\n" % self.name)


YARD = Scene("yard", [
    "#####d######",
    "#.......777#",
    "#.......777#",
    "#........6.#",
    "#..,,,...5.#",
    "#.,,,,,..4.#",
    "#..pp,,..3.#",
    "#....,...2.#",
    "#........1.#",
    "#...########",
], porch=(-3.5, -4.5, 5.5, -0.5))
# The unit starts in the air over the porch south of the gate (x = 2..4). The
# stair climbs north along x = 10 to the platform of seven steps (3.15
# high): walking off it lands softly, jumping off it lands hard. Its cells
# are open: the mesh, not the field, holds the unit up.

HOUSE = Scene("house", [
    "########",
    "#ssssss#",
    "#ss11ss#",
    "#ssssss#",
    "#ssssss#",
    "###d####",
], porch=(-2.5, -4.5, 6.5, -0.5))

# Stepping through the yard's north door leads into the house just inside
# its door, and back; the orbit of the camera goes along.
YARD_DOOR = (6, 1, 10)
HOUSE_DOOR = (4, 1, 1)
INTO_HOUSE = (4.0, FLOOR + 0.009, 2.6)
INTO_YARD = (6.0, FLOOR + 0.009, 8.6)


def level_script(level, scene, text):
    return """-- %s
-- Backspace goes back to the title.
-- Made by tools/make_tps_scene.py.

function OnLoad()
  return "Renderer.SetBackColor,0.45,0.6,0.8,1;" ..
         "GC.Setup,TPS;" ..
         "TPSGC.Load,%s;" ..
         "Input.Keyboard.BindExec,14,back_to_title;" ..
         "System.SetWindowText,Kelvo Engine - third-person game"
end

function OnUnload()
  return "System.SetWindowText,Kelvo Engine"
end
""" % (text, scene)


def unit_record():
    """The walking character's record: the sample's "kelvo5" with the
    character model, for the third-person levels (a level resource hides
    the start-up one of the same name)."""
    r = dict(make_unit_records.RECORDS["kelvo5"])
    r["mesh"] = "kelvo"
    return make_unit_records.record(r)


# -- The character ------------------------------------------------------------

# Bones: name, parent, pivot (model space).
BONES = [
    ("Hips", None, (0.0, 0.8, 0.0)),
    ("Chest", "Hips", (0.0, 0.8, 0.0)),
    ("LegL", "Hips", (-0.14, 0.8, 0.0)),
    ("LegR", "Hips", (0.14, 0.8, 0.0)),
    ("ArmL", "Chest", (-0.34, 1.35, 0.0)),
    ("ArmR", "Chest", (0.34, 1.35, 0.0)),
]

PARTS = [  # bone, box, material
    ("Hips", (-0.22, 0.72, -0.12, 0.22, 0.86, 0.12), 2),
    ("Chest", (-0.24, 0.8, -0.14, 0.24, 1.4, 0.14), 0),
    ("Chest", (-0.17, 1.42, -0.17, 0.17, 1.76, 0.17), 1),
    ("Chest", (-0.06, 1.56, 0.16, 0.06, 1.64, 0.24), 2),   # the nose shows where it looks
    ("LegL", (-0.24, 0.0, -0.1, -0.04, 0.8, 0.1), 2),
    ("LegR", (0.04, 0.0, -0.1, 0.24, 0.8, 0.1), 2),
    ("ArmL", (-0.44, 0.8, -0.08, -0.26, 1.4, 0.08), 0),
    ("ArmR", (0.26, 0.8, -0.08, 0.44, 1.4, 0.08), 0),
]


def quat_x(degrees):
    """A turn about x as the file's (w, x, y, z)."""
    return x_writer.quaternion_x(math.radians(degrees))


# Motions: name, loop, ticks, {bone: [(tick, degrees about x)]}, hips lift
# keys [(tick, dy)].
MOTIONS = [
    ("Idle", "idle", 1, 120, {"ArmL": [(0, 4), (60, -4), (120, 4)], "ArmR": [(0, -4), (60, 4), (120, -4)]},
     [(0, 0.0), (60, -0.02), (120, 0.0)]),
    ("Stand", "stand", 1, 120, {"ArmL": [(0, 0), (120, 0)], "ArmR": [(0, 0), (120, 0)]}, [(0, 0.0), (120, 0.0)]),
    ("Run", "run", 1, 40, {"LegL": [(0, 35), (20, -35), (40, 35)], "LegR": [(0, -35), (20, 35), (40, -35)],
                           "ArmL": [(0, -30), (20, 30), (40, -30)], "ArmR": [(0, 30), (20, -30), (40, 30)],
                           "Chest": [(0, 8), (40, 8)]},
     [(0, 0.0), (10, 0.05), (20, 0.0), (30, 0.05), (40, 0.0)]),
    ("Jump", "jump", 0, 30, {"LegL": [(0, 0), (10, 40), (30, 20)], "LegR": [(0, 0), (10, -10), (30, 10)],
                             "ArmL": [(0, 0), (10, -150), (30, -120)], "ArmR": [(0, 0), (10, -150), (30, -120)]},
     [(0, 0.0), (30, 0.0)]),
    ("Deepland", "deepland", 0, 15, {"LegL": [(0, 50), (15, 60)], "LegR": [(0, 50), (15, 60)],
                                     "Chest": [(0, 30), (15, 40)], "ArmL": [(0, -40), (15, -50)],
                                     "ArmR": [(0, -40), (15, -50)]},
     [(0, -0.15), (15, -0.3)]),
]


def character(mesh_path, motion_path):
    bone_index = {name: i for i, (name, _, _) in enumerate(BONES)}
    pivots = {name: pivot for name, _, pivot in BONES}
    parents = {name: parent for name, parent, _ in BONES}
    m = MeshBuilder()
    for bone, b, material in PARTS:
        m.add(box(*b), material, bone_index[bone])

    def local(name):
        p, parent = pivots[name], parents[name]
        if parent is None:
            return p
        q = pivots[parent]
        return (p[0] - q[0], p[1] - q[1], p[2] - q[2])

    def frame(name, indent):
        inner = []
        for child, parent, _ in BONES:
            if parent == name:
                inner += frame(child, indent + " ")
        return x_writer.frame_lines(name, x_writer.translation(*local(name)), indent, inner)

    # The skin sits one step less indented than the mesh's other blocks.
    skin = x_writer.skin_header_lines(len(BONES), " ")
    for name, _, pivot in BONES:
        vertices = [4 * i + k for i, quad in enumerate(m.quads) if quad[3] == bone_index[name] for k in range(4)]
        assert vertices, name + " moves no part"
        skin += x_writer.skin_weights_lines(name, vertices, x_writer.translation(-pivot[0], -pivot[1], -pivot[2]),
                                            " ")
    materials = [("Coat", (0.2, 0.45, 0.85)), ("Face", (0.95, 0.85, 0.75)), ("Trousers", (0.25, 0.25, 0.3))]
    lines = x_writer.header("The third-person game's walking character (tools/make_tps_scene.py): a",
                            "body of boxes skinned to six bones, one animation set per motion.")
    lines += x_writer.anim_ticks()
    lines += x_writer.frame_lines("Character", x_writer.translation(0, 0, 0), "",
                                  frame("Hips", " ") + m.mesh_lines("Body", materials, " ", skin))
    for set_name, _, _, ticks, keys, lift in MOTIONS:
        animations = []
        for name, _, _ in BONES:
            t = local(name)
            rot = [(tick, quat_x(deg)) for tick, deg in keys.get(name, [(0, 0), (ticks, 0)])]
            pos = [(tick, (t[0], t[1] + dy, t[2])) for tick, dy in lift] if name == "Hips" else [(0, t), (ticks, t)]
            animations += x_writer.animation_lines(name, rot, pos)
        lines += x_writer.animation_set_lines(set_name, animations)
    write_text(mesh_path, x_writer.text(lines))
    # The loader numbers the animation sets from the last one in the file.
    count = len(MOTIONS)
    write_text(motion_path, "".join("DefineMotion,%d,%s,%d\n" % (count - 1 - i, motion, loop)
                                    for i, (_, motion, loop, _, _, _) in enumerate(MOTIONS)))


# -- Pictures -------------------------------------------------------------------

# A 5 x 7 pixel font for the help and caption pictures: rows top to bottom.
FONT = {
    "A": "01110 10001 10001 11111 10001 10001 10001", "B": "11110 10001 10001 11110 10001 10001 11110",
    "C": "01111 10000 10000 10000 10000 10000 01111", "D": "11110 10001 10001 10001 10001 10001 11110",
    "E": "11111 10000 10000 11110 10000 10000 11111", "F": "11111 10000 10000 11110 10000 10000 10000",
    "G": "01111 10000 10000 10011 10001 10001 01111", "H": "10001 10001 10001 11111 10001 10001 10001",
    "I": "01110 00100 00100 00100 00100 00100 01110", "J": "00111 00010 00010 00010 00010 10010 01100",
    "K": "10001 10010 10100 11000 10100 10010 10001", "L": "10000 10000 10000 10000 10000 10000 11111",
    "M": "10001 11011 10101 10101 10001 10001 10001", "N": "10001 11001 10101 10011 10001 10001 10001",
    "O": "01110 10001 10001 10001 10001 10001 01110", "P": "11110 10001 10001 11110 10000 10000 10000",
    "R": "11110 10001 10001 11110 10100 10010 10001", "S": "01111 10000 10000 01110 00001 00001 11110",
    "T": "11111 00100 00100 00100 00100 00100 00100", "U": "10001 10001 10001 10001 10001 10001 01110",
    "V": "10001 10001 10001 10001 10001 01010 00100", "W": "10001 10001 10001 10101 10101 10101 01010",
    "X": "10001 10001 01010 00100 01010 10001 10001", "Y": "10001 10001 01010 00100 00100 00100 00100",
    "Z": "11111 00001 00010 00100 01000 10000 11111", "Q": "01110 10001 10001 10001 10101 10010 01101",
    " ": "00000 00000 00000 00000 00000 00000 00000", ":": "00000 00100 00100 00000 00100 00100 00000",
    "-": "00000 00000 00000 11111 00000 00000 00000", ",": "00000 00000 00000 00000 00110 00100 01000",
}


def text_mask(lines, scale):
    """The set of lit pixels of the lines, each glyph 6 x 9 cells of `scale`."""
    lit = set()
    for row, line in enumerate(lines):
        for col, ch in enumerate(line.upper()):
            glyph = FONT.get(ch, FONT[" "]).split()
            for gy, bits in enumerate(glyph):
                for gx, bit in enumerate(bits):
                    if bit == "1":
                        for sy in range(scale):
                            for sx in range(scale):
                                lit.add(((col * 6 + gx) * scale + sx, (row * 9 + gy) * scale + sy))
    return lit


def picture_with_text(path, width, height, lines, scale, margin, background, ink):
    lit = text_mask(lines, scale)

    def pixel(x, y):
        if (x - margin, y - margin) in lit:
            return ink
        edge = x < 2 or y < 2 or x >= width - 2 or y >= height - 2
        return (255, 255, 255, 200) if edge else background
    write_png(path, width, height, pixel)


def main():
    character(os.path.join(GAME, "mesh", "kelvo.x"), os.path.join(GAME, "mesh", "kelvo.txt"))
    picture_with_text(os.path.join(GAME, "texture", "manual.png"), 256, 112,
                      ["ARROWS: RUN", "X: JUMP", "C: CAMERA BEHIND", "MOUSE: LOOK AROUND", "BACKSPACE: TITLE"], 2, 8,
                      (20, 30, 50, 170), (255, 255, 255, 255))
    picture_with_text(os.path.join(GAME, "texture", "shirokuma_string.png"), 256, 64,
                      ["SHIROKUMA", "WALK"], 3, 10, (240, 245, 255, 150), (30, 60, 120, 255))
    for level, scene, text, door, portal, into in (
            ("yard", YARD, "The yard of the third-person game: a stair to a high platform, a dirt patch and "
                          "a door to the house.", YARD_DOOR, "house", INTO_HOUSE),
            ("house", HOUSE, "The house of the third-person game; its door leads back to the yard.",
             HOUSE_DOOR, "yard", INTO_YARD)):
        folder = os.path.join(STAGE, level)
        scene.mesh(os.path.join(folder, "mesh", scene.name + ".x"))
        objects = [((3.0, FLOOR + 0.5, 5.0), "wind")] if scene is YARD else []
        scene.height_field(os.path.join(folder, "heightfield"), [(portal, door, into)], objects)
        write_text(os.path.join(folder, "script", "autoexec.lua"), level_script(level, scene.name, text))
        write_text(os.path.join(folder, "parameter", "kelvo5.xml"), unit_record())


if __name__ == "__main__":
    main()
