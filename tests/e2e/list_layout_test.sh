#!/usr/bin/env bash
# lumbrix-list's listing byte for byte: the shipped example comes back as it
# was, from a file and through a pipe; the fields of an entry stand in their
# columns (wider ones pushed, a blank kept between), a long description is
# broken at blanks and an unbreakable word stays whole; a list in UTF-8
# gives what its code page 437 original gives; --entries-only and
# --drop-placeholders leave out what they name; a list converted in place
# leaves nothing beside it; the memory of a long list stays that of one
# entry; --help, --version and --from help.
source "$(dirname "$0")/lib.sh"
: "${LUMBRIX_LIST_BIN:?set LUMBRIX_LIST_BIN to the lumbrix-list binary}"
: "${LUMBRIX_LIST_PLAIN_BIN:?set LUMBRIX_LIST_PLAIN_BIN to the lumbrix-list binary without sanitizers}"
: "${LUMBRIX_CHECK_BIN:?set LUMBRIX_CHECK_BIN to the lumbrix-check binary}"

list() {
  status=0
  "$LUMBRIX_LIST_BIN" "$@" 2>"$SCRATCH/err" || status=$?
}
summary() { tail -n 1 "$SCRATCH/err"; }

# The round trip: the example listing in the run's own layout.
example="$LUMBRIX_SOURCE_DIR/examples/AREA3.LST"
list "$example" "$SCRATCH/round.lst"
expect_eq "$status" 0 "round trip: exit status ($(cat "$SCRATCH/err"))"
cmp "$example" "$SCRATCH/round.lst" || fail "round trip: the example changed"
expect_eq "$(summary)" \
  "lumbrix-list: lumbrix: 34 entries, 52 lines, 0 descriptions wrapped, 0 bytes changed, 0 warnings, written to $SCRATCH/round.lst" \
  "round trip: summary"
list --from lumbrix <"$example" >"$SCRATCH/piped.lst"
cmp "$example" "$SCRATCH/piped.lst" || fail "round trip through a pipe: the example changed"
expect_eq "$(summary)" \
  "lumbrix-list: lumbrix: 34 entries, 52 lines, 0 descriptions wrapped, 0 bytes changed, 0 warnings, written to standard output" \
  "round trip through a pipe: summary"

# The fields. Maximus's manual dating gives name, size, date and text; the
# wide name and size push the columns after them, a blank between. The
# bytes changed are all of both files' but the 10 of the one line that
# comes through as it was ("BARE.ZIP" CR LF), once in each.
printf '%s\r\n' \
  'SHORT.ZIP 1,024 03-02-94 A short one' \
  'a-long-file-name.tar.gz 123456789 12-24-93 Its name and its size are wider than their columns' \
  'WRAPS.ZIP 2048 01-03-94 This description runs on past the eightieth column, so it is broken at a blank into continuation lines' \
  'WORD.ZIP 512 05-05-95 https://files.example.invalid/a/very/long/address/that/no/blank/breaks/anywhere/at/all' \
  'BARE.ZIP' >"$SCRATCH/fields.bbs"
list --from maximus "$SCRATCH/fields.bbs" "$SCRATCH/fields.lst"
expect_eq "$status" 1 "fields: exit status (the unbreakable word is a warning)"
grep -qF 'line 4: the entry of WORD.ZIP has a line 118 columns wide: a word is wider than the room' "$SCRATCH/err" ||
  fail "fields: no warning for the wide word: $(cat "$SCRATCH/err")"
expect_bytes "$SCRATCH/fields.lst" " "$'\r\n'"\
SHORT.ZIP       1024  03-02-94  A short one"$'\r\n'"\
a-long-file-name.tar.gz 123456789 12-24-93 Its name and its size are wider than"$'\r\n'"\
                               |their columns"$'\r\n'"\
WRAPS.ZIP       2048  01-03-94  This description runs on past the eightieth"$'\r\n'"\
                               |column, so it is broken at a blank into"$'\r\n'"\
                               |continuation lines"$'\r\n'"\
WORD.ZIP         512  05-05-95  https://files.example.invalid/a/very/long/address/that/no/blank/breaks/anywhere/at/all"$'\r\n'"\
BARE.ZIP"$'\r\n'" "$'\r\n' "fields: the listing"
expect_eq "$(summary)" \
  "lumbrix-list: maximus: 5 entries, 10 lines, 2 descriptions wrapped, $(($(wc -c <"$SCRATCH/fields.bbs") + $(wc -c <"$SCRATCH/fields.lst") - 20)) bytes changed, 1 warning, written to $SCRATCH/fields.lst" \
  "fields: summary"

# Headings kept as comment lines, or left out; placeholders kept, or left out.
printf '%s\n' \
  'Main            Games and Amusements                     Files: 2' \
  '-----------------------------------------------------------------' \
  'NOTES.DOC       512 NOTES.DOC' \
  'EMPTY.ZIP     1.0K No description available' \
  '                  | but a second line' \
  '1K bytes in 2 files' >"$SCRATCH/hdr.txt"
