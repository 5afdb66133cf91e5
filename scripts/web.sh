#!/usr/bin/env bash
# Builds Brawlyard for the browser (WebAssembly + WebGL 2) into build/web.
#
#   bash scripts/web.sh            install what is missing, build the libraries once, build the game
#   bash scripts/web.sh --serve    the same, then serve build/web on 127.0.0.1 (PORT, default 8018);
#                                  --host 0.0.0.0 serves the local network too and prints its addresses
#   bash scripts/web.sh --test     the same, then the browser tests (tests/web) in headless Chromium
#   bash scripts/web.sh --dist DIR the same, then copy the page into DIR, ready for any static host
#   bash scripts/web.sh --deps     only install and build the libraries
#
# The libraries (SDL2, FreeType, SDL2_ttf, SQLite) are built from Debian's source
# packages with emscripten into build/web-deps/prefix; a later run finds them there and skips them.
# apt reads a configuration of our own under build/web-deps/apt (the machine's lists are not touched).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
DEPS=$ROOT/build/web-deps
PREFIX=$DEPS/prefix
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 4)}  # build jobs: the core count unless set
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

usage() {
  echo "usage: bash scripts/web.sh [--serve [--host ADDRESS] | --test | --dist DIR | --deps]" >&2
  exit 2
}
mode=build
host=127.0.0.1
dist=""
case "${1:-}" in
  --serve)
    mode=serve
    if [ $# -ge 2 ]; then
      [ "$2" = --host ] && [ $# -eq 3 ] || usage
      host=$3
    fi
    ;;
  --deps) [ $# -eq 1 ] || usage; mode=deps ;;
  --test) [ $# -eq 1 ] || usage; mode=test ;;
  --dist) [ $# -eq 2 ] && [ -n "$2" ] || usage; mode=dist; dist=$2 ;;
  "") ;;
  *) usage ;;
esac

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

install_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "web: installing ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

bash scripts/setup.sh
# rsvg-convert draws the install icons from the page's SVGs.
install_packages emscripten chromium dpkg-dev librsvg2-bin
command -v npm >/dev/null || install_packages npm
# playwright-core for the browser test, kept in the build folder.
NODE_DIR=$DEPS/node
if ! cmp -s tests/web/package.json "$NODE_DIR/package.json" ||
  [ ! -f "$NODE_DIR/node_modules/playwright-core/package.json" ]; then
  echo "web: installing playwright-core"
  mkdir -p "$NODE_DIR"
  cp tests/web/package.json "$NODE_DIR/package.json"
  (cd "$NODE_DIR" && npm install --no-audit --no-fund --silent)
fi

# apt of our own: the machine's Debian entries, with their source packages too.
apt_setup() {
  local dir=$DEPS/apt
  mkdir -p "$dir/lists/partial" "$dir/cache/archives/partial" "$dir/sources.list.d"
  : >"$dir/sources.list"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    grep -q "debian" "$f" || continue
    sed -E 's/^Types:.*/Types: deb deb-src/' "$f" >"$dir/sources.list.d/$(basename "$f")"
  done
  if [ -f /etc/apt/sources.list ]; then
    grep -E '^deb ' /etc/apt/sources.list | grep debian | sed 's/^deb /deb-src /' >>"$dir/sources.list" || true
  fi
  cat >"$dir/apt.conf" <<EOF
Dir::State::Lists "$dir/lists";
Dir::Cache "$dir/cache";
Dir::Etc::SourceList "$dir/sources.list";
Dir::Etc::SourceParts "$dir/sources.list.d";
APT::Sandbox::User "root";
EOF
  export APT_CONFIG=$dir/apt.conf
  if [ ! -f "$dir/updated" ]; then
    apt-get update -qq
    touch "$dir/updated"
  fi
}

