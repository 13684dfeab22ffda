#!/usr/bin/env bash
# Installs the Debian packages Quorvane needs that are missing.
# Usage: tools/deps.sh build|test
# As root it runs apt-get install -y; otherwise it prints the one sudo line and fails.
set -euo pipefail

build_packages=(build-essential cmake pkg-config libsdl2-dev libepoxy-dev libpng-dev
    libjpeg62-turbo-dev zlib1g-dev libfreetype-dev libfontconfig-dev fonts-liberation2
    fonts-dejavu-core libgl1-mesa-dri)
test_packages=(googletest libgtest-dev libgmock-dev libbenchmark-dev python3 xvfb openbox
    xdotool wmctrl x11-utils imagemagick clang libclang-rt-14-dev valgrind)

wanted=("${build_packages[@]}")
if [ "${1:-build}" = "test" ]; then
    wanted+=("${test_packages[@]}")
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
