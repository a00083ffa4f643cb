#!/usr/bin/env bash
# curlwood-balance from outside: the bot plays levels 1 and 2 twice each in two
# worker processes and the report has one CSV row per run and a page of inline
# SVG charts; then a stand-in worker that passes, hangs, crashes or leaves no
# summary, so a broken worker is a failed run and never a stuck tool; and a
# Ctrl-C that kills the workers and keeps what finished.
set -u
build=$(cd "$1" && pwd)
tool="$build/curlwood-balance"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; fi; }
# True once every pid in file $1 has ended (a zombie waiting for init counts as ended).
all_gone() {
  for _ in $(seq 40); do
    local alive=0
    for p in $(cat "$1"); do
      state=$(awk '{print $3}' "/proc/$p/stat" 2>/dev/null) || continue
      [ -n "$state" ] && [ "$state" != Z ] && alive=1
    done
    [ $alive -eq 0 ] && return 0
    sleep 0.05
  done
  return 1
}

# --- The real game.
out=$("$tool" --levels 1-2 --runs 2 --jobs 2 --out "$tmp/real" 2>&1); rc=$?
echo "$out" | tail -3
check "the real run exits 0" '[ $rc -eq 0 ]'
csv="$tmp/real/balance.csv"
check "a header and one row per run" '[ "$(wc -l <"$csv")" -eq 5 ]'
check "the header names the columns" \
  '[ "$(head -1 "$csv")" = "level,seed,passed,cause,time_to_pass,score,coins,rolls_thrown,blocks_broken,breaks,revives,full_bar_to_end" ]'
check "rows for levels 1 and 2, seeds 1 and 2" \
  '[ "$(tail -n +2 "$csv" | cut -d, -f1,2 | tr "\n" " ")" = "1,1 1,2 2,1 2,2 " ]'
check "every row has twelve fields" '! tail -n +2 "$csv" | awk -F, "NF != 12 {bad=1} END {exit !bad}"'
html="$tmp/real/balance.html"
check "the page has its charts" '[ "$(grep -o "<svg viewBox" "$html" | wc -l)" -eq 4 ]'
check "the page loads no script" '! grep -q "<script" "$html"'
check "the speed is printed" 'grep -q "x real time in total, .*x per core" <<<"$out"'
check "no worker folders are left" '[ ! -e "$tmp/real/.work" ]'

# The workers end quickly; the same game taking its scene apart at exit reports the same rows.
slow="$tmp/slow-worker.sh"
cat >"$slow" <<SH
#!/usr/bin/env bash
args=()
for a in "\$@"; do if [ "\$a" = --quick-exit ]; then touch "$tmp/slow-was-told"; else args+=("\$a"); fi; done
exec "$build/curlwood" "\${args[@]}"
SH
chmod +x "$slow"
"$tool" --levels 1-2 --runs 2 --jobs 2 --out "$tmp/slow" --worker "$slow" >"$tmp/slow.log" 2>&1
check "a worker that offers --quick-exit is given it" '[ -e "$tmp/slow-was-told" ]'
check "a run that tears its scene down reports the same rows" 'cmp -s "$csv" "$tmp/slow/balance.csv"'

# --- A stand-in worker: level 1 passes, 2 hangs, 3 crashes, 4 exits without a summary.
fake="$tmp/fake-worker.sh"
cat >"$fake" <<'SH'
#!/usr/bin/env bash
if [ "$1" = "--help" ]; then echo "  --record FILE   record the run"; exit 0; fi
echo "args: $*"
level=0; seed=0; summary=""; record=""
while [ $# -gt 0 ]; do
  case "$1" in
    --level) level=$2; shift ;;
    --seed) seed=$2; shift ;;
    --summary) summary=$2; shift ;;
    --record) record=$2; shift ;;
  esac
  shift
done
[ -n "$record" ] && echo "replay of level $level seed $seed" >"$record"
echo "fake worker on level $level"
case $level in
  1) printf '{"level":1,"seed":%s,"passed":true,"cause":"","time_to_pass":40.5,"score":900,"coins":3,"rolls_thrown":9,"blocks_broken":0,"breaks":0,"revives":0,"frames":2500,"game_seconds":41,"wall_seconds":0.2}\n' "$seed" >"$summary" ;;
  2) sleep 60 & echo $! >>"$PIDS"; echo $$ >>"$PIDS"; wait ;;
  3) kill -SEGV $$ ;;
  4) exit 0 ;;
