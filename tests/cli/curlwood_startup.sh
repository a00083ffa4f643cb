#!/usr/bin/env bash
# The start-up sequence from outside: a fresh data folder reaches OnGameReady
# once and writes no save (only the report counters and the attribution
# outbox); a saved level picks the level generator (1 and 2:
# wood stick, 3 on: random) and level 1 shows the control tip.
set -u
bin="$1/curlwood"
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; fi; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
run=(--headless --frames 600 --fixed-dt 0.0166667 --trace-events)

# A headless run needs no window, sound card or pad: SDL and the fifty libraries
# behind it stay unopened.
mkdir "$tmp/nosdl"
LD_DEBUG=files LD_DEBUG_OUTPUT="$tmp/nosdl/ld" "$bin" --headless --frames 60 --data-dir "$tmp/nosdl" >/dev/null 2>&1
rc=$?
check "a headless run plays" '[ $rc -eq 0 ]'
check "and never opens SDL" '! cat "$tmp"/nosdl/ld.* | grep -q "file=libSDL2"'

# A fresh data folder.
mkdir "$tmp/fresh"
out=$("$bin" "${run[@]}" --data-dir "$tmp/fresh" 2>"$tmp/fresh.log"); rc=$?
check "fresh run exits 0" '[ $rc -eq 0 ]'
check "fresh run is ready once" '[ "$(grep -cx "event OnGameReady" <<<"$out")" -eq 1 ]'
check "fresh run never starts a run" '! grep -qx "event OnGameStarted" <<<"$out"'
check "fresh run writes no save file" '[ ! -e "$tmp/fresh/save.config" ]'
check "fresh run logs no error" '! grep -q "\[error\]" "$tmp/fresh.log"'
check "fresh run starts on level 1 (wood stick)" 'grep -q "Level 1: wood-stick level generator" "$tmp/fresh.log"'

# Saved levels, as plain text (editor mode reads the save unscrambled).
save() { printf '{\n    "level": %d,\n    "coinCount": 5,\n    "bestScore": 40,\n    "vibrationOn": true\n}' "$2" >"$1/save.config"; }
mkdir "$tmp/l3" "$tmp/l1"
save "$tmp/l3" 3
save "$tmp/l1" 1
out=$("$bin" "${run[@]}" --editor-mode --data-dir "$tmp/l3" 2>"$tmp/l3.log"); rc=$?
check "level 3 exits 0" '[ $rc -eq 0 ]'
check "level 3 is ready once" '[ "$(grep -cx "event OnGameReady" <<<"$out")" -eq 1 ]'
check "level 3 takes the random generator" 'grep -q "Level 3: random level generator" "$tmp/l3.log"'
check "level 3 shows no control tip" '! grep -q "control tip" "$tmp/l3.log"'
out=$("$bin" "${run[@]}" --editor-mode --data-dir "$tmp/l1" 2>"$tmp/l1.log"); rc=$?
check "level 1 exits 0" '[ $rc -eq 0 ]'
check "level 1 is ready once" '[ "$(grep -cx "event OnGameReady" <<<"$out")" -eq 1 ]'
check "level 1 takes the wood-stick generator" 'grep -q "Level 1: wood-stick level generator" "$tmp/l1.log"'
check "level 1 shows the control tip" 'grep -q "Level 1: showing the control tip" "$tmp/l1.log"'

# The same save scrambled as the game writes it outside editor mode (needs python3 to scramble).
if command -v python3 >/dev/null; then
    mkdir "$tmp/l3s"
    save "$tmp/l3s" 3
    python3 -c 'import sys; k=bytes([0x6B,0xD2,0x3F,0x91,0x4C]); p=sys.argv[1]; d=open(p,"rb").read(); open(p,"wb").write(bytes(b^k[i%5] for i,b in enumerate(d)))' "$tmp/l3s/save.config"
    out=$("$bin" "${run[@]}" --data-dir "$tmp/l3s" 2>"$tmp/l3s.log"); rc=$?
    check "scrambled level 3 exits 0" '[ $rc -eq 0 ]'
    check "scrambled level 3 is ready once" '[ "$(grep -cx "event OnGameReady" <<<"$out")" -eq 1 ]'
    check "scrambled level 3 takes the random generator" 'grep -q "Level 3: random level generator" "$tmp/l3s.log"'
fi

exit $fail
