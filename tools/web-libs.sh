#!/usr/bin/env bash
# Builds the libraries the program's browser build links, from Debian's own sources, with
# Debian's emscripten: zlib, libpng, libjpeg-turbo, FreeType and SDL2 (its canvas, events and
# WebGL 2 context serve the program's window, input and device as SDL does on Linux), each installed under
# DIR/libs/prefix (headers, static libraries). The sources come through apt-get source under a
# private APT configuration in DIR/libs/apt, which adds deb-src lines for the suites the machine
# already uses and leaves its own configuration alone. Everything is cached in DIR/libs: a
# library already built is not built again.
# Usage: tools/web-libs.sh [DIR]   (default build-web)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(realpath -m "${1:-build-web}")/libs
prefix=$root/prefix
jobs=$(nproc)
[ "$jobs" -gt 6 ] && jobs=6
export NODE_PATH=/usr/share/nodejs # emscripten's tools find acorn there
for tool in emcc emar emcmake dpkg-source; do
    command -v "$tool" >/dev/null || { echo "web-libs: $tool is missing (tools/deps.sh web)" >&2; exit 1; }
done
mkdir -p "$root/apt/lists/partial" "$root/apt/cache/archives/partial" "$root/src" "$prefix"

# The machine's own suites, as deb-src lines, from its deb822 or one-line source lists.
sources() {
    local file
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        awk '/^URIs:/ {u=$2} /^Suites:/ {s=""; for (i = 2; i <= NF; i++) s = s " " $i}
             /^Components:/ {c=""; for (i = 2; i <= NF; i++) c = c " " $i}
             /^$/ {if (u != "") {n = split(s, a, " "); for (i = 1; i <= n; i++) print "deb-src " u " " a[i] c}; u=""}
             END {if (u != "") {n = split(s, a, " "); for (i = 1; i <= n; i++) print "deb-src " u " " a[i] c}}' "$file"
    done
    [ -f /etc/apt/sources.list ] && sed -n 's/^deb /deb-src /p' /etc/apt/sources.list
    return 0
}
apt_config=$root/apt/apt.conf
if [ ! -f "$apt_config" ]; then
    sources | sort -u >"$root/apt/sources.list"
    cat >"$apt_config" <<CONF
Dir::Etc::sourcelist "$root/apt/sources.list";
Dir::Etc::sourceparts "-";
Dir::State::Lists "$root/apt/lists";
Dir::Cache "$root/apt/cache";
APT::Sandbox::User "root";
CONF
fi
export APT_CONFIG=$apt_config

# fetch PACKAGE: unpacks its Debian source under src/ once; prints the source folder.
fetch() {
    local package=$1 found
    found=$(find "$root/src" -maxdepth 1 -mindepth 1 -type d -name "$package-*" | head -1)
    if [ -z "$found" ]; then
        [ -f "$root/apt/updated" ] || { apt-get update -qq >&2 && touch "$root/apt/updated"; }
        (cd "$root/src" && apt-get source -qq "$package" >&2)
        found=$(find "$root/src" -maxdepth 1 -mindepth 1 -type d -name "$package-*" | head -1)
    fi
    echo "$found"
}

built() { [ -f "$root/built-$1" ]; }

if ! built zlib; then
    # Its CMake build wants a file the Debian source leaves out; the library is four
    # handfuls of C files, compiled as they are.
    src=$(fetch zlib)
    mkdir -p "$root/obj/zlib"
    for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast \
        inflate inftrees trees uncompr zutil; do
        emcc -O2 -DHAVE_UNISTD_H -DHAVE_STDARG_H -c "$src/$c.c" -o "$root/obj/zlib/$c.o"
    done
    mkdir -p "$prefix/lib" "$prefix/include"
    emar rcs "$prefix/lib/libz.a" "$root/obj/zlib"/*.o
    cp "$src/zlib.h" "$src/zconf.h" "$prefix/include/"
    touch "$root/built-zlib"
fi

cmake_build() { # NAME SOURCE [cmake arguments...]
    local name=$1 src=$2
    shift 2
    emcmake cmake -S "$src" -B "$root/obj/$name" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
        -DCMAKE_FIND_ROOT_PATH="$prefix" "$@" >/dev/null
    cmake --build "$root/obj/$name" -j"$jobs" >/dev/null
    cmake --install "$root/obj/$name" >/dev/null
    touch "$root/built-$name"
}

if ! built libpng; then
    cmake_build libpng "$(fetch libpng1.6)" -DPNG_SHARED=OFF -DPNG_TESTS=OFF \
        -DPNG_EXECUTABLES=OFF -DZLIB_LIBRARY="$prefix/lib/libz.a" \
        -DZLIB_INCLUDE_DIR="$prefix/include" -DM_LIBRARY=
fi
if ! built libjpeg-turbo; then
    cmake_build libjpeg-turbo "$(fetch libjpeg-turbo)" -DENABLE_SHARED=OFF -DWITH_SIMD=OFF \
        -DWITH_TURBOJPEG=OFF -DSIZE_T=4
fi
if ! built freetype; then
    cmake_build freetype "$(fetch freetype)" -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_BZIP2=ON \
        -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_PNG=ON \
        -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$prefix/lib/libz.a" \
        -DZLIB_INCLUDE_DIR="$prefix/include"
fi
if ! built sdl2; then
    # No threads (the page's program runs on its main thread) and no shared library.
    cmake_build sdl2 "$(fetch libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
        -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF
fi
echo "$prefix"
