#!/usr/bin/env bash
# A long listing on every processor the process may use, and on one. A
# settled listing of 4 MiB or more is counted in ranges at once, one a
# processor the process may use (up to eight, each of 1 MiB or more), the
# later ones on helper threads; pinned to one (taskset) it starts no helper
# and counts in one pass.
# Each run under the frozen clock must show byte for byte the same on
# standard output and standard error and write the same bulletin, with the
# same exit status, both ways. (On a machine that allows this process one processor only,
# both runs count in one pass; they are still compared.)
#
# The listing: 12 MiB from the generator of bench/compare.sh (entry lines,
# each with up to two continuation lines), 178,826 lines; on eight
# processors its fifth range begins near the middle, after the first line
# end in the 64 KiB block at byte 6,291,456, two of its ranges before line
# 91,216 and three after 91,293. The times of day and the lines they draw:
#   01:09:00.50   44,049  in the first half
#   01:04:30.50   91,216  before the middle
#   21:12:00.50   91,293  after it
#   14:16:50.50  150,502  in the second half
#   00:18:40.50  178,771  among the last lines
#   17:28:00.50   64,716  the candidate is a continuation line: the walk
#                         skips as far again, to line 129,434
#   17:32:00.50   91,260  the same just before the middle, and the second
#                         skip runs past the end: the failure's recovery
# Then the listing changes between the count and the walk (the bulletin is
# a FIFO, which the program opens right after the count and waits at until
# the script reads it): lines 91,280 to 91,282, near the middle, made one
# line in place at the same size and touched back to the
# old times. The draw at 14:16:50.50 then walks to another entry, the one
# reading the changed listing from its start finds.
source "$(dirname "$0")/lib.sh"
source "$LUMBRIX_SOURCE_DIR/scripts/lib/listing.sh"

# The first processor this process may run on, to pin a run to.
first_processor() { taskset -pc $$ | sed 's/.*: *//; s/[^0-9].*//'; }

# Runs the program in $SCRATCH with the clock frozen at $1 o'clock on the
# test's day, its words prefixed by $2 (a taskset line, or nothing), and
# keeps its standard output and error, bulletin and exit status under the
# name $3.
run_at() {
  local status=0
  (eval exec $2 "$(frozen_clock_launch "" "1996-03-05 $1")" '"$LUMBRIX_BIN"' </dev/null >"$3.out" 2>"$3.err") ||
    status=$?
  echo "$status" >"$3.status"
  mv SPOT.TXT "$3.bulletin" 2>/dev/null || : >"$3.bulletin"
}

# The drawn line that the run named $1 showed.
drawn_line() { tr -d '\r' <"$1.out" | sed -n 's/^Skipping To Line Number : \([0-9]*\) $/\1/p'; }

cd "$SCRATCH"
generate_listing AREA.LST 1996 $((12 * 1024 * 1024))
expect_eq "$(wc -l <AREA.LST)" 178826 "the generated listing's lines"
write_config AREA.LST SPOT.TXT
# Only a listing last changed more than a second ago is counted in ranges.
sleep 1.2

pin="taskset -c $(first_processor)"
[ "$(nproc)" -ge 2 ] || echo "note: one processor allowed, so no run counts in ranges"
draws="01:09:00.50=44049 01:04:30.50=91216 21:12:00.50=91293 14:16:50.50=150502 00:18:40.50=178771
  17:28:00.50=64716 17:32:00.50=91260"
for draw in $draws; do
  time=${draw%=*}
  run_at "$time" "" all
  run_at "$time" "$pin" one
  expect_eq "$(drawn_line all)" "${draw#*=}" "$time: the drawn line"
  expect_eq "$(cat all.status)" "$(cat one.status)" "$time: the exit status on all processors and on one"
  cmp -s all.out one.out || fail "$time: standard output differs on all processors and on one"
  cmp -s all.err one.err || fail "$time: standard error differs on all processors and on one"
  cmp -s all.bulletin one.bulletin || fail "$time: the bulletin differs on all processors and on one"
  case $time in
    17:32:00.50) grep -qF "Whoops... Miscalculated" all.out || fail "$time: the walk did not fail" ;;
    *) expect_eq "$(cat all.status)" 0 "$time: exit status" ;;
  esac
  mv all.bulletin "unchanged-$time.bulletin"
