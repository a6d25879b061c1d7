#!/bin/bash
# Retakes docs/screenshot.png: the editor on data/strings.zes with the group
# "Настройки" chosen from the keyboard. Needs xvfb-run, xdotool and ImageMagick.
#   xvfb-run -a -s "-screen 0 1400x900x24" docs/screenshot.sh build-c
set -e
build=${1:-build}
cd "$(dirname "$0")/.."
"$build/src/l10n-editor" &
editor=$!
trap 'kill $editor' EXIT
window=$(xdotool search --sync --name "strings.zes" | head -1)
xdotool windowsize "$window" 1400 900
xdotool windowmove "$window" 0 0
sleep 1
# Focus the tree, then: root, expand, "Меню", expand, "Главное меню", "Настройки".
xdotool mousemove 200 500 click 1
sleep 0.3
xdotool key Home Right Down Right Down Down
sleep 1
import -window root docs/screenshot.png
