#!/usr/bin/env bash
# A broken shovel revived through the rewarded ad: the bot holds on into what
# stands on level 3's stick, takes the retry form's revive, the ad plays and
# the shovel is repaired on the same run. With every ad load failing the form
# offers only the restart, and the bot restarts the level.
set -u
bin="$1/curlwood"
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; fi; }
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

out=$("$bin" --headless --frames 1800 --fixed-dt 0.0166667 --autoplay-break --autoplay-revive --level 3 --seed 1 \
      --trace-events --trace-reports --data-dir "$data/ok" 2>&1); rc=$?
check "the revive run exits 0" '[ $rc -eq 0 ]'
after=$(sed -n '/^event OnShovelBroken$/,$p' <<<"$out")
check "the retry form follows the break" 'grep -qx "event OnFormOpened RetryForm" <<<"$after"'
check "the rewarded ad repairs the shovel" 'grep -qx "event OnShovelRepair" <<<"$after"'
check "the run goes on: no restart before the repair" \
  '[ "$(sed -n "/^event OnShovelRepair$/q;p" <<<"$after" | grep -cx "event OnGameReady")" -eq 0 ]'

out=$("$bin" --headless --frames 1800 --fixed-dt 0.0166667 --autoplay-break --autoplay-revive --level 3 --seed 1 \
      --ads no-fill --trace-events --data-dir "$data/nofill" 2>&1); rc=$?
check "the no-fill run exits 0" '[ $rc -eq 0 ]'
check "no-fill: the shovel breaks" 'grep -qx "event OnShovelBroken" <<<"$out"'
check "no-fill: never repaired" '! grep -qx "event OnShovelRepair" <<<"$out"'
check "no-fill: the level restarts" '[ "$(grep -c "Level 3: random level generator" <<<"$out")" -ge 2 ]'
exit $fail
