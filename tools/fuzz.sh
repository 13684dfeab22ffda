#!/usr/bin/env bash
# Runs one libFuzzer target for a while, seeded from the committed seeds, the test fixtures and
# the shared third-party test inputs, keeping its corpus between runs in the build directory.
# Usage: tools/fuzz.sh TARGET [SECONDS] [libFuzzer options...]
#   TARGET: config | model | texture | bmp | png | jpeg | tga | convert (--list shows what
#   is built)
#   SECONDS: how long to fuzz (default 300)
# Environment: QUORVANE_FUZZ_BUILD, the build directory (default build-fuzz);
#   QUORVANE_FUZZ_NO_BUILD=1 to use the binaries as they are;
#   QUORVANE_FUZZ_SETTLE_SECONDS=N to stop early, as a success, once no input has reached new
#   coverage for N seconds after the corpus was loaded (default 0: never).
# A crash, leak, timeout or out-of-memory leaves its input in <build>/fuzz-artifacts/TARGET/
# and makes the script fail; copy it to fuzz/regressions/TARGET/ once the bug is understood.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${QUORVANE_FUZZ_BUILD:-build-fuzz}
shared=$(cd "$root/.." && pwd)/shared/testdata

configure_and_build() {
    if [ ! -f "$build/CMakeCache.txt" ]; then
        CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DQUORVANE_FUZZ=ON -DQUORVANE_SANITIZE=ON -DQUORVANE_TESTS=OFF \
            -DQUORVANE_BENCH=OFF >/dev/null
    fi
    cmake --build "$build" -j"${QUORVANE_JOBS:-4}" --target fuzzers >"$build/fuzz-build.log" 2>&1 \
        || { tail -40 "$build/fuzz-build.log" >&2; exit 1; }
}

if [ "${1:-}" = "--list" ]; then
    ls "$build/fuzz" 2>/dev/null | sed -n 's/^fuzz_//p'
    exit 0
fi
target=${1:?usage: tools/fuzz.sh TARGET [SECONDS] [libFuzzer options...]}
seconds=${2:-300}
shift $(( $# >= 2 ? 2 : 1 ))

[ "${QUORVANE_FUZZ_NO_BUILD:-0}" = 1 ] || configure_and_build
binary="$build/fuzz/fuzz_$target"
[ -x "$binary" ] || { echo "no fuzz target '$target' in $build/fuzz" >&2; exit 2; }

# Seeds: our own files and the shared inputs, copied, never linked, so that the fuzzer's
# corpus merges can never write into the sources.
seed_dir=$(mktemp -d)
trap 'rm -rf "$seed_dir"' EXIT
add_seeds() { # directory name-pattern...
    local dir=$1
    shift
    [ -d "$dir" ] || return 0
    for pattern in "$@"; do
        find "$dir" -type f -iname "$pattern" -size -1024k -print0
    done | while IFS= read -r -d '' file; do
        local seed="$seed_dir/$(printf "%s" "${seed_prefix:-}$file" | md5sum | cut -c1-16)-$(basename "$file" | tr ' ' _)"
        if [ -n "${seed_prefix:-}" ]; then
            # The texture target takes its call's options from the first byte.
            { printf "$seed_prefix"; cat "$file"; } >"$seed"
        else
            cp "$file" "$seed"
        fi
    done
}
add_seeds "fuzz/seeds/$target" '*'
add_seeds fuzz/regressions/"$target" '*'
case "$target" in
config) add_seeds system '*.cfg'; add_seeds tests '*.cfg' ;;
model)
    add_seeds tests '*.txt'
    add_seeds "$build/run/data/objects" '*.txt'
    if [ -d "$shared/ms3d-ascii" ]; then add_seeds "$shared/ms3d-ascii" '*.txt'; else
        echo "fuzz.sh: $shared/ms3d-ascii is absent; seeding without it" >&2; fi ;;
