#!/usr/bin/env bash
# Tuning from the command line: curlwood --set and its refusals; a balance
# sweep over two values of the shovel's speed on the same seeds; and one run
# split into 4 shards played through GNU parallel, merged into the rows one
# run of the same runs gives.
set -u
build=$(cd "$1" && pwd)
game="$build/curlwood"
tool="$build/curlwood-balance"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; fi; }

# --- curlwood --set: refused before anything runs, with the reason; taken otherwise.
while IFS='|' read -r set reason; do
  out=$("$game" --headless --frames 5 --data-dir "$tmp/data" --set "$set" 2>&1); rc=$?
  check "--set $set is refused with exit 2" '[ $rc -eq 2 ]'
  check "--set $set says: $reason" 'grep -qF -- "$reason" <<<"$out"'
  check "--set $set runs no frame" '! grep -q "Ran .* frames" <<<"$out"'
done <<'CASES'
Setting/Shovel.asset:moveSped=4|has no field 'moveSped'
Setting/Shovel.asset:moveSpeed=fast|holds a number, not text
Setting/Shovel.asset:moveSpeed=-4|field 'moveSpeed' must be at least 0
Table/LevelDistance.bytes:999.CompleteDistance=5|has no row for level 999
Setting/Nope.asset:moveSpeed=4|cannot read the file
CASES
out=$("$game" --headless --frames 5 --data-dir "$tmp/data" --set Setting/Shovel.asset:moveSpeed=9 \
      --set Table/LevelDistance.bytes:1.CompleteDistance=30 2>&1); rc=$?
check "good --set options run" '[ $rc -eq 0 ]'
check "and are logged" 'grep -q "Content override: Setting/Shovel.asset:moveSpeed=9" <<<"$out"'

# --- A sweep: refused values stop it before any worker starts.
out=$("$tool" --levels 1 --runs 1 --out "$tmp/refused" --sweep Setting/Shovel.asset:moveSpeed=4,-1 2>&1); rc=$?
check "a bad swept value is refused with exit 2" '[ $rc -eq 2 ] && grep -q "must be at least 0" <<<"$out"'
check "before the report folder is made" '[ ! -e "$tmp/refused" ]'
out=$("$tool" --levels 1 --runs 1 --out "$tmp/refused" --sweep Setting/Shovel.asset:speed=4,5 2>&1); rc=$?
check "a bad swept field is refused" '[ $rc -eq 2 ] && grep -q "has no field .speed." <<<"$out"'

"$tool" --levels 1 --runs 2 --jobs 4 --no-progress --out "$tmp/sweep" \
  --sweep Setting/Shovel.asset:moveSpeed=4,6 >"$tmp/sweep.log" 2>&1; rc=$?
check "the sweep runs (exit 0)" '[ $rc -eq 0 ]'
csv="$tmp/sweep/balance.csv"
check "the swept field is a column" 'head -1 "$csv" | grep -q ",revives,full_bar_to_end,Setting/Shovel.asset:moveSpeed$"'
check "every level and seed under every value" \
  '[ "$(tail -n +2 "$csv" | awk -F, "{print \$1 \",\" \$2 \",\" \$13}" | tr "\n" " ")" = "1,1,4 1,2,4 1,1,6 1,2,6 " ]'
t4=$(awk -F, '$2==1 && $13==4 {print $5}' "$csv"); t6=$(awk -F, '$2==1 && $13==6 {print $5}' "$csv")
check "a faster shovel passes the same seed sooner ($t4 s at 4, $t6 s at 6)" \
  'awk -v a="$t4" -v b="$t6" "BEGIN {exit !(a > b && b > 0)}"'
check "the page shows each value side by side" \
  '[ "$(grep -o "<figcaption>moveSpeed=[46]</figcaption>" "$tmp/sweep/balance.html" | wc -l)" -eq 8 ]'

# --- Shards through GNU parallel, merged, against one run.
if ! command -v parallel >/dev/null; then
  echo "FAIL: GNU parallel is missing (make deps installs it)"; exit 1
fi
args=(--levels 1-2 --runs 3 --no-progress --targets "$2/assets/Balance/targets.csv")
"$tool" "${args[@]}" --jobs 4 --out "$tmp/one" >"$tmp/one.log" 2>&1; rc=$?
check "the single run exits 0" '[ $rc -eq 0 ]'
shard_args=(--levels 1-2 --runs 3 --no-progress --jobs 1)
parallel --will-cite -j 4 "$tool" "${shard_args[@]}" --shard {}/4 --out "$tmp/shard{}" ::: 1 2 3 4 \
  >"$tmp/shards.log" 2>&1; rc=$?
check "4 shards run through parallel" '[ $rc -eq 0 ]'
check "each shard holds its slice" '[ "$(tail -n +2 "$tmp/shard1/balance.csv" | wc -l)" -eq 2 ] &&
  [ "$(tail -n +2 "$tmp/shard4/balance.csv" | wc -l)" -eq 1 ]'
out=$("$tool" --merge "$tmp"/shard{1,2,3,4} --out "$tmp/merged" --targets "$2/assets/Balance/targets.csv" 2>&1); rc=$?
check "the merge exits 0" '[ $rc -eq 0 ] && grep -q "Merged 4 shards, 6 runs" <<<"$out"'
check "the merged table is the single run's, row for row" 'cmp -s "$tmp/one/balance.csv" "$tmp/merged/balance.csv"'
check "with the targets marked" 'head -1 "$tmp/merged/balance.csv" | grep -q ",off_target$"'
check "the merged page has the single run's figures" \
  '[ "$(grep -o "<h2>Figures per level</h2>.*</tbody></table>" "$tmp/one/balance.html")" = \
     "$(grep -o "<h2>Figures per level</h2>.*</tbody></table>" "$tmp/merged/balance.html")" ] &&
   grep -q "<h2>Difficulty targets</h2>" "$tmp/merged/balance.html"'
out=$("$tool" --merge "$tmp"/shard{1,2,4} --out "$tmp/partial" 2>&1); rc=$?
check "a missing shard is refused" '[ $rc -ne 0 ] && grep -q "shard 3 of 4 is missing" <<<"$out"'
out=$("$tool" --levels 1 --out "$tmp/x" --shard 1/2 --targets "$2/assets/Balance/targets.csv" 2>&1); rc=$?
check "targets belong to the merge, not a shard" '[ $rc -eq 2 ]'
exit $fail
