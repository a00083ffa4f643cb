#!/usr/bin/env bash
# --test-scene with the bot: the shovel pares the test stretch, rolls start
# growing and every one that starts is thrown (or the shovel breaks).
set -u
bin="$1/curlwood"
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; fi; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

out=$("$bin" --test-scene --headless --frames 1200 --fixed-dt 0.0166667 --autoplay --trace-events \
  --data-dir "$tmp" 2>"$tmp/log"); rc=$?
check "test scene exits 0" '[ $rc -eq 0 ]'
check "test scene logs no error" '! grep -q "\[error\]" "$tmp/log"'
check "ten test segments are laid" '[ "$(grep -c "Segment shown:" "$tmp/log")" -eq 10 ]'
check "rolls start growing" 'grep -qx "event OnRollStartGenerate" <<<"$out"'
check "rolls are thrown" 'grep -qx "event OnRollGenerated" <<<"$out"'
# After each start, the next roll event is its throw or a break, never another start.
verdict=$(grep -xE "event (OnRollStartGenerate|OnRollGenerated|OnShovelBroken)" <<<"$out" | awk '
  /OnRollStartGenerate/ { if (open) { print "start after start at " NR; exit } open = 1; next }
  { open = 0 }
  END { if (open) print "the last start was never thrown" }')
check "every start is followed by a throw or a break ($verdict)" '[ -z "$verdict" ]'
# The launch report and the outbox belong to the start-up scene, not to the game.
check "the test scene needs no saved game" '[ ! -e "$tmp/save.config" ]'
exit $fail
