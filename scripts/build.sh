#!/usr/bin/env bash
# Configures and builds into build/ (or $L10N_BUILD_DIR): every target, or only
# those named in $L10N_BUILD_TARGETS; extra arguments go to cmake.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${L10N_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=${L10N_BUILD_TYPE:-RelWithDebInfo} "$@" >/dev/null
targets=()
for target in ${L10N_BUILD_TARGETS:-}; do
    targets+=(--target "$target")
done
cmake --build "$build" -j"$(nproc)" "${targets[@]}"
