#!/usr/bin/env bash
# A press acts at once and none is swallowed: replays with a finger that goes
# down 2 frames after the level is ready, and with one that is already held
# down while the level loads (under the loading form, under the mask as it
# clears), never lifted. Each must start the run and pare, and the first
# groove must be cut at most 3 frames after the press could act. The measured
# frames are printed.
set -u
bin="$1/curlwood"
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; fi; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$bin" "$@"; }

for level in 3 1; do
    # A run without a touch, written down: its header and the frame the level is ready.
    run --headless --level "$level" --seed 2 --frames 400 --record "$tmp/idle.txt" --data-dir "$tmp/d0-$level" \
      >/dev/null 2>"$tmp/idle.log"
    ready=$(grep -o "Ready: level $level at frame [0-9]*" "$tmp/idle.log" | grep -o "[0-9]*$")
    check "level $level: the idle run names the ready frame" '[ -n "$ready" ]'
    [ -n "$ready" ] || continue
    for case in "2-after-ready $((ready + 2))" "held-from-frame-5 5" "held-from-frame-60 60" "held-from-frame-95 95"; do
        set -- $case
        name=$1 down=$2
        # The press goes in the frames section, in order; nothing lifts it.
        awk -v f="$down" '
            /^frames$/ { print; inframes = 1; next }
            inframes && !done && ($1 == "end" || $1 + 0 > f) { print f " pointer 0 down 540 800"; done = 1 }
            inframes && $1 + 0 == f { print $0 ";pointer 0 down 540 800"; done = 1; next }
            { print }' "$tmp/idle.txt" >"$tmp/$name.txt"
        out=$(run --replay "$tmp/$name.txt" --trace-events 2>"$tmp/$name.log")
        cut=$(grep -o "Paring: first cut at frame [0-9]*" "$tmp/$name.log" | head -1 | grep -o "[0-9]*$")
        # The press can act from the later of its own frame and the ready frame.
        from=$(( down > ready ? down : ready ))
        echo "level $level, press $name (frame $down, ready at $ready): first cut at frame ${cut:-none}," \
             "$(( ${cut:-0} - from )) frames after the press could act"
        check "level $level $name: the press reaches the game" 'grep -qx "event OnPlayerTouchDown" <<<"$out"'
        check "level $level $name: the run starts" 'grep -qx "event OnGameStarted" <<<"$out"'
        check "level $level $name: a roll grows" 'grep -qx "event OnRollStartGenerate" <<<"$out"'
        check "level $level $name: the first cut within 3 frames" '[ -n "$cut" ] && [ $((cut - from)) -le 3 ]'
    done
done
exit $fail
