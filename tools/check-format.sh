#!/usr/bin/env bash
# Checks that every tracked C and C++ file is formatted as the repository's .clang-format says,
# with clang-format 14; names each file that is not and fails. With --fix it formats them.
set -euo pipefail
cd "$(dirname "$0")/.."
format=$(command -v clang-format-14 || true)
if [ -z "$format" ]; then
    echo "check-format: clang-format-14 is missing (tools/deps.sh test installs it)" >&2
    exit 1
fi
mapfile -d '' files < <(git ls-files -z -- '*.c' '*.cc' '*.cpp' '*.h' '*.hpp')
if [ "${1:-}" = "--fix" ]; then
    "$format" -i "${files[@]}"
    exit 0
fi
drifted=$("$format" --dry-run "${files[@]}" 2>&1 | grep -oE '^[^:]+:[0-9]+:[0-9]+: (warning|error):' |
    cut -d: -f1 | sort -u || true)
if [ -n "$drifted" ]; then
    echo "check-format: these files differ from .clang-format (tools/check-format.sh --fix):" >&2
    echo "$drifted" | sed 's/^/  /' >&2
    exit 1
fi
echo "check-format: ${#files[@]} files as .clang-format says"
