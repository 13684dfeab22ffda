#!/usr/bin/env bash
# Builds Quorvane with its tests and runs every test (unit and end-to-end) in an X server.
# Usage: tools/run-tests.sh [build-dir] [extra cmake arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${1:-build}"
shift || true
tools/deps.sh test
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build_dir" -j"$(nproc)"
tools/with-xserver.sh ctest --test-dir "$build_dir" --output-on-failure -j2
