#!/usr/bin/env bash
# Builds Quorvane and runs the demo from its staged working directory, build/run/.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh build
# A first build leaves the tests out (their packages may be missing); a build directory that
# tools/run-tests.sh configured keeps its settings.
if [ ! -f build/CMakeCache.txt ]; then
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVANE_TESTS=OFF \
        -DQUORVANE_BENCH=OFF >/dev/null
fi
cmake --build build -j"$(nproc)"
cd build/run
exec ./quorvane
