#!/usr/bin/env python3
"""Writes the sample's 2D shooter level (resource/stage/shooting): the lock-on
site, the lock marker and the two side pictures, the craft and enemy meshes,
the unit records of the craft, the site and the enemies, the enemies' KSM
scripts and the level script that sends the waves. Its two sounds ("lockon"
and "enemy_down") are written by tools/make_menu_sounds.sh with the set
"shooting":
    tools/make_shooting_level.py
    tools/make_menu_sounds.sh sample/resource/stage/shooting shooting
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_effect_assets import smooth, write_x  # noqa: E402
from png_writer import write_png  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "sample", "resource", "stage", "shooting")


# --- pictures --------------------------------------------------------------

def lockon_site(x, y):
    """A green ring with four ticks pointing in, on a clear ground."""
    cx, cy = x - 31.5, y - 31.5
    r = math.hypot(cx, cy)
    ring = 1.0 - smooth(1.0, 2.5, abs(r - 26.0))
    tick = 0.0
    if (abs(cx) < 1.6 and 12.0 < abs(cy) < 24.0) or (abs(cy) < 1.6 and 12.0 < abs(cx) < 24.0):
        tick = 1.0
    a = max(ring, tick)
    return (80, 255, 120, int(255 * a))


def locked_marker(x, y):
    """A red diamond outline with a bright centre dot."""
    cx, cy = abs(x - 31.5), abs(y - 31.5)
    d = cx + cy
    edge = 1.0 - smooth(1.5, 3.0, abs(d - 24.0))
    dot = 1.0 - smooth(3.0, 5.0, math.hypot(cx, cy))
    a = max(edge, dot)
    return (255, 70 + int(120 * dot), 40, int(255 * a))


def side_picture(x, y):
    """Two 224 x 768 panels side by side (left, then right), each a dark
    steel gradient with rivets and a lit inner rim facing the play field;
    the rest of the 512 x 1024 texture is unused."""
    if x >= 448 or y >= 768:
        return (0, 0, 0, 255)
    left = x < 224
    u = x if left else 447 - x  # 0 at the outer edge, 223 at the field
    shade = 40 + int(50 * u / 223.0) + int(12 * math.sin(y / 24.0))
    r, g, b = shade // 2, shade // 2 + 6, shade + 20
    if u > 214:  # the rim next to the field
        r, g, b = 90, 160, 230
    elif u > 208:
        r, g, b = 20, 30, 60
    if (y % 96) in (0, 1):  # panel seams
        r, g, b = r // 2, g // 2, b // 2
    if (y % 96) in range(44, 52) and abs(u - 110) < 4:  # rivets
        r, g, b = 150, 160, 180
    return (r, g, b, 255)


# --- meshes ----------------------------------------------------------------

def solid(color):
    return lambda x, y: color


def faceted(path, comment, triangles, color, texture="white.png"):
    """A flat-shaded mesh: three vertices of its own per triangle."""
    positions, normals, uvs, faces = [], [], [], []
    for a, b, c in triangles:
        e1 = [b[i] - a[i] for i in range(3)]
        e2 = [c[i] - a[i] for i in range(3)]
        n = [e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]]
        length = math.sqrt(sum(v * v for v in n)) or 1.0
        n = tuple(v / length for v in n)
        base = len(positions)
        for p in (a, b, c):
            positions.append(p)
            normals.append(n)
            uvs.append((0.5, 0.5))
        faces.append((base, base + 1, base + 2))
    colors = [color] * len(positions)
    write_x(path, comment, positions, normals, uvs, colors, faces, (1.0, 1.0, 1.0, 1.0), texture)


def both_sides(triangles):
    """Each triangle once more with the other winding, so it shows from
    either side."""
    return triangles + [(a, c, b) for a, b, c in triangles]


def craft_mesh(path):
    """An arrow-head craft pointing along +z, 1.6 long and 1.4 wide."""
    nose, tail_l, tail_r, back, top = (0, 0, 0.9), (-0.7, 0, -0.7), (0.7, 0, -0.7), (0, 0, -0.4), (0, 0.3, -0.2)
    tris = [(nose, top, tail_r), (nose, tail_l, top), (tail_l, back, top), (back, tail_r, top),
            (nose, tail_r, back), (nose, back, tail_l)]
    faceted(path, "The 2D shooter's craft: an arrow head along +z.", both_sides(tris), (0.55, 0.8, 1.0, 1.0),
            "shooting_craft.png")


def octahedron(path, comment, radius, color, texture):
    r = radius
    px, nx, py, ny, pz, nz = (r, 0, 0), (-r, 0, 0), (0, r * 0.5, 0), (0, -r * 0.5, 0), (0, 0, r), (0, 0, -r)
    tris = [(py, pz, px), (py, px, nz), (py, nz, nx), (py, nx, pz),
            (ny, px, pz), (ny, nz, px), (ny, nx, nz), (ny, pz, nx)]
    faceted(path, comment, both_sides(tris), color, texture)


# --- unit records ----------------------------------------------------------

def pair(tag, ja, en):
    return f"<{tag}><Japanese>{ja}</Japanese><English>{en}</English></{tag}>"


def unit_record(unit, mesh, dying, ability, hit):
    return "\n".join([
        '<?xml version="1.0" encoding="UTF-8"?>', "<KelvoObject>", "  <CategoryID>3</CategoryID>",
        "  <Name>" + pair("Pilot", "", "") + pair("Unit", *unit) + pair("Category", "シューター", "Shooter") + "</Name>",
        f"  <Resource><MeshID>{mesh}</MeshID><MeshType>0</MeshType><DyingSoundID>{dying}</DyingSoundID>"
        "<VanishSoundID></VanishSoundID><HitSoundID></HitSoundID></Resource>",
        "  <Ability>" + "".join(f"<{k}>{v}</{k}>" for k, v in ability.items()) + "</Ability>",
        "  <HitFactor>" + "".join(f"<{k}>{v}</{k}>" for k, v in hit.items()) + "</HitFactor>",
        "</KelvoObject>", ""])


# The ray's AP is 12 (sample/resource/sample/parameter/skill_ray.xml): an
# enemy of HP 12 takes one lock, 24 two, 36 three.
RECORDS = {
    "character_k_3rd_extended": (("自機", "Craft"), "craft", "",
                                 dict(SphereCollisionDiameter=1.4, HPMax=100), dict(AP=4)),
    "character_lockonsite": (("照準", "Lock-on Site"), "", "",
                             dict(SphereCollisionDiameter=3.0, HPMax=1), dict(AP=0)),
    "dummy": (("編隊機", "Group Fighter"), "enemy", "enemy_down",
              dict(SphereCollisionDiameter=1.6, HPMax=12, DyingBombDiameter=4), dict(AP=0)),
    "enemy_small": (("小型機", "Small Fighter"), "enemy", "enemy_down",
                    dict(SphereCollisionDiameter=1.6, HPMax=24, DyingBombDiameter=5), dict(AP=0)),
    "enemy_large": (("大型機", "Heavy Fighter"), "enemy_large", "enemy_down",
                    dict(SphereCollisionDiameter=2.6, HPMax=36, DyingBombDiameter=8), dict(AP=0)),
}


# --- scripts ---------------------------------------------------------------

def ksm(sections):
    body = "".join(f"    <{name}>{text}</{name}>\n" for name, text in sections)
    return f'<?xml version="1.0" encoding="UTF-8"?>\n<KelvoScript>\n  <Value>\n{body}  </Value>\n</KelvoScript>\n'


def weave(speed, swing, period, frames):
    """Down the screen, swinging left and right every `period` frames."""
    sections = [("Frame0", f"owner.SetPositionVector,0,0,-1,{speed},0")]
    side = 1
    for f in range(period // 2, frames, period):
        sections.append((f"Frame{f}", f"owner.SetPositionVector,{side * swing},0,-1,{speed},20"))
        side = -side
    return sections


SCRIPTS = {
    # "Enemy.Add" places these; they only fly.
    "enemy_dive": [("Frame0", "owner.SetPositionVector,0,0,-1,0.09,0")],
    "enemy_weave": weave(0.08, 0.8, 80, 600),
    "enemy_slow": [("Frame0", "owner.SetPositionVector,0,0,-1,0.05,0"),
                   ("Frame120", "owner.SetPositionVector,0,0,-1,0.02,60"),
                   ("Frame300", "owner.SetPositionVector,0,0,-1,0.07,60")],
    # "EnemyGroup.Add" gives no position: the group scripts place their
    # fighter themselves, then swing it across the field.
    "group_left": [("Frame0", "owner.SetPosition,-7.5,0,11,0;owner.SetPositionVector,0.4,0,-1,0.1,0")],
    "group_right": [("Frame0", "owner.SetPosition,7.5,0,11,0;owner.SetPositionVector,-0.4,0,-1,0.1,0")],
}

LEVEL_SCRIPT = """-- The 2D shooter level, seen from above between two side pictures. Load it
-- from the console with "ChangeLevel,shooting". The arrow keys move the
-- craft; the green lock-on site ahead of it locks every enemy it touches
-- (one lock per hit the enemy can take, eight at most, shown by the
-- indicator at the top left); Z or the left mouse button fires one homing
-- ray at each lock (logical button 0: the level puts it on Z and gives it
-- back to Enter when it ends); Backspace goes back to the title. Everything
-- here is written by tools/make_shooting_level.py and
-- tools/make_menu_sounds.sh.

