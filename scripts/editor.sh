#!/usr/bin/env bash
# Builds the editor and starts it on the sample project data/strings.zes.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
exec build/src/l10n-editor "$@"
