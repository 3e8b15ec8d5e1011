#!/usr/bin/env python3
"""Writes the dungeon level of the sample game folder: the land map "dungeon"
(four layers, -3 to 0) and the meshes of its solid and stair cells. Open
cells have no mesh: the floor of an open cell is the top of the solid cell
below it, its ceiling the bottom of the solid cell above.

Run from the repository root:  python3 tools/make_dungeon.py
Everything it writes lies below sample/resource/stage/dungeon/."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_backgrounds  # noqa: E402
from make_backgrounds import CORNERS, FACES, Mesh, layer_file  # noqa: E402

LEVEL = os.path.join("sample", "resource", "stage", "dungeon")
TOOL = "tools/make_dungeon.py"
CELL = 10.0  # the world size of one cell, as the level script sets it

# Mesh names by cell kind: 0 open (no mesh), 1 solid, 2 stair.
MESH_NAMES = ["", "dungeon_block", "dungeon_stair"]
KINDS = {".": 0, "#": 1, "S": 2}

# The layers, row 0 first; the walker's z is -row, so +z (north) is up on
# the page and +x (east) to the right. Each layer's floor is the top of the
# layer below.
#   layer 0:  a walkway on top of the walls (row 1), reached by the stair;
#             the open cell under it in row 2 is the air over that stair.
#   layer -1: the main floor; the stair at (4, 2) climbs north to the
#             walkway, the hole at (4, 6) drops into the basement, and the
#             open cell at (4, 4) is the air over the basement's stair.
#   layer -2: the basement, a short corridor whose stair at (4, 4) climbs
#             north back to the main floor at (4, 3).
#   layer -3: solid rock, the basement's floor.
SOLID = ["#########"] * 9
LAYERS = {
    0: [
        "#########",
        "#.......#",
        "####.####",
        "#########",
        "#########",
        "#########",
        "#########",
        "#########",
        "#########",
    ],
    -1: [
        "#########",
        "#########",
        "####S####",
        "#.......#",
        "#.##.##.#",
        "#.#.#.#.#",
        "#.#...#.#",
        "#.......#",
        "#########",
    ],
    -2: [
        "#########",
        "#########",
        "#########",
        "#########",
        "####S####",
        "####.####",
        "####.####",
        "#########",
        "#########",
    ],
    -3: SOLID,
}

# Where the level script puts the walker: x, layer, z (row 7, column 1).
START = (1, -1, -7)

def box(mesh, lo, hi, sides, top, bottom):
    """A box whose sides, top and bottom take their own materials (the
    faces of make_backgrounds.FACES: -z, +x, +z, -x, top, bottom). `sides`
    is one material, or two: the faces along z, then those along x."""
    if not isinstance(sides, tuple):
        sides = (sides, sides)
    base = len(mesh.vertices)
    for c in CORNERS:
        mesh.vertices.append(tuple(lo[i] + c[i] * (hi[i] - lo[i]) for i in range(3)))
    for n, f in enumerate(FACES):
        material = top if n == 4 else bottom if n == 5 else sides[n % 2]
        mesh.faces.append((tuple(base + i for i in f), material))


def cell_meshes():
    h = CELL / 2
    block = Mesh("A solid cell: stone walls, a sandy top (the floor above) and a dark bottom (the ceiling below).",
                 TOOL)
    # The walls facing along z are a little lighter than those facing along
    # x, and a darker band runs at their foot, so that corners and
    # distances read in the flat light.
    stone = (block.material(0.58, 0.53, 0.47), block.material(0.45, 0.41, 0.37))
    band = (block.material(0.4, 0.36, 0.32), block.material(0.32, 0.29, 0.26))
    floor, ceiling = block.material(0.8, 0.72, 0.55), block.material(0.25, 0.22, 0.22)
    box(block, (-h, 0.0, -h), (h, CELL * 0.12, h), band, floor, ceiling)
    box(block, (-h, CELL * 0.12, -h), (h, CELL, h), stone, floor, ceiling)

    stair = Mesh("A stair: four steps rising towards +z from this cell's floor to the floor of the layer above.",
                 TOOL)
    tread, riser = stair.material(0.75, 0.6, 0.35), stair.material(0.5, 0.38, 0.22)
    edge = stair.material(0.4, 0.3, 0.18)
    for step in range(4):
        z0 = -h + step * CELL / 4
        box(stair, (-h, 0.0, z0), (h, CELL * (step + 1) / 4, h), (riser, edge), tread, riser)
    return {"dungeon_block": block, "dungeon_stair": stair}


def check(layers):
    """Every layer has the same size, and every stair has solid rock below
    it and an open cell past its top on the layer above."""
    rows = layers[0]
    for layer, cells in layers.items():
        assert len(cells) == len(rows) and all(len(r) == len(rows[0]) for r in cells), layer
        for r, line in enumerate(cells):
            for c, ch in enumerate(line):
                if ch != "S":
                    continue
                assert layer - 1 not in layers or layers[layer - 1][r][c] == "#", (layer, c, r)
                assert layers[layer + 1][r - 1][c] == "." and layers[layer][r - 1][c] == "#", (layer, c, r)


def write(relative, data):
    make_backgrounds.write(relative, data, LEVEL)


def main():
    check(LAYERS)
    for name, mesh in cell_meshes().items():
        write(os.path.join("mesh", name + ".x"), mesh.text())
    write(os.path.join("landmap", "dungeon.txt"), "The land map of the dungeon level: layers in dungeon\\.\n")
    for layer, rows in LAYERS.items():
        write(os.path.join("landmap", "dungeon", "%d.txt" % layer), layer_file(rows, MESH_NAMES, KINDS))


if __name__ == "__main__":
    main()
