#!/usr/bin/env bash
# The differential test of the Direct3D 8 device against Wine's d3d8.dll: builds the scene
# program for Windows (mingw-w64), draws COUNT seeded scenes from FIRST (and the directed
# scenes) on both, one process each, side by side, and compares what they drew.
# Usage: tools/differential.sh [--build DIR] [--allow-unexplained N] [--dump DIR]
#                              [--fresh-devices] FIRST COUNT
# Each scene starts from every state at its default, set again through a state block on one
# device; --fresh-devices makes a new device for each scene instead (slower).
# The Linux scene program and the comparer come from the build directory (default: build).
# Exits 77 (skipped) when Wine or the mingw-w64 toolchain is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build
compare_args=()
render_args=()
while [ $# -gt 2 ]; do
    case "$1" in
    --build) build=$2; shift 2 ;;
    --allow-unexplained) compare_args+=(--allow-unexplained "$2"); shift 2 ;;
    --dump) mkdir -p "$2"; compare_args+=(--dump "$2"); shift 2 ;;
    --fresh-devices) render_args+=(--fresh-devices); shift ;;
    *) echo "differential: unknown option $1" >&2; exit 2 ;;
    esac
done
first=$1
count=$2
if ! command -v wine >/dev/null || ! command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
    echo "differential: skipped, Wine or the mingw-w64 toolchain is not installed" >&2
    exit 77
fi
build=$(realpath "$build")
for tool in "$build/tests/differential/qv_diff_render" "$build/tests/differential/qv_diff_compare"; do
    [ -x "$tool" ] || { echo "differential: $tool is not built" >&2; exit 2; }
done
windows_build="$build/differential-win"
if [ ! -f "$windows_build/CMakeCache.txt" ]; then
    cmake -S tests/differential -B "$windows_build" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" >/dev/null
fi
cmake --build "$windows_build" -j2 >/dev/null
export WINEPREFIX
WINEPREFIX=$(tools/wine-prefix.sh)
export WINEDEBUG=-all
# Both sides draw with Mesa's reference rasteriser, which builds shaders far faster than the
# JIT one; the pixels are held against each other, not against the driver.
export GALLIUM_DRIVER=softpipe
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
run() { tools/with-xserver.sh "$@"; }
run "$build/tests/differential/qv_diff_render" "${render_args[@]}" "$first" "$count" "$out/ours.bin" 2>"$out/ours.err" &
ours=$!
run wine "$windows_build/qv_diff_render.exe" "${render_args[@]}" "$first" "$count" "$out/wine.bin" 2>"$out/wine.err" || {
    echo "differential: the Windows scene program failed under Wine:" >&2
    tail -5 "$out/wine.err" >&2
    exit 1
}
wait $ours || { echo "differential: our scene program failed:" >&2; tail -5 "$out/ours.err" >&2; exit 1; }
if grep -q "generated shader does not compile\|generated program does not link" "$out/ours.err"; then
    echo "differential: a generated program failed to compile or link:" >&2
    grep -A3 "generated" "$out/ours.err" | head -20 >&2
    exit 1
fi
"$build/tests/differential/qv_diff_compare" "$out/ours.bin" "$out/wine.bin" "${compare_args[@]}"
