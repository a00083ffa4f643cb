#!/usr/bin/env bash
# curlwood-balance against workers that fight back: one whose summary is a
# pipe (the tool and its watchdog must not wait on it), and ones that leave a
# process in a session of its own (setsid) behind, after passing or while
# hanging: that process must die with its worker, not outlive the tool.
set -u
build=$(cd "$1" && pwd)
tool="$build/curlwood-balance"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; fi; }
all_gone() {
  for _ in $(seq 60); do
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

fake="$tmp/fake-worker.sh"
cat >"$fake" <<'SH'
#!/usr/bin/env bash
if [ "$1" = "--help" ]; then echo "  --summary FILE"; exit 0; fi
level=0; seed=0; summary=""
while [ $# -gt 0 ]; do
  case "$1" in
    --level) level=$2; shift ;;
    --seed) seed=$2; shift ;;
    --summary) summary=$2; shift ;;
  esac
  shift
done
pass() {
  printf '{"level":%s,"seed":%s,"passed":true,"cause":"","time_to_pass":40.5,"score":900,"coins":3,"rolls_thrown":9,"blocks_broken":0,"breaks":0,"revives":0,"frames":2500,"game_seconds":41,"wall_seconds":0.2}\n' "$level" "$seed" >"$summary"
}
case $level in
  1) mkfifo "$summary"; exit 0 ;;                       # a summary nobody will ever write
  2) setsid sleep 300 </dev/null >/dev/null 2>&1 & echo $! >>"$PIDS"; pass; exit 0 ;;
  3) setsid bash -c 'sleep 300 & echo $! >>"$PIDS"; wait' </dev/null >/dev/null 2>&1 &
     sleep 0.3; echo $$ >>"$PIDS"; sleep 300 ;;            # hangs until its timeout
esac
SH
chmod +x "$fake"
export PIDS="$tmp/pids"
: >"$PIDS"
start=$(date +%s)
out=$(timeout --kill-after=5 120 "$tool" --levels 1-3 --runs 2 --jobs 3 --timeout 3 --worker "$fake" \
      --out "$tmp/out" 2>&1); rc=$?
took=$(( $(date +%s) - start ))
csv="$tmp/out/balance.csv"
check "the tool ends by itself (exit $rc, $took s)" '[ $rc -eq 0 ] && [ $took -lt 60 ]'
check "a summary that is a pipe is a failed run, not a wait" '[ "$(grep -c "^1,[12],0,crash," "$csv")" -eq 2 ]'
check "a worker that passed passes" '[ "$(grep -c "^2,[12],1,," "$csv")" -eq 2 ]'
check "a hung worker is a failed run" '[ "$(grep -c "^3,[12],0,hang," "$csv")" -eq 2 ]'
check "every process a worker left in a session of its own is gone" 'all_gone "$PIDS"'
check "and there were such processes" '[ "$(wc -l <"$PIDS")" -ge 6 ]'
exit $fail
