#!/usr/bin/env bash
# Prints the Wine prefix the tests share, creating it the first time (about half a minute), so a
# CI run makes it once. Wine serves the tests as a second, independent Windows to run on.
# Usage: WINEPREFIX=$(tools/wine-prefix.sh [dir])   (default: build-wine-prefix in the checkout)
set -euo pipefail
cd "$(dirname "$0")/.."
prefix=$(realpath -m "${1:-${QUORVANE_WINEPREFIX:-build-wine-prefix}}")
if [ ! -f "$prefix/.quorvane-ready" ]; then
    mkdir -p "$prefix"
    # No Mono or Gecko installers, no desktop integration, nothing printed but errors.
    WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" \
        DISPLAY= wineboot --init >/dev/null 2>&1 || true
    WINEPREFIX="$prefix" wineserver --wait 2>/dev/null || true
    [ -d "$prefix/drive_c/windows/system32" ] || { echo "wine-prefix: wineboot failed" >&2; exit 1; }
    touch "$prefix/.quorvane-ready"
fi
echo "$prefix"
