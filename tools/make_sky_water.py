#!/usr/bin/env python3
"""Writes the sample's sky, water and lens-flare data, made from formulas:

- resource/sample/texture/skybox_{right,left,top,bottom,front,back}.png:
  the six faces of a sky (a blue gradient with soft bands of cloud above the
  horizon, a dark sea below), laid out as the faces of a cube map (+X, -X,
  +Y, -Y, +Z, -Z) so that the environment cube can take them as they are;
- resource/sample/mesh/skybox.x: a cube seen from inside, one material per
  face, textured with those six pictures;
- resource/sample/texture/lensflare.png (a faint ring, the flare ghosts);
  the sun's glow, flareadd.png, is shared with the particles and written by
  tools/make_effect_assets.py;
- resource/stage/lake/texture/embm.dds: the water's bump map, a V8U8 DDS of
  signed ripple offsets.

Run from anywhere: python3 tools/make_sky_water.py
"""
import math
import os
import struct

import x_writer
from png_writer import write_png_rgba

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "sample", "resource")
SIDE = 256

# Cube-map faces: name, and the direction of the texel at (s, t) in -1..1
# (s to the right, t downwards), as the cube faces of the device lay them.
FACES = [
    ("skybox_right", lambda s, t: (1.0, -t, -s)),
    ("skybox_left", lambda s, t: (-1.0, -t, s)),
    ("skybox_top", lambda s, t: (s, 1.0, t)),
    ("skybox_bottom", lambda s, t: (s, -1.0, -t)),
    ("skybox_front", lambda s, t: (s, -t, 1.0)),
    ("skybox_back", lambda s, t: (-s, -t, -1.0)),
]


def png(path, width, height, rgba_rows):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    write_png_rgba(path, width, height, b"".join(bytes(row) for row in rgba_rows))


def mix(a, b, k):
    return tuple(x + (y - x) * k for x, y in zip(a, b))


def sky_colour(d):
    x, y, z = d
    n = math.sqrt(x * x + y * y + z * z)
    x, y, z = x / n, y / n, z / n
    if y >= 0.0:
        c = mix((205, 225, 250), (40, 95, 200), min(1.0, y * 1.6))
        # bands of cloud that thin out towards the zenith
        az = math.atan2(x, z)
        cloud = 0.5 + 0.5 * math.sin(az * 7.0 + y * 23.0) * math.sin(az * 3.0 - y * 11.0)
        cloud = max(0.0, cloud - 0.55) * 2.2 * (1.0 - y)
        c = mix(c, (250, 250, 252), min(1.0, cloud))
    else:
        c = mix((60, 90, 110), (15, 35, 55), min(1.0, -y * 3.0))
    return tuple(int(max(0, min(255, round(v)))) for v in c)


def sky_faces():
    for name, direction in FACES:
        rows = []
        for j in range(SIDE):
            t = (j + 0.5) / SIDE * 2.0 - 1.0
            row = []
            for i in range(SIDE):
                s = (i + 0.5) / SIDE * 2.0 - 1.0
                row += list(sky_colour(direction(s, t))) + [255]
            rows.append(row)
        png(os.path.join(ROOT, "sample", "texture", name + ".png"), SIDE, SIDE, rows)


def sky_mesh():
    half = 100.0
    positions, uvs, faces, normals = [], [], [], []
    corners = [(0.0, 0.0), (1.0, 0.0), (1.0, 1.0), (0.0, 1.0)]
    for index, (name, direction) in enumerate(FACES):
        base = len(positions)
        for u, v in corners:
            d = direction(u * 2.0 - 1.0, v * 2.0 - 1.0)
            positions.append(tuple(c * half for c in d))
            uvs.append((u, v))
        inward = tuple(-c for c in direction(0.0, 0.0))
        normals.append(inward)
        # clockwise as seen from inside the cube
        faces.append((base, base + 1, base + 2))
        faces.append((base, base + 2, base + 3))
    out = x_writer.header("The sky box: a cube of side 200 seen from inside, one material per face.")
    # One normal a face of the cube: both its triangles use it.
    out += x_writer.mesh_lines("SkyBox", positions, faces, normals=normals,
                               normal_faces=[(i // 2,) * 3 for i in range(len(faces))], uvs=uvs,
                               face_materials=[i // 2 for i in range(len(faces))],
                               materials=[x_writer.material(None, (1, 1, 1), 0, (0, 0, 0), texture=name + ".png")
                                          for name, _ in FACES])
    x_writer.write(os.path.join(ROOT, "sample", "mesh", "skybox.x"), out)


def flare_textures():
    side = 64
    ring = []
    for j in range(side):
        rrow = []
        for i in range(side):
            dx = (i + 0.5) / side * 2.0 - 1.0
            dy = (j + 0.5) / side * 2.0 - 1.0
            r = math.sqrt(dx * dx + dy * dy)
            k = math.exp(-((r - 0.75) / 0.12) ** 2) * 0.6 + max(0.0, 0.5 - r) * 0.3
            rrow += [int(255 * min(1.0, k)), int(230 * min(1.0, k)), int(200 * min(1.0, k)), 255]
        ring.append(rrow)
    png(os.path.join(ROOT, "sample", "texture", "lensflare.png"), side, side, ring)


def bump_dds():
    side = 256
    header = struct.pack("<4sIIIIIII44x", b"DDS ", 124, 0x100F, side, side, side * 2, 0, 0)
    pixel_format = struct.pack("<IIIIIIII", 32, 0x80000, 0, 16, 0x00FF, 0xFF00, 0, 0)
    caps = struct.pack("<IIII4x", 0x1000, 0, 0, 0)
    texels = bytearray()
    for j in range(side):
        for i in range(side):
            x, y = i / side, j / side
            du = 40 * math.sin(2 * math.pi * (3 * x + 2 * y)) + 24 * math.sin(2 * math.pi * (7 * x - 5 * y))
            dv = 40 * math.cos(2 * math.pi * (2 * x - 3 * y)) + 24 * math.cos(2 * math.pi * (6 * y + 5 * x))
            texels += struct.pack("<bb", int(max(-127, min(127, du))), int(max(-127, min(127, dv))))
    path = os.path.join(ROOT, "stage", "lake", "texture", "embm.dds")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(header + pixel_format + caps + bytes(texels))


if __name__ == "__main__":
    sky_faces()
    sky_mesh()
    flare_textures()
    bump_dds()
