#!/usr/bin/env bash
# Records what a window run of the game sounds like and measures it.
#
# The game runs in a window under Xvfb with SDL's disk audio driver, which
# writes the mixed output (float32 stereo, 48 kHz) to a raw file in real
# time; sox turns it into a WAV and measures the whole run and the first
# paring scrape, throw and smash, found by the game's own --trace-sound lines
# (each says where in the mixed stream the effect starts).
#
#   tools/capture_sound.sh [BUILD_DIR] [OUT_DIR]
#   FRAMES=4000 ARGS="--level 3 --autoplay" tools/capture_sound.sh
#   MEASURE_ONLY=1 tools/capture_sound.sh     # measure the last recording again
#
# Leaves OUT_DIR/sound.raw, sound.wav, trace.txt and report.txt.
set -euo pipefail

build=${1:-build}
out=${2:-sound-capture}
frames=${FRAMES:-4000}
# Level 3 with the bot: rolls pared and thrown from the first seconds, a
# brick wall smashed after about half a minute.
args=${ARGS:---level 3 --autoplay}

for tool in sox xvfb-run; do
    if ! command -v "$tool" >/dev/null; then
        echo "capture_sound: '$tool' is missing (make sound-capture installs it, or: sudo apt-get install sox xvfb)" >&2
        exit 1
    fi
done
[ -x "$build/curlwood" ] || { echo "capture_sound: no $build/curlwood (make build first)" >&2; exit 1; }

mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

if [ -z "${MEASURE_ONLY:-}" ]; then
rm -f "$out/sound.raw"

# Real time (no --fixed-dt): the disk driver pulls sound at the real rate, so
# game time and the recording's time stay together.
# shellcheck disable=SC2086
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out/sound.raw" \
    xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$build/curlwood" --frames "$frames" --data-dir "$data" --trace-sound $args >"$out/trace.txt" 2>"$out/log.txt" || {
    echo "capture_sound: the game failed; see $out/log.txt" >&2
    exit 1
}
grep -q "through 'disk'" "$out/log.txt" || { echo "capture_sound: SDL's disk audio driver did not open" >&2; exit 1; }

sox -t raw -r 48000 -e floating-point -b 32 -c 2 -L "$out/sound.raw" "$out/sound.wav"
fi

# "sound <Effect> at <seconds> s" -> the first start of an effect.
first() { awk -v e="$1" '$1 == "sound" && $2 == e { print $4; exit }' "$out/trace.txt"; }
# The first start of an effect after a moment.
after() { awk -v e="$1" -v t="$2" '$1 == "sound" && $2 == e && $4 + 0 > t + 0 { print $4; exit }' "$out/trace.txt"; }

measure() {  # name start seconds
    local name=$1 start=$2 length=$3
    sox "$out/sound.wav" -n trim "$start" "$length" stat 2>&1 | awk -v name="$name" -v start="$start" '
        /^Length/            { len = $3 }
        /^RMS +amplitude/    { rms = $3 }
        /^Maximum amplitude/ { peak = $3 }
        END {
            db = rms > 0 ? 20 * log(rms) / log(10) : -999
            pk = peak > 0 ? 20 * log(peak) / log(10) : -999
            printf "%-22s from %7.3f s for %6.3f s   RMS %.4f (%6.1f dBFS)   peak %.4f (%6.1f dBFS)\n",
                   name, start, len, rms, db, peak, pk
        }'
}

{
    echo "Sound capture: curlwood --frames $frames $args (window under Xvfb, SDL disk audio)"
    echo
    echo "Whole recording:"
    sox "$out/sound.wav" -n stat 2>&1 | grep -E "^(Length|RMS +amplitude|Maximum amplitude|Minimum amplitude|Mean +norm)"
    echo
    echo "Effects started (count per kind):"
    awk '$1 == "sound" { n[$2]++ } END { for (e in n) printf "  %-14s %d\n", e, n[e] }' "$out/trace.txt" | sort
    echo
    echo "Segments:"
    scrape=$(first Scrape || true)
    if [ -n "$scrape" ]; then
        throw=$(after Throw "$scrape" || true)
        if [ -n "$throw" ]; then
            measure "scrape (first roll)" "$scrape" "$(awk -v a="$scrape" -v b="$throw" 'BEGIN { print b - a }')"
            measure "throw whoosh" "$throw" 0.5
        fi
    fi
    for smash in WallSmash BlockSmash; do
        at=$(first "$smash" || true)
        [ -n "$at" ] && measure "$smash" "$at" 1.0 && measure "$smash (first 0.2 s)" "$at" 0.2
    done
    coin=$(first CoinPick || true)
    [ -n "$coin" ] && measure "coin pick" "$coin" 0.3
    jingle=$(first LevelPassed || true)
    [ -n "$jingle" ] && measure "level passed jingle" "$jingle" 1.4
    true
} | tee "$out/report.txt"
