#!/usr/bin/env bash
# lumbrix-check names lumbrix-list where a board's own list stands as the
# listing: with Unix line ends (beside the sed line that only mends the line
# ends), and with CR LF but no continuation line where the lines read as a
# layout with further description lines of its own. The command it gives,
# run as given, makes the listing, which the check then finds no fault with
# and no hint for; a listing of one-line entries gets no hint.
source "$(dirname "$0")/lib.sh"
: "${LUMBRIX_CHECK_BIN:?set LUMBRIX_CHECK_BIN to the lumbrix-check binary}"
: "${LUMBRIX_LIST_BIN:?set LUMBRIX_LIST_BIN to the lumbrix-list binary}"

samples="$LUMBRIX_SOURCE_DIR/tests/list/samples"
area="$SCRATCH/area"
mkdir "$area"
example_config "$area" AREA.LST SPOT.TXT

# The report as one line, blanks squeezed, so that wrapped sentences are whole.
check() { (cd "$area" && "$LUMBRIX_CHECK_BIN") | tr '\n' ' ' | tr -s ' ' >"$SCRATCH/report" || true; }
expect_text() { grep -qF -- "$2" "$SCRATCH/report" || fail "$1: no [$2] in: $(cat "$SCRATCH/report")"; }

while IFS='|' read -r name sample crlf layout text; do
  if [ "$crlf" = crlf ]; then
    tr -d '\r' <"$samples/$sample" | sed 's/$/\r/' >"$area/AREA.LST"
  else
    tr -d '\r' <"$samples/$sample" >"$area/AREA.LST"
  fi
  check
  expect_text "$name" "$text"
  expect_text "$name" "lumbrix-list makes a listing of it: lumbrix-list --from $layout '$area/AREA.LST' '$area/AREA.LST'."
  # The command as given, then the check again.
  (cd "$area" && "$LUMBRIX_LIST_BIN" --from "$layout" "$area/AREA.LST" "$area/AREA.LST" 2>/dev/null) ||
    fail "$name: lumbrix-list as the check gives it"
  check
  ! grep -q 'lumbrix-list' "$SCRATCH/report" || fail "$name: converted, still a hint: $(cat "$SCRATCH/report")"
  ! grep -q ' ! ' "$SCRATCH/report" || fail "$name: converted, a fault: $(cat "$SCRATCH/report")"
done <<'EOF'
Unix line ends|synchronet-filelist-hdr-ext.txt|lf|synchronet|convert it with: sed -i 's/\r*$/\r/' 
no continuation line, WWIV's|wwiv-files-list-ext.txt|crlf|wwiv|No line continues an entry with a bar in column 32, and the lines read as a board's own list, wwiv: line 1 begins "File Area: " (WWIV's files list). lumbrix writes each entry without the lines that go on with it.
no continuation line, Mystic's|mystic-mutil-allfiles.txt|crlf|mystic|the lines read as a board's own list, mystic:
EOF

# Unix line ends on a file that no layout recognises: the hint without a name.
printf '   only\n   indented lines\n' >"$area/AREA.LST"
check
expect_text "unrecognised" "A file list that a board wrote becomes a listing with lumbrix-list: lumbrix-list '$area/AREA.LST' '$area/AREA.LST'."

# One-line entries with CR LF: a listing as it should be, no hint.
cp "$samples/classic-files-bbs.txt" "$area/AREA.LST"
check
! grep -q 'lumbrix-list' "$SCRATCH/report" || fail "one-line entries: a hint: $(cat "$SCRATCH/report")"
echo PASS
