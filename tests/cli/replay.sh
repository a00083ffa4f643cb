#!/usr/bin/env bash
# Replays from the outside: a bot's run recorded with --record plays back with
# --replay (no bot) to the same --digest line, from the recorded start, in a
# data folder of its own that it removes, leaving the player's save alone; a
# run with level passes and result forms does too; a damaged replay is
# refused before anything plays, with exit status 2.
set -u
bin="$1/curlwood"
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; fi; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tmp" "$work/home/Curlwood" "$work/data"
# The player's own save, which no replay may touch; replays make their folders under TMPDIR.
printf 'player save' >"$work/home/Curlwood/save.config"
export XDG_DATA_HOME="$work/home" TMPDIR="$work/tmp"
# Nobody watches: without a display the replay plays headless.
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$bin" "$@"; }
digest() { grep -x 'digest [0-9a-f]\{16\}' <<<"$1"; }

out=$(run --headless --autoplay --level 3 --seed 4 --frames 1500 --record "$work/f" --digest --data-dir "$work/data" 2>&1); rc=$?
recorded=$(digest "$out")
check "the recorded run exits 0 (rc $rc)" '[ $rc -eq 0 ]'
check "the recorded run prints one digest line" '[ "$(digest "$out" | wc -l)" -eq 1 ]'
check "the replay file says what it plays" 'grep -qx "curlwood replay 1" "$work/f" && grep -qx "seed 4" "$work/f" && grep -qx "level 3 chosen" "$work/f" && grep -qx "last-frame 1500" "$work/f" && grep -qx "end" "$work/f"'
check "the bot's presses are in it" 'grep -q "^[0-9]* pointer 0 down " "$work/f"'

out=$(run --replay "$work/f" --digest 2>&1); rc=$?
check "the replay exits 0 (rc $rc)" '[ $rc -eq 0 ]'
check "the replay prints the recorded digest ($recorded / $(digest "$out"))" '[ -n "$recorded" ] && [ "$(digest "$out")" = "$recorded" ]'
check "the replay runs to the last frame" 'grep -q "Ran 1500 frames" <<<"$out"'
check "the player's save is untouched" '[ "$(cat "$work/home/Curlwood/save.config")" = "player save" ] && [ "$(ls "$work/home/Curlwood")" = "save.config" ]'
check "the replay's data folder is gone" '[ -z "$(ls "$work/tmp")" ]'

# Two levels passed, the result form's button tapped, the save written on the way.
rm -rf "$work/data2"
out=$(run --headless --autoplay --frames 7200 --record "$work/g" --digest --data-dir "$work/data2" --trace-events 2>&1)
recorded=$(digest "$out")
check "the long run passes levels" 'grep -q "event OnLevelPassed" <<<"$out"'
out=$(run --replay "$work/g" --digest --trace-events 2>&1)
check "the long run replays to its digest" '[ -n "$recorded" ] && [ "$(digest "$out")" = "$recorded" ]'
check "the replay passes the same levels" 'grep -q "event OnLevelPassed" <<<"$out"'

# On screen (SDL's offscreen driver stands in for a display): the window is half the recorded
# screen, so every touch is scaled to it and still lands on the same spot of the UI.
out=$(run --headless --autoplay --level 2 --seed 3 --frames 400 --record "$work/w" --digest --data-dir "$work/data3" 2>&1)
recorded=$(digest "$out")
out=$(SDL_VIDEODRIVER=offscreen "$bin" --replay "$work/w" --digest 2>&1)
check "a replay in a window plays to the recorded digest" '[ -n "$recorded" ] && [ "$(digest "$out")" = "$recorded" ]'

# Damaged replays: refused whole, naming the file and the line.
sed 's/^curlwood replay 1$/curlwood replay 9/' "$work/f" >"$work/v9"
head -c 400 "$work/f" >"$work/cut"
awk 'NR==13{print "5 pointer 0 down 1 2"} {print}' "$work/f" >"$work/order"
for bad in v9 cut order; do
    out=$(run --replay "$work/$bad" --digest 2>&1); rc=$?
    check "$bad is refused with status 2 (rc $rc)" '[ $rc -eq 2 ]'
    check "$bad's message names the file and the line" 'grep -q "replay $work/$bad: line [0-9]*: " <<<"$out"'
    check "$bad plays nothing" '! grep -q "digest\|Ran [0-9]* frames" <<<"$out"'
done
out=$(run --replay "$work/missing" 2>&1); rc=$?
check "a missing replay is refused with status 2" '[ $rc -eq 2 ] && grep -q "cannot be opened" <<<"$out"'
out=$(run --replay "$work/f" --autoplay 2>&1); rc=$?
check "a replay is not played by the bot as well" '[ $rc -eq 2 ] && grep -q "cannot be combined with --autoplay" <<<"$out"'
exit $fail
