#!/usr/bin/env bash
# Installs the Debian packages Quorvane needs that are missing.
# Usage: tools/deps.sh build|test|web   (web: what tools/build-web.sh needs)
# As root it runs apt-get install -y; otherwise it prints the one sudo line and fails.
set -euo pipefail

# The program's message boxes (SDL's, under X11) draw with the X server's core fonts, which
# xfonts-base provides; without them no box can be shown. libgl1-mesa-dri holds llvmpipe, the
# software OpenGL that serves where there is no GPU (Xvfb above all).
build_packages=(build-essential cmake pkg-config libsdl2-dev libepoxy-dev libpng-dev
    libjpeg62-turbo-dev zlib1g-dev libfreetype-dev libfontconfig-dev fonts-liberation2
    fonts-dejavu-core libgl1-mesa-dri xfonts-base libassimp-dev)
# The end-to-end tests drive the program under Xvfb and openbox with xdotool and wmctrl, read
# windows with xwininfo and xprop, open a second window with xmessage (x11-utils) and take
# screenshots with import (imagemagick). The Windows build (mingw-w64) runs under Wine, which
# also serves as a second Direct3D 8 to compare the device with; the benchmarks race a peer
# engine (Irrlicht). CI checks the formatting with clang-format 14. When the program stops
# moving under an end-to-end test, gdb tells what each of its threads waits on. The browser
# build's pieces are built with emscripten (its own node runs them), their libraries from
# Debian's source packages (dpkg-dev unpacks them), and run in headless Chromium, driven over
# its remote debugging protocol (python3-websocket). weston is the Wayland desktop the program
# is run on, nested in a test's Xvfb.
test_packages=(googletest libgtest-dev libgmock-dev libbenchmark-dev python3 xvfb openbox
    xdotool wmctrl x11-utils imagemagick clang libclang-rt-14-dev valgrind gdb
    g++-mingw-w64-x86-64 mingw-w64-x86-64-dev wine wine64 libirrlicht-dev clang-format-14
    emscripten dpkg-dev chromium python3-websocket weston)

# The browser build: emscripten, the Debian sources of its libraries (dpkg-dev unpacks them),
# the faces its page preloads, and Chromium with python3-websocket to run and drive it.
web_packages=(emscripten dpkg-dev fonts-liberation2 chromium python3-websocket)

wanted=("${build_packages[@]}")
if [ "${1:-build}" = "test" ]; then
    wanted+=("${test_packages[@]}")
elif [ "${1:-build}" = "web" ]; then
    wanted+=("${web_packages[@]}")
fi

missing=()
for package in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y --no-install-recommends "${missing[@]}"
else
    echo "Quorvane needs these Debian packages. Install them with:" >&2
    echo "sudo apt-get install ${missing[*]}" >&2
    exit 1
fi
