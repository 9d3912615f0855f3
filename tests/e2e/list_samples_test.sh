#!/usr/bin/env bash
# lumbrix-list on every board's sample list (tests/list/samples), once with
# its layout named and once recognised: the same listing both ways, CR LF
# after every line and none wider than 80 columns; lumbrix-check finds every
# file of the sample an entry that a draw reaches, with no fault; and a
# nightly lumbrix run on the frozen clock writes one of the sample's files
# into the bulletin. The summary line names the layout and the counts.
#
# The area's SkipOffset is -1, so that draw n looks at line n first. A list
# of one-line entries then gives a listing on which every draw writes an
# entry (lumbrix-check's status 0). Where descriptions go on for more lines
# (Maximus's long ones too, once wrapped to 80 columns)
# the status is 1: a draw that looks at a continuation line in the second
# half of the listing skips as many lines again, past the end, and goes into
# recovery (a nightly run draws again), whatever the converter does, so long
# as the entries keep their order and their continuation lines.
source "$(dirname "$0")/lib.sh"
: "${LUMBRIX_LIST_BIN:?set LUMBRIX_LIST_BIN to the lumbrix-list binary}"
: "${LUMBRIX_CHECK_BIN:?set LUMBRIX_CHECK_BIN to the lumbrix-check binary}"

samples="$LUMBRIX_SOURCE_DIR/tests/list/samples"
area="$SCRATCH/area"
mkdir "$area"
example_config "$area" AREA.LST SPOT.TXT
sed -i '7s/^0\r$/-1\r/' "$area/lumbrix.cfg"

tested=0
while IFS='|' read -r sample layout entries check_status; do
  [ -n "$sample" ] || continue
  tested=$((tested + 1))
  input="$samples/$sample"
  [ -f "$input" ] || fail "$sample: no such sample"

  # Named: the listing, its summary and status.
  status=0
  "$LUMBRIX_LIST_BIN" --from "$layout" "$input" "$SCRATCH/named.lst" 2>"$SCRATCH/named.err" || status=$?
  expect_eq "$status" 0 "$sample --from $layout: exit status ($(cat "$SCRATCH/named.err"))"
  summary=$(tail -n 1 "$SCRATCH/named.err")
  [[ $summary == "lumbrix-list: $layout: $entries entries, "*" lines, "*" wrapped, "*" changed, 0 warnings, written to $SCRATCH/named.lst" ]] ||
    fail "$sample: summary [$summary]"
  echo "$sample: $summary"

  # Recognised: the same bytes, and the reason on standard error.
  status=0
  "$LUMBRIX_LIST_BIN" <"$input" >"$SCRATCH/auto.lst" 2>"$SCRATCH/auto.err" || status=$?
  expect_eq "$status" 0 "$sample recognised: exit status ($(cat "$SCRATCH/auto.err"))"
  grep -q "^lumbrix-list: recognised $layout: " "$SCRATCH/auto.err" || fail "$sample: recognised as $(cat "$SCRATCH/auto.err")"
  cmp -s "$SCRATCH/named.lst" "$SCRATCH/auto.lst" || fail "$sample: named and recognised listings differ"

  # The layout's line ends and width.
  lf=$(tr -cd '\n' <"$SCRATCH/named.lst" | wc -c)
  crlf=$(grep -c $'\r$' "$SCRATCH/named.lst" || true)
  expect_eq "$crlf" "$lf" "$sample: lines ending CR LF"
  wide=$(LC_ALL=C awk '{ sub(/\r$/, "") } length($0) > 80 { print NR ": " length($0) }' "$SCRATCH/named.lst")
  expect_eq "$wide" "" "$sample: lines wider than 80 columns"

  # lumbrix-check: no fault, every file an entry that some draw writes.
  cp "$SCRATCH/named.lst" "$area/AREA.LST"
  status=0
  (cd "$area" && "$LUMBRIX_CHECK_BIN" --json) >"$SCRATCH/check.json" 2>&1 || status=$?
  expect_eq "$status" "$check_status" "$sample: lumbrix-check's status ($(jq -r .verdict "$SCRATCH/check.json"))"
  expect_eq "$(jq -c '[.draws.file_entries, .draws.unreachable, [.listing.findings[].severity], .listing.line_ends.lf]' \
    "$SCRATCH/check.json")" "[$entries,0,[],0]" "$sample: entries, unreachable, listing findings, LF line ends"
  expect_eq "$(jq -r '.verdict' "$SCRATCH/check.json" | grep -c '^Every run fails' || true)" 0 "$sample: verdict"

  # A nightly run writes one of the sample's files. Under a frozen clock
  # every draw again is the same draw, so a time whose draw is one of those
  # that give no entry gives none all night: the next time is tried.
  for clock in '1996-03-05 12:00:00.50' '1996-03-05 00:05:41.25' '1996-03-06 03:33:33.33'; do
    rm -f "$area/SPOT.TXT"
    status=0
    (cd "$area" && eval "$(frozen_clock_launch "" "$clock")" '"$LUMBRIX_BIN"' --nightly </dev/null >/dev/null \
      2>"$SCRATCH/run.err") || status=$?
    [ "$status" != 0 ] || break
  done
  expect_eq "$status" 0 "$sample: nightly run ($(cat "$SCRATCH/run.err"))"
  written=$(sed -n 4p "$area/SPOT.TXT" | tr -d '\r' | awk '{ print $1 }')
  [ -n "$written" ] && grep -qF -- "$written" "$input" || fail "$sample: bulletin entry [$written] is none of the sample's"
done <<'EOF'
synchronet-filelist-hdr-ext.txt|synchronet|12|1
synchronet-filelist-ext-date-win.txt|synchronet-dated|12|1
synchronet-addfiles-input.txt|synchronet-addfiles|12|1
mystic-mutil-allfiles.txt|mystic|12|1
mystic-bbs-download-list.txt|mystic-download|12|1
mystic-files-bbs-import.txt|mystic-import|12|1
wwiv-files-list-ext.txt|wwiv|12|1
enigma-descript-ion.txt|enigma-descript|12|1
enigma-file-list-export.txt|enigma-export|12|1
enigma-filesbbs-layout1-date.txt|enigma-filesbbs-date|12|1
enigma-filesbbs-layout2-bracket0-pipe.txt|enigma-filesbbs-bracket|12|1
enigma-filesbbs-layout3-bracket00-tabs.txt|enigma-filesbbs-tabs|12|1
enigma-filesbbs-layout4-size-date.txt|enigma-filesbbs-size-date|12|1
maximus-files-bbs.txt|maximus|12|1
maximus-files-bbs-manual-dates.txt|maximus|12|1
classic-files-bbs.txt|files-bbs|12|0
4dos-descript-ion.txt|descript-ion|12|0
EOF
expect_eq "$tested" "$(find "$samples" -type f | wc -l)" "samples in the table"
echo "PASS: $tested samples"
