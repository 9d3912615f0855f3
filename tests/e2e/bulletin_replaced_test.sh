#!/usr/bin/env bash
# The bulletin as a board with several nodes lives with it. Every run
# replaces it whole, so whatever stands on disk, and whatever a reader gets,
# is a bulletin that one run alone writes:
#  - several runs at once in one directory, many rounds;
#  - a caller's display reading it in a loop while runs rewrite it;
#  - a file-size limit and a full medium keep the earlier bulletin, and the
#    failure is logged;
#  - a symbolic link to the board's text directory stays a link;
#  - a directory that may not be written keeps the write in place;
#  - a FIFO with no reader ends the run, logged, instead of a wait;
#  - nothing is left beside the bulletin.
source "$(dirname "$0")/lib.sh"

cd "$SCRATCH"
# Entries of 0 to 8 continuation lines, some of them 1,500 bytes long:
# bulletins of different lengths, up to several 512-byte blocks, each handed
# to the file on its own during the walk.
awk 'BEGIN {
  for (i = 1; i <= 60; i++) {
    printf "ENTRY%02d.ZIP   %5d  01-%02d-96  File number %d of the area\r\n", i, i * 1000, i % 28 + 1, i
    for (j = 0; j < i % 9; j++) {
      text = sprintf("continuation %d of entry %d", j, i)
      if ((i + j) % 3 == 0) while (length(text) < 1500) text = text ", and so on"
      printf "%31s|%s\r\n", "", text
    }
  }
  printf "---- end of the area ----\r\n"
}' >AREA.LST
write_config AREA.LST SPOT.TXT
# Times whose draws differ (hundredths .50, seconds ending in 0).
times=("12:00:00.50" "12:00:10.50" "12:00:20.50" "12:00:30.50" "12:00:40.50" "12:00:50.50")
rounds=40
paired_runs=200
[ -z "${LUMBRIX_EMULATOR:-}" ] || { rounds=8; paired_runs=40; }

# Runs the program at time $1, standard error appended to file $2.
run_at() { eval "$(frozen_clock_launch "" "1996-03-05 $1")" '"$LUMBRIX_BIN"' </dev/null >/dev/null 2>>"${2:-/dev/null}"; }

# The bulletin each time gives when its run is alone.
for i in "${!times[@]}"; do
  rm -f SPOT.TXT
  run_at "${times[$i]}" || fail "the run at ${times[$i]} failed"
  mv SPOT.TXT "alone.$i"
done
[ "$(cat alone.* | md5sum)" != "$(cat alone.0 alone.0 alone.0 alone.0 alone.0 alone.0 | md5sum)" ] ||
  fail "the test's times all give one bulletin"
[ "$(stat -c %s alone.* | sort -u | wc -l)" -ge 3 ] || fail "the test's bulletins are too alike in length"
[ "$(stat -c %s alone.* | sort -n | tail -1)" -gt 2048 ] || fail "the test's bulletins are all short"

# True when file $1 is a bulletin that one run alone writes.
one_run_wrote() {
  local reference
  for reference in alone.*; do cmp -s "$1" "$reference" && return 0; done
  return 1
}

# Fails when anything but the bulletin stands beside it in directory $1.
expect_nothing_beside() {
  local left
  left=$(find "$1" -maxdepth 1 -name '.*' ! -name . ! -name .. | head -5)
  [ -z "$left" ] || fail "$2: left beside the bulletin: $left"
}

# Fails unless log $1 tells of the full medium: the close that fails at
# the end of the walk is trapped; after a walk that failed first, the close
# in the recovery gives the fatal report.
expect_disk_full_logged() {
  grep -Eq '^lumbrix: (error 61 "Disk full" while |fatal: Disk full in line 9999 )' "$1" ||
    fail "$2: no log line: $(cat "$1")"
}

# A caller's display reads the bulletin in a loop while runs rewrite it,
# through 1. and 2.: each read is kept, and all of them compared at the end.
cp alone.0 SPOT.TXT
rm -f reader.stop
mkdir reads
(
  reads=0
  while [ ! -e reader.stop ]; do
    cat SPOT.TXT >"reads/$reads"
    reads=$((reads + 1))
  done
) &
reader=$!
HELPER_PIDS+=("$reader")
# 1. Four runs at once in one directory, many rounds.
for round in $(seq "$rounds"); do
  pids=()
  for node in 0 1 2 3; do
    run_at "${times[$(((round + node) % ${#times[@]}))]}" &
    pids+=("$!")
  done
  for pid in "${pids[@]}"; do wait "$pid" || fail "round $round: a run failed"; done
  one_run_wrote SPOT.TXT || fail "round $round: a bulletin no single run writes: $(od -c SPOT.TXT | tail -5)"
done
expect_nothing_beside . "runs at once"

# 2. Runs two at a time, beside the reader.
runs=0
while [ "$runs" -lt "$paired_runs" ]; do
  run_at "${times[$((runs % ${#times[@]}))]}" &
  run_at "${times[$(((runs + 1) % ${#times[@]}))]}" || fail "a run beside the reader failed"
  wait "$!" || fail "a run beside the reader failed"
  runs=$((runs + 2))
