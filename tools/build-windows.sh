#!/usr/bin/env bash
# Builds the Windows program with mingw-w64 and stages a ready folder in WINDOWS-BUILD/run/:
# quorvane.exe, system/config.cfg, an empty log/ and data/ with the demo's assets (made by the
# Linux build of tools/assetgen, which is built first when needed). Zip that folder and it runs
# on any 64-bit Windows; or run it here with `wine quorvane.exe` from inside it.
# Usage: tools/build-windows.sh [windows-build-dir] [linux-build-dir] [extra cmake arguments...]
#        (defaults build-windows and build)
set -euo pipefail
cd "$(dirname "$0")/.."
windows_dir="${1:-build-windows}"
linux_dir="${2:-build}"
shift 2 || shift $# || true
tools/deps.sh test

# The assets come from the generator of the Linux build.
if [ ! -f "$linux_dir/CMakeCache.txt" ]; then
    cmake -S . -B "$linux_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$linux_dir" --target assets -j"$(nproc)" >/dev/null

cmake -S . -B "$windows_dir" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" -DQUORVANE_LINUX_BUILD_DIR="$(realpath "$linux_dir")" "$@" \
    >/dev/null
cmake --build "$windows_dir" -j"$(nproc)"

run="$windows_dir/run"
rm -rf "$run/data"
cp -r "$linux_dir/run/data" "$run/data"
find "$run/log" -mindepth 1 -delete
echo "The Windows program is ready in $run/"
