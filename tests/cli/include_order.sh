#!/usr/bin/env bash
# The include-order check: the tree runs with tools/include_order.txt, and
# includes planted against it in a copy are each named by file and line
# (between layers, between engine/ folders, between game/ subsystems, a folder
# the order does not know); peers on one rank may not include each other.
set -u
src="$2"
check_py="$src/tools/check_includes.py"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; fi; }

out=$(python3 "$check_py" --root "$src"); rc=$?
echo "$out" | tail -n 20
check "the tree runs with the order" '[ $rc -eq 0 ]'

# A small tree under the real order file.
mkdir -p "$tmp/tools" "$tmp/engine/core" "$tmp/engine/physics" "$tmp/engine/render" \
  "$tmp/game/shovel" "$tmp/game/level" "$tmp/game/mystery" "$tmp/framework/ui" "$tmp/sdk/ads"
cp "$src/tools/include_order.txt" "$tmp/tools/"
printf '#include "engine/core/Math.h"\n#include "engine/render/Mesh.h"\n' >"$tmp/engine/physics/Fine.cpp"
printf '#include "game/shovel/Shovel.h"\n#include "framework/ui/Form.h"\n#include "Local.h"\n' \
  >"$tmp/game/level/Fine.cpp"
out=$(python3 "$check_py" --root "$tmp"); rc=$?
check "includes down the order pass" '[ $rc -eq 0 ]'

cat >"$tmp/game/shovel/Wrong.cpp" <<'CPP'
// up a subsystem
#include "game/shovel/Wrong.h"
#include "game/level/Coin.h"
CPP
printf '#include "game/core/Framework.h"\n' >"$tmp/engine/core/Up.h"
printf '\n\n#include "engine/physics/Body.h"\n' >"$tmp/engine/render/Up.cpp"
printf '#include "sdk/ads/Ad.h"\n' >"$tmp/framework/ui/Peer.cpp"
printf '#include "game/core/X.h"\n' >"$tmp/game/mystery/Lost.cpp"
out=$(python3 "$check_py" --root "$tmp"); rc=$?
echo "$out"
check "planted includes fail the check" '[ $rc -eq 1 ]'
check "a subsystem including one above it, by file and line" \
  'grep -qx "game/shovel/Wrong.cpp:3: #include \"game/level/Coin.h\": game/shovel/ may not include game/level/" <<<"$out"'
check "a layer including one above it" 'grep -q "^engine/core/Up.h:1: .*engine/ may not include game/" <<<"$out"'
check "an engine folder including one above it" \
  'grep -q "^engine/render/Up.cpp:3: .*engine/render/ may not include engine/physics/" <<<"$out"'
check "peers on one rank" 'grep -q "^framework/ui/Peer.cpp:1: .*framework/ may not include sdk/" <<<"$out"'
check "a folder without a place" 'grep -q "^game/mystery/Lost.cpp:1: .*game/mystery/ has no place" <<<"$out"'
check "exactly the five planted ones" '[ "$(grep -c ": #include" <<<"$out")" -eq 5 ]'
exit $fail
