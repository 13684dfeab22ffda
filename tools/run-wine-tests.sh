#!/usr/bin/env bash
# The Windows build and its tests under Wine: cross-builds the program and the test helpers
# (tools/build-windows.sh), makes the shared Wine prefix once, and runs every test labelled
# "wine" beside the Linux build it compares with. Exits non-zero when any test failed.
# Usage: tools/run-wine-tests.sh [windows-build-dir] [linux-build-dir]   (defaults build-windows
#        and build)
set -euo pipefail
cd "$(dirname "$0")/.."
windows_dir="${1:-build-windows}"
linux_dir="${2:-build}"
# The shared test data where the Linux build finds it.
testdata=$(sed -n 's/^QUORVANE_SHARED_TESTDATA:PATH=//p' "$linux_dir/CMakeCache.txt" 2>/dev/null || true)
tools/build-windows.sh "$windows_dir" "$linux_dir" -DQUORVANE_TESTS=ON \
    ${testdata:+-DQUORVANE_SHARED_TESTDATA="$testdata"}
# The Linux side of the comparisons: the program, the image decoder's twin and its PNG
# fixtures, the interface tools, the affinity printer.
cmake --build "$linux_dir" --target quorvane image_verdicts png_chunk_fixtures interface_ids \
    query_interfaces affinity_mask -j"$(nproc)" >/dev/null
WINEPREFIX=$(tools/wine-prefix.sh)
export WINEPREFIX
ctest --test-dir "$windows_dir" --output-on-failure -L wine
