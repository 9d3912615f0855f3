#!/usr/bin/env bash
# No file descriptor is left open across 10,000 restarts. Standard input is
# a FIFO: 31 ordinary bytes carry one cycle of passes to its restart. The
# descriptors are listed while the program waits for its next byte at the
# first pass of the first run and again after 10,000 restarts; the byte
# count of standard output tells exactly when it stands there. Two cycles:
#  - a walk that fails every time, so the configuration, the count, the
#    bulletin and the walk's channel are all opened and closed each run;
#  - a directory as the listing, which the host opens before the program
#    turns it down.
source "$(dirname "$0")/lib.sh"
: "${LUMBRIX_PLAIN_BIN:?set LUMBRIX_PLAIN_BIN to the binary without sanitizers}"

RESTARTS=10000
cd "$SCRATCH"
printf 'ONLY.ZIP   the one file\r\n' >ONE.LST
mkdir AREADIR
pass_size=${#RECOVERY_PASS}

descriptors() {
  local fd
  for fd in /proc/"$1"/fd/*; do echo "${fd##*/} $(readlink "$fd")"; done
}

# $1: what; $2: the listing; $3: bytes of standard output before each
# cycle's first pass (the report).
check_cycles() {
  write_config "$2" SPOT.TXT
  rm -f in.fifo out.txt && mkfifo in.fifo
  "$LUMBRIX_PLAIN_BIN" <in.fifo >out.txt &
  local program=$!
  HELPER_PIDS+=("$program")
  exec 3>in.fifo

  wait_for_size out.txt $(($3 + pass_size))
  expect_eq "$(stat -c %s out.txt)" "$(($3 + pass_size))" "$1: bytes of standard output at the first pass"
  local first
  first=$(descriptors "$program")

  head -c $((31 * RESTARTS)) /dev/zero | tr '\0' x >&3
  local expected=$(((RESTARTS + 1) * $3 + (31 * RESTARTS + 1) * pass_size))
  wait_for_size out.txt "$expected" 120
  expect_eq "$(stat -c %s out.txt)" "$expected" "$1: bytes of standard output"
  local last
  last=$(descriptors "$program")
  [ "$last" = "$first" ] || fail "$1: descriptors after $RESTARTS restarts: $(echo "$last" | wc -l) open, \
$(echo "$first" | wc -l) at the first pass; new ones: $(diff <(echo "$first") <(echo "$last") | grep '^>' | head -5)"
  case "$first" in *SPOT.TXT* | *ONE.LST* | *lumbrix.cfg* | *AREADIR*)
    fail "$1: a channel's file is open while the pass waits: $first" ;;
  esac

  printf '\033' >&3
  exec 3>&-
  local status=0
  wait "$program" || status=$?
  expect_eq "$status" "0" "$1: exit status after ESC"
  rm -f out.txt
}

report_size=$(redirected_report 1 | wc -c)
check_cycles "a walk that fails" ONE.LST "$report_size"
check_cycles "a directory as the listing" AREADIR 0
echo PASS
