#!/usr/bin/env bash
# Started with standard input, output or error closed (`prog >&-` in a cron
# line): a file the run opens must not take a missing stream's number. An
# entry long enough that the screen's text is handed on during the walk
# would otherwise land in the bulletin file on descriptor 1. A closed
# standard input reads as exhausted at the first recovery pass.
source "$(dirname "$0")/lib.sh"

# No frozen clock here: its preload library opens files of its own before
# the program starts and would take the missing numbers first. The bulletins
# are compared without their dated header line instead.
cd "$SCRATCH"
{
  printf '%-31s %s\r\n' LONG.ZIP 'An entry of a hundred lines'
  for i in $(seq 100); do printf '%31s|%s\r\n' '' "line $i of the description, long enough to fill"; done
  printf '%-31s %s\r\n' NEXT.ZIP 'The entry after it'
} >LONG.LST
# The skip offset of -1000 makes the first line the candidate, whatever is
# drawn from the 102 lines (with -100, the draws 101 and 102 skipped a line
# or two, and about one run in fifty walked past the end).
write_config LONG.LST SPOT.TXT -1000

run() { eval '"$LUMBRIX_BIN"' "$@"; }
undated() { sed 2d "$1"; }

run </dev/null >/dev/null
undated SPOT.TXT >expected.bulletin
[ "$(count_in expected.bulletin 'Glimmerwatchbeacon')" = 1 ] || fail "the reference bulletin has no credit"

for streams in ">&-" "<&- >&- 2>&-"; do
  rm -f SPOT.TXT
  status=0
  run "$streams" || status=$?
  expect_eq "$status" "0" "$streams: exit status"
  undated SPOT.TXT | cmp -s expected.bulletin - || fail "$streams: the bulletin differs: $(grep -ac Skipping SPOT.TXT) report lines in it"
done

rm lumbrix.cfg
status=0
run "<&-" ">out.txt" || status=$?
expect_eq "$status" "0" "closed standard input: exit status"
expect_bytes out.txt "$RECOVERY_PASS" "closed standard input: one pass"
echo PASS
