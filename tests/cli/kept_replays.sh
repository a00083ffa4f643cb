#!/usr/bin/env bash
# The kept replays (tests/replays/: the test scene, levels 1-5 and 12, a break
# with restart, a revive, a rewarded ad that never calls back) play to the
# digests they were recorded with. A change meant to leave play alone must
# keep them; one meant to alter it re-records them (tools/record_replays.sh).
set -u
bin="$1/curlwood"
dir="$2/tests/replays"
fail=0
while read -r name want; do
  [ -n "$name" ] || continue
  data=$(mktemp -d)
  got=$("$bin" --replay "$dir/$name.txt" --digest --mute --data-dir "$data" 2>/dev/null | sed -n 's/^digest //p')
  rm -rf "$data"
  if [ "$got" = "$want" ]; then
    echo "ok   $name $got"
  else
    echo "FAIL $name: digest ${got:-none}, recorded $want"
    fail=1
  fi
done <"$dir/digests.txt"
exit $fail
