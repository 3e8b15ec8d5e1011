#!/usr/bin/env python3
"""Writes the sample's title level (stage/title/script): its start-up script,
which shows a command menu of every game and demonstration level, and one
small script per menu entry that changes to that level. The Japanese line is
stored in code page 932, as every text the engine draws."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "sample", "resource", "stage", "title", "script")

# (caption, level): the menu's rows, top to bottom.
ENTRIES = [
    ("Mine sweeper", "minesweeper"),
    ("Dungeon", "dungeon"),
    ("Phase game", "phase"),
    ("2D shooter", "shooting"),
    ("Arena shooter", "arena"),
    ("Message game", "eroge"),
    ("Third-person game", "yard"),
    ("100 m run", "run"),
    ("First-person mode", "fps"),
    ("Demo game", "demogame"),
    ("Showcase", "showcase"),
    ("Demo level", "demo"),
    ("Lake", "lake"),
    ("Backgrounds", "bgdemo"),
    ("Unit range", "unitrange"),
]

JAPANESE = "タイトル画面：遊ぶゲームを選んでください"


def title_script():
    rows = [
        "-- The title level: the sample's home. A command menu lists every game and",
        "-- demonstration level; the arrow keys move, Enter starts one. Each entry",
        "-- names a script of this level (play_<level>.lua) whose OnLoad changes to",
        "-- the level after a short fade. Games come back here when they end or are",
        "-- quit. Written by tools/make_title_level.py.",
        "",
        "function OnLoad()",
        '  return "Renderer.SetBackColor,0.08,0.1,0.2,1;" ..',
        '         "System.SetWindowText,Kelvo Engine - title;" ..',
        '         "StaticTexture2DFront.Add,kelvo_logo,448,40,0,1000000,0;" ..',
        '         "SimpleText.Add,title_text,256,110,512,64;" ..',
        '         "SimpleText.BeginTextUpdate,title_text;" ..',
        '         "SimpleText.DrawText,title_text,0,0,20,%s;" ..' % JAPANESE,
        '         "SimpleText.DrawText,title_text,0,28,20,Choose a game: arrow keys and Enter;" ..',
        '         "SimpleText.EndTextUpdate,title_text;" ..',
        # Enter chooses (logical button 0); a game that moved the button
        # (the run puts it on Z) and was left without its OnUnload, by
        # "Call,back_to_title" from the console, gets it back here.
        '         "Input.Keyboard.Bind,0,28;" ..',
        '         "Selector.Clear;" ..',
        '         "Selector.SetPosition,368,190;" ..',
        # The menu draws its rows 19 pixels apart from 52 pixels below its top.
        '         "Selector.SetSize,288,%d;" ..' % (52 + 19 * len(ENTRIES) + 12),
    ]
    rows += ['         "Selector.Add,%s,play_%s;" ..' % entry for entry in ENTRIES]
    rows += [
        '         "Selector.Show;" ..',
        '         "Transition.Fadeout.Start,,0,0,20,1,0,0,0"',
        "end",
        "",
        "function OnUnload()",
        '  return "Selector.Hide;" ..',
        '         "System.SetWindowText,Kelvo Engine"',
        "end",
    ]
    return "\n".join(rows) + "\n"


def entry_script(caption, level):
    # A fade makes the change run from the level controller's own update,
    # after this script's command text has finished.
    return ('-- The title menu\'s entry "%s": changes to the level "%s".\n'
            'function OnLoad()\n  return "ChangeLevel,%s,0.3"\nend\n') % (caption, level, level)


def main():
    # A trail byte 0x5C would read as an escape inside the Lua string.
    assert b"\\" not in JAPANESE.encode("cp932")
    os.makedirs(OUT, exist_ok=True)
    for name in os.listdir(OUT):
        if name.startswith("play_") and name.endswith(".lua"):
            os.remove(os.path.join(OUT, name))
    with open(os.path.join(OUT, "autoexec.lua"), "wb") as f:
        f.write(title_script().encode("cp932"))
    for caption, level in ENTRIES:
        with open(os.path.join(OUT, "play_%s.lua" % level), "w", newline="\n") as f:
            f.write(entry_script(caption, level))


if __name__ == "__main__":
    main()
