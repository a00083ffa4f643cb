#!/usr/bin/env bash
# check_package.sh BUILD_DIR: the Debian package `make package` made in
# BUILD_DIR/package/, checked as a player's machine would meet it, without
# touching the system: lintian, the menu entry, AppStream data, icons and the
# manual page, then the game played headless from the package unpacked into a
# throw-away root, and a `cmake --install` tree that still plays once moved.
set -euo pipefail
build=$(cd "$1" && pwd)
unset CURLWOOD_ASSET_DIR
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

shopt -s nullglob
debs=("$build"/package/curlwood_*_amd64.deb)
[ ${#debs[@]} -eq 1 ] || fail "expected one curlwood_<version>_amd64.deb in $build/package, found ${#debs[@]}"
deb=${debs[0]}
version=$(dpkg-deb -f "$deb" Version)
[ "$(basename "$deb")" = "curlwood_${version}_amd64.deb" ] || fail "$deb is not named after its version $version"
depends=$(dpkg-deb -f "$deb" Depends)
echo "package: $(basename "$deb"), Depends: $depends"
for lib in libc6 libsdl2 libepoxy0 libpng16 libfreetype6 libbullet fonts-dejavu-core; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib (shlibdeps): $depends"
done

echo "== lintian"
lintian -I --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1 || true
cat "$work/lintian.txt"
if grep -q '^E:' "$work/lintian.txt"; then fail "lintian reports errors"; fi

root="$work/root"
dpkg-deb -x "$deb" "$root"
share="$root/usr/share"
for f in usr/games/curlwood usr/share/curlwood/Game/Scenes/Startup.scene.json \
         usr/share/applications/curlwood.desktop usr/share/man/man6/curlwood.6.gz \
         usr/share/metainfo/org.curlwood.curlwood.metainfo.xml usr/share/doc/curlwood/copyright \
         usr/share/icons/hicolor/scalable/apps/curlwood.svg; do
  [ -e "$root/$f" ] || fail "the package lacks /$f"
done

echo "== desktop-file-validate"
desktop-file-validate "$share/applications/curlwood.desktop" || fail "desktop-file-validate"
grep -qx 'Categories=Game;ArcadeGame;' "$share/applications/curlwood.desktop" || fail "Categories"

echo "== appstreamcli validate"
appstreamcli validate --no-net --explain "$share/metainfo/org.curlwood.curlwood.metainfo.xml" ||
  fail "appstreamcli validate"

echo "== icons"
for size in 48 64 128 256 512; do
  png="$share/icons/hicolor/${size}x${size}/apps/curlwood.png"
  file "$png" | grep -q "PNG image data, $size x $size, 8-bit/color RGBA" || fail "$png: $(file -b "$png")"
done
grep -q '<svg ' "$share/icons/hicolor/scalable/apps/curlwood.svg" || fail "the scalable icon is no SVG"

echo "== man page"
# groff's own warnings (bad requests, unknown escapes) fail the page.
MANWIDTH=100 MANROFFOPT=-rHY=0 LC_ALL=C.UTF-8 man --warnings -l "$share/man/man6/curlwood.6.gz" 2>"$work/man.err" |
  col -bx >"$work/man.txt"
if [ -s "$work/man.err" ]; then cat "$work/man.err" >&2; fail "man reports problems with the page"; fi
grep -q '^CURLWOOD(6)' "$work/man.txt" || fail "the page is not curlwood(6)"
"$root/usr/games/curlwood" --help >"$work/help.txt"
# Every option the help lists is on the page, with the first words of its text.
options=0
while IFS= read -r line; do
  opt=$(sed -E 's/^  (-[^ ]+).*/\1/' <<<"$line")
  words=$(sed -E 's/^  -[^ ]+( [^ -][^ ]*)*  +//' <<<"$line" | cut -d' ' -f1-4)
  grep -qF -- "$opt" "$work/man.txt" || fail "the man page lacks $opt"
  tr -s ' \n' ' ' <"$work/man.txt" | grep -qF -- "$words" || fail "the man page lacks the text of $opt: '$words'"
  options=$((options + 1))
done < <(grep -E '^  -' "$work/help.txt")
[ "$options" -gt 10 ] || fail "only $options options found in --help"
echo "man page: all $options options of --help"

play() {  # play PROGRAM EXPECTED_CONTENT_ROOT [ARGS...]
  local program=$1 content=$2
  shift 2
  local data="$work/data-$RANDOM"
  mkdir -p "$data"
  XDG_DATA_HOME="$data" HOME="$work/home" "$program" --headless --fixed-dt 0.0166667 "$@" >"$work/play.txt" 2>&1 ||
    { tail -20 "$work/play.txt"; fail "$program $* failed"; }
  grep -qF "Content from $content" "$work/play.txt" ||
    { grep -i content "$work/play.txt" || true; fail "$program did not play from $content"; }
  grep -q 'Ran [0-9]* frames' "$work/play.txt" || fail "$program ran no frames"
  [ -d "$data/Curlwood" ] || fail "nothing was kept in \$XDG_DATA_HOME/Curlwood"
}

echo "== the unpacked package plays"
before=$(find "$root" -newer "$deb" | wc -l)
play "$root/usr/games/curlwood" "$root/usr/share/curlwood" --frames 1800 --autoplay
grep -E 'saved level=|Ran ' "$work/play.txt" | tail -2
[ "$(find "$root" -newer "$deb" | wc -l)" = "$before" ] || fail "the run wrote into the package's tree"

echo "== --assets still wins over the installed content"
cp -r "$root/usr/share/curlwood" "$work/other-content"
play "$root/usr/games/curlwood" "$work/other-content" --frames 60 --assets "$work/other-content"

echo "== cmake --install, then the tree moved elsewhere"
cmake --install "$build" --prefix "$work/prefix" >/dev/null
[ -x "$work/prefix/games/curlwood" ] && [ -d "$work/prefix/share/curlwood/Game" ] || fail "install layout"
mv "$work/prefix" "$work/moved"
play "$work/moved/games/curlwood" "$work/moved/share/curlwood" --frames 120
echo "package checks passed"
