#!/usr/bin/env bash
# The listing cut short between the count and the walk. The listing is a
# FIFO, and each of the program's opens of it is fed on its own: three lines
# for the count, one for the walk, then three again for the restarted run's
# count and walk. The bulletin is a FIFO too, which the program opens
# without waiting, so its reader is waiting for it before the count is fed;
# the program opens it only after the count has closed the listing, which
# orders the feeds without any timing.
#  - The walk over the short listing copies its entry line and then fails
#    at the end of the data: the recovery closes the bulletin with the
#    header and that line, without the credit.
#  - After 31 passes the restarted run counts again and completes.
source "$(dirname "$0")/lib.sh"

LUMBRIX_LAUNCH=$(frozen_clock_launch)
cd "$SCRATCH"

alpha=$(printf '%-31s %s' ALPHA.ZIP 'The first file')
{
  printf '%s\r\n' "$alpha"
  printf '%-31s %s\r\n' BRAVO.ZIP 'The second file' CHARLIE.ZIP 'The third file'
} >full.txt
printf '%s\r\n' "$alpha" >short.txt
mkfifo AREA.LST SPOT.TXT
# The skip offset of -100 makes the first line the candidate, whatever is drawn.
write_config AREA.LST SPOT.TXT -100
head -c 31 /dev/zero | tr '\0' x >keys.in

# Gives the next open of the listing the content of file $1, in one write:
# a walk that stops early closes its end, and a later write would fail.
feed_listing() { timeout 30 sh -c 'cat "$1" >AREA.LST' _ "$1" || fail "listing not fed: $2"; }

# Reads the next run's bulletin into file $1 and returns once the reader
# waits at the FIFO for the program to open it.
await_bulletin() {
  timeout 30 cat SPOT.TXT >"$1" &
  bulletin_reader=$!
  local i cat_pid
  for i in $(seq 300); do
    cat_pid=$(cat "/proc/$bulletin_reader/task/$bulletin_reader/children" 2>/dev/null)
    cat_pid=${cat_pid%% *}
    [ -n "$cat_pid" ] && [ "$(cat "/proc/$cat_pid/wchan" 2>/dev/null)" = wait_for_partner ] && return 0
    sleep 0.1
  done
  fail "the bulletin's reader never came to wait: $1"
}

# Returns once the program holds the bulletin open, which it does only
# after the count has closed the listing.
bulletin_taken() {
  local i
  for i in $(seq 300); do
    case "$(ls -l "/proc/$program/fd" 2>/dev/null)" in *SPOT.TXT*) return 0 ;; esac
    sleep 0.1
  done
  fail "the bulletin was never opened: $1"
}

eval exec "$LUMBRIX_LAUNCH" '"$LUMBRIX_BIN"' <keys.in >out.txt &
program=$!
HELPER_PIDS+=("$program")

await_bulletin bulletin.1
feed_listing full.txt "first count"
bulletin_taken bulletin.1
feed_listing short.txt "first walk"
wait "$bulletin_reader" || fail "first bulletin not closed"
await_bulletin bulletin.2
feed_listing full.txt "count after the restart"
bulletin_taken bulletin.2
feed_listing full.txt "walk after the restart"
wait "$bulletin_reader" || fail "second bulletin not closed"
status=0
wait "$program" || status=$?
expect_eq "$status" "0" "exit status"

header=$'\r\n<< File In The Spotlight For 03-05-1996 Is In Directory : 7  >>\r\n\r\n'
expect_bytes bulletin.1 "$header$alpha"$'\r\n' "bulletin of the failed walk"
expect_bytes bulletin.2 "$header$alpha"$'\r\n'"$CREDIT_LINE"$'\r\n' "bulletin after the restart"
expect_eq "$(count_in out.txt Whoops)" "31" "recovery passes"
expect_eq "$(count_in out.txt 'Written By Tessavane')" "2" "reports"
expect_tail out.txt "$alpha"$'\r\n'"$CREDIT_LINE"$'\r\n' "standard output ends with the entry"
echo PASS
