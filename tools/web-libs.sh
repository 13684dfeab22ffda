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
    # Written beside and renamed into place: the configuration's existence says it is whole.
    sources | sort -u >"$root/apt/sources.list"
    cat >"$apt_config.partial" <<CONF
Dir::Etc::sourcelist "$root/apt/sources.list";
Dir::Etc::sourceparts "-";
Dir::State::Lists "$root/apt/lists";
Dir::Cache "$root/apt/cache";
APT::Sandbox::User "root";
CONF
    mv "$apt_config.partial" "$apt_config"
fi
export APT_CONFIG=$apt_config

# fetch PACKAGE: unpacks its Debian source under src/ once; prints the source folder. It is
# unpacked in a folder of its own beside the others and moved into place only once apt-get
# source has finished, so a fetch that was interrupted or failed leaves nothing that looks done.
fetch() {
    local package=$1 found partial unpacked
    found=$(find "$root/src" -maxdepth 1 -mindepth 1 -type d -name "$package-*" | head -1)
    if [ -z "$found" ]; then
        rm -rf "$root/src/.partial-$package".*
        if [ ! -f "$root/apt/updated" ]; then
            apt-get update -qq >&2 || return 1
            touch "$root/apt/updated"
        fi
        partial=$(mktemp -d "$root/src/.partial-$package.XXXXXX")
        if ! (cd "$partial" && apt-get source -qq "$package" >&2); then
            rm -rf "$partial"
            echo "web-libs: apt-get source $package failed" >&2
            return 1
        fi
        unpacked=$(find "$partial" -maxdepth 1 -mindepth 1 -type d -name "$package-*" | head -1)
        if [ -z "$unpacked" ]; then
            rm -rf "$partial"
            echo "web-libs: apt-get source $package unpacked no $package-* folder" >&2
            return 1
        fi
        found=$root/src/$(basename "$unpacked")
        mv -T "$unpacked" "$found"
        rm -rf "$partial"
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
    src=$(fetch libpng1.6)
    cmake_build libpng "$src" -DPNG_SHARED=OFF -DPNG_TESTS=OFF \
        -DPNG_EXECUTABLES=OFF -DZLIB_LIBRARY="$prefix/lib/libz.a" \
        -DZLIB_INCLUDE_DIR="$prefix/include" -DM_LIBRARY=
fi
if ! built libjpeg-turbo; then
    src=$(fetch libjpeg-turbo)
    cmake_build libjpeg-turbo "$src" -DENABLE_SHARED=OFF -DWITH_SIMD=OFF \
        -DWITH_TURBOJPEG=OFF -DSIZE_T=4
fi
if ! built freetype; then
    src=$(fetch freetype)
    cmake_build freetype "$src" -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_BZIP2=ON \
        -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_PNG=ON \
        -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$prefix/lib/libz.a" \
        -DZLIB_INCLUDE_DIR="$prefix/include"
fi
if ! built sdl2; then
    # No threads (the page's program runs on its main thread) and no shared library.
    src=$(fetch libsdl2)
    cmake_build sdl2 "$src" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
        -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF
fi
echo "$prefix"
