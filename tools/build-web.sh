#!/usr/bin/env bash
# Builds the program for the browser and stages build-web/: index.html, quorvane.js,
# quorvane.wasm and quorvane.data (the run folder's system/, data/ and log/, and the faces the
# text needs). Installs what it lacks (tools/deps.sh web), builds the libraries from Debian's
# sources (tools/web-libs.sh, cached in build-web/libs) and the demo's data with a Linux build of
# its generator (build-web/host). Serve it with tools/run-web.sh.
# Usage: tools/build-web.sh [DIR]   (default build-web)
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build-web}")
jobs=$(nproc)
[ "$jobs" -gt 6 ] && jobs=6
tools/deps.sh web
export NODE_PATH=/usr/share/nodejs # emscripten's tools find acorn there
prefix=$(tools/web-libs.sh "$out")

# The data, generated as the Linux build generates it.
if [ ! -f "$out/host/CMakeCache.txt" ]; then
    cmake -S . -B "$out/host" -DCMAKE_BUILD_TYPE=Release -DQUORVANE_TESTS=OFF \
        -DQUORVANE_BENCH=OFF >/dev/null
fi
cmake --build "$out/host" -j"$jobs" --target assets >/dev/null

if [ ! -f "$out/obj/CMakeCache.txt" ]; then
    emcmake cmake -S . -B "$out/obj" -DCMAKE_BUILD_TYPE=Release -DQUORVANE_TESTS=OFF \
        -DQUORVANE_BENCH=OFF -DQUORVANE_WEB_PREFIX="$prefix" \
        -DQUORVANE_WEB_DATA="$out/host/run/data" >/dev/null
fi
# The preloaded files are read at link time: link again whenever the data was generated anew.
if [ "$out/host/tools/assetgen/assets.stamp" -nt "$out/obj/run/quorvane.data" ]; then
    rm -f "$out/obj/run/quorvane.js"
fi
cmake --build "$out/obj" -j"$jobs" >/dev/null
for file in quorvane.js quorvane.wasm quorvane.data; do
    cp "$out/obj/run/$file" "$out/$file"
done
cp platform/main/web/index.html "$out/index.html"
echo "$out"
