#!/usr/bin/env bash
# Runs a command with an X display. When DISPLAY is unset it starts Xvfb (on a display number
# the server picks) and the openbox window manager for the command's lifetime, and stops them
# afterwards. Exits with the command's status.
set -uo pipefail

if [ -n "${DISPLAY:-}" ]; then
    exec "$@"
fi

scratch=$(mktemp -d)
xvfb_pid=""
wm_pid=""
cleanup() {
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$scratch/display" \
    >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 150); do
    [ -s "$scratch/display" ] && break
    sleep 0.1
done
if [ ! -s "$scratch/display" ]; then
    echo "with-xserver: Xvfb did not start" >&2
    exit 1
fi
export DISPLAY=":$(tr -d '[:space:]' <"$scratch/display")"

openbox --sm-disable >/dev/null 2>&1 &
wm_pid=$!
for _ in $(seq 1 150); do
    wmctrl -m >/dev/null 2>&1 && break
    sleep 0.1
done
# openbox names itself before it manages windows, and now and then misses a window mapped in
# that moment: wait until a probe window gets managed.
managed=no
for _ in 1 2 3 4 5; do
    xmessage -title QuorvaneProbe probe >/dev/null 2>&1 &
    probe_pid=$!
    for _ in $(seq 1 30); do
        if wmctrl -l 2>/dev/null | grep -q ' QuorvaneProbe$'; then
            managed=yes
            break
        fi
        sleep 0.1
    done
    kill "$probe_pid" 2>/dev/null
    wait "$probe_pid" 2>/dev/null
    [ "$managed" = yes ] && break
done
if [ "$managed" != yes ]; then
    echo "with-xserver: openbox does not manage windows" >&2
    exit 1
fi

"$@"
