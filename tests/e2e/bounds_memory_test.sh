#!/usr/bin/env bash
# Memory stays bounded whatever the listing holds, measured as the peak
# resident size of the binary without sanitizers (GNU time):
#  - 1 GiB of line feeds, and 1 GiB without any line end, fed through a
#    FIFO: the count's first line read stops at the value limit and fails
#    into recovery, below 16 MiB;
#  - a 1 GiB listing in the program's own layout, a real file on /dev/shm
#    since it is read twice: counted and walked to about line 13,418,000
#    of 16,777,216, with the same peak within 1 MiB as a 1 MiB listing.
source "$(dirname "$0")/lib.sh"
skip_when_emulated "the peak resident size measured would be the emulator's, not the program's"
: "${LUMBRIX_PLAIN_BIN:?set LUMBRIX_PLAIN_BIN to the binary without sanitizers}"

GIB=$((1 << 30))
MIB=$((1 << 20))
LIMIT_KIB=$((16 * 1024))
LUMBRIX_LAUNCH=$(frozen_clock_launch)
cd "$SCRATCH"
: >empty.in

# Runs the plain binary once under the frozen clock, with empty standard
# input; sets $status and $peak (KiB), standard output in out.txt.
run_measured() {
  status=0
  eval with_peak_memory peak.txt "$LUMBRIX_LAUNCH" '"$LUMBRIX_PLAIN_BIN"' <empty.in >out.txt ||
    status=$?
  peak=$(tail -n 1 peak.txt)
}

# Byte $2 repeated for 1 GiB as the listing, through a FIFO.
check_endless_line() {
  rm -f listing.fifo && mkfifo listing.fifo
  write_config listing.fifo SPOT.TXT
  # The program stops reading long before the end; the writer then dies of SIGPIPE.
  start_helper sh -c 'head -c "$1" /dev/zero | tr "\0" "$2" >listing.fifo' _ "$GIB" "$2"
  run_measured
  expect_eq "$status" "0" "$1: exit status"
  expect_bytes out.txt "$RECOVERY_PASS" "$1: standard output"
  [ "$peak" -lt "$LIMIT_KIB" ] || fail "$1: peak memory $peak KiB"
  echo "$1: peak $peak KiB"
}

check_endless_line "1 GiB of line feeds" '\n'
check_endless_line "1 GiB without a line end" 'x'

# The listing's layout: 128-byte pairs of an entry line and its continuation,
# so 1 GiB holds exactly 2^24 lines, as many as the count can tell apart.
entry=$(printf '%-31s %-28s' BIGFILE.ZIP 'A file in the big area')
continuation=$(printf '%31s|%-32s' '' 'continued on a second line')
# `yes` ends by SIGPIPE when `head` has its bytes.
listing() { { yes "$entry"$'\r\n'"$continuation"$'\r' || true; } | head -c "$1"; }

room=$(df -B1 --output=avail /dev/shm 2>/dev/null | tail -n 1 || echo 0)
if [ "${room:-0}" -lt $((GIB + 256 * MIB)) ]; then
  skip_part "1 GiB listing: /dev/shm has ${room:-no} bytes free, needs 1.25 GiB"
  echo PASS
  exit 0
fi
big_dir=$(mktemp -d -p /dev/shm lumbrix-e2e.XXXXXX)
EXTRA_DIRS+=("$big_dir")
listing "$GIB" >"$big_dir/BIG.LST"
listing "$MIB" >SMALL.LST

# $1: what; $2: the listing; $3: the drawn line as the report shows it.
check_walk() {
  write_config "$2" SPOT.TXT
  run_measured
  expect_eq "$status" "0" "$1: exit status"
  { redirected_report "$3"; printf '%s\r\n' "$entry" "${continuation/|/ }" "$CREDIT_LINE"; } >expected.txt
  cmp -s expected.txt out.txt || fail "$1: standard output: $(od -c out.txt | tail -12)"
  [ "$peak" -lt "$LIMIT_KIB" ] || fail "$1: peak memory $peak KiB"
}

check_walk "1 MiB listing" SMALL.LST 13104
small_peak=$peak
check_walk "1 GiB listing" "$big_dir/BIG.LST" 1.341844E+07
echo "peak: 1 MiB listing $small_peak KiB, 1 GiB listing $peak KiB"
difference=$((peak - small_peak))
[ "${difference#-}" -le 1024 ] || fail "peak memory differs by $difference KiB"
echo PASS
