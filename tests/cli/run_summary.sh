#!/usr/bin/env bash
# The game's run summary from outside: a run played to its result and ended
# there (--until-result) writes one JSON object (--summary) saying how it went —
# passed, broken on what stood in the way, revived, out of frames, or stuck at
# start-up.
set -u
bin="$1/curlwood"
src="$2"
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; fi; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
run() { "$bin" --headless --fixed-dt 0.0166667 --seed 1 --data-dir "$tmp/data-$1" --summary "$tmp/$1.json" "${@:2}" >"$tmp/$1.log" 2>&1; }
field() { python3 -c 'import json,sys; v=json.load(open(sys.argv[1]))[sys.argv[2]]; print(json.dumps(v))' "$tmp/$1.json" "$2"; }

run pass --autoplay --level 1 --seed 3 --frames 36000 --until-result; rc=$?
check "a passed run exits 0" '[ $rc -eq 0 ]'
check "it is passed" '[ "$(field pass passed)" = true ] && [ "$(field pass cause)" = "\"\"" ]'
check "level and seed" '[ "$(field pass level)" = 1 ] && [ "$(field pass seed)" = 3 ]'
check "it ends at the pass, long before the last frame" '[ "$(field pass frames)" -lt 10000 ]'
check "time to pass, score and rolls" \
  'python3 -c "import json; d=json.load(open(\"$tmp/pass.json\")); exit(not (0 < d[\"time_to_pass\"] <= d[\"game_seconds\"] and d[\"score\"] > 0 and d[\"rolls_thrown\"] > 0 and d[\"wall_seconds\"] > 0))"'

run break --autoplay-break --level 3 --frames 3600 --until-result; rc=$?
check "a failed run exits 0" '[ $rc -eq 0 ]'
check "it is failed on what broke the shovel" \
  '[ "$(field break passed)" = false ] && grep -qE "^\"(wall|block)\"$" <<<"$(field break cause)"'
check "one break, no revive" '[ "$(field break breaks)" = 1 ] && [ "$(field break revives)" = 0 ]'
check "it ends at the retry form" '[ "$(field break frames)" -lt 3600 ]'

# The failed run recorded, then replayed: the same digest and the same summary.
"$bin" --headless --fixed-dt 0.0166667 --data-dir "$tmp/data-rec" --summary "$tmp/rec.json" --record "$tmp/rec.txt" \
  --autoplay-break --level 3 --seed 5 --frames 3600 --until-result --digest >"$tmp/rec.log" 2>&1
"$bin" --headless --replay "$tmp/rec.txt" --summary "$tmp/replayed.json" --digest >"$tmp/replayed.log" 2>&1
check "a recorded failed run replays to the same digest" \
  '[ -n "$(grep "^digest " "$tmp/rec.log")" ] && [ "$(grep "^digest " "$tmp/rec.log")" = "$(grep "^digest " "$tmp/replayed.log")" ]'
check "and to the same summary" \
  'python3 -c "import json,sys; a,b=(json.load(open(f)) for f in sys.argv[1:]); [x.pop(\"wall_seconds\") for x in (a,b)]; exit(a!=b)" "$tmp/rec.json" "$tmp/replayed.json"'

# --quick-exit skips the teardown, not what the run writes: the same digest, replay
# bytes, summary and save as a run that takes its scene apart.
for way in clean quick; do
  extra=(); [ $way = quick ] && extra=(--quick-exit)
  mkdir -p "$tmp/$way"
  "$bin" --headless --fixed-dt 0.0166667 --data-dir "$tmp/$way/data" --summary "$tmp/$way/s.json" \
    --record "$tmp/$way/rec.txt" --autoplay-revive --level 2 --seed 4 --frames 36000 --until-result --digest \
    "${extra[@]}" >"$tmp/$way/log" 2>&1
  echo $? >"$tmp/$way/rc"
done
check "a quick exit exits 0" '[ "$(cat "$tmp/quick/rc")" = 0 ] && [ "$(cat "$tmp/clean/rc")" = 0 ]'
check "with the same digest" \
  '[ -n "$(grep "^digest " "$tmp/quick/log")" ] && [ "$(grep "^digest " "$tmp/clean/log")" = "$(grep "^digest " "$tmp/quick/log")" ]'
check "the same replay, byte for byte" 'cmp -s "$tmp/clean/rec.txt" "$tmp/quick/rec.txt"'
check "the same summary, whole" \
  'python3 -c "import json,sys; a,b=(json.load(open(f)) for f in sys.argv[1:]); [x.pop(\"wall_seconds\") for x in (a,b)]; exit(a!=b or not a[\"passed\"])" "$tmp/clean/s.json" "$tmp/quick/s.json"'
check "the same save and report data" \
  'cmp -s "$tmp/clean/data/save.config" "$tmp/quick/data/save.config" && cmp -s "$tmp/clean/data/reportData.dat" "$tmp/quick/data/reportData.dat"'
check "the log to its last line" '[ "$(tail -1 "$tmp/quick/log")" = "$(tail -1 "$tmp/clean/log" | sed "s#/clean/#/quick/#")" ]'
# A replay played with no --data-dir still leaves no throw-away folder behind.
mkdir "$tmp/tmpdir"
TMPDIR="$tmp/tmpdir" "$bin" --headless --replay "$tmp/quick/rec.txt" --quick-exit --digest >"$tmp/quick/replayed.log" 2>&1
check "the quick replay plays to the same digest" \
  '[ "$(grep "^digest " "$tmp/quick/log")" = "$(grep "^digest " "$tmp/quick/replayed.log")" ]'
check "and removes its data folder" '[ -z "$(ls -A "$tmp/tmpdir")" ]'

run revive --autoplay-break --autoplay-revive --level 3 --frames 3600 --until-result
check "a revive taken is counted" '[ "$(field revive revives)" -ge 1 ] && [ "$(field revive breaks)" -ge 1 ]'

run idle --level 1 --frames 900
check "nobody playing: a timeout" '[ "$(field idle cause)" = "\"timeout\"" ] && [ "$(field idle frames)" = 900 ]'

cp -r "$src/assets" "$tmp/assets"
rm "$tmp/assets/Game/Entity/ShovelLogic.prefab.json"
run stuck --autoplay --frames 1200 --until-result --assets "$tmp/assets"; rc=$?
check "a stuck start-up still exits 4" '[ $rc -eq 4 ]'
check "and says so in the summary" '[ "$(field stuck cause)" = "\"stuck at start-up\"" ]'

"$bin" --headless --frames 10 --summary "$tmp/no/such/dir/s.json" >"$tmp/nowrite.log" 2>&1; rc=$?
check "an unwritable summary fails the run" '[ $rc -eq 5 ] && grep -q "Run summary: cannot write" "$tmp/nowrite.log"'
out=$("$bin" --test-scene --until-result 2>&1); rc=$?
check "the test scene has no result to wait for" '[ $rc -eq 2 ] && grep -q "test scene has none" <<<"$out"'
exit $fail
