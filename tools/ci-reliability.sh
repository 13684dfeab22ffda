#!/usr/bin/env bash
# The reliability part of CI, after the normal build and tests:
#   1. the sanitizer build (clang; AddressSanitizer with LeakSanitizer, UBSan, GL error checks,
#      and the fuzz targets, which share its instrumented libraries) and the whole test suite
#      in it, fuzz regression replays included;
#   2. every libFuzzer target, two at a time, for as long as it keeps finding new coverage (it
#      stops once none has come for a while), up to a bounded time;
#   3. a one-minute soak of the normal build's program.
# Usage: tools/ci-reliability.sh [normal-build-dir]   (default build)
# Environment: QUORVANE_FUZZ_SECONDS, the most a target is fuzzed (default 45),
#   QUORVANE_FUZZ_SETTLE_SECONDS, how long without new coverage ends it (default 15),
#   QUORVANE_SOAK_SECONDS (default 60),
#   QUORVANE_ASAN_BUILD (default build-asan), QUORVANE_RELIABILITY_SKIP: words among
#   "asan fuzz soak" to leave out; QUORVANE_RELIABILITY_ONLY=build: the build alone (.ci/run
#   makes it beside the normal build's tests).
set -euo pipefail
cd "$(dirname "$0")/.."
normal_build=${1:-build}
asan_build=${QUORVANE_ASAN_BUILD:-build-asan}
fuzz_seconds=${QUORVANE_FUZZ_SECONDS:-45}
fuzz_settle=${QUORVANE_FUZZ_SETTLE_SECONDS:-15}
soak_seconds=${QUORVANE_SOAK_SECONDS:-60}
skip=" ${QUORVANE_RELIABILITY_SKIP:-} "
jobs=$(nproc)
started=$(date +%s)

section() { echo; echo "=== reliability: $* (+$(( $(date +%s) - started ))s)"; }
skipped() { [[ "$skip" == *" $1 "* ]]; }

tools/deps.sh test

# The sanitizer settings every run below shares (tools/sanitizer-env.sh says why each is set).
source tools/sanitizer-env.sh

if ! skipped asan || ! skipped fuzz; then
    section "sanitizer and fuzz build in $asan_build"
    CC=clang CXX=clang++ cmake -S . -B "$asan_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DQUORVANE_SANITIZE=ON -DQUORVANE_FUZZ=ON -DQUORVANE_BENCH=OFF >/dev/null
    cmake --build "$asan_build" -j"$jobs" >"$asan_build/build.log" 2>&1 \
        || { tail -60 "$asan_build/build.log"; exit 1; }
fi
[ "${QUORVANE_RELIABILITY_ONLY:-}" = build ] && exit 0

if ! skipped asan; then
    section "whole test suite under the sanitizers"
    # As tools/run-tests.sh runs them: unit tests side by side on one display (those labelled
    # unit.focus.* alone), end-to-end scripts side by side, each with an X server of its own.
    # Tests that watch pixels or timing are sensitive to the load under slower instrumented
    # code: a failing test gets one more try. The web tests are left out: what they run is
    # built by emscripten, which this build does not instrument.
    e2e_jobs=$(( jobs > 4 ? 4 : jobs ))
    status=0
    tools/with-xserver.sh ctest --test-dir "$asan_build" --output-on-failure -LE "e2e|web" \
        -j"$e2e_jobs" --timeout 900 --repeat until-pass:2 || status=1
    ctest --test-dir "$asan_build" --output-on-failure -L e2e -LE web -j"$e2e_jobs" \
        --timeout 900 --repeat until-pass:2 || status=1
    [ "$status" -eq 0 ] || { echo "reliability: tests failed under the sanitizers" >&2; exit 1; }
fi

if ! skipped fuzz; then
    section "fuzzing, two targets at once, each until ${fuzz_settle}s pass without new" \
        "coverage, ${fuzz_seconds}s at most"
    export QUORVANE_FUZZ_BUILD=$asan_build QUORVANE_FUZZ_NO_BUILD=1
    export QUORVANE_FUZZ_SETTLE_SECONDS=$fuzz_settle
    # The corpus lives in the build directory and grows from run to run on the same machine.
    targets=($(tools/fuzz.sh --list))
    failed=0
    running=0
    for target in "${targets[@]}"; do
        if [ "$running" -ge 2 ]; then
            wait -n || failed=1
            running=$(( running - 1 ))
        fi
        tools/fuzz.sh "$target" "$fuzz_seconds" >"$asan_build/fuzz-$target.out" 2>&1 &
        running=$(( running + 1 ))
    done
    while [ "$running" -gt 0 ]; do
        wait -n || failed=1
        running=$(( running - 1 ))
    done
    for target in "${targets[@]}"; do cat "$asan_build/fuzz-$target.out"; done
    [ "$failed" -eq 0 ] || { echo "reliability: a fuzz target failed" >&2; exit 1; }
fi

if ! skipped soak; then
    section "soak of $normal_build/run/quorvane for ${soak_seconds}s"
    tools/with-xserver.sh python3 tools/soak.py --run-dir "$normal_build/run" \
        --seconds "$soak_seconds"
fi

section "all reliability checks passed"
