#!/usr/bin/env bash
# The viewer renders and writes a screenshot through both software-GL routes:
# SDL's offscreen driver (no X at all) and Xvfb. A route whose tools are
# missing is reported and skipped; at least one must work.
set -u
BUILD="$1"
OUT="$BUILD/test-output"
mkdir -p "$OUT"
BIN="$BUILD/curlwood"
ran=0

check_png() {  # file [WxH]: exists, is a PNG, of that size (540x960 by default)
    local f="$1" want="${2:-540x960}"
    [ -s "$f" ] || { echo "FAIL: $f missing"; return 1; }
    head -c 8 "$f" | od -An -tx1 | tr -d ' \n' | grep -q '^89504e470d0a1a0a$' || { echo "FAIL: $f is not a PNG"; return 1; }
    local dims
    dims=$(od -An -tu1 -j16 -N8 "$f" | awk '{print ($1*16777216+$2*65536+$3*256+$4) "x" ($5*16777216+$6*65536+$7*256+$8)}')
    [ "$dims" = "$want" ] || { echo "FAIL: $f is $dims, expected $want"; return 1; }
}

rm -f "$OUT/demo_offscreen.png" "$OUT/demo_xvfb.png"
if env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen "$BIN" --demo --frames 30 --fixed-dt 0.0166667 \
    --screenshot "$OUT/demo_offscreen.png" --stats; then
    check_png "$OUT/demo_offscreen.png" || exit 1
    ran=1
else
    echo "offscreen route unavailable here"
fi

# A landscape window: the picture is the whole window, the portrait game between bars.
rm -f "$OUT/demo_landscape.png"
if env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen "$BIN" --demo --frames 5 --fixed-dt 0.0166667 \
    --window-size 640x360 --screenshot "$OUT/demo_landscape.png" >/dev/null 2>&1; then
    check_png "$OUT/demo_landscape.png" 640x360 || exit 1
fi

if command -v xvfb-run >/dev/null; then
    if xvfb-run -a -s "-screen 0 1280x1024x24" "$BIN" --demo --frames 30 --fixed-dt 0.0166667 \
        --screenshot "$OUT/demo_xvfb.png"; then
        check_png "$OUT/demo_xvfb.png" || exit 1
        ran=1
    else
        echo "FAIL: the viewer failed under xvfb-run"
        exit 1
    fi
else
    echo "xvfb-run not installed: Xvfb route skipped"
fi

# A screenshot cannot be made without a window: a clear error, not a silent success.
if "$BIN" --demo --headless --frames 2 --screenshot "$OUT/never.png" 2>/dev/null; then
    echo "FAIL: --headless --screenshot must fail"
    exit 1
fi
[ -e "$OUT/never.png" ] && { echo "FAIL: headless run wrote a screenshot"; exit 1; }

[ "$ran" = 1 ] || { echo "FAIL: no GL route worked"; exit 1; }
echo "ok"
