#!/usr/bin/env bash
# The game in the browser: builds SDL2 and its companions from Debian's sources with
# Debian's emscripten into a cache outside the source tree (once), then the game with
# the "web" preset, and serves it on localhost.
#   scripts/web.sh          build everything missing, then serve on http://localhost:8080
#   scripts/web.sh build    build only
#   scripts/web.sh deps     the dependency cache only
#   scripts/web.sh test     build, then play it in headless Chromium (tests/web)
# ZHUOYU_WEB_CACHE moves the cache (default ~/.cache/zhuoyu-web), ZHUOYU_WEB_PORT the port,
# ZHUOYU_WEB_JOBS (or CMAKE_BUILD_PARALLEL_LEVEL) the parallel jobs (default: every core).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cache="${ZHUOYU_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zhuoyu-web}"
prefix="$cache/prefix"
port="${ZHUOYU_WEB_PORT:-8080}"
jobs="${ZHUOYU_WEB_JOBS:-${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}}"
what="${1:-serve}"

# shellcheck source=scripts/lib/debian_sources.sh
build_label=web
source "$here/scripts/lib/debian_sources.sh"

# emscripten and the source-package tools; the native build (assets) comes from setup.sh.
install_tools() {
  install_packages emscripten dpkg-dev vorbis-tools python3 python3-fonttools brotli
}

# Debian's emscripten keeps its system library cache read-only.
emscripten_env() {
  local system_cache
  system_cache="$(dirname "$(readlink -f "$(command -v emcc)")")/cache"
  [ -d "$system_cache" ] || system_cache=/usr/share/emscripten/cache
  if [ ! -d "$cache/em-cache" ]; then
    mkdir -p "$cache"
    cp -r "$system_cache" "$cache/em-cache"
    chmod -R u+w "$cache/em-cache"
  fi
  export EM_CACHE="$cache/em-cache"
  # its JavaScript optimiser needs Debian's node-acorn, which another Node.js may not look for
  [ -d /usr/share/nodejs ] && export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
}

# emcmake cmake, build and install of Debian's source $1 (a subfolder $2 may hold the
# CMakeLists.txt) with options.
cmake_dep() {
  local pkg="$1" src="$cache/src/$1/$2"
  shift 2
  local build="$cache/build/$pkg" stamp
  stamp="$(dep_stamp "$src" "$@")"
  start_build "$pkg" "$stamp" || return 0
  emcmake cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$build/configure.log" 2>&1 || { tail -n 30 "$build/configure.log"; exit 1; }
  emmake make -C "$build" -j"$jobs" install >"$build/build.log" 2>&1 || { tail -n 30 "$build/build.log"; exit 1; }
  echo "$stamp" >"$build/.installed"
}

# emconfigure ./configure, build and install of Debian's autotools source $1 with options.
configure_dep() {
  local pkg="$1" src="$cache/src/$1"
  shift
  local build="$cache/build/$pkg" stamp
  stamp="$(dep_stamp "$src" "$@")"
  start_build "$pkg" "$stamp" || return 0
  # a host other than this machine tells configure not to run what it compiles
  (cd "$build" && emconfigure "$src/configure" --host=i686-pc-linux-gnu --prefix="$prefix" \
    --disable-shared --enable-static "$@" \
    >"$build/configure.log" 2>&1) || { tail -n 30 "$build/configure.log"; exit 1; }
  emmake make -C "$build" -j"$jobs" install >"$build/build.log" 2>&1 || { tail -n 30 "$build/build.log"; exit 1; }
  echo "$stamp" >"$build/.installed"
}