list "$SCRATCH/hdr.txt" "$SCRATCH/hdr.lst"
expect_bytes "$SCRATCH/hdr.lst" "\
 Main            Games and Amusements                     Files: 2"$'\r\n'"\
 -----------------------------------------------------------------"$'\r\n'"\
NOTES.DOC        512            NOTES.DOC"$'\r\n'"\
EMPTY.ZIP       1.0K            No description available"$'\r\n'"\
                               |but a second line"$'\r\n'"\
 1K bytes in 2 files"$'\r\n' "headings kept"
list --entries-only --drop-placeholders "$SCRATCH/hdr.txt" "$SCRATCH/entries.lst"
expect_bytes "$SCRATCH/entries.lst" " "$'\r\n'"\
NOTES.DOC        512"$'\r\n'"\
EMPTY.ZIP       1.0K            but a second line"$'\r\n'" "$'\r\n' "entries only, no placeholders"

# Synchronet's list written in UTF-8 (-utf8) gives the listing its code
# page 437 original gives, and says it took the text for UTF-8.
sample="$LUMBRIX_SOURCE_DIR/tests/list/samples/synchronet-filelist-hdr-ext.txt"
list <"$sample" >"$SCRATCH/cp437.lst"
iconv -f CP437 -t UTF-8 "$sample" >"$SCRATCH/utf8.txt"
list <"$SCRATCH/utf8.txt" >"$SCRATCH/utf8.lst"
expect_eq "$status" 0 "UTF-8: exit status ($(cat "$SCRATCH/err"))"
grep -qx 'lumbrix-list: the text is UTF-8: each character is written in code page 437' "$SCRATCH/err" ||
  fail "UTF-8: not told: $(cat "$SCRATCH/err")"
cmp "$SCRATCH/cp437.lst" "$SCRATCH/utf8.lst" || fail "UTF-8: a listing other than the code page 437 list's"

# In place: a Synchronet list with LF line ends becomes the listing, the
# file replaced whole, nothing left beside it; lumbrix-check takes it.
mkdir "$SCRATCH/area"
cp "$LUMBRIX_SOURCE_DIR/tests/list/samples/synchronet-filelist-hdr-ext.txt" "$SCRATCH/area/AREA.LST"
example_config "$SCRATCH/area" AREA.LST SPOT.TXT
(cd "$SCRATCH/area" && "$LUMBRIX_LIST_BIN" AREA.LST AREA.LST 2>"$SCRATCH/err") || fail "in place: $(cat "$SCRATCH/err")"
expect_eq "$(find "$SCRATCH/area" -mindepth 1 | sort | tr '\n' ' ')" "$SCRATCH/area/AREA.LST $SCRATCH/area/lumbrix.cfg " \
  "in place: the files"
(cd "$SCRATCH/area" && "$LUMBRIX_CHECK_BIN" --json) >"$SCRATCH/check.json" || true
expect_eq "$(jq -c '[.listing.line_ends.cr_lf, .listing.line_ends.lf, .draws.file_entries, .draws.unreachable]' \
  "$SCRATCH/check.json")" "[28,0,12,0]" "in place: the check"

# A long list through a pipe: memory stays that of one entry.
awk 'BEGIN { for (i = 0; i < 200000; i++) {
  printf "F%07d.ZIP  %d Entry %d of a long list\r\n", i, i, i
  printf "             | that goes on to a second line\r\n" } }' >"$SCRATCH/long.txt"
with_peak_memory "$SCRATCH/peak" "$LUMBRIX_LIST_PLAIN_BIN" --from synchronet-addfiles <"$SCRATCH/long.txt" \
  >"$SCRATCH/long.lst" 2>"$SCRATCH/err" || fail "long list: $(cat "$SCRATCH/err")"
peak=$(tail -n 1 "$SCRATCH/peak")
[ "$peak" -lt 16384 ] || fail "long list of $(wc -c <"$SCRATCH/long.txt") bytes: peak memory ${peak} KiB"
expect_eq "$(summary)" \
  "lumbrix-list: synchronet-addfiles: 200000 entries, 400002 lines, 0 descriptions wrapped, $(($(wc -c <"$SCRATCH/long.txt") + $(wc -c <"$SCRATCH/long.lst"))) bytes changed, 0 warnings, written to standard output" \
  "long list: summary"

# --help, --version and --from help, each on standard output with status 0;
# every name --from help gives is one --from takes.
list --help >"$SCRATCH/out"
expect_eq "$status:$(head -n 1 "$SCRATCH/out")" "0:Usage: lumbrix-list [--from NAME] [--entries-only] [--drop-placeholders]" "--help"
list --version >"$SCRATCH/out"
expect_eq "$status:$(cat "$SCRATCH/out")" "0:lumbrix-list 1.0" "--version"
list --from help >"$SCRATCH/out"
expect_eq "$status" 0 "--from help: exit status"
names=$(awk '/^  [a-z]/ { print $1 }' "$SCRATCH/out")
expect_eq "$(wc -l <<<"$names")" 18 "--from help: layouts"
for name in $names; do
  list --from "$name" "$example" /dev/null
  ! grep -q 'no layout is named' "$SCRATCH/err" || fail "--from help names $name, which --from does not take"
done
wide=$(awk 'length($0) > 80' "$SCRATCH/out")
expect_eq "$wide" "" "--from help: lines wider than 80 columns"
echo PASS
