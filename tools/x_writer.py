"""The one writer of DirectX .x text files for the tools scripts.

Lines are built as lists of strings, each block at the indent its caller
gives; text() joins them into the file. The blocks: the header, meshes
(positions, faces, normals, texture coordinates, vertex colours, materials),
frames with their transform matrices, skin weights and animation sets with
rotation and translation keys, plus the quaternion and matrix helpers the
keys and frames need. Numbers are written with six decimals.
"""
import math
from collections import namedtuple


def fmt(v):
    return "%.6f" % v


def listing(items, indent, last=";"):
    """One item a line, "," between and `last` after the final one."""
    return ["%s%s%s" % (indent, item, "," if i + 1 < len(items) else last) for i, item in enumerate(items)]


def vector(v):
    """Components each followed by ";": "x;y;z;"."""
    return "".join(fmt(c) + ";" for c in v)


def face(indices):
    """A face as its vertex count and indices: "3;0,1,2;"."""
    return "%d;%s;" % (len(indices), ",".join(str(i) for i in indices))


def header(*comments):
    return ["xof 0303txt 0032"] + ["// " + c for c in comments]


def anim_ticks(ticks=60):
    return ["AnimTicksPerSecond {", " %d;" % ticks, "}"]


def text(lines):
    return "\n".join(lines) + "\n"


def write(path, lines):
    with open(path, "w", newline="\n") as f:
        f.write(text(lines))


# -- Matrices and quaternions -------------------------------------------------

def translation(x, y, z):
    return [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1]


def matrix(m):
    """A 4 x 4 matrix, row by row, as one line ending in ";;"."""
    return ",".join(fmt(v) for v in m) + ";;"


def quaternion(axis, angle, conjugate=False):
    """(w, x, y, z) of a turn by `angle` radians about a unit axis;
    `conjugate` gives the conjugate (the axis negated)."""
    if conjugate:
        axis = [-c for c in axis]
    s = math.sin(angle / 2)
    return (math.cos(angle / 2), axis[0] * s, axis[1] * s, axis[2] * s)


def quaternion_x(angle):
    """(w, x, y, z) of a turn by `angle` radians about x, its y and z plain zeros."""
    h = angle / 2
    return (math.cos(h), math.sin(h), 0.0, 0.0)


# -- Meshes ---------------------------------------------------------------------

# diffuse: (r, g, b, a); specular, emissive: (r, g, b); texture: a file name or None;
# name None writes an unnamed material.
Material = namedtuple("Material", "name diffuse power specular emissive texture")


def material(name, rgb, power, specular, emissive=(0, 0, 0), alpha=1.0, texture=None):
    return Material(name, tuple(rgb) + (alpha,), power, specular, emissive, texture)


def material_lines(m, indent):
    out = [indent + ("Material %s {" % m.name if m.name is not None else "Material {"),
           indent + " " + vector(m.diffuse) + ";", indent + " " + fmt(m.power) + ";",
           indent + " " + vector(m.specular) + ";", indent + " " + vector(m.emissive) + ";"]
    if m.texture is not None:
        out += [indent + " TextureFilename {", indent + '  "%s";' % m.texture, indent + " }"]
    out.append(indent + "}")
    return out


def normals_lines(normals, faces, indent):
    """The MeshNormals block; `faces` index the normals."""
    out = [indent + "MeshNormals {", indent + " %d;" % len(normals)]
    out += listing([vector(n) for n in normals], indent + " ")
    out.append(indent + " %d;" % len(faces))
    out += listing([face(f) for f in faces], indent + " ")
    out.append(indent + "}")
    return out


def texture_coords_lines(uvs, indent):
    out = [indent + "MeshTextureCoords {", indent + " %d;" % len(uvs)]
    out += listing([vector(uv) for uv in uvs], indent + " ")
    out.append(indent + "}")
    return out


