#!/usr/bin/env bash
# Builds the C libraries the browser build links (Bullet's dynamics, collision
# and math, FreeType, libpng, zlib) from Debian's own source packages with the
# emscripten toolchain, as static release libraries under
# <web build>/deps/prefix. Each library leaves a stamp there, so a second run
# builds nothing; a changed recipe (this script) rebuilds.
#
#   build-deps.sh [WEB_BUILD_DIR]      (default build-web)
#   JOBS=N                             parallel compile jobs (default 4)
#   APT_ETC=DIR                        apt configuration to mirror (default /etc/apt)
#
# Debian's sources come from the machine's own apt mirrors: the deb-src list is
# derived at run time into <web build>/apt/, with apt's lists and cache there
# too, so the system's apt state is never touched.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
web=${1:-build-web}
mkdir -p "$web"
web=$(cd "$web" && pwd)
jobs=${JOBS:-4}
apt_etc=${APT_ETC:-/etc/apt}

apt_dir=$web/apt
deps=$web/deps
src_root=$deps/src
work_root=$deps/build
prefix=$deps/prefix

# Source package names and the order they build in (libpng needs zlib).
libs=(zlib libpng1.6 freetype bullet)

say() { printf 'web-deps: %s\n' "$*" >&2; }
die() { printf 'web-deps: error: %s\n' "$*" >&2; exit 1; }

need_tool() {
  command -v "$1" >/dev/null 2>&1 || die "'$1' not found: run 'make web-deps' (it installs $2)"
}
need_tool emcc "Debian's emscripten"
need_tool emcmake "Debian's emscripten"
need_tool emconfigure "Debian's emscripten"
need_tool emmake "Debian's emscripten"
need_tool cmake "cmake"
need_tool ninja "ninja-build"
need_tool apt-get "apt"
need_tool dpkg-source "dpkg-dev"
# The toolchain's JavaScript half finds its modules only through this.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

# The stamps and Debian's sources, shared with the other library build.
source "$here/debian-sources.sh"

# A recipe change is anything in this folder; the stamp records its hash.
recipe=$(cat "$here"/*.sh | sha256sum | cut -c1-16)
todo=()
PendingLibraries
if [ ${#todo[@]} -eq 0 ]; then
  exit 0
fi

# --- builds ----------------------------------------------------------------

cmake_release=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix"
  -DCMAKE_INSTALL_LIBDIR=lib -DBUILD_SHARED_LIBS=OFF
  -DCMAKE_POLICY_DEFAULT_CMP0077=NEW)
# Everything here is downloaded before the page plays, and only the physics
# runs every frame: the rest is built for size, the physics for speed still.
size_opt="-Oz -DNDEBUG"
cmake_size=(-DCMAKE_C_FLAGS_RELEASE="$size_opt" -DCMAKE_CXX_FLAGS_RELEASE="$size_opt")

cmake_build() {
  local lib=$1 tree=$2
  shift 2
  local bdir=$work_root/$lib
  rm -rf "$bdir"
  say "$lib: configure"
  emcmake cmake -S "$tree" -B "$bdir" "${cmake_release[@]}" "$@" >"$bdir.configure.log" 2>&1 ||
    { tail -n 40 "$bdir.configure.log" >&2; die "$lib: configure failed (log: $bdir.configure.log)"; }
  if [ -n "${after_configure:-}" ]; then "$after_configure" "$bdir" "$tree"; fi
  say "$lib: build"
  cmake --build "$bdir" -j "$jobs" >"$bdir.build.log" 2>&1 ||
    { tail -n 40 "$bdir.build.log" >&2; die "$lib: build failed (log: $bdir.build.log)"; }
  say "$lib: install"
  cmake --install "$bdir" >"$bdir.install.log" 2>&1 ||
    { tail -n 40 "$bdir.install.log" >&2; die "$lib: install failed (log: $bdir.install.log)"; }
}

build_zlib() {
  local tree=$1 bdir=$work_root/zlib
  # zlib's configure builds in its tree; a copy keeps the unpacked source clean.
  rm -rf "$bdir"
  mkdir -p "$work_root"
  cp -a "$tree" "$bdir"
  say "zlib: configure"
  (cd "$bdir" && CFLAGS="$size_opt" emconfigure ./configure --static --prefix="$prefix") \
    >"$bdir.configure.log" 2>&1 ||
    { tail -n 40 "$bdir.configure.log" >&2; die "zlib: configure failed (log: $bdir.configure.log)"; }
  say "zlib: build"
  (cd "$bdir" && emmake make -j "$jobs" libz.a) >"$bdir.build.log" 2>&1 ||
    { tail -n 40 "$bdir.build.log" >&2; die "zlib: build failed (log: $bdir.build.log)"; }
  say "zlib: install"
  (cd "$bdir" && emmake make install) >"$bdir.install.log" 2>&1 ||
    { tail -n 40 "$bdir.install.log" >&2; die "zlib: install failed (log: $bdir.install.log)"; }
  # Shared objects mean nothing in the browser; only the archive is linked.
  rm -f "$prefix"/lib/libz.so*
}

build_libpng() {
  cmake_build libpng1.6 "$1" "${cmake_size[@]}" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF -Dld-version-script=OFF \
    -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a"
}

# The game draws one TrueType font, unhinted and without bitmaps, from
# memory: FreeType keeps its TrueType driver, the outline tables and the
# anti-aliased renderer, and goes without the other font formats, the
# hinters and bytecode interpreter, variations, colour and embedded bitmaps,
# glyph names and compressed streams. The module list and the options are
# the build folder's own copies, which the build reads before the tree's.
freetype_trim() {
  local tree=$2 config=$1/include/freetype/config
  mkdir -p "$config"
  printf '%s\n' '/* The modules of the browser build (web/deps/build-deps.sh). */' \
    'FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )' \
    'FT_USE_MODULE( FT_Module_Class, sfnt_module_class )' \
    'FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )' >"$config/ftmodule.h"
  local option off=(FT_CONFIG_OPTION_USE_LZW FT_CONFIG_OPTION_USE_ZLIB FT_CONFIG_OPTION_POSTSCRIPT_NAMES
    FT_CONFIG_OPTION_ADOBE_GLYPH_LIST FT_CONFIG_OPTION_MAC_FONTS FT_CONFIG_OPTION_GUESSING_EMBEDDED_RFORK
    FT_CONFIG_OPTION_INCREMENTAL FT_CONFIG_OPTION_SVG TT_CONFIG_OPTION_EMBEDDED_BITMAPS
    TT_CONFIG_OPTION_COLOR_LAYERS TT_CONFIG_OPTION_POSTSCRIPT_NAMES TT_CONFIG_OPTION_BYTECODE_INTERPRETER
    TT_CONFIG_OPTION_GX_VAR_SUPPORT TT_CONFIG_OPTION_BDF)
  [ -f "$config/ftoption.h" ] || die "freetype: its configure made no $config/ftoption.h"
  for option in "${off[@]}"; do
    grep -q "^#define $option\b" "$config/ftoption.h" ||
      die "freetype: ftoption.h has no '#define $option' to turn off"
    sed -i "s|^#define $option\b.*|/* #undef $option (web/deps/build-deps.sh) */|" "$config/ftoption.h"
  done
  [ -f "$tree/include/freetype/config/ftmodule.h" ] ||
    die "freetype: the tree has no include/freetype/config/ftmodule.h to stand in for"
}

