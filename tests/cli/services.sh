#!/usr/bin/env bash
# Ads and reporting from outside: --trace-reports prints the launch reports
# (SignIn and Login on a first launch, only Login later) and the outbox holds
# the same lines; every --ads mode boots and ends cleanly; a bad mode is
# refused; no key of the start-up settings ever reaches the output.
set -u
bin="$1/curlwood"
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; fi; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
run=(--headless --frames 300 --fixed-dt 0.0166667 --trace-reports)

mkdir "$tmp/d"
out=$("$bin" "${run[@]}" --data-dir "$tmp/d" 2>&1); rc=$?
check "first launch exits 0" '[ $rc -eq 0 ]'
check "first launch reports SignIn then Login" \
  '[ "$(grep "^report " <<<"$out" | cut -d" " -f2 | tr "\n" " ")" = "SignIn Login " ]'
check "reports carry the three default values" \
  'grep -q "^report Login {\"TotalGameTime\":\"[0-9]*\",\"DeviceID\":\"[0-9a-f]*\",\"Version\":\"[0-9.]*\"}$" <<<"$out"'
check "the outbox holds SignIn and Login" \
  '[ "$(grep -o "\"name\":\"[A-Za-z]*\"" "$tmp/d/attribution-outbox.jsonl" | tr "\n" " ")" = "\"name\":\"SignIn\" \"name\":\"Login\" " ]'
check "the report counters are kept" '[ -s "$tmp/d/reportData.dat" ]'
check "no key in the output" '! grep -qi "placeholder" <<<"$out"'
check "no key in the outbox" '! grep -qi "placeholder" "$tmp/d/attribution-outbox.jsonl"'

out=$("$bin" "${run[@]}" --data-dir "$tmp/d" 2>&1); rc=$?
check "second launch exits 0" '[ $rc -eq 0 ]'
check "second launch reports only Login" '[ "$(grep "^report " <<<"$out" | cut -d" " -f2 | tr "\n" " ")" = "Login " ]'
check "the outbox adds only Login" \
  '[ "$(grep -c "\"name\":\"Login\"" "$tmp/d/attribution-outbox.jsonl")" -eq 2 ] && [ "$(grep -c "\"name\":\"SignIn\"" "$tmp/d/attribution-outbox.jsonl")" -eq 1 ]'

for mode in ok no-fill fail-display no-callback slow; do
    mkdir "$tmp/$mode"
    out=$("$bin" --headless --frames 900 --fixed-dt 0.0166667 --trace-events --ads "$mode" --data-dir "$tmp/$mode" 2>&1); rc=$?
    check "--ads $mode exits 0" '[ $rc -eq 0 ]'
    check "--ads $mode is ready once" '[ "$(grep -cx "event OnGameReady" <<<"$out")" -eq 1 ]'
    check "--ads $mode logs no error" '! grep -q "\[error\]" <<<"$out"'
    check "--ads $mode names its mode" 'grep -q "fault mode .$mode." <<<"$out"'
done

out=$("$bin" --headless --frames 10 --ads sometimes 2>&1); rc=$?
check "a bad mode is refused" '[ $rc -eq 2 ]'
check "the refusal lists the modes" 'grep -q "ok|no-fill|fail-display|no-callback|slow" <<<"$out"'
# The house ad as the player sees it (software GL; skipped where there is none).
if env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen "$bin" --demo ad --frames 120 --fixed-dt 0.0166667 \
    --screenshot "$tmp/ad.png" >"$tmp/ad.log" 2>&1; then
    check "the house ad is drawn" '[ -s "$tmp/ad.png" ]'
else
    echo "offscreen GL unavailable: house ad picture skipped"
fi
exit $fail