-- A wave every second and a half for ten minutes.
for f = 60, 36000, 90 do
  ExecuteKASM("this.EventDriver.Register,OnProcessFrame," .. f .. ",0")
end

local waves = {
  "Enemy.Add,enemy_small,enemy_dive,-4,0,11.5;Enemy.Add,enemy_small,enemy_dive,4,0,11.5",
  "EnemyGroup.Add,group_left;EnemyGroup.Add,group_right",
  "Enemy.Add,enemy_large,enemy_slow,0,0,11.5",
  "Enemy.Add,enemy_small,enemy_weave,-2,0,11.5;Enemy.Add,enemy_small,enemy_weave,2.5,0,11",
  "EnemyGroup.Add,group_left;Enemy.Add,enemy_small,enemy_dive,6,0,11.5",
  "Enemy.Add,enemy_large,enemy_weave,-5,0,11.5;EnemyGroup.Add,group_right",
}

function OnProcessFrame(frame, phase)
  local n = math.floor((frame - 60) / 90)
  local count = 6
  return waves[n - math.floor(n / count) * count + 1]
end

function OnLoad()
  return "Renderer.SetBackColor,0.02,0.03,0.1,1;" ..
         "Camera.SetAngleOfView,0.25;" ..
         "Camera.SetPosition,0,30,0,0;" ..
         "Camera.SetHead,0,0,1,0;" ..
         "Camera.SetFrontByTarget,0,0,0,0;" ..
         "Input.Keyboard.Bind,0,44;" ..
         "GC.Setup,Shooting;" ..
         "System.SGC.SetSelfVisible,1;" ..
         "System.SGC.SetLockonSiteVisible,1;" ..
         "System.SGC.SetSidePictureVisible,1;" ..
         "System.SGC.SetIndicatorVisible,1;" ..
         "Input.Keyboard.BindExec,14,back_to_title;" ..
         "System.SetWindowText,Kelvo Engine - 2D shooter"