build_freetype() {
  # No shaping, no colour bitmaps, no bzip2 or brotli fonts. Without a zlib
  # given, FreeType compiles its own copy into the archive, whose symbols
  # clash with zlib's at link time: it is pointed at the one built above.
  after_configure=freetype_trim cmake_build freetype "$1" "${cmake_size[@]}" -DFT_DISABLE_ZLIB=OFF -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
    -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a"
}

build_bullet() {
  local tree=$1
  # Only rigid bodies and collision are linked: the soft-body, inverse
  # dynamics and Bullet 3 libraries stay out of the build.
  sed -i 's/^\([[:space:]]*SUBDIRS(\).*BulletCollision.*$/\1 BulletCollision BulletDynamics LinearMath )/' \
    "$tree/src/CMakeLists.txt"
  grep -q 'SUBDIRS( BulletCollision BulletDynamics LinearMath )' "$tree/src/CMakeLists.txt" ||
    die "bullet: the library list in src/CMakeLists.txt has an unexpected form"
  cmake_build bullet "$tree" -DBUILD_BULLET3=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
    -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF \
    -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -DUSE_GLUT=OFF \
    -DINSTALL_LIBS=ON -DINSTALL_CMAKE_FILES=OFF -DUSE_DOUBLE_PRECISION=OFF \
    -DUSE_SOFT_BODY_MULTI_BODY_DYNAMICS_WORLD=OFF
  # Its pkg-config file names every library of a full build.
  sed -i 's/ -lBulletSoftBody//' "$prefix/lib/pkgconfig/bullet.pc"
}


mkdir -p "$src_root" "$work_root" "$prefix"
for lib in "${todo[@]}"; do
  if ! has_source "$lib"; then
    prepare_sources
    break
  fi
done
for lib in "${todo[@]}"; do
  start=$(date +%s)
  tree=$(fetch_source "$lib")
  version=$(head -n1 "$src_root/$lib/.version")
  case $lib in
    zlib) build_zlib "$tree" ;;
    libpng1.6) build_libpng "$tree" ;;
    freetype) build_freetype "$tree" ;;
    bullet) build_bullet "$tree" ;;
  esac
  printf '%s\n%s\n' "$recipe" "$version" >"$(stamp_of "$lib")"
  say "$lib: done ($version, $(($(date +%s) - start)) s)"
done
say "all libraries in $prefix"
