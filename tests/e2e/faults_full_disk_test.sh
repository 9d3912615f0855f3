#!/usr/bin/env bash
# The bulletin file on a full medium, two ways: a file size limit of 0 bytes
# in the shell that execs the program (SIGXFSZ ignored, so the write fails
# with EFBIG), and, as root, a 16 KiB tmpfs filled to the last page (ENOSPC).
#  - A write-out during the run fails: trapped, 31 passes, a restart that
#    fails the same way, and the end when standard input runs out.
#  - The walk fails at the listing's end with the header still buffered, so
#    the close at label 9999 meets the full medium: the fatal report, to
#    standard output when redirected (no prompt), and in a terminal the
#    closing prompt, which a key ends with status 0.
source "$(dirname "$0")/lib.sh"

LUMBRIX_LAUNCH=$(frozen_clock_launch)
DISK_FULL='Disk full in line 9999 of module LUMBRIX  at address 270F:000C'

cd "$SCRATCH"
# One line: the draw is 1, the skip passes it and the next read fails.
printf 'ONLY.ZIP   the one file\r\n' >ONE.LST
# An entry of eleven lines: the bulletin's first 512 bytes fill during the walk.
{
  printf '%-31s %s\r\n' LONG.ZIP 'An entry with a long description'
  for i in $(seq 10); do printf '%31s|%s\r\n' '' "line $i of the description, long enough to fill a block"; done
  printf '%-31s %s\r\n' NEXT.ZIP 'The entry after it'
} >LONG.LST
head -c 31 /dev/zero | tr '\0' x >keys.in
: >empty.in

# Runs the program with standard input from $2 and standard output in
# out.txt, the bulletin on medium $1: "limit" or "tmpfs". Sets $status.
run_on() {
  status=0
  if [ "$1" = limit ]; then
    # The limit binds every regular file the program writes, so its
    # standard output goes through a pipe.
    (
      ulimit -f 0
      trap '' XFSZ
      eval exec "$LUMBRIX_LAUNCH" '"$LUMBRIX_BIN"'
    ) <"$2" | cat >out.txt || status=$?
  else
    eval "$LUMBRIX_LAUNCH" '"$LUMBRIX_BIN"' <"$2" >out.txt || status=$?
  fi
}

check_medium() {
  local medium=$1 bulletin=$2
  rm -f "$bulletin"

  # Trapped: the write-out in the middle of the entry fails.
  write_config LONG.LST "$(printf '%s' "$bulletin" | tr / '\\')" -100
  run_on "$medium" keys.in
  expect_eq "$status" "0" "$medium, trapped: exit status"
  expect_eq "$(count_in out.txt Whoops)" "32" "$medium, trapped: passes (31, the restart, 1)"
  expect_eq "$(count_in out.txt 'Written By Tessavane')" "2" "$medium, trapped: reports"
  expect_eq "$(count_in out.txt ' in line ')" "0" "$medium, trapped: fatal reports"
  expect_tail out.txt "$RECOVERY_PASS" "$medium, trapped: ends after a pass"
  [ -f "$bulletin" ] && [ ! -s "$bulletin" ] || fail "$medium, trapped: the bulletin should be empty"

  # Fatal: the close at label 9999 writes the buffered header.
  write_config ONE.LST "$(printf '%s' "$bulletin" | tr / '\\')"
  run_on "$medium" empty.in
  expect_eq "$status" "0" "$medium, fatal: exit status"
  { redirected_report 1; printf '%s\r\n' "$DISK_FULL"; } >expected.txt
  cmp -s expected.txt out.txt || fail "$medium, fatal: standard output: $(od -c out.txt | tail -8)"
  [ ! -s "$bulletin" ] || fail "$medium, fatal: the bulletin should be empty"
}

check_medium limit SPOT.TXT

if mount_tiny_tmpfs "$SCRATCH/full" 16k; then
  dd if=/dev/zero of=full/filler bs=1024 2>/dev/null || true
  ! dd if=/dev/zero of=full/probe bs=1 count=1 2>/dev/null || fail "the tmpfs is not full"
  rm -f full/probe
  check_medium tmpfs full/SPOT.TXT
else
  skip_part "full tmpfs: cannot mount a tmpfs here (needs root and CAP_SYS_ADMIN); file size limit only"
fi

# In a terminal the report is followed by the closing prompt, which waits.
# The prompt throws away keys typed before it waits, so keys go on until
# one ends it.
write_config ONE.LST SPOT.TXT
LUMBRIX_PRELUDE="ulimit -f 0; trap '' XFSZ"
start_pane "$(pane_script)"
wait_for_text "Hit any key to return to system"
expect_eq "$(row 11)" "$DISK_FULL" "terminal: row 11"
expect_eq "$(row 12)" "Hit any key to return to system" "terminal: row 12"
[ ! -e status ] || fail "terminal: the program ended without a key"
answer_prompt "$SCRATCH/status"
expect_terminal_given_back 0 "terminal"
expect_eq "$(row 11)" "$DISK_FULL" "terminal: row 11 after the end"
echo PASS
