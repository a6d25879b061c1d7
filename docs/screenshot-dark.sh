#!/bin/bash
# Retakes docs/dark-palette.png: the window in a dark palette (Breeze Dark's
# colours) with the check's marks, as the tint test draws it offscreen.
#   docs/screenshot-dark.sh build
set -e
build=${1:-build}
cd "$(dirname "$0")/.."
L10N_SCREENSHOT_DIR=docs QT_QPA_PLATFORM=offscreen "$build/tests/tst_tints" darkWindow
