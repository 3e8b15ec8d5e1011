#!/usr/bin/env python3
"""Writes the background level of the sample game folder: the cell meshes of
a tile background, the striped ground of the scrolling loop (with its "_low"
variant), and the land map "tiles" whose layer 0 places them.

Run from the repository root:  python3 tools/make_backgrounds.py
Everything it writes lies below sample/resource/stage/bgdemo/."""

import os
import struct

import x_writer

LEVEL = os.path.join("sample", "resource", "stage", "bgdemo")
CELL = 10.0  # the world size of one land-map cell, as the level script sets it

# The corners of a unit box and its faces, each wound clockwise seen from
# outside (the engine culls counter-clockwise faces).
CORNERS = [(0, 0, 0), (0, 1, 0), (1, 1, 0), (1, 0, 0), (0, 0, 1), (0, 1, 1), (1, 1, 1), (1, 0, 1)]
FACES = [(0, 1, 2, 3), (3, 2, 6, 7), (7, 6, 5, 4), (4, 5, 1, 0), (1, 5, 6, 2), (4, 0, 3, 7)]


class Mesh:
    def __init__(self, comment, tool="tools/make_backgrounds.py"):
        self.comment = comment
        self.tool = tool
        self.vertices = []
        self.faces = []  # (indices, material)
        self.materials = []

    def material(self, r, g, b):
        self.materials.append((r, g, b))
        return len(self.materials) - 1

    def box(self, lo, hi, material):
        base = len(self.vertices)
        for c in CORNERS:
            self.vertices.append(tuple(lo[i] + c[i] * (hi[i] - lo[i]) for i in range(3)))
        for f in FACES:
            self.faces.append((tuple(base + i for i in f), material))

    def quad(self, x0, z0, x1, z1, y, material):
        base = len(self.vertices)
        self.vertices += [(x0, y, z0), (x0, y, z1), (x1, y, z1), (x1, y, z0)]
        self.faces.append(((base, base + 1, base + 2, base + 3), material))

    def text(self):
        out = x_writer.header(self.comment, "Written by %s." % self.tool)
        out += x_writer.mesh_lines("Cell", self.vertices, [f for f, _ in self.faces],
                                   face_materials=[m for _, m in self.faces],
                                   materials=[x_writer.material(None, rgb, 0, (0, 0, 0)) for rgb in self.materials],
                                   material_list_last=";;")
        return x_writer.text(out)


def cell_meshes():
    h = CELL / 2
    floor = Mesh("A floor tile: a thin slab the size of one cell.")
    floor.box((-h, -0.5, -h), (h, 0.0, h), floor.material(0.75, 0.72, 0.62))
    floor.box((-h + 0.5, 0.0, -h + 0.5), (h - 0.5, 0.2, h - 0.5), floor.material(0.85, 0.82, 0.70))

    wall = Mesh("A wall block: one cell wide and deep, most of a cell high.")
    wall.box((-h, -0.5, -h), (h, CELL * 0.8, h), wall.material(0.65, 0.25, 0.2))
    wall.box((-h + 1, CELL * 0.8, -h + 1), (h - 1, CELL * 0.9, h - 1), wall.material(0.8, 0.4, 0.3))

    stair = Mesh("A stair: three steps rising towards +z.")
    blue = stair.material(0.25, 0.4, 0.75)
    for step in range(3):
        z0 = -h + step * CELL / 3
        stair.box((-h, -0.5, z0), (h, 1.5 * (step + 1), h), blue)
    return {"tile_floor": floor, "tile_wall": wall, "tile_stair": stair}


def ground_meshes():
    h = CELL / 2
    ground = Mesh("The scrolling ground: a cell in two stripes, under the tiles.")
    light, dark = ground.material(0.3, 0.6, 0.35), ground.material(0.15, 0.35, 0.2)
    ground.quad(-h, -h, h, 0.0, -3.0, light)
    ground.quad(-h, 0.0, h, h, -3.0, dark)
    low = Mesh("The ground far away: one flat quad.")
    low.quad(-h, -h, h, h, -3.0, low.material(0.22, 0.47, 0.27))
    return {"ground": ground, "ground_low": low}


# Layer 0 of the land map "tiles": # wall, . floor, S stair, blank no cell.
LAYER0 = [
    "#########",
    "#.......#",
    "#.##.S..#",
    "#.#.....#",
    "#...#.#.#",
    "#.S.#...#",
    "#...##..#",
    "#.......#",
    "#########",
]
KINDS = {".": 0, "#": 1, "S": 2, " ": -1}
MESH_NAMES = ["tile_floor", "tile_wall", "tile_stair"]


def layer_file(rows, mesh_names=MESH_NAMES, kinds=KINDS):
    """One land-map layer file: the header (size and mesh names of kinds 0,
    1, 2 ...) and the cells of the rows, one character each."""
    width, height = len(rows[0]), len(rows)
    header = bytearray(4184)
    struct.pack_into("<ii", header, 16, width, height)
    for n, name in enumerate(mesh_names):
        raw = name.encode("ascii")
        header[28 + 260 * n:28 + 260 * n + len(raw)] = raw
    # Row y = 0 is the nearest row (drawn at z = 0), x grows to the right.
    cells = b"".join(struct.pack("<h", kinds[ch]) for row in rows for ch in row)
    return bytes(header) + cells


def write(relative, data, level=LEVEL):
    """Writes a file below the level's folder, making the folders it needs."""
    path = os.path.join(level, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("ascii"))


def main():
    for name, mesh in {**cell_meshes(), **ground_meshes()}.items():
        write(os.path.join("mesh", name + ".x"), mesh.text())
    # The land map is registered by this file; its layers lie in the folder
    # of the same name.
    write(os.path.join("landmap", "tiles.txt"), "The land map of the background level: layers in tiles\\.\n")
    write(os.path.join("landmap", "tiles", "0.txt"), layer_file(LAYER0))
    write(os.path.join("landmap", "tiles", "-1.txt"), layer_file(["." * 9] * 9))


if __name__ == "__main__":
    main()
