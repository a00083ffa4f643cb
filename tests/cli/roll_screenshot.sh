#!/usr/bin/env bash
# The roll viewer renders the 720-degree roll on its stick: the picture's
# middle is the roll's lit wood, lighter on top than underneath, its spiral
# end face shows the side colour, and the ground behind is no wood at all.
# Without GL here (no window can open) the check is skipped, not failed.
set -u
BUILD="$1"
OUT="$BUILD/test-output"
mkdir -p "$OUT"
BIN="$BUILD/curlwood"
PROBE="$BUILD/curlwood-pngprobe"
PNG="$OUT/demo_roll.png"
fail() { echo "FAIL: $*"; exit 1; }

# Whatever the display, the scene itself builds and runs without GL.
"$BIN" --demo roll --headless --frames 3 --fixed-dt 0.0166667 || fail "headless roll scene exited $?"

# A demo name nobody knows is refused, naming it.
err=$("$BIN" --demo no-such-scene --headless --frames 1 2>&1 >/dev/null)
rc=$?
[ "$rc" = 2 ] || fail "unknown demo exited $rc, expected 2"
echo "$err" | grep -q 'no-such-scene' || fail "unknown demo message does not name it: $err"

rm -f "$PNG"
err=$(env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen "$BIN" --demo roll --frames 5 \
    --fixed-dt 0.0166667 --screenshot "$PNG" 2>&1 >/dev/null)
rc=$?
if [ "$rc" != 0 ]; then
    if echo "$err" | grep -q 'cannot open the window'; then
        echo "skipped: no GL window can be opened here ($err)"
        exit 0
    fi
    fail "roll demo exited $rc: $err"
fi

read -r w h < <("$PROBE" "$PNG" size) || fail "cannot read $PNG"
[ "$w $h" = "540 960" ] || fail "screenshot is ${w}x${h}, expected 540x960"

# at_least VALUE MIN MESSAGE: VALUE >= MIN, both decimals.
at_least() { awk -v v="$1" -v m="$2" 'BEGIN { exit !(v >= m) }' || fail "$3 ($1, expected at least $2)"; }
at_most() { awk -v v="$1" -v m="$2" 'BEGIN { exit !(v <= m) }' || fail "$3 ($1, expected at most $2)"; }

# The roll's body across the middle of the picture.
at_least "$("$PROBE" "$PNG" wood 200 395 330 505)" 0.95 "roll body is not wood-coloured"
# Its sunlit top: the outside's light cream.
at_least "$("$PROBE" "$PNG" near 252 224 158 40 200 395 330 425)" 0.8 "roll top is not the lit outside colour"
# Lit above, shaded below.
read -r topR topG topB < <("$PROBE" "$PNG" mean 200 395 330 425)
read -r lowR lowG lowB < <("$PROBE" "$PNG" mean 200 480 330 505)
at_least "$(( (topR + topG + topB) - (lowR + lowG + lowB) ))" 60 "roll's top is not brighter than its underside"
# The spiral end face, facing the camera, shows the side colour.
at_least "$("$PROBE" "$PNG" near 224 172 113 30 430 440 470 500)" 0.3 "roll's end face is not the side colour"
# The ground at the top of the picture is no wood, and far from the roll's colour.
at_most "$("$PROBE" "$PNG" wood 0 0 540 120)" 0.02 "background looks like wood"
read -r bgR bgG bgB < <("$PROBE" "$PNG" mean 0 0 540 120)
diff=$(( ${bgR} - ${topR} )); diff=${diff#-}
d2=$(( ${bgG} - ${topG} )); d2=${d2#-}
d3=$(( ${bgB} - ${topB} )); d3=${d3#-}
at_least "$(( diff + d2 + d3 ))" 60 "background is too close to the roll's colour"

# A broken roll setting is reported and plain wood stands in: still a roll in the middle.
ASSETS=$(mktemp -d)
trap 'rm -rf "$ASSETS"' EXIT
mkdir -p "$ASSETS/Game/Setting"
echo 'not json {' >"$ASSETS/Game/Setting/Roll_Wood.asset"
rm -f "$OUT/demo_roll_fallback.png"
err=$(env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen CURLWOOD_ASSET_DIR="$ASSETS" "$BIN" --demo roll \
    --frames 2 --fixed-dt 0.0166667 --screenshot "$OUT/demo_roll_fallback.png" 2>&1 >/dev/null)
rc=$?
[ "$rc" = 0 ] || fail "roll demo with a broken setting exited $rc: $err"
echo "$err" | grep -q 'Roll_Wood.asset' || fail "a broken roll setting went unreported: $err"
at_least "$("$PROBE" "$OUT/demo_roll_fallback.png" wood 200 395 330 505)" 0.95 "fallback roll is not wood-coloured"

echo "ok"