esac
SH
chmod +x "$fake"
export PIDS="$tmp/pids"
start=$(date +%s)
mkdir -p "$tmp/assets/Game"
out=$(cd "$tmp" && "$tool" --levels 1-4 --runs 2 --jobs 4 --timeout 2 --worker "$fake" --out "$tmp/fake" \
      --assets assets 2>&1); rc=$?
took=$(( $(date +%s) - start ))
check "the run with broken workers still exits 0" '[ $rc -eq 0 ]'
check "hung workers are given up on after their timeout ($took s)" '[ $took -lt 20 ]'
csv="$tmp/fake/balance.csv"
check "a row for every run" '[ "$(wc -l <"$csv")" -eq 9 ]'
check "level 1 passes" '[ "$(grep -c "^1,[12],1,,40.50,900," "$csv")" -eq 2 ]'
check "a hung worker is a failed run" '[ "$(grep -c "^2,[12],0,hang," "$csv")" -eq 2 ]'
check "a crashed worker is a failed run" '[ "$(grep -c "^3,[12],0,crash," "$csv")" -eq 2 ]'
check "no summary counts as a crash" '[ "$(grep -c "^4,[12],0,crash," "$csv")" -eq 2 ]'
check "the hung workers and what they started are gone" 'all_gone "$PIDS"'
check "failed runs keep their replays" \
  '[ "$(cd "$tmp/fake/replays" && ls | sort | tr "\n" " ")" = "level2-seed1.txt level2-seed2.txt level3-seed1.txt level3-seed2.txt level4-seed1.txt level4-seed2.txt " ]'
check "a crashed worker's log is kept" 'grep -q "fake worker on level 3" "$tmp/fake/logs/level3-seed1.log"'
check "the worker gets the bot, its level, seed and limits" \
  'grep -q -- "--headless --autoplay --autoplay-revive --level 4 --seed 2 --fixed-dt 0.0166667 --frames 36000 " "$tmp/fake/logs/level4-seed2.log"'
check "and the assets by their full name" 'grep -q -- "--assets $tmp/assets" "$tmp/fake/logs/level4-seed2.log"'
check "the page lists the never-passed levels" 'grep -q "Never passed by the bot: levels 2, 3, 4" "$tmp/fake/balance.html"'

# --- Ctrl-C: one worker at a time, level 1 passes, then level 2 hangs until interrupted.
: >"$PIDS"
"$tool" --levels 1-2 --runs 1 --jobs 1 --timeout 60 --worker "$fake" --out "$tmp/stop" >"$tmp/stop.log" 2>&1 &
tool_pid=$!
for _ in $(seq 100); do [ -s "$PIDS" ] && break; sleep 0.1; done
kill -INT $tool_pid
echo $tool_pid >"$tmp/tool.pid"
check "Ctrl-C ends the tool at once" 'all_gone "$tmp/tool.pid"'
wait $tool_pid; rc=$?
check "an interrupted run exits 130" '[ $rc -eq 130 ]'
check "the workers are killed" 'all_gone "$PIDS"'
check "the finished run stays in the CSV" '[ "$(tail -n +2 "$tmp/stop/balance.csv")" = "1,1,1,,40.50,900,3,9,0,0,0," ]'
check "the page says it stopped early" 'grep -q "Stopped early: 1 of 2 runs finished" "$tmp/stop/balance.html"'
check "no half replay of the killed run" '[ ! -e "$tmp/stop/replays/level2-seed1.txt" ]'

# --- Bad command lines.
out=$("$tool" --levels 3-1 --out "$tmp/bad" 2>&1); rc=$?
check "a backwards range is refused with exit 2" '[ $rc -eq 2 ] && grep -q "runs backwards" <<<"$out"'
out=$("$tool" --levels 1 --out "$tmp/bad" --assets "$tmp/fake" 2>&1); rc=$?
check "assets without a Game folder are refused" '[ $rc -eq 2 ] && grep -q "holds no Game folder" <<<"$out"'
out=$("$tool" --levels 1 --out "$tmp/bad" --worker "$tmp/none" 2>&1); rc=$?
check "a missing worker program is named" '[ $rc -eq 2 ] && grep -q "cannot run the game program" <<<"$out"'
exit $fail
