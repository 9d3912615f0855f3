#!/usr/bin/env bash
# SPOTLITE.BAT, the nightly batch of the Windows zip, as shipped, run by
# Wine's cmd as the Task Scheduler runs it: started from another directory
# (schtasks sets none), out of a directory whose name holds a blank, beside
# lumbrix.exe and the example area. Under a frozen clock it ends with
# status 0, leaves the whole bulletin and makes LOGS\SPOTLITE.LOG with
# lumbrix's "spotlight written" line. A broken area ends with lumbrix's
# status (2 with the listing gone, after the batch's random wait; 1 for a
# walk that meets the end of the listing); the same log gets lumbrix's
# reason and the batch's own "no spotlight" line, and the bulletin of the
# night before stays as it was.
source "$(dirname "$0")/lib.sh"
: "${LUMBRIX_EMULATOR:?set LUMBRIX_EMULATOR to the Wine command line of the Windows build}"
: "${LUMBRIX_TARGET_BIN:?set LUMBRIX_TARGET_BIN to lumbrix.exe}"

board="$SCRATCH/Spot Light"
log="$board/LOGS/SPOTLITE.LOG"
mkdir "$board" "$SCRATCH/elsewhere"
cp "$LUMBRIX_SOURCE_DIR/packaging/windows/SPOTLITE.BAT" "$LUMBRIX_TARGET_BIN" \
  "$LUMBRIX_SOURCE_DIR/examples/lumbrix.cfg" "$LUMBRIX_SOURCE_DIR/examples/AREA3.LST" "$board/"
# Wine's drive Z: is the root of the Unix tree.
batch="Z:${board//\//\\}\\SPOTLITE.BAT"

# Runs the batch through Wine's cmd from $SCRATCH/elsewhere, the words in $1
# (assignments, an env line) before Wine; its status goes to $status.
run_batch() {
  status=0
  (cd "$SCRATCH/elsewhere" && eval "$1" "$LUMBRIX_EMULATOR" cmd /c '"$batch"') \
    >"$SCRATCH/cmd.out" 2>"$SCRATCH/cmd.err" || status=$?
}

# Fails unless line $1 of the log, without its line end, is $2 (or, with $3
# "ending", ends with $2); the batch's lines end with CR LF, lumbrix's with LF.
expect_log_line() {
  local line
  line=$(sed -n "${1}p" "$log" | tr -d '\r')
  case "${3:-whole}" in
    whole) [ "$line" = "$2" ] ;;
    ending) [[ $line == *"$2" ]] ;;
    start) [[ $line == "$2"* ]] ;;
  esac || fail "log line $1 is [$line], not ${3:-whole} [$2]: $(cat "$log")"
}

# A night that writes the spotlight: the example under the README's clock,
# without the wait.
run_batch "SPOTLITE_WAIT=0 $(frozen_clock_launch)"
expect_eq "$status" 0 "the example: exit status ($(cat "$SCRATCH/cmd.err"))"
printf -v bulletin '\r\n%s\r\n\r\n%s\r\n%s\r\n%s\r\n%s\r\n' \
  '*** File In The Spotlight For 03-05-1996 Is In Directory : 3  ***' \
  'UPLOADER.ZIP   46080  01-19-96  Checks uploads and adds them to lists.' \
  '                                Tests archives, strips ads and' \
  '                                writes the description for you.' "$CREDIT_LINE"
expect_bytes "$board/SPOTLITE.TXT" "$bulletin" "the example's bulletin"
[ -f "$log" ] || fail "no LOGS\\SPOTLITE.LOG: $(ls -R "$board")"
expect_eq "$(wc -l <"$log")" 2 "log lines after the first night: $(cat "$log")"
expect_log_line 1 "SPOTLITE.BAT: lumbrix.exe --nightly in Z:${board//\//\\}" ending
expect_log_line 2 "lumbrix: spotlight written: UPLOADER.ZIP, SPOTLITE.TXT"
head -n 1 "$log" | grep -q $'\r$' || fail "the batch's log line does not end with CR LF"
cp "$board/SPOTLITE.TXT" "$SCRATCH/bulletin.before"

# Nights without a spotlight, each with its status and the lines that the
# log gains: the first of lumbrix's, its last, the batch's closing line.
# Each: name | the change to the area | status | SPOTLITE_WAIT | first | last
nights=(
  "listing gone|rm AREA3.LST|2|3|lumbrix: error 53 \"File not found\" while counting the listing: \"AREA3.LST\" (AREA3.LST): |lumbrix: no spotlight: all 33 runs failed"
  "walk meets the end|printf ' one\\r\\n two\\r\\n' >AREA3.LST|1|0|lumbrix: no entry: the walk met the end of the listing \"AREA3.LST\" (AREA3.LST), of 2 lines; |lumbrix: no spotlight: the walk met the end of the listing"
)
for night in "${nights[@]}"; do
  IFS='|' read -r name change want wait first last <<<"$night"
  (cd "$board" && eval "$change")
  cp "$SCRATCH/bulletin.before" "$board/SPOTLITE.TXT"
  before=$(wc -l <"$log")
  run_batch "SPOTLITE_WAIT=$wait"
  expect_eq "$status" "$want" "$name: exit status ($(cat "$SCRATCH/cmd.err"))"
  lines=$(wc -l <"$log")
  expect_log_line $((before + 1)) "SPOTLITE.BAT: lumbrix.exe --nightly in Z:${board//\//\\}" ending
  expect_log_line $((before + 2)) "$first" start
  expect_log_line $((lines - 1)) "$last"
  expect_log_line "$lines" "SPOTLITE.BAT: no spotlight tonight, lumbrix.exe ended with status $want" ending
  if [ "$want" = 2 ]; then
    cmp -s "$SCRATCH/bulletin.before" "$board/SPOTLITE.TXT" || fail "$name: the bulletin changed"
  fi
done
echo PASS
