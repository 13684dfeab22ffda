#!/usr/bin/env bash
# Builds Quorvane and runs the demo from its staged working directory, build/run/.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh build
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVANE_TESTS=OFF -DQUORVANE_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)"
cd build/run
exec ./quorvane
