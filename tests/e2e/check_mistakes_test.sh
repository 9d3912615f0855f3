#!/usr/bin/env bash
# lumbrix-check on the mistakes a sysop makes first: each gets its own
# diagnosis and exit status 2 (every run fails), in the text report and in
# the JSON one, and the check leaves every file as it found it; lumbrix
# itself, run unattended on the same files, writes the failure's line to
# standard error. The shipped example passes with exit status 1: its last
# draw always goes into recovery.
source "$(dirname "$0")/lib.sh"
: "${LUMBRIX_CHECK_BIN:?set LUMBRIX_CHECK_BIN to the lumbrix-check binary}"

area="$SCRATCH/area"
# The programs the check and the run start; case 5 starts copies.
check_bin=$LUMBRIX_CHECK_BIN
run_bin=$LUMBRIX_BIN
cp_example() { example_area "$area"; }

# Writes $area/lumbrix.cfg with the listing and bulletin paths given.
config() { example_config "$area" "$1" "$2"; }

# Runs the check in $area (as the user in $AS, if set) with the arguments
# given; its output lands in $SCRATCH/out, its status in $status.
check() {
  status=0
  (cd "$area" && ${AS:-} "$check_bin" "$@") >"$SCRATCH/out" 2>"$SCRATCH/err" || status=$?
}

# The check of one mistake: exit status 2, the text report holds the
# diagnosis $2, no line of it is wider than 80 columns, the JSON report
# says the same, and the directory is as it was.
expect_diagnosis() {
  local name=$1 text=$2 before after
  before=$(cd "$area" && find . -printf '%p %s %T@ %m\n' | sort)
  check
  expect_eq "$status" "2" "$name: exit status"
  # The report wraps its findings: the diagnosis is looked for across lines.
  tr '\n' ' ' <"$SCRATCH/out" | tr -s ' ' | grep -qF -- "$text" || fail "$name: no [$text] in: $(cat "$SCRATCH/out")"
  grep -q '^Verdict: Every run fails' "$SCRATCH/out" || fail "$name: verdict: $(tail -3 "$SCRATCH/out")"
  local wide
  wide=$(LC_ALL=C.UTF-8 awk 'length($0) > 80' "$SCRATCH/out")
  [ -z "$wide" ] || fail "$name: lines wider than 80 columns: $wide"
  check --json
  expect_eq "$status" "2" "$name: exit status with --json"
  expect_eq "$(jq -r .status "$SCRATCH/out")" "2" "$name: JSON status"
  jq -r '.. | .text? // empty' "$SCRATCH/out" | tr '\n' ' ' | grep -qF -- "$text" ||
    fail "$name: JSON lacks [$text]: $(cat "$SCRATCH/out")"
  after=$(cd "$area" && find . -printf '%p %s %T@ %m\n' | sort)
  expect_eq "$after" "$before" "$name: files changed"
}

# lumbrix run unattended on the same files (as the user in $AS, if set): one
# recovery pass, then standard input is exhausted; standard error holds
# exactly one line, the failure's, which holds $2.
expect_log() {
  local name=$1 text=$2 run_status=0
  (cd "$area" && ${AS:-} "$run_bin" </dev/null >"$SCRATCH/run.out" 2>"$SCRATCH/run.err") || run_status=$?
  expect_eq "$run_status" "0" "$name: lumbrix's exit status"
  expect_eq "$(count_in "$SCRATCH/run.out" Whoops)" "1" "$name: recovery passes"
  expect_eq "$(wc -l <"$SCRATCH/run.err")" "1" "$name: failure log lines: $(cat "$SCRATCH/run.err")"
  grep -qxF -- "$text" "$SCRATCH/run.err" || fail "$name: the failure log is [$(cat "$SCRATCH/run.err")], not [$text]"
}

# 1. A listing path that does not exist.
cp_example
config 'FILES\AREA3.LST' SPOTLITE.TXT
expect_diagnosis "missing listing" '"FILES" does not exist in'
expect_diagnosis "missing listing" 'error 76 "Path not found"'
expect_log "missing listing" \
  'lumbrix: error 76 "Path not found" while counting the listing: "FILES\AREA3.LST" (FILES/AREA3.LST): No such file or directory'

# 2. No lumbrix.cfg.
cp_example
rm "$area/lumbrix.cfg"
expect_diagnosis "no lumbrix.cfg" 'lumbrix.cfg cannot be opened: error 53 "File not found" (No such file or directory)'
expect_log "no lumbrix.cfg" \
  'lumbrix: error 53 "File not found" while reading the configuration: "lumbrix.cfg" (lumbrix.cfg): No such file or directory'

# 3. A bulletin directory that does not exist.
cp_example
config AREA3.LST 'C:\BBS\NEWS\SPOTLITE.TXT'
expect_diagnosis "missing bulletin directory" "The bulletin's directory does not exist"
expect_diagnosis "missing bulletin directory" '"BBS" is missing in /'
expect_log "missing bulletin directory" \
  'lumbrix: error 76 "Path not found" while writing the bulletin: "C:\BBS\NEWS\SPOTLITE.TXT" (/BBS/NEWS/SPOTLITE.TXT): No such file or directory'

