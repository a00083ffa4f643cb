#!/usr/bin/env bash
# --autoplay: once the game is ready the bot presses and lifts, and the run starts exactly once.
set -u
bin="$1/curlwood"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; fi; }

out=$("$bin" --headless --frames 600 --fixed-dt 0.0166667 --autoplay --trace-events --data-dir "$data" 2>&1); rc=$?
check "autoplay run exits 0" '[ $rc -eq 0 ]'
check "the run starts once" '[ "$(grep -c "^event OnGameStarted$" <<<"$out")" -eq 1 ]'
check "presses come after the game is ready" \
  '[ "$(grep -m1 -n "^event OnPlayerTouchDown$" <<<"$out" | cut -d: -f1)" -gt "$(grep -m1 -n "^event OnGameReady$" <<<"$out" | cut -d: -f1)" ]'
check "several presses and lifts" '[ "$(grep -c "^event OnPlayerTouchUp$" <<<"$out")" -ge 2 ]'

out=$("$bin" --headless --frames 600 --fixed-dt 0.0166667 --trace-events --data-dir "$data" 2>&1)
check "without autoplay nobody touches" '! grep -q "^event OnPlayerTouchDown$" <<<"$out"'
exit $fail
