#!/usr/bin/env bash
# Without --seed every launch takes a new seed from the system and names it in
# the log, so two launches open level 3 with different segments; the seed the
# log names, given back with --seed, plays the same run to the same digest, and
# a recording keeps it (runs on a fixed step, as every repeatable run).
set -u
bin="$1/curlwood"
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; fi; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
launch() {  # name, extra options...
    local name=$1; shift
    rm -rf "$tmp/d-$name"
    "$bin" --headless --level 3 --frames 900 --fixed-dt 0.016666668 --autoplay --digest --data-dir "$tmp/d-$name" "$@" \
      >"$tmp/$name.out" 2>"$tmp/$name.log"
}
seed_of() { grep -o "Seed [0-9]*" "$tmp/$1.log" | head -1 | grep -o "[0-9]*$"; }
opening() { grep -o "Segment shown: [A-Za-z0-9_]*" "$tmp/$1.log" | head -12 | tr '\n' ' '; }

launch a
launch b
check "a launch without --seed names its seed in the log" '[ -n "$(seed_of a)" ] && grep -q "from the system" "$tmp/a.log"'
check "two launches take different seeds ($(seed_of a) / $(seed_of b))" '[ "$(seed_of a)" != "$(seed_of b)" ]'
# Two seeds may still draw the same opening now and then; a third launch
# makes a false alarm rare enough to ignore.
if [ "$(opening a)" = "$(opening b)" ]; then launch b; fi
check "two launches open differently: [$(opening a)] / [$(opening b)]" '[ "$(opening a)" != "$(opening b)" ]'

launch again --seed "$(seed_of a)"
check "--seed with the logged seed names it as given" 'grep -qx ".*Seed $(seed_of a)" "$tmp/again.log"'
check "--seed with the logged seed opens alike" '[ "$(opening again)" = "$(opening a)" ]'
check "--seed with the logged seed plays to the same digest" \
  '[ -n "$(grep "^digest" "$tmp/a.out")" ] && [ "$(grep "^digest" "$tmp/again.out")" = "$(grep "^digest" "$tmp/a.out")" ]'

launch rec --record "$tmp/run.txt" --summary "$tmp/run.json"
check "a recording without --seed keeps the seed it drew" 'grep -qx "seed $(seed_of rec)" "$tmp/run.txt"'
check "so does the run summary" 'grep -q "\"seed\": *$(seed_of rec)\b" "$tmp/run.json"'
"$bin" --replay "$tmp/run.txt" --digest >"$tmp/replay.out" 2>"$tmp/replay.log"
check "the replay plays the recorded seed to the same digest" \
  '[ "$(grep "^digest" "$tmp/replay.out")" = "$(grep "^digest" "$tmp/rec.out")" ] && [ "$(seed_of replay)" = "$(seed_of rec)" ]'
exit $fail
