#!/usr/bin/env bash
# The game started on a data folder whose files are not files: every file it
# reads or writes there (the save, the report data, the attribution outbox,
# the device id) replaced in turn by a link out of the folder, a pipe nobody
# writes, a folder and a device. The game must not wait on any of them: it
# names what it refuses and plays its frames to the end.
set -u
build=$(cd "$1" && pwd)
bin="$build/curlwood"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; fi; }
files="save.config reportData.dat attribution-outbox.jsonl device.id"
printf 'not a save\n' >"$tmp/outside.txt"

make_kind() {  # kind path
  case $1 in
    link) ln -s "$tmp/outside.txt" "$2" ;;
    pipe) mkfifo "$2" ;;
    folder) mkdir "$2" ;;
    device) mknod "$2" c 1 3 2>/dev/null ;;
  esac
}

for kind in link pipe folder device; do
  data="$tmp/data-$kind"
  mkdir -p "$data"
  made=1
  for f in $files; do make_kind $kind "$data/$f" || made=0; done
  if [ $made -eq 0 ]; then echo "($kind: cannot be made here, left out)"; continue; fi
  # The outer timeout is the guard: a wait on a pipe would end the run here.
  log=$(timeout --kill-after=5 60 "$bin" --headless --frames 240 --fixed-dt 0.0166667 --autoplay \
        --data-dir "$data" --mute 2>&1); rc=$?
  check "a $kind in place of every data file: the game plays on (exit $rc)" '[ $rc -eq 0 ]'
  check "a $kind: the save is named damaged" 'grep -q "Save file .*save.config" <<<"$log"'
  check "a $kind: the report data is named damaged" 'grep -q "Report data .*reportData.dat" <<<"$log"'
  if [ $kind != link ]; then
    check "a $kind: the outbox is named" 'grep -q "the outbox .*attribution-outbox.jsonl. cannot be used" <<<"$log"'
  else
    check "a link: the outbox is not written through it" \
      'grep -q "the outbox .*cannot be used: it is a link" <<<"$log" && [ "$(cat "$tmp/outside.txt")" = "not a save" ]'
  fi
done
exit $fail
