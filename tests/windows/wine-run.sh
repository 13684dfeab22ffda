#!/usr/bin/env bash
# Runs a Windows program of the tests under Wine, in the shared prefix, without Wine's chatter.
set -euo pipefail
here="$(dirname "$0")"
: "${WINEPREFIX:=$(flock "$here/../../tools/wine-prefix.sh" "$here/../../tools/wine-prefix.sh")}"
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml="
status=0
wine "$@" || status=$?
# Wine's services go with the program, so that the next test starts them afresh.
wineserver -w || true
exit $status
