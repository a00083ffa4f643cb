#!/usr/bin/env bash
# Runs every fuzz harness of BUILD for SECONDS, PARALLEL at a time, each on a
# working corpus seeded from fuzz/corpus/<Name>/, then prints one line per
# harness: executions, coverage edges and corpus (inputs/bytes) at the end,
# and findings (crashes, timeouts, out-of-memory, leaks).
# Findings land in BUILD/findings/<Name>/; copy each into fuzz/corpus/<Name>/
# and give the garbage tables a row for it. Exit 1 when anything was found.
set -euo pipefail
build=${1:?build folder} seconds=${2:-60} parallel=${3:-4}
src=$(cd "$(dirname "$0")" && pwd)
names=$(cd "$src" && ls ./*Fuzz.cpp | sed 's|^\./||; s|Fuzz\.cpp$||')
# The long font run starts first, so the others share the remaining slots.
order=$(echo Font; grep -vx Font <<<"$names")

run_one() {
  local name=$1 build=$2 seconds=$3 src=$4
  local work="$build/corpus/$name" found="$build/findings/$name"
  # A finding of an earlier run was copied to the corpus (and fixed) or is
  # found again: only this run's count.
  rm -rf "$found"
  mkdir -p "$work" "$found"
  local seeds=("$src/corpus/$name")
  # Fonts are judged on small ones (fuzz/corpus/Font holds fonts of a few
  # hundred bytes with every table the reader parses): a shipped font of
  # 700 KB makes each execution a hundred times slower and finds no more.
  # Each font input starts FreeType and bakes an atlas, a hundred times the
  # work of the other readers' inputs: the font harness runs until a million
  # executions (or ten times the others' time), in one slot beside them.
  local max_len=1048576 limits=(-max_total_time="$seconds")
  [ "$name" = Font ] && max_len=4096 limits=(-runs=1000000 -max_total_time=$((seconds * 10)))
  # -timeout: one input taking 10 s is a hang; -rss_limit_mb: 2 GiB is a memory blow-up.
  "$build/fuzz/fuzz-$name" "$work" "${seeds[@]}" "${limits[@]}" -timeout=10 \
    -rss_limit_mb=2048 -max_len="$max_len" -print_final_stats=1 -artifact_prefix="$found/" \
    >"$build/findings/$name.log" 2>&1 || true
}
export -f run_one
echo "$order" | xargs -P "$parallel" -I{} bash -c 'run_one "$@"' _ {} "$build" "$seconds" "$src"

status=0
printf '%-20s %14s %7s %15s %8s %9s %6s %6s\n' harness executions edges corpus crashes timeouts oom leaks
for name in $names; do
  log="$build/findings/$name.log" found="$build/findings/$name"
  execs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | awk '{print $2}' | tail -1)
  count() { find "$found" -maxdepth 1 -name "$1-*" | wc -l; }
  c=$(count crash) t=$(count timeout) o=$(count oom) l=$(count leak)
  # libFuzzer's last status: coverage edges and the corpus it holds (inputs/bytes).
  last=$(grep -o 'cov: [0-9]* ft: [0-9]* corp: [0-9]*/[0-9]*[a-zA-Z]*' "$log" | tail -1)
  edges=$(awk '{print $2}' <<<"$last") corpus=$(awk '{print $6}' <<<"$last")
  printf '%-20s %14s %7s %15s %8d %9d %6d %6d\n' "$name" "${execs:-?}" "${edges:-?}" "${corpus:-?}" "$c" "$t" \
    "$o" "$l"
  if [ $((c + t + o + l)) -gt 0 ] || [ -z "$execs" ]; then status=1; fi
done
exit $status
