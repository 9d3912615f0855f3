#!/usr/bin/env bash
# lumbrix --nightly on the mistakes a sysop makes: each ends with the
# night's status and a failure log that says why, its last line the night's
# end. Without --nightly the same mistakes still end with status 0, and the
# log is never silent where no spotlight is written. At a terminal a
# nightly run reads no key: ESC does not end it.
source "$(dirname "$0")/lib.sh"
cd "$SCRATCH"

ident='Lumbrix v1.0 - File Spotlight Configuration.'
expected_ident='line 1 must read "Lumbrix v1.0 - File Spotlight Configuration."'

# A fresh area in directory "area": the shipped example.
fresh_area() { example_area area; }

# lumbrix.cfg with the seven lines given (CR LF ends).
config_lines() { printf '%s\r\n' "$@" >area/lumbrix.cfg; }

# Runs lumbrix in "area" with the arguments given, standard input from
# /dev/null; sets $status and leaves standard error in err.txt.
run_area() {
  status=0
  (cd area && eval "$(frozen_clock_launch)" '"$LUMBRIX_BIN"' '"$@"' </dev/null >../out.txt 2>../err.txt) || status=$?
}

# The mistake $1: --nightly=2 gives status $2, a log line that holds $3 and
# last the night's end $4; the same without --nightly gives status 0 and
# the line $3 too.
expect_night() {
  local name=$1 night_status=$2 line=$3 last=$4
  run_area --nightly=2
  expect_eq "$status" "$night_status" "$name: --nightly's status"
  grep -qF -- "$line" err.txt || fail "$name: no log line [$line]: $(cat err.txt)"
  expect_eq "$(tail -n 1 err.txt)" "$last" "$name: the night's end"
  run_area
  expect_eq "$status" 0 "$name: status without --nightly"
  grep -qF -- "$line" err.txt || fail "$name, without --nightly: no log line [$line]: $(cat err.txt)"
}

fresh_area
rm area/lumbrix.cfg
expect_night "no lumbrix.cfg" 2 'lumbrix: error 53 "File not found" while reading the configuration: "lumbrix.cfg"' \
  'lumbrix: no spotlight: all 3 runs failed'

fresh_area
config_lines 'Lumbrix v1.0 - File Spotlight Configuration!' 3 AREA3.LST SPOTLITE.TXT '"*** "' '" ***"' 0
expect_night "a differing identification line" 2 \
  'lumbrix: the identification line of "lumbrix.cfg" (lumbrix.cfg) differs at column 44: it reads "Lumbrix v1.0 - File Spotlight Configuration!"; '"$expected_ident" \
  'lumbrix: no spotlight: line 1 of lumbrix.cfg is not the identification line'

fresh_area
config_lines $'\xef\xbb\xbf'"$ident" 3 AREA3.LST SPOTLITE.TXT '"*** "' '" ***"' 0
expect_night "a byte-order mark" 2 \
  'lumbrix: the identification line of "lumbrix.cfg" (lumbrix.cfg) begins with a UTF-8 byte-order mark (<xEF><xBB><xBF>), which the file must not have; '"$expected_ident" \
  'lumbrix: no spotlight: line 1 of lumbrix.cfg is not the identification line'

fresh_area
printf '%s\n' "$ident" 3 AREA3.LST SPOTLITE.TXT '"*** "' '" ***"' 0 >area/lumbrix.cfg
expect_night "Unix line ends" 2 \
  'runs on into the lines after it: its lines end with a line feed alone (Unix line ends), which does not end a line here; '"$expected_ident" \
  'lumbrix: no spotlight: line 1 of lumbrix.cfg is not the identification line'

fresh_area
config_lines "$ident" 3 AREA3.LST SPOTLITE.TXT '"*** "' '" ***"'
expect_night "six lines" 2 'lumbrix: error 62 "Input past end of file" while reading the configuration: "lumbrix.cfg"' \
  'lumbrix: no spotlight: all 3 runs failed'

fresh_area
rm area/AREA3.LST
expect_night "a missing listing" 2 'lumbrix: error 53 "File not found" while counting the listing: "AREA3.LST"' \
  'lumbrix: no spotlight: all 3 runs failed'

fresh_area
rm area/AREA3.LST
mkdir area/AREA3.LST
expect_night "a listing that is a directory" 2 \
  'lumbrix: error 75 "Path/File access error" while counting the listing: "AREA3.LST"' \
  'lumbrix: no spotlight: all 3 runs failed'

fresh_area
config_lines "$ident" 3 AREA3.LST 'NOWHERE\SPOTLITE.TXT' '"*** "' '" ***"' 0
expect_night "a bulletin in a missing directory" 2 \
  'lumbrix: error 76 "Path not found" while writing the bulletin: "NOWHERE\SPOTLITE.TXT"' \
  'lumbrix: no spotlight: all 3 runs failed'

fresh_area
: >area/AREA3.LST
expect_night "an empty listing" 1 \
  'lumbrix: no entry: the listing "AREA3.LST" (AREA3.LST) holds no line; the bulletin "SPOTLITE.TXT" (SPOTLITE.TXT) holds its header alone' \
  'lumbrix: no spotlight: the walk met the end of the listing'
expect_bytes area/SPOTLITE.TXT $'\r\n*** File In The Spotlight For 03-05-1996 Is In Directory : 3  ***\r\n\r\n' \
  "an empty listing: the bulletin"

# Every draw fails in the walk: one entry line, then continuation lines to
# the end, which the walk runs past.
fresh_area
{
  printf '%-31s %s\r\n' ONLY.ZIP 'The one file'
  for i in $(seq 30); do printf '%31s|%s\r\n' '' "more about it, line $i"; done
} >area/AREA3.LST
expect_night "a walk that fails on every draw" 1 \
  'lumbrix: error 62 "Input past end of file" while walking the listing to an entry: "AREA3.LST"' \
  'lumbrix: no spotlight: all 3 runs failed'

# No restarts at all: the first failure ends the night.
fresh_area
rm area/lumbrix.cfg
run_area --nightly=0
expect_eq "$status:$(tail -n 1 err.txt)" "2:lumbrix: no spotlight: the run failed" "--nightly=0"

# A good night.
fresh_area
run_area --nightly
expect_eq "$status:$(tail -n 1 err.txt)" "0:lumbrix: spotlight written: UPLOADER.ZIP, SPOTLITE.TXT" "a good night"
# No other line of the log (an emulator's launcher may add one of its own).
[ "$(grep -c '^lumbrix: ' err.txt)" = 1 ] || fail "a good night: the log: $(cat err.txt)"
expect_tail area/SPOTLITE.TXT "$CREDIT_LINE"$'\r\n' "a good night: the bulletin"

# At a terminal, ESC in every recovery pass: a nightly run reads no key and
# ends after its restarts, with the night's status.
fresh_area
rm area/lumbrix.cfg
cat >pane.sh <<SCRIPT
cd "$SCRATCH/area" && "$LUMBRIX_BIN" --nightly=2 2>/dev/null
echo \$? >"$SCRATCH/status.tmp" && mv "$SCRATCH/status.tmp" "$SCRATCH/status"
sleep 600
SCRIPT
start_pane "sh $SCRATCH/pane.sh"
wait_for_text "Or Something Is Wrong With Your File, Press ESC To Abort, Please."
for _ in $(seq 20); do
  [ -e status ] && break
  send_keys Escape
  sleep 0.05
done
wait_for_file "$SCRATCH/status"
expect_eq "$(cat status)" 2 "at a terminal: the night's status, ESC pressed"
echo PASS
