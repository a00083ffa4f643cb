#!/usr/bin/env bash
# curlwood-table from outside: text -> bytes -> text round trip, the shipped
# table matching its text source, and bad input refused with exit 2.
set -u
bin="$1/curlwood-table"
src="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; fi; }

# Round trip: unsorted ids, fractions, comments and blank lines.
cat >"$tmp/in.txt" <<'TXT'
# Id  CompleteDistance
1 60

3 80.5   # out of order on purpose
2 70.25
TXT
"$bin" write "$tmp/in.txt" "$tmp/t.bytes"; rc=$?
check "write exits 0" '[ $rc -eq 0 ]'
check "file is 4 + 8 x 3 bytes" '[ "$(stat -c %s "$tmp/t.bytes")" -eq 28 ]'
check "count is little-endian 3" '[ "$(head -c 4 "$tmp/t.bytes" | od -An -tx1 | tr -d " ")" = "03000000" ]'
out=$("$bin" print "$tmp/t.bytes"); rc=$?
check "print exits 0" '[ $rc -eq 0 ]'
check "print gives the rows in file order" '[ "$(grep -v "^#" <<<"$out")" = "$(printf "1 60\n3 80.5\n2 70.25")" ]'
"$bin" write <(echo "$out") "$tmp/t2.bytes"
check "printed text writes the same bytes" 'cmp -s "$tmp/t.bytes" "$tmp/t2.bytes"'

# The shipped binary is exactly what its text source writes.
"$bin" write "$src/assets/Game/Table/LevelDistance.txt" "$tmp/shipped.bytes"
check "shipped table matches its text" 'cmp -s "$tmp/shipped.bytes" "$src/assets/Game/Table/LevelDistance.bytes"'

# Bad text: exit 2, the line and the reason, no output file.
bad() {  # name, text, expected message
    msg=$3
    printf '%b' "$2" >"$tmp/bad.txt"
    rm -f "$tmp/bad.bytes"
    err=$("$bin" write "$tmp/bad.txt" "$tmp/bad.bytes" 2>&1 >/dev/null); rc=$?
    check "$1: exit 2" '[ $rc -eq 2 ]'
    check "$1: says '$msg'" 'grep -qF -- "$msg" <<<"$err"'
    check "$1: writes nothing" '[ ! -e "$tmp/bad.bytes" ]'
}
bad "no rows" '# only a comment\n' "no rows"
bad "repeated Id" '1 60\n2 70\n1 80\n' "bad.txt:3: Id 1 is already given on line 1"
bad "not a number" '1 sixty\n' "bad.txt:1: CompleteDistance 'sixty'"
bad "zero distance" '1 0\n' "not a positive number"
bad "fraction Id" '1.5 60\n' "Id '1.5' is not a whole number"
bad "three fields" '1 60 70\n' "found 3 fields"
bad "huge Id" '99999999999 60\n' "is not a whole number"

# Malformed binaries: print the sound rows, report, exit 2.
printf '\x05\x00\x00\x00\x01\x00\x00\x00\x00\x00\x70\x42\x02\x00' >"$tmp/short.bytes"
out=$("$bin" print "$tmp/short.bytes" 2>"$tmp/err"); rc=$?
check "short file: exit 2" '[ $rc -eq 2 ]'
check "short file: keeps the complete row" 'grep -qx "1 60" <<<"$out"'
check "short file: says so" 'grep -q "promises 5 rows but holds only 1" "$tmp/err"'
printf '' >"$tmp/empty.bytes"
"$bin" print "$tmp/empty.bytes" >/dev/null 2>&1; rc=$?
check "empty file: exit 2" '[ $rc -eq 2 ]'
head -c 4096 /dev/urandom >"$tmp/garbage.bytes"
"$bin" print "$tmp/garbage.bytes" >/dev/null 2>&1; rc=$?
check "garbage: no crash" '[ $rc -eq 0 ] || [ $rc -eq 2 ]'

# Usage.
"$bin" >/dev/null 2>&1; rc=$?
check "no arguments: exit 2" '[ $rc -eq 2 ]'
"$bin" print "$tmp/missing.bytes" >/dev/null 2>&1; rc=$?
check "missing file: exit 2" '[ $rc -eq 2 ]'
"$bin" --help | grep -q "usage"; rc=$?
check "--help prints usage" '[ $rc -eq 0 ]'

exit $fail