done
# The walk that skipped twice went on to the entry of line 129,435.
sequential_entry AREA.LST 64716 >twice.expected
cmp -s "unchanged-17:28:00.50.bulletin" <(printf '\r\n<< File In The Spotlight For 03-05-1996 Is In Directory : 7  >>\r\n\r\n'; cat twice.expected) ||
  fail "17:28:00.50: the bulletin is not that of reading the listing from its start"

# The change between the count and the walk, on all processors.
cp AREA.LST changed.lst
end1=$(head -n 91280 changed.lst | wc -c)
end2=$(head -n 91281 changed.lst | wc -c)
printf '  ' | dd of=changed.lst bs=1 seek=$((end1 - 2)) conv=notrunc status=none
printf '  ' | dd of=changed.lst bs=1 seek=$((end2 - 2)) conv=notrunc status=none
hold_bulletin SPOT.TXT
(eval exec "$(frozen_clock_launch "" "1996-03-05 14:16:50.50")" '"$LUMBRIX_BIN"' </dev/null >changed.out 2>changed.err) &
program=$!
HELPER_PIDS+=("$program")
wait_for_bulletin_open "$program"
cp -p AREA.LST old.times
dd if=changed.lst of=AREA.LST conv=notrunc status=none
touch -r old.times AREA.LST
release_bulletin
status=0
wait "$program" || status=$?
expect_eq "$status" 0 "changed listing: exit status"
cp SPOT.TXT changed.bulletin
expected=$(sequential_entry changed.lst 150502; echo .)
expected=${expected%.}
case "$expected" in *FAILS*) fail "the test's changed listing makes the walk fail" ;; esac
expect_bytes changed.bulletin $'\r\n<< File In The Spotlight For 03-05-1996 Is In Directory : 7  >>\r\n\r\n'"$expected" \
  "changed listing: bulletin"
expect_tail changed.out "$expected" "changed listing: standard output"
cmp -s changed.bulletin "unchanged-14:16:50.50.bulletin" && fail "changed listing: the change did not move the entry"

# A line past the limit three quarters of the way in, in a later range:
# every count of a nightly run fails with 5 there and starts again, with
# new ranges, on all processors and on one alike; and three runs at once on
# all processors each give the same.
{ head -n 130000 changed.lst; head -c 40000 /dev/zero | tr '\0' x; printf '\r\n'; tail -n +130001 changed.lst; } >AREA.LST
rm -f SPOT.TXT
sleep 1.2
nightly() {
  local status=0
  (eval exec $1 "$(frozen_clock_launch "" "1996-03-05 12:00:00.50")" '"$LUMBRIX_BIN" --nightly=2' </dev/null \
    >"$2.out" 2>"$2.err") || status=$?
  echo "$status" >"$2.status"
}
nightly "" long-all
nightly "$pin" long-one
nightly "" long-a & nightly "" long-b & nightly "" long-c &
wait
expect_eq "$(cat long-all.status)" 2 "a line past the limit: the nightly status"
grep -q '^lumbrix: error 5 .* while counting the listing' long-all.err &&
  grep -q '^lumbrix: the same failure came back 2 more times' long-all.err ||
  fail "a line past the limit: every count does not fail with 5: $(cat long-all.err)"
for other in long-one long-a long-b long-c; do
  expect_eq "$(cat $other.status)" 2 "$other: the nightly status"
  cmp -s long-all.out $other.out || fail "$other: standard output differs from the run on all processors"
  cmp -s long-all.err $other.err || fail "$other: standard error differs from the run on all processors"
done
[ ! -e SPOT.TXT ] || fail "a line past the limit: a bulletin was written"
echo PASS