done
: >reader.stop
wait "$reader"
md5sum alone.* | cut -d' ' -f1 | sort -u >alone.sums
reads=$(find reads -type f | wc -l)
torn=$(find reads -type f -exec md5sum {} + | cut -d' ' -f1 | sort | grep -vcFf alone.sums || true)
echo "reader: $reads reads during $runs runs, $torn not one run's bulletin"
[ "$reads" -gt 0 ] || fail "the reader read nothing"
expect_eq "$torn" 0 "reads that were not one run's bulletin"

# 3. A file-size limit: the write fails, the earlier bulletin stays, the
# failure is logged; the limit's signal does not end the program first.
# The limit binds every regular file the program writes, so its standard
# error goes through a pipe; and the run is on the real clock, since the
# clock library writes a file of its own as it starts.
cp alone.0 SPOT.TXT
status=0
(
  ulimit -f 0
  exec "$LUMBRIX_BIN" </dev/null 2>&1 >/dev/null
) | cat >limit.err || status=$?
expect_eq "$status" 0 "file-size limit: exit status"
cmp -s SPOT.TXT alone.0 || fail "file-size limit: the earlier bulletin changed: $(od -c SPOT.TXT | head -5)"
expect_disk_full_logged limit.err "file-size limit"
expect_nothing_beside . "file-size limit"

# ... and a medium filled to the last page.
if mount_tiny_tmpfs "$SCRATCH/full" 16k; then
  cp alone.0 full/SPOT.TXT
  dd if=/dev/zero of=full/filler bs=1024 2>/dev/null || true
  write_config AREA.LST full/SPOT.TXT
  rm -f full.err
  run_at "${times[1]}" full.err || fail "the run on a full medium failed"
  cmp -s full/SPOT.TXT alone.0 || fail "full medium: the earlier bulletin changed"
  expect_disk_full_logged full.err "full medium"
  expect_nothing_beside full "full medium"
else
  skip_part "full tmpfs: cannot mount a tmpfs here (needs root and CAP_SYS_ADMIN)"
fi

# 4. A link into the board's text directory stays a link; its target is
# replaced, with its mode.
mkdir text
cp alone.0 text/SPOTLITE.TXT
chmod 640 text/SPOTLITE.TXT
ln -s text/SPOTLITE.TXT LINKED.TXT
write_config AREA.LST LINKED.TXT
run_at "${times[2]}" || fail "the run through a link failed"
[ -L LINKED.TXT ] || fail "link: the link is gone"
cmp -s text/SPOTLITE.TXT alone.2 || fail "link: the target is not the run's bulletin"
expect_eq "$(stat -c %a text/SPOTLITE.TXT)" 640 "link: the target's mode"
expect_nothing_beside text "link"

# 5. A directory that may not be written, with a bulletin that may: no new
# file can be made beside it, so the run writes it in place, as before.
# Run by a user who obeys file modes.
run_bin=$LUMBRIX_BIN
AS=
home=$SCRATCH/locked
if [ "$(id -u)" -eq 0 ]; then
  other_user_setup
  run_bin=$(copy_for_other_user "$LUMBRIX_BIN" "$OTHER/bin")
  home=$OTHER/locked
fi
mkdir "$home"
cp AREA.LST "$home/"
printf 'Lumbrix v1.0 - File Spotlight Configuration.\r\n7\r\nAREA.LST\r\nSPOT.TXT\r\n"<< "\r\n" >>"\r\n0\r\n' >"$home/lumbrix.cfg"
: >"$home/SPOT.TXT"
chmod 644 "$home/AREA.LST" "$home/lumbrix.cfg"
chmod 666 "$home/SPOT.TXT"
chmod 555 "$home"
inode=$(stat -c %i "$home/SPOT.TXT")
(cd "$home" && ${AS:-} "$run_bin" </dev/null >/dev/null 2>"$SCRATCH/locked.err") || fail "the run in a locked directory failed"
chmod 755 "$home"
expect_eq "$(stat -c %i "$home/SPOT.TXT")" "$inode" "locked directory: the bulletin's file"
head -c 40 "$home/SPOT.TXT" | grep -q 'File In The Spotlight For' ||
  fail "locked directory: no bulletin written: $(od -c "$home/SPOT.TXT" | head -3) $(cat "$SCRATCH/locked.err")"
expect_nothing_beside "$home" "locked directory"

# 6. A FIFO with no reader: the open fails at once and the run ends.
mkfifo PIPE.TXT
write_config AREA.LST PIPE.TXT
rm -f fifo.err
timeout 30 sh -c "$(frozen_clock_launch) \"\$1\" </dev/null >/dev/null 2>fifo.err" _ "$LUMBRIX_BIN" ||
  fail "FIFO without a reader: the run did not end by itself"
grep -q 'lumbrix: error 75 "Path/File access error" while writing the bulletin: "PIPE.TXT" (PIPE.TXT): no reader' fifo.err ||
  fail "FIFO without a reader: log: $(cat fifo.err)"
echo PASS
