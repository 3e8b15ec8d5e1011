#!/bin/sh
# Writes the login panel's string table (key, English text, Japanese text)
# in code page 932: sample/resource/kelvo/string/uilogin.txt.
# The two hints are drawn with the ASCII bitmap font, so both of their
# texts are ASCII.
set -e
here=$(dirname "$0")
out="$here/../sample/resource/kelvo/string/uilogin.txt"
mkdir -p "$(dirname "$out")"
iconv -f UTF-8 -t CP932 > "$out" <<'TABLE'
Title,Login,ログイン
Label.PressRightCtrl,Hold the right Ctrl key for English texts,Hold the right Ctrl key for English texts
Label.EnterToLogin,Enter: log in,Enter: log in
TABLE
