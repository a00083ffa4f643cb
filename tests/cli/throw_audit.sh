#!/usr/bin/env bash
# Thrown rolls clear the shovel's way: levels 1 to 30, two seeds each, played
# through by the bot with --audit-throws. No roll may come back to the blade
# after its throw (bounced off a wall it could not break), none may lie at
# rest on the stick just ahead of the blade when the next roll starts there,
# the end stick included, and hardly any (1 in 200 at most) may be run into
# by the growing roll, none on the golden end stick, where none may stay on
# the stick's line ahead of the growing end roll either. Every run must pass its level.
# THROW_AUDIT_SEEDS="1 2" picks the seeds; KEEP=1 keeps the logs.
set -u
bin="$1/curlwood"
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; fi; }
tmp=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] && echo "logs in $tmp" || rm -rf "$tmp"' EXIT
seeds=${THROW_AUDIT_SEEDS:-1 2}
export bin tmp
play() {  # level seed
    "$bin" --headless --level "$1" --seed "$2" --autoplay --until-result --audit-throws --mute \
      --frames 36000 --fixed-dt 0.016666668 --data-dir "$tmp/d-$1-$2" --trace-events \
      >"$tmp/out-$1-$2" 2>"$tmp/log-$1-$2"
    echo "rc=$?" >>"$tmp/out-$1-$2"
}
export -f play
for level in $(seq 1 30); do for seed in $seeds; do echo "$level $seed"; done; done |
  xargs -P "$(( $(nproc) < 4 ? $(nproc) : 4 ))" -n 2 bash -c 'play "$0" "$1"'
thrown=0 back=0 ahead=0 onEnd=0 into=0 intoEnd=0 endAhead=0
for level in $(seq 1 30); do
    for seed in $seeds; do
        out="$tmp/out-$level-$seed"
        line=$(grep -o "^throw audit: .*" "$out")
        check "level $level seed $seed exits 0" 'grep -qx "rc=0" "$out"'
        check "level $level seed $seed passes" 'grep -qx "event OnLevelPassed" "$out"'
        # throw audit: T thrown, B came back to the blade, A at rest ahead of it (E on the end stick),
        #   I run into by the growing roll (J on the end stick), K stayed on the end stick ahead of the growing end roll
        read -r t b a e i j k <<<"$(sed -E 's/[^0-9]+/ /g' <<<"$line")"
        thrown=$((thrown + ${t:-0})) back=$((back + ${b:-0})) ahead=$((ahead + ${a:-0})) onEnd=$((onEnd + ${e:-0}))
        into=$((into + ${i:-0})) intoEnd=$((intoEnd + ${j:-0})) endAhead=$((endAhead + ${k:-0}))
        if [ "${b:-1}" != 0 ] || [ "${a:-1}" != 0 ] || [ "${i:-1}" != 0 ] || [ "${k:-1}" != 0 ]; then
            echo "level $level seed $seed: $line"
            grep "Throw audit:" "$tmp/log-$level-$seed" | head -4
        fi
    done
done
echo "throw audit over levels 1-30, seeds $seeds: $thrown rolls thrown, $back came back to the blade," \
     "$ahead lay at rest within 3 units ahead of it when the next roll started ($onEnd on the end stick)," \
     "$into were run into by the growing roll ($intoEnd on the end stick)," \
     "$endAhead stayed on the end stick ahead of the growing end roll"
check "rolls were thrown at all ($thrown)" '[ "$thrown" -gt 300 ]'
check "no roll came back to the blade ($back)" '[ "$back" -le "${THROW_AUDIT_ALLOW_BACK:-0}" ]'
check "no roll lay at rest just ahead of the blade ($ahead)" '[ "$ahead" -le "${THROW_AUDIT_ALLOW_AHEAD:-0}" ]'
# On the golden end stick the shovel clears every roll as the end roll starts:
# none is caught there, and none stays on its line ahead of the end roll.
check "no roll was run into on the end stick ($intoEnd)" '[ "$intoEnd" -eq 0 ]'
check "no roll stayed on the end stick ahead of the growing end roll ($endAhead)" '[ "$endAhead" -eq 0 ]'
# A tipped roll can still be caught low by the growing one when something
# ahead (a crate, the far guide) stops it on its way off: rare (none over
# seeds 1-8 today), not impossible.
check "hardly a roll was run into by the growing one ($into of $thrown)" \
  '[ $((into * 200)) -le "$thrown" ] || [ "$into" -le "${THROW_AUDIT_ALLOW_INTO:-0}" ]'
exit $fail