# 4. A bulletin path that is a directory.
cp_example
mkdir "$area/SPOTLITE.TXT"
expect_diagnosis "bulletin is a directory" 'The bulletin path names a directory'
expect_log "bulletin is a directory" \
  'lumbrix: error 75 "Path/File access error" while writing the bulletin: "SPOTLITE.TXT" (SPOTLITE.TXT): Is a directory'

# 5. A bulletin that may not be written: the check and the run as a user
# other than root, who ignores file modes (a user who is not root obeys
# them, and runs both itself). That user works in a directory it may enter
# (below $SCRATCH, or below /tmp should $SCRATCH lie out of its reach) and
# starts copies of the programs there.
AS=
if [ "$(id -u)" -eq 0 ]; then
  other_user_setup
  check_bin=$(copy_for_other_user "$LUMBRIX_CHECK_BIN" "$OTHER/bin")
  run_bin=$(copy_for_other_user "$LUMBRIX_BIN" "$OTHER/bin")
  area=$OTHER/area
fi
cp_example
chmod a+r "$area"/*
chmod 555 "$area"
expect_diagnosis "bulletin not writable" 'The bulletin cannot be created there (Permission denied)'
expect_log "bulletin not writable" \
  'lumbrix: error 75 "Path/File access error" while writing the bulletin: "SPOTLITE.TXT" (SPOTLITE.TXT): Permission denied'
chmod 755 "$area"
: >"$area/SPOTLITE.TXT"
chmod 444 "$area/SPOTLITE.TXT"
expect_diagnosis "bulletin not writable" 'The bulletin cannot be written (Permission denied)'
expect_log "bulletin not writable" \
  'lumbrix: error 75 "Path/File access error" while writing the bulletin: "SPOTLITE.TXT" (SPOTLITE.TXT): Permission denied'
AS=
check_bin=$LUMBRIX_CHECK_BIN
run_bin=$LUMBRIX_BIN
area=$SCRATCH/area

# 6. A configuration with six lines.
cp_example
printf 'Lumbrix v1.0 - File Spotlight Configuration.\r\n3\r\nAREA3.LST\r\nSPOTLITE.TXT\r\n"*** "\r\n" ***"\r\n' \
  >"$area/lumbrix.cfg"
expect_diagnosis "six lines" 'Reading value 7 (SkipOffset) fails with error 62 "Input past end of file": the file holds only 6 of the seven values'
expect_log "six lines" 'lumbrix: error 62 "Input past end of file" while reading the configuration: "lumbrix.cfg" (lumbrix.cfg)'

# 7. A listing with LF line ends.
cp_example
tr -d '\r' <"$LUMBRIX_SOURCE_DIR/examples/AREA3.LST" >"$area/AREA3.LST"
expect_diagnosis "LF listing" 'The lines end with a line feed alone (Unix line ends)'
expect_diagnosis "LF listing" 'holds a single line'
expect_log "LF listing" 'lumbrix: error 62 "Input past end of file" while walking the listing to an entry: "AREA3.LST" (AREA3.LST)'

# 8. A listing of one line.
cp_example
head -n 4 "$LUMBRIX_SOURCE_DIR/examples/AREA3.LST" | tail -n 1 >"$area/AREA3.LST"
expect_diagnosis "one-line listing" 'The listing holds a single line'
expect_log "one-line listing" 'lumbrix: error 62 "Input past end of file" while walking the listing to an entry: "AREA3.LST" (AREA3.LST)'

# And the two configurations an editor makes from a good one.
cp_example
tr -d '\r' <"$LUMBRIX_SOURCE_DIR/examples/lumbrix.cfg" >"$area/lumbrix.cfg"
expect_diagnosis "LF configuration" 'The lines end with a line feed alone (Unix line ends)'
cp_example
{ printf '\xef\xbb\xbf'; cat "$LUMBRIX_SOURCE_DIR/examples/lumbrix.cfg"; } >"$area/lumbrix.cfg"
expect_diagnosis "byte-order mark" 'The file begins with a UTF-8 byte-order mark'
check
grep -qF '1 IdentLine     "<xEF><xBB><xBF>Lumbrix v1.0 - File Spotlight Configuration."' "$SCRATCH/out" ||
  fail "byte-order mark: the value as read: $(cat "$SCRATCH/out")"

# The shipped example: 48 of its 51 draws write an entry.
cp_example
check
expect_eq "$status" "1" "example: exit status"
grep -qF '48 94%   write an entry and the credit line' "$SCRATCH/out" || fail "example: $(cat "$SCRATCH/out")"
check --json
expect_eq "$(jq -c '.draws | [.total, .entry, .past_end, .header_only]' "$SCRATCH/out")" "[51,48,3,0]" "example: draws"
[ ! -e "$area/SPOTLITE.TXT" ] || fail "the check wrote the bulletin"

# The command line.
check --version
expect_eq "$status:$(cat "$SCRATCH/out")" "0:lumbrix-check 1.0" "--version"
check --help
expect_eq "$status" "0" "--help: exit status"
grep -q '^Usage: lumbrix-check' "$SCRATCH/out" || fail "--help: $(cat "$SCRATCH/out")"
check --frobnicate
expect_eq "$status" "3" "unknown argument: exit status"
[ ! -s "$SCRATCH/out" ] && grep -q 'unknown argument' "$SCRATCH/err" || fail "unknown argument: $(cat "$SCRATCH/err")"
echo PASS
