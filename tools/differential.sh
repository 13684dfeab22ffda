#!/usr/bin/env bash
# The differential test of the Direct3D 8 device against Wine's d3d8.dll: builds the scene
# program for Windows (mingw-w64), draws COUNT seeded scenes from FIRST (and the directed
# scenes) on both, one process each, side by side, and compares what they drew.
# Usage: tools/differential.sh [--build DIR] [--allow-unexplained N] [--dump DIR]
#                              [--fresh-devices] [--centre] [--verbose] FIRST COUNT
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
    --centre) compare_args+=(--centre); shift ;;
    --verbose) compare_args+=(--verbose); shift ;;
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
# render NAME FIRST COUNT, or render NAME --resolved SEED...: both sides, side by side, into
# $out/oursNAME.bin and $out/wineNAME.bin.
render() {
    local name=$1
    shift
    local args=("$@" OUTPUT)
    if [ "$1" = --resolved ]; then
        args=(--resolved OUTPUT "${@:2}")
    fi
    run "$build/tests/differential/qv_diff_render" "${render_args[@]}" \
        "${args[@]/#OUTPUT/$out/ours$name.bin}" 2>"$out/ours$name.err" &
    local ours=$!
    run wine "$windows_build/qv_diff_render.exe" "${render_args[@]}" \
        "${args[@]/#OUTPUT/$out/wine$name.bin}" 2>"$out/wine$name.err" || {
        echo "differential: the Windows scene program failed under Wine:" >&2
        tail -5 "$out/wine$name.err" >&2
        exit 1
    }
    wait $ours || {
        echo "differential: our scene program failed:" >&2
        tail -5 "$out/ours$name.err" >&2
        exit 1
    }
    if grep -q "generated shader does not compile\|generated program does not link" \
        "$out/ours$name.err"; then
        echo "differential: a generated program failed to compile or link:" >&2
        grep -A3 "generated" "$out/ours$name.err" | head -20 >&2
        exit 1
    fi
}
compare="$build/tests/differential/qv_diff_compare"
# The scenes first; then the resolved forms of those that disagree where an adjudicated case
# applies, so that only those are drawn a second way.
render "" "$first" "$count"
"$compare" "$out/ours.bin" "$out/wine.bin" --needs-resolving "$out/needs" >/dev/null
resolved_args=()
if [ -s "$out/needs" ]; then
    mapfile -t needs <"$out/needs"
    render "-resolved" --resolved "${needs[@]}"
    resolved_args=(--resolved "$out/ours-resolved.bin" "$out/wine-resolved.bin")
fi
"$compare" "$out/ours.bin" "$out/wine.bin" "${resolved_args[@]}" "${compare_args[@]}"
