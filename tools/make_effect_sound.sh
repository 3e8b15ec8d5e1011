#!/usr/bin/env bash
# Builds tools/make_effect_sound.c against libvorbisenc and writes the cross
# glare's sound "beam_charge" into the sample game folder.
#   tools/make_effect_sound.sh [game folder, default sample/resource/sample]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
game="${1:-$root/sample/resource/sample}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cc -O2 -o "$work/make_effect_sound" "$root/tools/make_effect_sound.c" -lvorbisenc -lvorbis -logg -lm
mkdir -p "$game/se"
"$work/make_effect_sound" "$game/se/beam_charge.ogg"
