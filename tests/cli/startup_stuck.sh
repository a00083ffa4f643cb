#!/usr/bin/env bash
# Start-up that cannot finish: with the shovel's template missing, a headless
# run says which stage and which asset it waits for and ends with status 4
# instead of idling to its last frame.
set -u
bin="$1/curlwood"
src="$2"
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; fi; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cp -r "$src/assets" "$tmp/assets"
rm "$tmp/assets/Game/Entity/ShovelLogic.prefab.json"

out=$("$bin" --headless --frames 1200 --fixed-dt 0.0166667 --trace-events --assets "$tmp/assets" \
      --data-dir "$tmp/data" 2>&1); rc=$?
check "a stuck start-up exits 4" '[ $rc -eq 4 ]'
check "the log names the stage and the asset" \
  'grep -q "Start-up is stuck at stage 5 (shovel and camera): .*entity \"ShovelLogic\"" <<<"$out"'
check "it ends well before its last frame" '! grep -q "Ran 1200 frames" <<<"$out"'
check "the game never got ready" '! grep -qx "event OnGameReady" <<<"$out"'
exit $fail
