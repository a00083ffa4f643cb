#!/usr/bin/env bash
# The program's command line from outside: help, a short headless run, bad input.
set -u
bin="$1/curlwood"
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; fi; }

out=$("$bin" --help); rc=$?
check "--help exits 0" '[ $rc -eq 0 ]'
check "--help lists --headless" 'grep -q -- "--headless" <<<"$out"'
check "--help lists --frames" 'grep -q -- "--frames" <<<"$out"'
check "--help lists --level" 'grep -q -- "--level N" <<<"$out"'
check "--help lists --test-scene" 'grep -q -- "--test-scene" <<<"$out"'

"$bin" --headless --frames 30 --fixed-dt 0.0166667 >/dev/null 2>&1; rc=$?
check "headless run exits 0" '[ $rc -eq 0 ]'

err=$("$bin" --frames nope 2>&1 >/dev/null); rc=$?
check "bad --frames exits 2" '[ $rc -eq 2 ]'
check "bad --frames says why" 'grep -q "whole number" <<<"$err"'
for bad in 0 -3 x 2.5 ""; do
  err=$("$bin" --level "$bad" 2>&1 >/dev/null); rc=$?
  check "bad --level '$bad' exits 2" '[ $rc -eq 2 ]'
  check "bad --level '$bad' says why" 'grep -q "level number" <<<"$err"'
done
err=$("$bin" --level 2>&1 >/dev/null); rc=$?
check "--level without a value exits 2" '[ $rc -eq 2 ]'
err=$("$bin" --test-scene --level 3 2>&1 >/dev/null); rc=$?
check "--test-scene with --level exits 2" '[ $rc -eq 2 ]'
check "--test-scene with --level says why" 'grep -q "test scene has no levels" <<<"$err"'
check "--help lists --window-size" 'grep -q -- "--window-size WxH" <<<"$out"'
check "--help lists --no-vsync" 'grep -q -- "--no-vsync" <<<"$out"'
for bad in 1280 1280x x720 0x720 20x20 99999x720 1280x720x3 axb -1280x720 ""; do
  err=$("$bin" --window-size "$bad" 2>&1 >/dev/null); rc=$?
  check "bad --window-size '$bad' exits 2" '[ $rc -eq 2 ]'
  check "bad --window-size '$bad' says why" 'grep -q "WIDTHxHEIGHT" <<<"$err"'
done
data=$(mktemp -d)
"$bin" --headless --frames 5 --fixed-dt 0.0166667 --window-size 1280x720 --no-vsync --data-dir "$data" \
  >/dev/null 2>&1; rc=$?
rm -rf "$data"
check "--window-size and --no-vsync are taken (headless ignores them)" '[ $rc -eq 0 ]'
err=$("$bin" --bogus 2>&1 >/dev/null); rc=$?
check "unknown option exits 2" '[ $rc -eq 2 ]'

exit $fail
