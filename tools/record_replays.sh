#!/usr/bin/env bash
# Records the kept replays (tests/replays/) with a built game and writes each
# one's digest beside it. Run it only after a change that is meant to alter
# play; cli.kept_replays then holds every later change to these digests.
#   tools/record_replays.sh build
set -euo pipefail
bin="$(cd "${1:-build}" && pwd)/curlwood"
out="$(cd "$(dirname "$0")/.." && pwd)/tests/replays"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"
: >"$tmp/digests.txt"

# name, then the options of the run
record() {
  local name=$1
  shift
  mkdir -p "$tmp/$name"
  local line
  line=$("$bin" --headless --data-dir "$tmp/$name" --mute "$@" --record "$out/$name.txt" --digest 2>/dev/null |
    grep '^digest ')
  echo "$name ${line#digest }" >>"$tmp/digests.txt"
  echo "$name: ${line#digest }"
}

record test-scene --test-scene --seed 1 --autoplay --frames 900
for level in 1 2 3 4 5 12; do
  record "level$level" --level "$level" --seed 11 --autoplay --frames 3000
done
record break-restart --level 3 --seed 5 --autoplay-break --frames 1500
record revive --level 3 --seed 1 --autoplay-break --autoplay-revive --frames 1800
record ads-no-callback --level 3 --seed 1 --autoplay-break --autoplay-revive --ads no-callback --frames 1800
mv "$tmp/digests.txt" "$out/digests.txt"
