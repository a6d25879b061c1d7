#!/bin/bash
# Retakes docs/find.png: the editor on data/strings.zes with the find bar
# looking for "on" in the whole project, the group path first and the texts
# still to translate tinted. Needs xvfb-run, xdotool and ImageMagick.
#   xvfb-run -a -s "-screen 0 1400x900x24" docs/screenshot-find.sh build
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
xdotool mousemove 700 300 click 1
xdotool key ctrl+f
xdotool type --delay 50 "on"
sleep 1
import -window root docs/find.png
