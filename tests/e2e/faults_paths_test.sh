#!/usr/bin/env bash
# Files that cannot serve: the bulletin in a missing directory, a directory
# as the bulletin or as the listing, /dev/full as the bulletin, and no free
# descriptor left for the walk. Each is trapped: with standard input
# redirected from an empty file the program makes exactly one recovery
# pass, finds the input exhausted and ends with status 0, leaving the
# directories as they were.
source "$(dirname "$0")/lib.sh"

cd "$SCRATCH"
printf 'ALPHA.ZIP   the first file\r\nBRAVO.ZIP   the second file\r\n' >AREA.LST
mkdir AREADIR SPOTDIR
: >empty.in

# Runs the program once; its standard output lands in out.txt.
run_once() {
  local status=0
  "$LUMBRIX_BIN" <empty.in >out.txt || status=$?
  expect_eq "$status" "0" "$1: exit status"
}

# Nothing is written before the failed open: the output is one pass alone.
check_open_failure() {
  write_config "$2" "$3"
  run_once "$1"
  expect_bytes out.txt "$RECOVERY_PASS" "$1: standard output"
}

check_open_failure "bulletin in a missing directory" AREA.LST 'NODIR\SPOT.TXT'
[ ! -e NODIR ] || fail "the missing directory was made"
check_open_failure "a directory as the bulletin" AREA.LST SPOTDIR
[ -d SPOTDIR ] && [ -z "$(ls -A SPOTDIR)" ] || fail "the bulletin directory changed"
check_open_failure "a directory as the listing" AREADIR SPOT.TXT
[ ! -e SPOT.TXT ] || fail "the bulletin was made although the count failed"

# /dev/full takes the bulletin until the close at the run's end writes it
# out: the walk has shown the entry and the credit, then the close fails
# and is trapped like any other failure (no fatal report). The skip offset
# of -100 makes the first line the candidate, whatever line is drawn.
write_config AREA.LST /dev/full -100
run_once "/dev/full as the bulletin"
expect_tail out.txt $'ALPHA.ZIP   the first file\r\n'"$CREDIT_LINE"$'\r\n'"$RECOVERY_PASS" \
  "/dev/full as the bulletin: the entry, the credit, one pass"
expect_eq "$(count_in out.txt Whoops)" "1" "/dev/full as the bulletin: passes"
expect_eq "$(count_in out.txt ' in line ')" "0" "/dev/full as the bulletin: fatal reports"

# One descriptor above standard input, output and error: the bulletin holds
# it when the walk opens the listing, so that open fails (53) and the
# recovery's close writes the header. The binary without sanitizers runs
# here, since their own checks need descriptors too.
: "${LUMBRIX_PLAIN_BIN:?set LUMBRIX_PLAIN_BIN to the binary without sanitizers}"
if [ -n "${LUMBRIX_EMULATOR:-}" ]; then
  skip_part "no descriptor for the walk: the emulator needs descriptors of its own"
  echo PASS
  exit 0
fi
write_config AREA.LST SPOT.TXT
status=0
(
  for fd in 3 4 5 6 7 8 9; do eval "exec $fd>&-"; done
  exec prlimit --nofile=4:4 "$LUMBRIX_PLAIN_BIN"
) <empty.in >out.txt || status=$?
expect_eq "$status" "0" "no descriptor for the walk: exit status"
expect_bytes out.txt "$RECOVERY_PASS" "no descriptor for the walk: standard output"
expect_eq "$(count_in SPOT.TXT 'File In The Spotlight')" "1" "no descriptor for the walk: the header"
echo PASS
