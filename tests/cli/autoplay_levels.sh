#!/usr/bin/env bash
# The whole game unattended: on a fresh data folder the bot plays level 1 and
# level 2 to their ends, taps the level-passed form's next button each time
# (through the UI event system, as a finger would), and the save then holds
# the level after the last one passed.
set -u
bin="$1/curlwood"
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; fi; }
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

out=$("$bin" --headless --frames 7200 --fixed-dt 0.0166667 --autoplay --trace-events --data-dir "$data" 2>&1); rc=$?
passed=$(grep -cx "event OnLevelPassed" <<<"$out")
check "the run exits 0" '[ $rc -eq 0 ]'
check "levels 1 and 2 are passed (passed: $passed)" '[ "$passed" -ge 2 ]'
check "each pass shows the level-passed form" \
  '[ "$(grep -cx "event OnFormOpened LevelPassedForm" <<<"$out")" -eq "$passed" ]'
check "each next tap loads the next level" 'grep -q "Level 2: wood-stick level generator" <<<"$out" && grep -q "Level 3: random level generator" <<<"$out"'
check "the game is ready once more per pass" '[ "$(grep -cx "event OnGameReady" <<<"$out")" -ge $((passed + 1)) ]'
check "no error is logged" '! grep -q "\[error\]" <<<"$out"'
if command -v python3 >/dev/null; then
    level=$(python3 -c 'import sys,json; k=bytes([0x6B,0xD2,0x3F,0x91,0x4C]); d=open(sys.argv[1],"rb").read(); print(json.loads(bytes(b^k[i%5] for i,b in enumerate(d)).decode())["level"])' "$data/save.config")
    check "the save holds the level after the last pass (level $level)" '[ "$level" -eq $((passed + 1)) ]'
else
    check "a save is written" '[ -s "$data/save.config" ]'
fi
exit $fail