build_deps() {
  install_tools
  ensure_deb_src
  emscripten_env
  for p in libsdl2 freetype harfbuzz libunibreak libsdl2-ttf libsdl2-image libsdl2-mixer; do fetch_source "$p"; done
  cmake_dep libsdl2 . -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
  cmake_dep freetype . -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  # Shaping as Debian's desktop SDL2_ttf does it, so both builds lay text out alike.
  cmake_dep harfbuzz . -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF \
    -DHB_HAVE_GOBJECT=OFF -DHB_BUILD_TESTS=OFF
  cmake_dep libsdl2-ttf . -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF
  cmake_dep libsdl2-image . -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_VENDORED=OFF \
    -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF \
    -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF \
    -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF \
    -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF -DSDL2IMAGE_PNG=ON
  configure_dep libunibreak
  cmake_dep libsdl2-mixer . -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON
  # nlohmann::json is header-only: its Debian headers serve the browser build too.
  mkdir -p "$prefix/include"
  # with their own times, so a run that changes nothing recompiles nothing
  rm -rf "$prefix/include/nlohmann"
  cp -a /usr/include/nlohmann "$prefix/include/nlohmann"
  echo "web: Debian sources (sha256 of their .dsc):"
  print_source_sums
  echo "web: dependency prefix (sha256):"
  (cd "$prefix" && sha256sum lib/*.a)
}

# The desktop build makes the sounds, pictures and the font; the web build packs them.
native_assets() {
  "$here/scripts/setup.sh" >/dev/null
  cmake --preset default >/dev/null
  local targets=(sounds sprites)
  if grep -q '^game_font:' "$here/build/Makefile" 2>/dev/null; then targets+=(game_font); fi
  cmake --build --preset default -j"$jobs" --target "${targets[@]}" >/dev/null
}

# The font for the page: the desktop build's when it is already cut small, otherwise its
# "Noto Sans CJK SC" face cut to the characters the game can show (every data file and
# source literal, and ASCII), with Debian's fonttools; cut once per font and text.
web_font() {
  local from="$1" to="$2"
  if [ "$(stat -c %s "$from")" -le $((3 << 20)) ]; then cp "$from" "$to"; return 0; fi
  local chars="$cache/font/chars.txt"
  mkdir -p "$cache/font"
  { cat "$here"/data/*.json; find "$here/src" -name '*.cpp' -o -name '*.h' | sort | xargs cat
    printf '%s' ' !"#$%&'"'"'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\]^_`abcdefghijklmnopqrstuvwxyz{|}~'
  } >"$chars"
  local key
  key="$(cat "$from" "$chars" | sha256sum | cut -c1-16)"
  if [ ! -f "$cache/font/$key.otf" ]; then
    local face
    face="$(/usr/bin/python3 - "$from" <<'PY'
import sys
from fontTools.ttLib import TTCollection, TTFont
path = sys.argv[1]
try:
    fonts = TTCollection(path).fonts
except Exception:
    fonts = [TTFont(path)]
names = [f["name"].getDebugName(1) for f in fonts]
print(names.index("Noto Sans CJK SC") if "Noto Sans CJK SC" in names else 0)
PY
)"
    /usr/bin/python3 -m fontTools.subset "$from" --font-number="$face" --text-file="$chars" \
      --layout-features='*' --output-file="$cache/font/$key.otf.tmp"
    mv "$cache/font/$key.otf.tmp" "$cache/font/$key.otf"
  fi
  cp "$cache/font/$key.otf" "$to"
}

# The game folder of the data file: data/ and assets/ as the game looks them up, the
# sounds as Ogg Vorbis (as the desktop build makes them; a build without oggenc made WAV).
# A folder equal to the last one is kept as it is, so an unchanged rebuild packs nothing.
stage_game() {
  local stage="$here/build-web/game" assets="$here/assets"
  [ -d "$here/build/assets/audio" ] && assets="$here/build/assets"
  rm -rf "$stage.tmp"
  mkdir -p "$stage.tmp/assets/audio" "$stage.tmp/assets/fonts" "$cache/ogg"
  cp -rL "$here/data" "$stage.tmp/data"
  [ -d "$assets/sprites" ] && cp -r "$assets/sprites" "$stage.tmp/assets/sprites"
  web_font "$assets/fonts/game_font.ttf" "$stage.tmp/assets/fonts/game_font.ttf"
  [ -f "$assets/fonts/OFL.txt" ] && cp "$assets/fonts/OFL.txt" "$stage.tmp/assets/fonts/OFL.txt"
  local sound
  for sound in "$assets"/audio/*.ogg "$assets"/audio/*.wav; do
    [ -f "$sound" ] || continue
    case "$sound" in
      *.ogg) cp "$sound" "$stage.tmp/assets/audio/" ;;
      *) oggenc -Q -q 3 -o "$stage.tmp/assets/audio/$(basename "$sound" .wav).ogg" "$sound" ;;
    esac
  done
  if [ -f "$stage/.staged" ] && diff -rq --exclude=.staged "$stage" "$stage.tmp" >/dev/null 2>&1; then
    rm -rf "$stage.tmp"
    return 0
  fi
  touch "$stage.tmp/.staged"
  rm -rf "$stage"
  mv "$stage.tmp" "$stage"
}

# What the build alone does not make: the icons, build.js (the version and the sizes the
# loading bar counts), the service worker for that version, and a .br and .gz beside
# each file for a server that sends them as they are (web/serve.py, or a real host).
finish_page() {
  local out="$here/build-web" assets="$here/assets" f size
  [ -d "$here/build/assets/sprites" ] && assets="$here/build/assets"
  mkdir -p "$out/icons"
  for size in 64 192 256 512; do cp "$assets/sprites/icon/zhuoyu_$size.png" "$out/icons/"; done
  local files=(index.html web.css web.js zhuoyu.js zhuoyu.wasm zhuoyu.data manifest.webmanifest
               icons/zhuoyu_64.png icons/zhuoyu_192.png icons/zhuoyu_256.png icons/zhuoyu_512.png)
  local version entries=""
  version="$(cd "$out" && cat "${files[@]}" | sha256sum | cut -c1-16)"
  for f in "${files[@]}" build.js; do
    size=0
    [ -f "$out/$f" ] && [ "$f" != build.js ] && size=$(stat -c %s "$out/$f")
    entries+="${entries:+, }\"$f\": $size"
  done
  local build_js="self.ZHUOYU_BUILD = { version: \"$version\", files: { $entries } };"
  [ -f "$out/build.js" ] && [ "$(cat "$out/build.js")" = "$build_js" ] || echo "$build_js" >"$out/build.js"
  { cat "$out/build.js"; cat "$here/web/sw.js"; } >"$out/sw.js.tmp"
  if cmp -s "$out/sw.js.tmp" "$out/sw.js"; then rm "$out/sw.js.tmp"; else mv "$out/sw.js.tmp" "$out/sw.js"; fi
  for f in "${files[@]}" build.js sw.js; do
    # both tools keep the file's time on the copy: touched, so a later run can tell
    [ "$out/$f.gz" -nt "$out/$f" ] || { gzip -9 -n -k -f "$out/$f" && touch "$out/$f.gz"; }
    [ "$out/$f.br" -nt "$out/$f" ] || { brotli -f -q 11 -o "$out/$f.br" "$out/$f" && touch "$out/$f.br"; }
  done
}

build_game() {
  build_deps
  native_assets
  stage_game
  emscripten_env
  (cd "$here" && ZHUOYU_WEB_PREFIX="$prefix" emcmake cmake --preset web \
      -DZHUOYU_WEB_GAME_DIR="$here/build-web/game" >/dev/null)
  (cd "$here" && cmake --build --preset web -j"$jobs" >/dev/null)
  finish_page
  test_driver
  local out="$here/build-web" total=0 f size
  echo "web: download"
  for f in index.html build.js web.css web.js zhuoyu.js zhuoyu.wasm zhuoyu.data; do
    size=$(stat -c %s "$out/$f")
    total=$((total + size))
    printf '  %-12s %9d bytes, %9d as brotli\n' "$f" "$size" "$(stat -c %s "$out/$f.br")"
  done
  awk -v t="$total" 'BEGIN { printf "  %-12s %9d bytes (%.1f MB)\n", "total", t, t / 1048576 }'
}

# Debian's Chromium and the npm driver for the browser test.
test_tools() {
  dpkg-query -W -f='${Status}' chromium 2>/dev/null | grep -q "install ok installed" || {
    as_root apt-get update
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends chromium
  }
}

# playwright-core drives Chromium in tests/web; ./scripts/test.sh skips that test without it.
test_driver() {
  command -v npm >/dev/null 2>&1 || { echo "web: no npm, the browser test will be skipped"; return 0; }
  (cd "$here/tests/web" && npm ci --no-audit --no-fund --silent)
}

serve() {
  echo "web: the game is at http://localhost:$port/ (Ctrl+C stops)"
  exec python3 "$here/web/serve.py" "$here/build-web" "$port"
}

case "$what" in
  deps) build_deps ;;
  build) build_game ;;
  serve) build_game; serve ;;
  test) test_tools; build_game; node "$here/tests/web/browser_test.mjs" "$here/build-web" "$here/build/zhuoyu" ;;
  *) echo "usage: scripts/web.sh [serve|build|deps|test]" >&2; exit 2 ;;
esac
