#!/usr/bin/env bash
# --stats prints the renderer's figures: a line per 120 frames and one for the
# whole run, with the mesh bytes uploaded per frame and the objects drawn.
# A headless run has no renderer and prints only the frame time. Without GL
# here (no window can open) the windowed check is skipped, not failed.
set -u
BUILD="$1"
BIN="$BUILD/curlwood"
fail() { echo "FAIL: $*"; exit 1; }

out=$("$BIN" --demo scene --headless --frames 3 --fixed-dt 0.0166667 --stats 2>/dev/null) || fail "headless run exited $?"
echo "$out" | grep -q '^average frame time' || fail "headless --stats printed no frame time: $out"
echo "$out" | grep -q '^render' && fail "a headless run has no render figures: $out"

err=$(mktemp)
trap 'rm -f "$err"' EXIT
out=$(env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen "$BIN" --demo roll --frames 130 \
    --fixed-dt 0.0166667 --stats 2>"$err")
rc=$?
if [ "$rc" != 0 ]; then
    if grep -q 'cannot open the window' "$err"; then
        echo "skipped: no GL window can be opened here ($(cat "$err"))"
        exit 0
    fi
    fail "roll demo exited $rc: $(cat "$err")"
fi
echo "$out"
[ "$(echo "$out" | grep -c '^render frames ')" = 1 ] || fail "expected one interval line for 130 frames"
echo "$out" | grep -q '^render frames 1-120: mesh upload [0-9]* B/frame (max [0-9]*; whole meshes would be [0-9]*)' ||
    fail "interval line lacks the upload figures"
total=$(echo "$out" | grep '^render all frames 1-130: ') || fail "no whole-run line"
drawn=$(echo "$total" | sed -n 's/.*objects drawn \([0-9.]*\)\/frame.*/\1/p')
awk -v d="$drawn" 'BEGIN { exit !(d >= 5) }' || fail "the roll scene draws at least its stick, ground and roll ($drawn)"
# Nothing in the roll scene changes after the first frame: the average is the first upload spread out.
max=$(echo "$total" | sed -n 's/.*(max \([0-9]*\);.*/\1/p')
avg=$(echo "$total" | sed -n 's/.*mesh upload \([0-9]*\) B\/frame.*/\1/p')
awk -v a="$avg" -v m="$max" 'BEGIN { exit !(a * 100 <= m + 100) }' || fail "a still scene keeps uploading ($avg of $max)"
echo "ok"
