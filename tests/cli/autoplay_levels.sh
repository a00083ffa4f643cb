#!/usr/bin/env bash
# The whole game unattended: on a fresh data folder one run of the bot plays
# levels 1, 2 and 3 to their ends (level 3 is the first random one, with
# blocks on the stick and walls), taps the level-passed form's next button
# each time (through the UI event system, as a finger would), and the save
# then holds the level after the last one passed.
set -u
bin="$1/curlwood"
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; fi; }
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

# About 50 s of game time a level: the end segment streams in 120 units ahead
# once the level's distance has been pared.
out=$("$bin" --headless --frames 10800 --fixed-dt 0.0166667 --autoplay --seed 1 --trace-events --data-dir "$data" 2>&1); rc=$?
passed=$(grep -cx "event OnLevelPassed" <<<"$out")
check "the run exits 0" '[ $rc -eq 0 ]'
check "levels 1, 2 and 3 are passed (passed: $passed)" '[ "$passed" -ge 3 ]'
check "the shovel never breaks" '! grep -qx "event OnShovelBroken" <<<"$out"'
check "each end roll opens a bonus box" \
  '[ "$(grep -cx "event OnPickCoinFromBonusBox" <<<"$out")" -ge "$passed" ]'
check "each pass shows the level-passed form" \
  '[ "$(grep -cx "event OnFormOpened LevelPassedForm" <<<"$out")" -eq "$passed" ]'
check "each next tap loads the next level" \
  'grep -q "Level 2: wood-stick level generator" <<<"$out" && grep -q "Level 3: random level generator" <<<"$out" && grep -q "Level 4: random level generator" <<<"$out"'
check "the game is ready once more per pass" '[ "$(grep -cx "event OnGameReady" <<<"$out")" -ge $((passed + 1)) ]'
check "no error is logged" '! grep -q "\[error\]" <<<"$out"'
if command -v python3 >/dev/null; then
    level=$(python3 -c 'import sys,json; k=bytes([0x6B,0xD2,0x3F,0x91,0x4C]); d=open(sys.argv[1],"rb").read(); print(json.loads(bytes(b^k[i%5] for i,b in enumerate(d)).decode())["level"])' "$data/save.config")
    check "the save holds the level after the last pass (level $level)" '[ "$level" -eq $((passed + 1)) ]'
else
    check "a save is written" '[ -s "$data/save.config" ]'
fi
exit $fail
