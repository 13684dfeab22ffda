#!/usr/bin/env bash
# The reliability part of CI, after the normal build and tests:
#   1. the sanitizer build (AddressSanitizer with LeakSanitizer, UBSan, GL error checks) and the
#      whole test suite in it, fuzz regression replays included;
#   2. every libFuzzer target for a bounded time, two at a time;
#   3. a one-minute soak of the normal build's program.
# Usage: tools/ci-reliability.sh [normal-build-dir]   (default build)
# Environment: QUORVANE_FUZZ_SECONDS (default 45), QUORVANE_SOAK_SECONDS (default 60),
#   QUORVANE_ASAN_BUILD (default build-asan), QUORVANE_FUZZ_BUILD (default build-fuzz),
#   QUORVANE_RELIABILITY_SKIP: words among "asan fuzz soak" to leave out.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
normal_build=${1:-build}
asan_build=${QUORVANE_ASAN_BUILD:-build-asan}
fuzz_build=${QUORVANE_FUZZ_BUILD:-build-fuzz}
fuzz_seconds=${QUORVANE_FUZZ_SECONDS:-45}
soak_seconds=${QUORVANE_SOAK_SECONDS:-60}
skip=" ${QUORVANE_RELIABILITY_SKIP:-} "
jobs=$(nproc)

section() { echo; echo "=== reliability: $* ($(date +%T))"; }
skipped() { [[ "$skip" == *" $1 "* ]]; }

tools/deps.sh test

# The sanitizer settings every run below shares; LSan's suppressions name system libraries
# only (tools/lsan.supp).
source tools/sanitizer-env.sh

if ! skipped asan; then
    section "sanitizer build in $asan_build"
    cmake -S . -B "$asan_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVANE_SANITIZE=ON \
        -DQUORVANE_FUZZ=ON -DQUORVANE_BENCH=OFF >/dev/null
    cmake --build "$asan_build" -j"$jobs" >"$asan_build/build.log" 2>&1 \
        || { tail -60 "$asan_build/build.log"; exit 1; }
    section "whole test suite under the sanitizers"
    tools/with-xserver.sh ctest --test-dir "$asan_build" --output-on-failure -j2 --timeout 900
fi

if ! skipped fuzz; then
    section "fuzz build in $fuzz_build"
    export QUORVANE_FUZZ_BUILD=$fuzz_build QUORVANE_JOBS=$jobs
    CC=clang CXX=clang++ cmake -S . -B "$fuzz_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DQUORVANE_FUZZ=ON -DQUORVANE_SANITIZE=ON -DQUORVANE_TESTS=OFF \
        -DQUORVANE_BENCH=OFF >/dev/null
    cmake --build "$fuzz_build" -j"$jobs" --target fuzzers >"$fuzz_build/build.log" 2>&1 \
        || { tail -60 "$fuzz_build/build.log"; exit 1; }
    # The assets seed the model and image targets.
    cmake --build "$fuzz_build" -j"$jobs" >>"$fuzz_build/build.log" 2>&1 || true
    section "fuzz regressions under libFuzzer"
    ctest --test-dir "$fuzz_build/fuzz" -L fuzz-regression --output-on-failure
    section "fuzzing each target for ${fuzz_seconds}s, two at a time"
    export QUORVANE_FUZZ_NO_BUILD=1
    failed=0
    # The corpus lives in the build directory and grows from run to run on the same machine.
    targets=($(tools/fuzz.sh --list))
    for ((i = 0; i < ${#targets[@]}; i += 2)); do
        pids=()
        for target in "${targets[@]:i:2}"; do
            tools/fuzz.sh "$target" "$fuzz_seconds" >"$fuzz_build/fuzz-$target.out" 2>&1 &
            pids+=($!)
        done
        for ((j = 0; j < ${#pids[@]}; ++j)); do
            target=${targets[i + j]}
            if wait "${pids[j]}"; then cat "$fuzz_build/fuzz-$target.out"; else
                cat "$fuzz_build/fuzz-$target.out"; failed=1; fi
        done
    done
    [ "$failed" -eq 0 ] || { echo "reliability: a fuzz target failed" >&2; exit 1; }
fi

if ! skipped soak; then
    section "soak of $normal_build/run/quorvane for ${soak_seconds}s"
    tools/with-xserver.sh python3 tools/soak.py --run-dir "$normal_build/run" \
        --seconds "$soak_seconds"
fi

section "all reliability checks passed"
