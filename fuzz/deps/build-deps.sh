#!/usr/bin/env bash
# Builds the decoders the fuzz harnesses reach (zlib, libpng, FreeType) from
# Debian's own source packages with the fuzzer's instrumentation (clang,
# coverage for libFuzzer, AddressSanitizer), as static libraries under
# <fuzz build>/deps/prefix, which the fuzz build links instead of Debian's
# uninstrumented ones: the fuzzer then sees inside them. Only `make fuzz`
# uses these; the game and its tests link Debian's. Each library leaves a
# stamp there, so a second run builds nothing; a changed recipe rebuilds.
#
#   build-deps.sh [FUZZ_BUILD_DIR]     (default build-fuzz)
#   JOBS=N                             parallel compile jobs (default 4)
#   APT_ETC=DIR                        apt configuration to mirror (default /etc/apt)
#
# Debian's sources come the way the browser build takes them
# (web/deps/build-deps.sh): a deb-src list derived at run time from the
# machine's apt sources into <fuzz build>/apt/, with apt's lists and cache
# there too, so the system's apt state is never touched.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
fuzz_build=${1:-build-fuzz}
mkdir -p "$fuzz_build"
fuzz_build=$(cd "$fuzz_build" && pwd)
jobs=${JOBS:-4}
apt_etc=${APT_ETC:-/etc/apt}

apt_dir=$fuzz_build/apt
deps=$fuzz_build/deps
src_root=$deps/src
work_root=$deps/build
prefix=$deps/prefix

# Source package names and the order they build in (libpng needs zlib).
libs=(zlib libpng1.6 freetype)

say() { printf 'fuzz-deps: %s\n' "$*" >&2; }
die() { printf 'fuzz-deps: error: %s\n' "$*" >&2; exit 1; }

need_tool() {
  command -v "$1" >/dev/null 2>&1 || die "'$1' not found: run 'make fuzz-deps' (it installs $2)"
}
need_tool clang "clang"
need_tool cmake "cmake"
need_tool ninja "ninja-build"
need_tool apt-get "apt"
need_tool dpkg-source "dpkg-dev"

# What every file of the decoders is compiled with: the harnesses' own
# coverage and address checks. UBSan stays out: these are Debian's sources
# as shipped, and a shift they rely on is not this game's finding.
export CC=clang
instrument="-O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address"

# The stamps and Debian's sources, shared with the other library build.
source "$repo/web/deps/debian-sources.sh"

# A recipe change is this script or the flags; the stamp records its hash.
recipe=$({ cat "$here"/*.sh "$repo/web/deps/debian-sources.sh"; echo "$instrument"; } | sha256sum | cut -c1-16)
todo=()
PendingLibraries
if [ ${#todo[@]} -eq 0 ]; then
  exit 0
fi

# --- builds ----------------------------------------------------------------

cmake_static=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX="$prefix"
  -DCMAKE_INSTALL_LIBDIR=lib -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=ON
  -DCMAKE_POLICY_DEFAULT_CMP0077=NEW -DCMAKE_C_COMPILER=clang
  "-DCMAKE_C_FLAGS=$instrument" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=")

cmake_build() {
  local lib=$1 tree=$2
  shift 2
  local bdir=$work_root/$lib
  rm -rf "$bdir"
  say "$lib: configure"
  cmake -S "$tree" -B "$bdir" "${cmake_static[@]}" "$@" >"$bdir.configure.log" 2>&1 ||
    { tail -n 40 "$bdir.configure.log" >&2; die "$lib: configure failed (log: $bdir.configure.log)"; }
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
  (cd "$bdir" && CFLAGS="$instrument -fPIC" ./configure --static --prefix="$prefix") \
    >"$bdir.configure.log" 2>&1 ||
    { tail -n 40 "$bdir.configure.log" >&2; die "zlib: configure failed (log: $bdir.configure.log)"; }
  say "zlib: build"
  (cd "$bdir" && make -j "$jobs" libz.a) >"$bdir.build.log" 2>&1 ||
    { tail -n 40 "$bdir.build.log" >&2; die "zlib: build failed (log: $bdir.build.log)"; }
  say "zlib: install"
  (cd "$bdir" && make install) >"$bdir.install.log" 2>&1 ||
    { tail -n 40 "$bdir.install.log" >&2; die "zlib: install failed (log: $bdir.install.log)"; }
  # Only the instrumented archive may be found: never a shared copy.
  rm -f "$prefix"/lib/libz.so*
}

build_libpng() {
  cmake_build libpng1.6 "$1" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF -Dld-version-script=OFF \
    -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a"
}

build_freetype() {
  # No shaping, no colour bitmaps, no bzip2 or brotli fonts. Without a zlib
  # given, FreeType compiles its own copy into the archive, whose symbols
  # clash with zlib's at link time: it is pointed at the one built above (the
  # fuzz build links zlib after it).
  cmake_build freetype "$1" -DFT_DISABLE_ZLIB=OFF -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
    -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a"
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
  esac
  printf '%s\n%s\n' "$recipe" "$version" >"$(stamp_of "$lib")"
  say "$lib: done ($version, $(($(date +%s) - start)) s)"
done
say "all libraries in $prefix"
