#!/bin/bash
# Retakes docs/screenshot.png: the editor on data/strings.zes with the group
# "Главное меню" chosen from the keyboard and its last string, a text of two
# lines, current in the table and in the editor pane below it.
# Needs xvfb-run, openbox, xdotool and ImageMagick:
#   xvfb-run -a -s "-screen 0 1400x900x24" docs/screenshot.sh build
set -e
build=${1:-build}
cd "$(dirname "$0")/.."
openbox &
wm=$!
"$build/src/l10n-editor" &
editor=$!
trap 'kill $editor $wm' EXIT
window=$(xdotool search --sync --name "strings.zes" | head -1)
xdotool windowsize "$window" 1400 900
xdotool windowmove "$window" 0 0
sleep 1
# The tree opens at its first level: "Меню", expand, "Главное меню".
xdotool mousemove 150 120 click 1
sleep 0.3
xdotool key Home Down Right Down
sleep 0.5
# Into the table, then its last row, the English text.
xdotool mousemove 700 190 click 1
sleep 0.3
xdotool key ctrl+End Home Right Right Right Right
sleep 1
import -window root docs/screenshot.png
