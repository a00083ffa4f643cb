#!/usr/bin/env bash
# --autoplay: once the game is ready the bot presses and lifts, and the run
# starts exactly once; the same seed and step give the same play; the rhythm
# kind still presses on its clock; a kind the bot does not know is refused.
set -u
bin="$1/curlwood"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; fi; }

out=$("$bin" --headless --frames 600 --fixed-dt 0.0166667 --autoplay --seed 1 --trace-events --data-dir "$data/a" 2>&1); rc=$?
check "autoplay run exits 0" '[ $rc -eq 0 ]'
check "the run starts once" '[ "$(grep -c "^event OnGameStarted$" <<<"$out")" -eq 1 ]'
check "presses come after the game is ready" \
  '[ "$(grep -m1 -n "^event OnPlayerTouchDown$" <<<"$out" | cut -d: -f1)" -gt "$(grep -m1 -n "^event OnGameReady$" <<<"$out" | cut -d: -f1)" ]'
check "several presses and lifts" '[ "$(grep -c "^event OnPlayerTouchUp$" <<<"$out")" -ge 2 ]'
check "every roll started is thrown by the end" \
  '[ "$(grep -cx "event OnRollStartGenerate" <<<"$out")" -eq "$(grep -cx "event OnRollGenerated" <<<"$out")" ]'

# Level 4 has blocks on the stick and walls; two runs with one seed decide alike.
run() { "$bin" --headless --frames 2400 --fixed-dt 0.0166667 --autoplay-trace --level 4 --seed 1 \
          --trace-events --data-dir "$data/$1" 2>&1 | grep -v "^\[info\] Ran "; }
first=$(run b); second=$(run c)
check "the trace says why the bot lifts" 'grep -q "^bot [0-9]* z=[0-9.-]* up block" <<<"$first"'
check "the trace names each throw" 'grep -q "^bot [0-9]* z=[0-9.-]* throw roll radius=" <<<"$first"'
check "the same seed plays the same" '[ "$first" == "$second" ]'

out=$("$bin" --headless --frames 600 --fixed-dt 0.0166667 --autoplay rhythm --seed 1 --trace-events --data-dir "$data/d" 2>&1); rc=$?
check "rhythm run exits 0" '[ $rc -eq 0 ]'
check "the rhythm bot presses and lifts" '[ "$(grep -c "^event OnPlayerTouchUp$" <<<"$out")" -ge 2 ]'
check "the rhythm bot prints no trace" '! grep -q "^bot " <<<"$out"'

out=$("$bin" --headless --frames 10 --autoplay sometimes 2>&1); rc=$?
check "an unknown kind is refused" '[ $rc -eq 2 ] && grep -q "autoplay takes .rhythm. or .win." <<<"$out"'

out=$("$bin" --headless --frames 600 --fixed-dt 0.0166667 --seed 1 --trace-events --data-dir "$data/e" 2>&1)
check "without autoplay nobody touches" '! grep -q "^event OnPlayerTouchDown$" <<<"$out"'
exit $fail
