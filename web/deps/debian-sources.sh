# The half the browser's (web/deps/build-deps.sh) and the fuzzers'
# (fuzz/deps/build-deps.sh) library builds share: a stamp per library, and
# Debian's source packages fetched through the machine's apt mirrors into a
# private apt state. The sourcing script sets apt_dir, apt_etc, src_root,
# prefix and libs, defines say and die, and sets recipe before asking what is
# pending.
debian_sources_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# --- stamps ----------------------------------------------------------------

# A library's stamp holds the recipe's hash and what was built.
stamp_of() { echo "$prefix/.stamp-$1"; }
is_built() { [ -f "$(stamp_of "$1")" ] && [ "$(head -n1 "$(stamp_of "$1")")" = "$recipe" ]; }

# The libraries whose stamp is missing or of another recipe, into todo.
PendingLibraries() {
  local lib
  for lib in "${libs[@]}"; do
    if is_built "$lib"; then
      say "$lib: up to date ($(sed -n 2p "$(stamp_of "$lib")"))"
    else
      todo+=("$lib")
    fi
  done
}

# --- Debian sources --------------------------------------------------------

apt_opts=(
  -o "Dir::Etc::SourceList=$apt_dir/sources.list"
  -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
  -o "Dir::Etc::Preferences=$apt_dir/preferences"
  -o "Dir::Etc::PreferencesParts=$apt_dir/preferences.d"
  -o "Dir::State::Lists=$apt_dir/lists"
  -o "Dir::Cache=$apt_dir/cache"
  -o "Debug::NoLocking=1"
  -o "APT::Sandbox::User=$(id -un)"
  -o "Acquire::Retries=2"
  -o "Acquire::http::Timeout=30"
  -o "Acquire::https::Timeout=30"
  -q
)

prepare_sources() {
  say "sources: deriving a deb-src list from the machine's apt sources"
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/preferences.d" "$apt_dir/lists/partial" \
    "$apt_dir/cache/archives/partial"
  : >"$apt_dir/preferences"
  "$debian_sources_dir/deb-src-list.sh" "$apt_etc" >"$apt_dir/sources.list"
  [ -s "$apt_dir/sources.list" ] ||
    die "no enabled 'deb' entry in $apt_etc/sources.list or $apt_etc/sources.list.d/: nothing to take Debian's sources from"
  say "sources: apt-get update (own lists in $apt_dir)"
  # A mirror without sources only warns here; what counts is whether each
  # package can be fetched below.
  if ! timeout 300 apt-get "${apt_opts[@]}" update >"$apt_dir/update.log" 2>&1; then
    sed 's/^/  /' "$apt_dir/update.log" >&2
    say "sources: apt-get update reported errors (above); trying with what it fetched"
  fi
}

# src/<name>/.version holds the fetched version and the unpacked folder's
# name (relative, so a moved build folder keeps its sources).
has_source() { [ -f "$src_root/$1/.version" ] && [ -d "$src_root/$1/$(sed -n 2p "$src_root/$1/.version")" ]; }

# Every version apt knows for a source package, newest first.
versions_of() {
  apt-cache "${apt_opts[@]}" showsrc "$1" 2>/dev/null |
    awk -v want="$1" '/^Package:/ { pkg = $2 } /^Version:/ && pkg == want { print $2 }' |
    sort -u | sort -r -V
}

# Downloads and unpacks (with Debian's patches) one source package into
# src/<name>/ and prints the unpacked tree's path (prepare_sources first). An index can name a
# version whose files the mirror does not carry (a security update not yet
# mirrored): the next older version is tried then.
fetch_source() {
  local name=$1 dir=$src_root/$1 version tree
  if has_source "$name"; then
    echo "$dir/$(sed -n 2p "$dir/.version")"
    return 0
  fi
  local versions
  versions=$(versions_of "$name")
  [ -n "$versions" ] || {
    grep -E '^(W|E|Err):' "$apt_dir/update.log" | head -n 8 | sed 's/^/  /' >&2
    die "apt knows no source package '$name': Debian's source archive is not reachable from this machine's apt sources (see $apt_dir/update.log)"
  }
  for version in $versions; do
    rm -rf "$dir"
    mkdir -p "$dir"
    say "$name: fetching Debian source $version"
    if (cd "$dir" && timeout 600 apt-get "${apt_opts[@]}" source "$name=$version") >"$dir/../$name.fetch.log" 2>&1; then
      tree=$(find "$dir" -mindepth 1 -maxdepth 1 -type d | head -n1)
      [ -n "$tree" ] || die "$name: apt-get source unpacked nothing (see $src_root/$name.fetch.log)"
      printf '%s\n%s\n' "$version" "$(basename "$tree")" >"$dir/.version"
      echo "$tree"
      return 0
    fi
    say "$name: $version could not be fetched; trying an older version"
  done
  sed 's/^/  /' "$src_root/$name.fetch.log" >&2
  die "$name: no version of Debian's source could be fetched (apt-get source failed; log above)"
}