end

function OnUnload()
  return "GC.Setup,NULL;" ..
         "Input.Keyboard.Bind,0,28;" ..
         "System.SetWindowText,Kelvo Engine"
end
"""


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else OUT
    for folder in ("texture", "mesh", "parameter", "script"):
        os.makedirs(os.path.join(out, folder), exist_ok=True)
    write_png(os.path.join(out, "texture", "lockonsite.png"), 64, 64, lockon_site)
    write_png(os.path.join(out, "texture", "lockedmarker.png"), 64, 64, locked_marker)
    write_png(os.path.join(out, "texture", "2dshooting_sidepicture.png"), 512, 1024, side_picture)
    # The meshes take their colour from a one-colour texture each.
    write_png(os.path.join(out, "texture", "shooting_craft.png"), 8, 8, solid((140, 205, 255, 255)))
    write_png(os.path.join(out, "texture", "shooting_enemy.png"), 8, 8, solid((255, 120, 80, 255)))
    write_png(os.path.join(out, "texture", "shooting_enemy_large.png"), 8, 8, solid((230, 80, 210, 255)))
    craft_mesh(os.path.join(out, "mesh", "craft.x"))
    octahedron(os.path.join(out, "mesh", "enemy.x"), "The 2D shooter's fighter: a flat octahedron.", 0.8,
               (1.0, 0.45, 0.3, 1.0), "shooting_enemy.png")
    octahedron(os.path.join(out, "mesh", "enemy_large.x"), "The 2D shooter's heavy fighter.", 1.3,
               (0.9, 0.3, 0.8, 1.0), "shooting_enemy_large.png")
    for name, (unit, mesh, dying, ability, hit) in RECORDS.items():
        with open(os.path.join(out, "parameter", name + ".xml"), "w", encoding="utf-8", newline="\n") as f:
            f.write(unit_record(unit, mesh, dying, ability, hit))
    for name, sections in SCRIPTS.items():
        with open(os.path.join(out, "script", name + ".ksm"), "w", encoding="utf-8", newline="\n") as f:
            f.write(ksm(sections))
    with open(os.path.join(out, "script", "autoexec.lua"), "w", encoding="utf-8", newline="\n") as f:
        f.write(LEVEL_SCRIPT)


if __name__ == "__main__":
    main()