def vertex_colours_lines(colours, indent):
    out = [indent + "MeshVertexColors {", indent + " %d;" % len(colours)]
    out += listing(["%d;%s;" % (i, vector(c)) for i, c in enumerate(colours)], indent + " ")
    out.append(indent + "}")
    return out


def material_list_lines(face_materials, materials, indent, last=";"):
    """The MeshMaterialList block: each face's material index, then the materials."""
    out = [indent + "MeshMaterialList {", indent + " %d;" % len(materials), indent + " %d;" % len(face_materials)]
    out += listing([str(m) for m in face_materials], indent + " ", last)
    for m in materials:
        out += material_lines(m, indent + " ")
    out.append(indent + "}")
    return out


def mesh_lines(name, positions, faces, indent="", normals=None, normal_faces=None, uvs=None, colours=None,
               face_materials=None, materials=(), material_list_last=";", inner=(), close=True):
    """A Mesh block. Blocks written when given: normals (indexed by
    `normal_faces`, the faces by default), texture coordinates, vertex
    colours, the material list; `inner` lines (skin weights) come after them,
    and `close` False leaves the block open."""
    i = indent + " "
    out = [indent + "Mesh %s {" % name, i + "%d;" % len(positions)]
    out += listing([vector(p) for p in positions], i)
    out.append(i + "%d;" % len(faces))
    out += listing([face(f) for f in faces], i)
    if normals is not None:
        out += normals_lines(normals, faces if normal_faces is None else normal_faces, i)
    if uvs is not None:
        out += texture_coords_lines(uvs, i)
    if colours is not None:
        out += vertex_colours_lines(colours, i)
    if face_materials is not None:
        out += material_list_lines(face_materials, materials, i, material_list_last)
    out += list(inner)
    if close:
        out.append(indent + "}")
    return out


def skin_header_lines(bones, indent):
    """XSkinMeshHeader: one weight a vertex, one a face, `bones` bones."""
    return [indent + "XSkinMeshHeader {", indent + " 1;", indent + " 1;", indent + " %d;" % bones, indent + "}"]


def skin_weights_lines(bone, vertices, offset, indent):
    """The vertices bound wholly to `bone`, and its offset matrix (model
    space to the bone's)."""
    out = [indent + "SkinWeights {", indent + ' "%s";' % bone, indent + " %d;" % len(vertices)]
    out += listing([str(v) for v in vertices], indent + " ")
    out += listing([fmt(1.0)] * len(vertices), indent + " ")
    out += [indent + " " + matrix(offset), indent + "}"]
    return out


# -- Frames and animation ---------------------------------------------------------

def frame_transform_lines(m, indent):
    return [indent + "FrameTransformMatrix {", indent + " " + matrix(m), indent + "}"]


def frame_lines(name, m, indent, inner=()):
    """A Frame with its transform matrix `m`, then the `inner` lines (child frames, meshes)."""
    return [indent + "Frame %s {" % name] + frame_transform_lines(m, indent + " ") + list(inner) + [indent + "}"]


def key_lines(kind, keys, indent):
    """An AnimationKey: kind 0 rotations (w, x, y, z), 1 scales, 2 translations;
    keys: [(tick, values)]."""
    out = [indent + "AnimationKey {", indent + " %d;" % kind, indent + " %d;" % len(keys)]
    out += listing(["%d;%d;%s;;" % (t, len(v), ",".join(fmt(c) for c in v)) for t, v in keys], indent + " ")
    out.append(indent + "}")
    return out


def animation_lines(bone, rotations, translations, indent=" "):
    """One bone's Animation: rotation keys, then translation keys."""
    return ([indent + "Animation {", indent + " { %s }" % bone] + key_lines(0, rotations, indent + " ") +
            key_lines(2, translations, indent + " ") + [indent + "}"])


def animation_set_lines(name, animations):
    """animations: the lines of each bone's Animation block, one after another."""
    return ["AnimationSet %s {" % name] + list(animations) + ["}"]
