#!/usr/bin/env bash
# Builds everything and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
# The length tests shape texts in these fonts and compare with hb-shape.
scripts/deps.sh fonts-dejavu-core fonts-liberation2 fonts-droid-fallback libharfbuzz-bin
scripts/build.sh
cd "${L10N_BUILD_DIR:-build}"
ctest --output-on-failure -j"$(nproc)"
