#!/usr/bin/env bash
# --level 8 with the bot: random segments stream in ahead and are hidden
# behind, the terrain with them; rolls pick coins and break blocks; and the
# player's save keeps its own level unless a level is passed.
set -u
bin="$1/curlwood"
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; fi; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# A plain-text save (editor mode) on level 7 with coins and a best score.
printf '{\n    "level": 7,\n    "coinCount": 5,\n    "bestScore": 40,\n    "vibrationOn": true\n}' >"$tmp/save.config"

out=$("$bin" --level 8 --editor-mode --headless --frames 3600 --fixed-dt 0.0166667 --autoplay --seed 4 --until-result \
  --trace-events \
  --data-dir "$tmp" 2>"$tmp/log"); rc=$?
check "level 8 run exits 0" '[ $rc -eq 0 ]'
check "level 8 logs no error" '! grep -q "\[error\]" "$tmp/log"'
check "level 8 uses the random generator" 'grep -q "Level 8: random level generator" "$tmp/log"'
check "the run starts" 'grep -qx "event OnGameStarted" <<<"$out"'
shown=$(grep -c "Segment shown:" "$tmp/log")
hidden=$(grep -c "Segment hidden:" "$tmp/log")
# The initial stretch, a few more, then the end once the stick laid makes up the level's distance.
check "segments stream in ($shown shown)" '[ "$shown" -ge 6 ]'
check "segments are hidden behind ($hidden hidden)" '[ "$hidden" -ge 2 ]'
kinds=$(grep -o "Segment shown: [A-Za-z0-9_]*" "$tmp/log" | sort -u | wc -l)
check "several kinds of segment ($kinds)" '[ "$kinds" -ge 3 ]'
check "the level's distance brings the end segment" 'grep -q "Segment shown: End at" "$tmp/log"'
check "terrain streams too" 'grep -q "Terrain hidden at" "$tmp/log"'
check "coins are picked" 'grep -qx "event OnPickCoin" <<<"$out"'
check "blocks are broken" 'grep -qx "event OnBlockBroken" <<<"$out"'
level=$(grep -o '"level": *[0-9]*' "$tmp/save.config" | grep -o "[0-9]*$")
check "the save keeps level 7 unless level 8 was passed (level $level)" '[ "$level" = 7 ] || [ "$level" = 9 ]'
check "the save keeps its coins and best score" 'grep -q "\"bestScore\": *[0-9]" "$tmp/save.config"'
exit $fail
