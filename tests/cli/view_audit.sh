#!/usr/bin/env bash
# What the level streams in and hides, checked against the camera's real
# view: levels 1 to 30, two seeds each, played through by the bot with
# --audit-view. Every segment and terrain piece must be shown outside the
# view and hidden once wholly out of it ("view audit: ... 0 in view"), and
# every run must pass its level.
set -u
bin="$1/curlwood"
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; fi; }
tmp=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$tmp"' EXIT
export bin tmp
play() {  # level seed
    "$bin" --headless --level "$1" --seed "$2" --autoplay --until-result --audit-view --mute \
      --frames 36000 --fixed-dt 0.016666668 --data-dir "$tmp/d-$1-$2" --trace-events \
      >"$tmp/out-$1-$2" 2>"$tmp/log-$1-$2"
    echo "rc=$?" >>"$tmp/out-$1-$2"
}
export -f play
for level in $(seq 1 30); do for seed in 1 2; do echo "$level $seed"; done; done |
  xargs -P "$(( $(nproc) < 4 ? $(nproc) : 4 ))" -n 2 bash -c 'play "$0" "$1"'
shown=0 hidden=0 inview=0
for level in $(seq 1 30); do
    for seed in 1 2; do
        out="$tmp/out-$level-$seed"
        line=$(grep -o "^view audit: [0-9]* shown, [0-9]* hidden, [0-9]* in view" "$out")
        check "level $level seed $seed exits 0" 'grep -qx "rc=0" "$out"'
        check "level $level seed $seed passes" 'grep -qx "event OnLevelPassed" "$out"'
        check "level $level seed $seed: nothing shown or hidden in view ($line)" '[[ "$line" == *", 0 in view" ]]'
        if [[ "$line" == *", 0 in view" ]]; then :; else grep "View audit:" "$tmp/log-$level-$seed" | head -5; fi
        set -- $line
        shown=$((shown + ${3:-0})) hidden=$((hidden + ${5:-0})) inview=$((inview + ${7:-0}))
    done
done
echo "view audit over levels 1-30, seeds 1 and 2: $shown pieces shown and $hidden hidden, $inview of them in view"
check "pieces were shown and hidden at all ($shown / $hidden)" '[ "$shown" -gt 300 ] && [ "$hidden" -gt 300 ]'
exit $fail
