#!/usr/bin/env bash
# Sound from the outside: a headless run plays the paring scrape and a
# whoosh for every roll thrown, --mute plays nothing, and a window run
# through SDL's disk audio driver writes sound that is not silence.
set -u
bin="$1/curlwood"
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; fi; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

out=$("$bin" --test-scene --headless --frames 900 --fixed-dt 0.0166667 --autoplay --trace-sound \
  --data-dir "$tmp" 2>"$tmp/log"); rc=$?
check "headless sound run exits 0" '[ $rc -eq 0 ]'
check "no warning or error without a sound card" '! grep -qE "\[(warning|error)\]" "$tmp/log"'
check "paring scrapes" 'grep -qE "^sound Scrape at [0-9.]+ s$" <<<"$out"'
check "throws whoosh" 'grep -qE "^sound Throw at [0-9.]+ s$" <<<"$out"'
# Every scrape ends in a whoosh before the next scrape starts.
verdict=$(grep -E "^sound (Scrape|Throw) " <<<"$out" | awk '
  $2 == "Scrape" { if (open) { print "scrape after scrape at line " NR; exit } open = 1; next }
  { open = 0 }')
check "scrape and whoosh take turns ($verdict)" '[ -z "$verdict" ]'
check "times run forward" '[ -z "$(awk "\$1 == \"sound\" { if (\$4 + 0 < last) print; last = \$4 + 0 }" <<<"$out")" ]'

out=$("$bin" --test-scene --headless --frames 900 --fixed-dt 0.0166667 --autoplay --trace-sound --mute \
  --data-dir "$tmp" 2>"$tmp/log"); rc=$?
check "muted run exits 0" '[ $rc -eq 0 ]'
check "--mute plays nothing" '! grep -q "^sound " <<<"$out"'
check "--help names --mute" '"$bin" --help | grep -q -- "--mute"'

# Muting changes what is heard, never what happens: a run recorded muted (as
# the balance workers record theirs) replays to the same end with sound.
mkdir -p "$tmp/muted"
d1=$("$bin" --headless --autoplay --level 4 --seed 7 --frames 2500 --record "$tmp/muted.txt" --digest --mute \
  --data-dir "$tmp/muted" 2>/dev/null | grep '^digest')
d2=$("$bin" --replay "$tmp/muted.txt" --digest 2>/dev/null | grep '^digest')
check "a muted recording replays alike with sound ($d1 / $d2)" '[ -n "$d1" ] && [ "$d1" = "$d2" ]'

# A window (offscreen, no X needed) through the disk driver: real time, so short.
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/sound.raw" \
  "$bin" --test-scene --frames 240 --autoplay --trace-sound --data-dir "$tmp" >"$tmp/out" 2>"$tmp/log"; rc=$?
if grep -q "no window" "$tmp/log" || grep -qi "no OpenGL\|cannot open a window" "$tmp/log"; then
  echo "SKIP: no window here"
else
  check "window sound run exits 0" '[ $rc -eq 0 ]'
  check "the disk driver opened" 'grep -q "through '"'"'disk'"'"'" "$tmp/log"'
  check "the recording has data" '[ -s "$tmp/sound.raw" ]'
  if grep -q "^sound " "$tmp/out"; then
    size=$(stat -c %s "$tmp/sound.raw")
    check "and is not silence" '! cmp -s "$tmp/sound.raw" <(head -c "$size" /dev/zero)'
  fi
fi
exit $fail
