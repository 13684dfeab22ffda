#!/usr/bin/env bash
# Builds Quorvane with its tests and runs every test: the unit tests in one X server (started
# here when there is no display), then the end-to-end tests, each script in an X server of its
# own (the browser build's in headless Chromium among them), then the Windows build's tests
# under Wine. Exits non-zero when any test failed.
# Usage: tools/run-tests.sh [build-dir] [extra cmake arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${1:-build}"
shift || true
tools/deps.sh test
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVANE_TESTS=ON \
    -DQUORVANE_BENCH=ON "$@" >/dev/null
cmake --build "$build_dir" -j"$(nproc)"

jobs=$(nproc)
[ "$jobs" -gt 4 ] && jobs=4
status=0
# The browser build, staged beside this one for its end-to-end test (e2e.web_demo); the
# libraries it builds for the browser are the ones the web tests below link.
tools/build-web.sh "$build_dir-web" >/dev/null || status=1
# Side by side on one display, but for the tests labelled unit.focus.*: they move the keyboard
# focus or read their windows back from the X server, and run alone (RUN_SERIAL).
tools/with-xserver.sh ctest --test-dir "$build_dir" --output-on-failure -LE e2e -j"$jobs" \
    || status=1
# Side by side: the harness gives every script its own Xvfb and openbox.
ctest --test-dir "$build_dir" --output-on-failure -L e2e -j"$jobs" || status=1
# The Windows build, cross-built with mingw-w64, and its tests under Wine beside this build.
tools/run-wine-tests.sh "$build_dir-windows" "$build_dir" || status=1
exit $status
