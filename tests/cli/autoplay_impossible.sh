#!/usr/bin/env bash
# A level no timing can pass: its walls take a roll far bigger than any the
# stick before them can grow. The bot still throws its roll at the first
# wall, the shovel breaks on it, the bot restarts from the retry form, and
# the run ends at its last frame: failed, never hung, nothing saved.
set -u
bin="$1/curlwood"
src="$2"
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; fi; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cp -r "$src/assets" "$tmp/assets"
seg="$tmp/assets/Game/Entity/LevelSegment"
sed -i 's/"breakableRollMinRadius": *0\.9/"breakableRollMinRadius": 40/' "$seg/WoodStick_Wall.prefab.json"
grep -q '"breakableRollMinRadius": 40' "$seg/WoodStick_Wall.prefab.json" || { echo "FAIL: the wall's threshold was not found"; exit 1; }
cat > "$tmp/assets/Game/Setting/LevelSegmentNames.asset" <<'NAMES'
{
    "normalSegmentNameList": ["WoodStick"],
    "specialSegmentNameList": ["WoodStick_Wall"],
    "endSegmentNameList": ["End"]
}
NAMES

out=$(timeout 120 "$bin" --headless --frames 2400 --fixed-dt 0.0166667 --autoplay-trace --level 3 --seed 1 --trace-events \
      --assets "$tmp/assets" --data-dir "$tmp/data" 2>&1); rc=$?
check "the run ends by itself at its last frame (rc $rc)" '[ $rc -eq 0 ] && grep -q "Ran 2400 frames" <<<"$out"'
check "the bot throws a roll at the wall" 'grep -q "^bot [0-9]* z=[0-9.]* up wall-throw" <<<"$out"'
check "the shovel breaks on it" 'grep -qx "event OnShovelBroken" <<<"$out"'
check "the level restarts from the retry form" '[ "$(grep -c "Level 3: random level generator" <<<"$out")" -ge 2 ]'
check "the level is not passed" '! grep -qx "event OnLevelPassed" <<<"$out"'
check "nothing is saved" '[ ! -e "$tmp/data/save.config" ]'
exit $fail
