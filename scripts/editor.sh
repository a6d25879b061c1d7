#!/usr/bin/env bash
# Builds the editor alone (not the tests) and starts it on the sample project data/strings.zes.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
L10N_BUILD_TARGETS=l10n-editor scripts/build.sh
exec build/src/l10n-editor "$@"