# Fetches Debian's source of PACKAGE into build/web-deps/src/PACKAGE (once) and prints its folder.
fetch_source() {
  local pkg=$1
  local dir=$DEPS/src/$pkg
  if [ ! -f "$dir/.fetched" ]; then
    rm -rf "$dir"
    mkdir -p "$dir"
    (cd "$dir" && apt-get source -qq --download-only "$pkg" >/dev/null &&
      dpkg-source --no-check -x ./*.dsc tree >/dev/null)
    touch "$dir/.fetched"
  fi
  echo "$dir/tree"
}

cmake_lib() {
  local name=$1 src=$2
  shift 2
  echo "web: building $name"
  emcmake cmake -S "$src" -B "$DEPS/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$DEPS/build/$name.log" 2>&1 ||
    { tail -30 "$DEPS/build/$name.log"; exit 1; }
  cmake --build "$DEPS/build/$name" -j "$JOBS" --target install >>"$DEPS/build/$name.log" 2>&1 ||
    { tail -30 "$DEPS/build/$name.log"; exit 1; }
}

build_deps() {
  [ -f "$PREFIX/.done" ] && return 0
  local start=$SECONDS
  apt_setup
  mkdir -p "$DEPS/build" "$PREFIX/lib" "$PREFIX/include"
  local sdl ft ttf sqlite
  sdl=$(fetch_source libsdl2)
  ft=$(fetch_source freetype)
  ttf=$(fetch_source libsdl2-ttf)
  sqlite=$(fetch_source sqlite3)
  [ -f "$PREFIX/.sdl2" ] || {
    cmake_lib sdl2 "$sdl" -DSDL_STATIC=ON -DSDL_SHARED=OFF -DSDL_TEST=OFF -DSDL_THREADS=OFF
    touch "$PREFIX/.sdl2"
  }
  [ -f "$PREFIX/.freetype" ] || {
    cmake_lib freetype "$ft" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
      -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
    touch "$PREFIX/.freetype"
  }
  [ -f "$PREFIX/.sdl2_ttf" ] || {
    cmake_lib sdl2_ttf "$ttf" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
    touch "$PREFIX/.sdl2_ttf"
  }
  [ -f "$PREFIX/.sqlite" ] || {
    echo "web: building sqlite"
    (cd "$sqlite" && { [ -f sqlite3.c ] || { ./configure >/dev/null && make sqlite3.c >/dev/null; }; } &&
      emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -c sqlite3.c -o "$PREFIX/lib/sqlite3.o" &&
      emar rcs "$PREFIX/lib/libsqlite3.a" "$PREFIX/lib/sqlite3.o" && cp sqlite3.h "$PREFIX/include/")
    touch "$PREFIX/.sqlite"
  }
  echo "web: libraries built in $((SECONDS - start)) s"
  touch "$PREFIX/.done"
}

# Header-only libraries, seen through folders that hold nothing else (never the host's /usr/include,
# which would bring the host's C library): nlohmann, glm and tweeny by folder, stb by file.
link_headers() {
  local hdr=$PREFIX/header-only
  mkdir -p "$hdr" "$PREFIX/stb"
  for h in nlohmann glm tweeny; do
    [ -e "$hdr/$h" ] || ln -s "/usr/include/$h" "$hdr/$h"
  done
  for h in /usr/include/stb/stb_image.h /usr/include/stb/stb_image_write.h; do
    [ -e "$PREFIX/stb/$(basename "$h")" ] || ln -s "$h" "$PREFIX/stb/"
  done
}

build_deps
link_headers
[ "$mode" = deps ] && exit 0

start=$SECONDS
emcmake cmake --preset web >/dev/null
cmake --build --preset web -j "$JOBS"
echo "web: game built in $((SECONDS - start)) s"
ls -l build/web | awk 'NR > 1 { print "web:   " $5 "\t" $9 }'

if [ "$mode" = test ]; then
  NODE_PATH=$NODE_DIR/node_modules exec node --test tests/web/
fi
if [ "$mode" = serve ]; then
  exec node scripts/web-serve.js build/web "${PORT:-8018}" --host "$host"
fi
if [ "$mode" = dist ]; then
  # The folder as built: the page, its worker stamped with this build, the icons and the
  # compressed copies (a host that cannot send them ignores them). A folder of an earlier build is
  # replaced whole, so no file of it stays behind.
  if [ -e "$dist" ] && [ ! -f "$dist/brawlyard.wasm" ] && [ -n "$(ls -A "$dist" 2>/dev/null)" ]; then
    echo "web: $dist is not empty and holds no build: not replacing it" >&2
    exit 1
  fi
  rm -rf "$dist"
  mkdir -p "$dist"
  cp -a build/web/. "$dist/"
  echo "web: the page is in $dist ($(du -sh "$dist" | cut -f1)); serve it over https (see the README)"
fi
