#!/usr/bin/env bash
# Builds tools/make_menu_sounds.c against libvorbisenc and writes the menu
# sounds "menu_move", "menu_enter", "menu_cancel", "menu_open", "zorzor", the
# dungeon's "step" and "stair", the third-person game's step, door and wind
# sounds, and the 100 m run's "step_right", "step_left", "countdown_0",
# "countdown_1", "starting", "goal", "slip" and "inu_damage", and the snapshot
# key's "shutter_camera" into the sample
# game folder; with the set "shooting", the 2D shooter's "lockon" and
# "enemy_down" instead, and with the set "arena" the arena shooter's sounds.
#   tools/make_menu_sounds.sh [game folder, default sample/resource/sample] [menu|shooting|arena]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
game="${1:-$root/sample/resource/sample}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cc -O2 -o "$work/make_menu_sounds" "$root/tools/make_menu_sounds.c" -lvorbisenc -lvorbis -logg -lm
mkdir -p "$game/se"
"$work/make_menu_sounds" "$game/se" "${2:-menu}"
