#!/usr/bin/env bash
# lumbrix-check.exe under Wine reads paths as Windows does and as
# lumbrix.exe then meets them: host paths are written out whole with their
# drive, device names (NUL.TXT) are devices, letter case does not matter, a
# file with a second name is written in place. For each case the check's
# finding and status are paired with what lumbrix.exe --nightly, run
# unattended on the same files, does; the check leaves every file as it
# found it. The shipped example passes with status 1, as on every host.
source "$(dirname "$0")/lib.sh"
: "${LUMBRIX_CHECK_BIN:?set LUMBRIX_CHECK_BIN to the lumbrix-check launcher}"

area="$SCRATCH/area"
area_host="Z:${area//\//\\}"
fresh_area() { example_area "$area"; }
config() { example_config "$area" "$1" "$2"; }
files_in_area() { (cd "$area" && find . -printf '%p %s %T@\n' | sort); }

# The example: the text report, its verdict and exit status, and nothing written.
fresh_area
status=0
(cd "$area" && "$LUMBRIX_CHECK_BIN") >"$SCRATCH/out" 2>"$SCRATCH/err" || status=$?
expect_eq "$status" 1 "example: exit status ($(cat "$SCRATCH/err"))"
tr -d '\r' <"$SCRATCH/out" >"$SCRATCH/report"
grep -qxF "lumbrix-check 1.0 in $area_host" "$SCRATCH/report" || fail "example: $(head -3 "$SCRATCH/report")"
grep -qxF "  host path  $area_host\\AREA3.LST" "$SCRATCH/report" || fail "example: listing's host path: $(cat "$SCRATCH/report")"
grep -qF '48 94%   write an entry and the credit line' "$SCRATCH/report" || fail "example: $(cat "$SCRATCH/report")"
[ ! -e "$area/SPOTLITE.TXT" ] || fail "the check wrote the bulletin"

# Each case, its fields parted by #: name, listing path, bulletin path, a
# shell line that sets the area up, the check's status, a jq filter that
# must give true on its JSON report ($area is the area's host path),
# lumbrix.exe's status (empty: not run), a fixed text of the first line of
# its log, a shell line that must succeed in the area after the run.
cases=(
  'missing listing directory#FILES\AREA3.LST#SPOTLITE.TXT#:#2#.listing.missing_name == "FILES" and .listing.missing_in == $area#2#error 76 "Path not found" while counting the listing#:'
  'device name in a missing directory#AREA3.LST#LOGS\NUL.TXT#:#2#.bulletin.directory_exists == false and .bulletin.missing_name == "LOGS"#2#error 76 "Path not found" while writing the bulletin#:'
  'device name with an extension#AREA3.LST#Nul.Txt#:#1#.bulletin.kind == "device" and (.bulletin.host_path | ascii_upcase) == "\\\\.\\NUL"#0#spotlight written: UPLOADER.ZIP, Nul.Txt#[ ! -e Nul.Txt ]'
  'bulletin is a directory#AREA3.LST#SPOTLITE.TXT#mkdir SPOTLITE.TXT#2#.bulletin.kind == "directory"#2#error 75 "Path/File access error" while writing the bulletin#:'
  'bulletin is the listing in other letters#AREA3.LST#..\AREA\area3.lst#:#2#.bulletin.findings[0].text | test("names the listing itself")###'
  'missing directory on a drive#AREA3.LST#C:\NOSUCH\SPOTLITE.TXT#:#2#.bulletin.missing_name == "NOSUCH" and .bulletin.missing_in == "C:\\"###'
  'bulletin with a second name#AREA3.LST#SPOTLITE.TXT#echo old >OLD.TXT; ln OLD.TXT SPOTLITE.TXT#1#.bulletin.outcome | test("it has 2 names, so every run writes it in place")#0#spotlight written: UPLOADER.ZIP, SPOTLITE.TXT#cmp -s OLD.TXT SPOTLITE.TXT'
)
launch=$(frozen_clock_launch)
for c in "${cases[@]}"; do
  IFS='#' read -r name listing bulletin setup want filter run_want run_text after <<<"$c"
  fresh_area
  config "$listing" "$bulletin"
  (cd "$area" && eval "$setup")
  before=$(files_in_area)
  status=0
  (cd "$area" && "$LUMBRIX_CHECK_BIN" --json) >"$SCRATCH/out.json" 2>"$SCRATCH/err" || status=$?
  expect_eq "$status" "$want" "$name: the check's exit status ($(cat "$SCRATCH/err"))"
  expect_eq "$(jq --arg area "$area_host" "$filter" "$SCRATCH/out.json")" true \
    "$name: [$filter] on $(jq -c 'del(.draws, .config)' "$SCRATCH/out.json")"
  expect_eq "$(files_in_area)" "$before" "$name: files changed by the check"
  [ -n "$run_want" ] || continue
  status=0
  (cd "$area" && eval "$launch" "$LUMBRIX_EMULATOR" '"$LUMBRIX_TARGET_BIN"' --nightly=0) \
    </dev/null >/dev/null 2>"$SCRATCH/run.err" || status=$?
  expect_eq "$status" "$run_want" "$name: lumbrix's exit status ($(cat "$SCRATCH/run.err"))"
  # Wine may add lines of its own (a prefix brought up to date).
  grep '^lumbrix: ' "$SCRATCH/run.err" | head -n 1 | grep -qF -- "$run_text" ||
    fail "$name: lumbrix's log: $(cat "$SCRATCH/run.err")"
  (cd "$area" && eval "$after") || fail "$name: after the run, [$after] fails: $(ls -l "$area")"
done
echo PASS
