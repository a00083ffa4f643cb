#!/usr/bin/env bash
# A run that ends with a broken shovel: the bot holds on into what stands on
# level 3's stick, the shovel breaks, the retry form comes up, the bot taps
# restart, and the same level starts again; nothing is saved and each break
# is reported once.
set -u
bin="$1/curlwood"
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; fi; }
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

out=$("$bin" --headless --frames 1800 --fixed-dt 0.0166667 --autoplay-break --level 3 --seed 1 --trace-events \
      --trace-reports --data-dir "$data" 2>&1); rc=$?
broken=$(grep -cx "event OnShovelBroken" <<<"$out")
check "the run exits 0" '[ $rc -eq 0 ]'
check "the shovel breaks (breaks: $broken)" '[ "$broken" -ge 1 ]'
# The first break, then in order: the retry form, a new game ready, a new run.
after=$(sed -n '/^event OnShovelBroken$/,$p' <<<"$out")
check "the retry form follows the break" 'grep -qx "event OnFormOpened RetryForm" <<<"$after"'
check "then the level restarts" \
  '[ "$(grep -n -m1 -x "event OnGameReady" <<<"$after" | cut -d: -f1)" -gt "$(grep -n -m1 -x "event OnFormOpened RetryForm" <<<"$after" | cut -d: -f1)" ]'
check "at the same level" '[ "$(grep -c "Level 3: random level generator" <<<"$out")" -ge 2 ] && ! grep -q "Level 4" <<<"$out"'
check "no level is passed" '! grep -qx "event OnLevelPassed" <<<"$out"'
check "each break is reported once" '[ "$(grep -c "^report Fail " <<<"$out")" -eq "$broken" ]'
check "a restart saves nothing" '[ ! -e "$data/save.config" ]'
exit $fail
