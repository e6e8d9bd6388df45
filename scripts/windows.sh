#!/usr/bin/env bash
# The game for 64-bit Windows, cross-built on Debian: SDL2 and its companions from Debian's
# sources with Debian's mingw-w64 into a cache outside the source tree (once), then the game
# with the "windows" preset; a portable zip and an NSIS installer; tested under Wine.
#   scripts/windows.sh          build everything missing (= build)
#   scripts/windows.sh deps     the dependency cache only
#   scripts/windows.sh build    the game in build-windows/
#   scripts/windows.sh package  the zip and the installer in build-windows/
#   scripts/windows.sh test     build, package, then play it under Wine in Xvfb (tests/windows)
# ZHUOYU_WINDOWS_CACHE moves the cache (default ~/.cache/zhuoyu-windows); JOBS sets the
# build's parallel jobs (default: the processors).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cache="${ZHUOYU_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zhuoyu-windows}"
prefix="$cache/prefix"
jobs="${JOBS:-$(nproc)}"
what="${1:-build}"
triple=x86_64-w64-mingw32
toolchain="$here/cmake/mingw-w64-x86_64.cmake"
export ZHUOYU_WINDOWS_PREFIX="$prefix"

# shellcheck source=scripts/lib/debian_sources.sh
build_label=windows
source "$here/scripts/lib/debian_sources.sh"

install_tools() {
  install_packages g++-mingw-w64-x86-64 gcc-mingw-w64-x86-64 binutils-mingw-w64-x86-64 \
    dpkg-dev cmake make pkg-config nasm nsis zip unzip vorbis-tools python3 python3-fonttools
}

test_tools() {
  install_packages wine wine64 xvfb openbox xdotool imagemagick x11-utils
}

# cmake, build and install of the source in folder $2 (known as $1) for Windows.
cmake_dep_from() {
  local name="$1" src="$2"
  shift 2
  local build="$cache/build/$name" stamp
  stamp="$(dep_stamp "$src" "$@")"
  start_build "$name" "$stamp" || return 0
  cmake -S "$src" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$build/configure.log" 2>&1 || { tail -n 30 "$build/configure.log"; exit 1; }
  make -C "$build" -j"$jobs" install >"$build/build.log" 2>&1 || { tail -n 30 "$build/build.log"; exit 1; }
  echo "$stamp" >"$build/.installed"
}

cmake_dep() {
  local pkg="$1" sub="$2"
  shift 2
  cmake_dep_from "$pkg" "$cache/src/$pkg/$sub" "$@"
}

# An autotools source ($1) configured for the mingw host, out of its tree.
autotools_dep() {
  local pkg="$1"
  shift
  local build="$cache/build/$pkg" stamp
  stamp="$(dep_stamp "$cache/src/$pkg" "$@")"
  start_build "$pkg" "$stamp" || return 0
  (cd "$build" && "$cache/src/$pkg/configure" --host="$triple" --prefix="$prefix" \
      --enable-static --disable-shared "$@" >configure.log 2>&1) || { tail -n 30 "$build/configure.log"; exit 1; }
  make -C "$build" -j"$jobs" install >"$build/build.log" 2>&1 || { tail -n 30 "$build/build.log"; exit 1; }
  echo "$stamp" >"$build/.installed"
}

# Debian's zlib source leaves out the Windows resource file its install target builds, so
# only the static library is built and put in place by hand (as libz.a, with its .pc).
zlib_dep() {
  local build="$cache/build/zlib" stamp
  stamp="$(dep_stamp "$cache/src/zlib")"
  start_build zlib "$stamp" || return 0
  mkdir -p "$prefix/lib/pkgconfig" "$prefix/include"
  cmake -S "$cache/src/zlib" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" >"$build/configure.log" 2>&1 || { tail -n 30 "$build/configure.log"; exit 1; }
  make -C "$build" -j"$jobs" zlibstatic >"$build/build.log" 2>&1 || { tail -n 30 "$build/build.log"; exit 1; }
  cp "$build/libzlibstatic.a" "$prefix/lib/libz.a"
  cp "$cache/src/zlib/zlib.h" "$build/zconf.h" "$prefix/include/"
  sed -e "s|@CMAKE_INSTALL_PREFIX@|$prefix|; s|@INSTALL_LIB_DIR@|$prefix/lib|; s|@INSTALL_INC_DIR@|$prefix/include|" \
    -e "s|@VERSION@|$(sed -n 's/^#define ZLIB_VERSION "\(.*\)"/\1/p' "$cache/src/zlib/zlib.h")|" \
    "$cache/src/zlib/zlib.pc.cmakein" >"$prefix/lib/pkgconfig/zlib.pc"
  echo "$stamp" >"$build/.installed"
}

build_deps() {
  install_tools
  ensure_deb_src
  local p
  for p in zlib libpng1.6 freetype harfbuzz libsdl2 libsdl2-ttf libsdl2-image libogg libvorbis libsdl2-mixer \
           libunibreak; do
    fetch_source "$p"
  done
  zlib_dep
  cmake_dep libpng1.6 . -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
  cmake_dep freetype . -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_REQUIRE_ZLIB=ON -DFT_REQUIRE_PNG=ON
  cmake_dep harfbuzz . -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF \
    -DHB_BUILD_UTILS=OFF -DHB_HAVE_GOBJECT=OFF
  cmake_dep libsdl2 . -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
  cmake_dep libsdl2-ttf . -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF
  cmake_dep libsdl2-image . -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2IMAGE_BACKEND_WIC=OFF -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_AVIF=OFF \
    -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF \
    -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF \
    -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
  cmake_dep libogg . -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF
  cmake_dep libvorbis . -DBUILD_TESTING=OFF
  cmake_dep libsdl2-mixer . -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=VORBISFILE -DSDL2MIXER_WAVE=ON
  autotools_dep libunibreak
  # nlohmann::json is header-only: Debian's headers serve this build too
  mkdir -p "$prefix/include"
  rm -rf "$prefix/include/nlohmann"
  cp -r /usr/include/nlohmann "$prefix/include/nlohmann"
  echo "windows: Debian sources (sha256 of their .dsc):"
  print_source_sums
}

# The desktop build makes the sounds, pictures and the cut font; the Windows build ships
# them, and the test compares its pictures with the desktop game's.
native_assets() {
  "$here/scripts/setup.sh" >/dev/null
  (cd "$here" && cmake --preset play >/dev/null && cmake --build --preset play -j"$jobs" >/dev/null)
}

build_game() {
  build_deps
  native_assets
  (cd "$here" && cmake --preset windows -DZHUOYU_NATIVE_GAME_DIR="$here/build-play" >/dev/null)
  (cd "$here" && cmake --build --preset windows -j"$jobs" >/dev/null)
  echo "windows: built build-windows/zhuoyu.exe"
}

package_game() {
  build_game
  (cd "$here" && cmake --build --preset windows --target windows_package >/dev/null)
  ls -1 "$here"/build-windows/zhuoyu-*-windows-x64.zip "$here"/build-windows/zhuoyu-*-windows-x64-setup.exe
}

case "$what" in
  deps) build_deps ;;
  build) build_game ;;
  package) package_game ;;
  test) test_tools; package_game; "$here/tests/windows/wine_test.sh" "$here/build-windows" ;;
  *) echo "usage: scripts/windows.sh [build|deps|package|test]" >&2; exit 2 ;;
esac
