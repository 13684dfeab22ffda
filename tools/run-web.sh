#!/usr/bin/env bash
# Serves the browser build (tools/build-web.sh) on 127.0.0.1 at a free port and prints the
# address to open; ends with Ctrl-C.
# Usage: tools/run-web.sh [DIR]   (default build-web)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$(realpath -m "${1:-build-web}")
[ -f "$dir/index.html" ] || tools/build-web.sh "$dir" >/dev/null
port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
echo "http://127.0.0.1:$port/"
exec /usr/bin/python3 -m http.server --bind 127.0.0.1 --directory "$dir" "$port" 2>/dev/null