texture)
    for seed_prefix in '\x00' '\x07'; do
        add_seeds fuzz/seeds/tga '*'
        add_seeds "$build/run/data" '*.bmp' '*.png' '*.jp*g'
        if [ -d "$shared" ]; then add_seeds "$shared" "*.bmp" "*.png" "*.jp*g"; fi
    done
    seed_prefix= ;;
bmp | png | jpeg | tga)
    declare -A patterns=([bmp]='*.bmp' [png]='*.png' [jpeg]='*.jp*g' [tga]='*.tga')
    add_seeds tests "${patterns[$target]}"
    add_seeds "$build/run/data" "${patterns[$target]}"
    if [ -d "$shared" ]; then add_seeds "$shared" "${patterns[$target]}"; else
        echo "fuzz.sh: $shared is absent; seeding without it" >&2; fi ;;
convert) add_seeds tests '*.gltf' '*.glb' ;;
esac

corpus="$build/fuzz-corpus/$target"
artifacts="$build/fuzz-artifacts/$target"
mkdir -p "$corpus" "$artifacts"
dict_args=()
[ -f "fuzz/dicts/$target.dict" ] && dict_args=(-dict="fuzz/dicts/$target.dict")

# Fixed settings, whatever the caller's: every leak fails the run here (no GL driver is loaded).
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:allocator_may_return_null=1
export LSAN_OPTIONS=suppressions=$root/tools/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:abort_on_error=1
log="$build/fuzz-artifacts/$target.log"
echo "fuzz.sh: $target for ${seconds}s, $(ls "$seed_dir" | wc -l) seeds, corpus $corpus"
status=0
settle=${QUORVANE_FUZZ_SETTLE_SECONDS:-0}
settled="$seed_dir.settled"
# Interrupts the fuzzer once no input has reached new coverage (libFuzzer's NEW lines, after
# the corpus is loaded: INITED) for $settle seconds.
watch_settling() { # fuzzer-pid
    local found=0 quiet=0 count
    while kill -0 "$1" 2>/dev/null; do
        sleep 1
        grep -q INITED "$log" || continue
        count=$(sed -n '/INITED/,$p' "$log" | grep -cE '^#[0-9]+[[:space:]]+NEW' || true)
        if [ "$count" -ne "$found" ]; then
            found=$count
            quiet=0
        elif (( ++quiet >= settle )); then
            touch "$settled"
            kill -INT "$1" 2>/dev/null
            return
        fi
    done
}
started=$(date +%s)
"$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=1024 \
    -max_len=65536 -print_final_stats=1 -artifact_prefix="$artifacts/" "${dict_args[@]}" \
    "$@" "$corpus" "$seed_dir" >"$log" 2>&1 &
fuzzer=$!
watcher=""
if [ "$settle" -gt 0 ]; then
    watch_settling "$fuzzer" &
    watcher=$!
fi
wait "$fuzzer" || status=$?
[ -z "$watcher" ] || wait "$watcher" || true
# libFuzzer ends an interrupted run with 72.
if [ -e "$settled" ] && [ "$status" -eq 72 ] && grep -q 'run interrupted' "$log"; then
    status=0
    echo "fuzz.sh: $target settled after $(( $(date +%s) - started ))s," \
        "no new coverage for ${settle}s"
fi
rm -f "$settled"
grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added|peak_rss_mb)' \
    "$log" | sed "s/^/fuzz.sh: $target /" || true
echo "fuzz.sh: $target corpus now $(ls "$corpus" | wc -l) inputs"
if [ "$status" -ne 0 ]; then
    echo "fuzz.sh: $target FAILED (exit $status); the report:" >&2
    grep -E -A40 '^==[0-9]+==ERROR|runtime error|^ALARM|out-of-memory|deadly signal' "$log" \
        | head -80 >&2 || tail -40 "$log" >&2
    ls -1 "$artifacts" >&2
fi
exit "$status"
