#!/usr/bin/env bash
# Makes sure the Debian packages that the build needs are installed: installs
# them when running as root, otherwise prints the one line to run.
set -euo pipefail
packages=(cmake make g++ pkg-config qtbase5-dev libpugixml-dev libxlsxwriter-dev libminizip-dev zlib1g-dev
          qttranslations5-l10n libgettextpo-dev libicu-dev libharfbuzz-dev libfreetype-dev libhunspell-dev libsqlite3-dev
          hunspell-ru hunspell-en-us hunspell-en-gb hunspell-de-de hunspell-fr hunspell-es hunspell-pl hunspell-uk "$@")
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
    echo "Missing packages. Run as root:" >&2
    echo "  apt-get install -y ${missing[*]}" >&2
    exit 1
fi
