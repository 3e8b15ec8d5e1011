#!/usr/bin/env python3
"""Writes the pictures and meshes of the sample's scene effects.

Everything is computed here: explosion sheet ("bomb", 16 cells of 128
pixels, 8 to a row), smoke puff, glow and spark dots, shock ring, muzzle
flash, slash arcs, the beam mesh, the reflected-wave sphere, the sphere
round the viewer ("sphere", with its grid picture "wiregrid"), the sky
sphere of "MakeSkybox" ("skysphere", with the sample sky as its picture) and
the empty cartridge. Rerun it to
make them again:

    tools/make_effect_assets.py [game folder, default sample/resource/sample]
"""
import math
import os
import sys

import make_sky_water
import png_writer
import x_writer


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a) floats in 0..1."""
    png_writer.write_png(path, width, height,
                         lambda x, y: tuple(max(0, min(255, int(c * 255.0 + 0.5))) for c in pixel(x, y)))


def smooth(edge0, edge1, v):
    t = max(0.0, min(1.0, (v - edge0) / (edge1 - edge0)))
    return t * t * (3 - 2 * t)


def radial(size, x, y):
    """Distance from the centre over the half size."""
    h = size / 2.0
    return math.hypot(x + 0.5 - h, y + 0.5 - h) / h


def bomb_sheet(x, y):
    cell_x, cell_y = x // 128, y // 128
    frame = cell_y * 8 + cell_x
    t = frame / 15.0
    d = radial(128, x % 128, y % 128)
    # A ragged rim from the angle, so the ball does not look like a disc.
    angle = math.atan2((y % 128) - 64, (x % 128) - 64)
    rim = 0.5 + 0.5 * math.sin(angle * 7 + frame) * math.sin(angle * 3 - frame)
    radius = (0.35 + 0.6 * math.sqrt(t)) * (0.88 + 0.12 * rim)
    heat = (1.0 - t) ** 1.5
    body = (1.0 - smooth(radius * 0.4, radius, d)) * (1.0 - 0.5 * t)
    r = body * (0.4 + 0.6 * heat + 0.3)
    g = body * (0.15 + 0.75 * heat)
    b = body * 0.35 * heat
    return (min(r, 1.0), g, b, body)


def smoke(x, y):
    d = radial(128, x, y)
    a = (1.0 - smooth(0.2, 1.0, d)) * (0.85 + 0.15 * math.sin(x * 0.3) * math.cos(y * 0.27))
    return (1.0, 1.0, 1.0, max(0.0, a))


def glow(size, power):
    def pixel(x, y):
        v = max(0.0, 1.0 - radial(size, x, y)) ** power
        return (v, v, v, v)
    return pixel


def ring(x, y):
    d = radial(128, x, y)
    v = math.exp(-((d - 0.8) / 0.08) ** 2)
    return (v, v, v, v)


def muzzle(x, y):
    h = 32.0
    dx, dy = abs(x + 0.5 - h) / h, abs(y + 0.5 - h) / h
    star = max(0.0, 1.0 - min(dx * 4 + dy, dy * 4 + dx))
    core = max(0.0, 1.0 - math.hypot(dx, dy) * 2.5)
    v = min(1.0, star + core)
    return (v, v * 0.9, v * 0.5, v)


def slash(thin):
    def pixel(x, y):
        # An arc across the picture: a band along a circle below it.
        cx, cy, radius = 64.0, 96.0, 80.0
        d = math.hypot(x + 0.5 - cx, y + 0.5 - cy) - radius
        width = 3.0 if thin else 6.0
        fade = 1.0 - abs(x + 0.5 - cx) / 64.0
        v = math.exp(-(d / width) ** 2) * max(0.0, fade)
        return (v, v, v, v)
    return pixel


def write_x(path, comment, positions, normals, uvs, colors, faces, material, texture):
    """A textured mesh with vertex colours; material: (r, g, b, a)."""
    effect = x_writer.Material("Effect", tuple(material), 0, (0, 0, 0), (0, 0, 0), texture)
    x_writer.write(path, x_writer.header(comment) +
                   x_writer.mesh_lines("Effect", positions, faces, normals=normals, uvs=uvs, colours=colors,
                                       face_materials=[0] * len(faces), materials=[effect]))


def beam_mesh(path):
    """A square rod along +z from 0 to 46 (the 24 burst points lie 2 apart)."""
    w, length = 0.15, 46.0
    corners = [(-w, -w), (w, -w), (w, w), (-w, w)]
    positions, normals, uvs, faces = [], [], [], []
    for i in range(4):
        a, b = corners[i], corners[(i + 1) % 4]
        n = ((a[0] + b[0]) / (2 * w), (a[1] + b[1]) / (2 * w), 0.0)
        base = len(positions)
        for (x, y), z, u, v in ((a, 0.0, 0, 0), (b, 0.0, 1, 0), (b, length, 1, 1), (a, length, 0, 1)):
            positions.append((x, y, z))
            normals.append(n)
            uvs.append((u, v))
        faces += [(base, base + 2, base + 1), (base, base + 3, base + 2)]
    colors = [(0.6, 0.8, 1.0, 1.0)] * len(positions)
    write_x(path, "The beam of the beam glare: a thin rod along +z.", positions, normals, uvs, colors, faces,
            (1.0, 1.0, 1.0, 1.0), "white.png")


def sphere_geometry(radius, slices, stacks, inside=False):
    """Positions, normals, texture coordinates (u round the equator, v from
    the top) and faces of a sphere; seen from inside, the faces turn the
    other way and the normals point inwards."""
    positions, normals, uvs, faces = [], [], [], []
    for j in range(stacks + 1):
        phi = math.pi * j / stacks
        for i in range(slices + 1):
            theta = 2 * math.pi * i / slices
            p = (math.sin(phi) * math.cos(theta), math.cos(phi), math.sin(phi) * math.sin(theta))
            positions.append(tuple(radius * c for c in p))
            normals.append(tuple(-c for c in p) if inside else p)
            uvs.append((i / slices, j / stacks))
    for j in range(stacks):
        for i in range(slices):
            a = j * (slices + 1) + i
            b = a + slices + 1
            if inside:
                faces += [(a, b, a + 1), (a + 1, b, b + 1)]
            else:
                faces += [(a, a + 1, b), (a + 1, b + 1, b)]
    return positions, normals, uvs, faces


def sphere_mesh(path):
    """A unit sphere, 16 slices and 8 stacks."""
    positions, normals, uvs, faces = sphere_geometry(1.0, 16, 8)
    colors = [(0.2, 0.35, 0.5, 1.0)] * len(positions)
    write_x(path, "The reflected-wave sphere: radius 1, scaled by the effect.", positions, normals, uvs, colors,
            faces, (1.0, 1.0, 1.0, 1.0), "white.png")


def wire_sphere_mesh(path):
    """The sphere round the viewer of the wire box and the status window's
    backdrop: a coarse sphere of radius 10 seen from inside, with bright
    lines along its slices and stacks (a picture of grid lines)."""
    positions, normals, uvs, faces = sphere_geometry(10.0, 24, 12, inside=True)
    colors = [(0.35, 0.8, 1.0, 1.0)] * len(positions)
    write_x(path, "The sphere round the viewer: radius 10, faces turned inwards.", positions, normals, uvs, colors,
            faces, (1.0, 1.0, 1.0, 1.0), "wiregrid.png")


def sky_sphere_mesh(path):
    """The sky sphere that "MakeSkybox" photographs from its centre: radius
    10, seen from inside, the picture wrapped once round it (u round the
    horizon, v from the zenith down)."""
    positions, normals, uvs, faces = sphere_geometry(10.0, 48, 24, inside=True)
    colors = [(1.0, 1.0, 1.0, 1.0)] * len(positions)
    write_x(path, "The sky sphere: radius 10, faces turned inwards, one picture round it.", positions, normals, uvs,
            colors, faces, (1.0, 1.0, 1.0, 1.0), "skysphere.png")


def sky_panorama(x, y):
    """The sky sphere's picture: the sample sky (the sky box's own colours)
    by direction, u round the horizon and v from the zenith down."""
    theta = 2 * math.pi * (x + 0.5) / 512.0
    phi = math.pi * (y + 0.5) / 256.0
    d = (math.sin(phi) * math.cos(theta), math.cos(phi), math.sin(phi) * math.sin(theta))
    return tuple(c / 255.0 for c in make_sky_water.sky_colour(d)) + (1.0,)


def wire_grid(x, y):
    """Thin light lines on the borders of a 64-pixel cell, clear between."""
    line = min(x % 64, 63 - x % 64, y % 64, 63 - y % 64)
    v = max(0.0, 1.0 - line / 1.5)
    return (1.0, 1.0, 1.0, v)


def cartridge_mesh(path):
    """An empty cartridge: a brass tube 0.3 long, 0.06 across, closed at both
    ends, along +z and centred on the origin."""
    sides, radius, half = 10, 0.06, 0.15
    positions, normals, uvs, faces = [], [], [], []
    for i in range(sides + 1):
        a = 2 * math.pi * i / sides
        n = (math.cos(a), math.sin(a), 0.0)
        for z, v in ((-half, 0.0), (half, 1.0)):
            positions.append((radius * n[0], radius * n[1], z))
            normals.append(n)
            uvs.append((i / sides, v))
    for i in range(sides):
        a = 2 * i
        faces += [(a, a + 1, a + 3), (a, a + 3, a + 2)]
    for z, nz in ((-half, -1.0), (half, 1.0)):
        centre = len(positions)
        positions.append((0.0, 0.0, z))
        normals.append((0.0, 0.0, nz))
        uvs.append((0.5, 0.5))
        for i in range(sides + 1):
            a = 2 * math.pi * i / sides
            positions.append((radius * math.cos(a), radius * math.sin(a), z))
            normals.append((0.0, 0.0, nz))
            uvs.append((0.5, 0.5))
        for i in range(sides):
            p, q = centre + 1 + i, centre + 2 + i
            faces.append((centre, q, p) if nz < 0 else (centre, p, q))
    colors = [(0.85, 0.65, 0.25, 1.0)] * len(positions)
    write_x(path, "An empty cartridge: a brass tube along +z.", positions, normals, uvs, colors, faces,
            (1.0, 1.0, 1.0, 1.0), "white.png")


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    game = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "sample", "resource", "sample")
    texture = os.path.join(game, "texture")
    mesh = os.path.join(game, "mesh")
    os.makedirs(texture, exist_ok=True)
    os.makedirs(mesh, exist_ok=True)
    write_png(os.path.join(texture, "bomb.png"), 1024, 256, bomb_sheet)
    write_png(os.path.join(texture, "bombsmoke.png"), 128, 128, smoke)
    write_png(os.path.join(texture, "flareadd.png"), 64, 64, glow(64, 2.0))
    write_png(os.path.join(texture, "spark.png"), 32, 32, glow(32, 1.5))
    write_png(os.path.join(texture, "shockwave.png"), 128, 128, ring)
    write_png(os.path.join(texture, "muzzleflash.png"), 64, 64, muzzle)
    write_png(os.path.join(texture, "slash.png"), 128, 64, slash(False))
    write_png(os.path.join(texture, "slash2.png"), 128, 64, slash(True))
    beam_mesh(os.path.join(mesh, "beam.x"))
    sphere_mesh(os.path.join(mesh, "reflected_sphere.x"))
    write_png(os.path.join(texture, "wiregrid.png"), 256, 256, wire_grid)
    wire_sphere_mesh(os.path.join(mesh, "sphere.x"))
    write_png(os.path.join(texture, "skysphere.png"), 512, 256, sky_panorama)
    sky_sphere_mesh(os.path.join(mesh, "skysphere.x"))
    cartridge_mesh(os.path.join(mesh, "emptycartridge.x"))


if __name__ == "__main__":
    main()
