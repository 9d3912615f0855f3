#!/usr/bin/env bash
# The listing changed between the count and the walk. The count leaves
# checkpoints that let the walk start near its line instead of at the top;
# whatever happens to the file in between, the run must give what reading
# the listing anew from its start gives.
#
# The bulletin is a FIFO: the program opens it right after the count has
# closed the listing and waits there until the script reads it, so each
# change lands exactly between the count and the walk. The listing is
# 10,002 lines of entries, each with one continuation line, every line
# naming its entry; the frozen clock draws line 8,000, so the candidate is
# line 8,001, entry 4,001. The changes that keep the size make lines 9, 10
# and 11 one line, so that every later line moves up by two: a walk that
# trusted the count's checkpoints would land two lines early, on entry 4,001
# instead of entry 4,002.
#  - unchanged, then written over in place, the same with touch -r, a copy
#    with the same size and times renamed over it, lines appended, and a
#    FIFO fed anew for the walk: each bulletin is the sequential one;
#  - the bulletin path equal to the listing path, with an entry long enough
#    that the bulletin is written out (and the listing cut) in the middle of
#    the walk: the run equals the same run on a listing changed a moment
#    before, which the checkpoints never vouch for.
source "$(dirname "$0")/lib.sh"

LUMBRIX_LAUNCH=$(frozen_clock_launch)
HEADER=$'\r\n<< File In The Spotlight For 03-05-1996 Is In Directory : 7  >>\r\n\r\n'

# A listing of $1 entries, each followed by one continuation line.
make_listing() {
  awk -v entries="$1" 'BEGIN {
    for (i = 1; i <= entries; i++) {
      printf "%-31s entry %05d of the test area\r\n", sprintf("FILE%05d.ZIP", i), i
      printf "%31s|about file %05d, one more line\r\n", "", i
    }
  }'
}

# Makes lines 9, 10 and 11 of listing $1 one line, in place and at the
# same size: their line ends turned into blanks.
join_three_lines() {
  local end9 end10
  end9=$(head -n 9 "$1" | wc -c)
  end10=$(head -n 10 "$1" | wc -c)
  printf '  ' | dd of="$1" bs=1 seek=$((end9 - 2)) conv=notrunc status=none
  printf '  ' | dd of="$1" bs=1 seek=$((end10 - 2)) conv=notrunc status=none
}

# Runs the program in directory $1, held at the open of its bulletin; once
# the count is done, runs the shell line $2 there, then takes the bulletin.
run_changing() {
  local dir=$1 change=$2 program
  hold_bulletin "$dir/SPOT.TXT"
  (cd "$dir" && eval exec "$LUMBRIX_LAUNCH" '"$LUMBRIX_BIN"' </dev/null >out.txt) &
  program=$!
  HELPER_PIDS+=("$program")
  wait_for_bulletin_open "$program"
  pushd "$dir" >/dev/null
  eval "$change" || fail "$dir: the change failed"
  popd >/dev/null
  release_bulletin
  local status=0
  wait "$program" || status=$?
  expect_eq "$status" 0 "$dir: exit status"
  cp "$dir/SPOT.TXT" "$dir/bulletin.txt"
}

# The drawn line that the run in directory $1 showed.
drawn_line() { tr -d '\r' <"$1/out.txt" | sed -n 's/^Skipping To Line Number : \([0-9]*\) $/\1/p'; }

# Checks the run in directory $1 against reading its listing $2 anew.
expect_sequential() {
  local dir=$1 walked=$2 picked expected
  picked=$(drawn_line "$dir")
  expect_eq "$picked" 8000 "$dir: drawn line"
  expected=$(sequential_entry "$walked" "$picked"; echo .)
  expected=${expected%.}
  case "$expected" in *FAILS*) fail "$dir: the test's listing makes the walk fail" ;; esac
  expect_bytes "$dir/bulletin.txt" "$HEADER$expected" "$dir: bulletin"
  expect_tail "$dir/out.txt" "$expected" "$dir: standard output"
}

cd "$SCRATCH"
make_listing 5001 >listing.txt
cp listing.txt joined.txt
join_three_lines joined.txt
[ "$(stat -c %s joined.txt)" = "$(stat -c %s listing.txt)" ] || fail "the joined listing changed its size"
for dir in unchanged in_place touched renamed appended pipe same_path same_path_fresh; do
  mkdir "$dir"
  cp -p listing.txt "$dir/AREA.LST"
  (cd "$dir" && printf 'Lumbrix v1.0 - File Spotlight Configuration.\r\n7\r\nAREA.LST\r\nSPOT.TXT\r\n"<< "\r\n" >>"\r\n0\r\n' >lumbrix.cfg)
done
make_listing 3 >extra.txt
# The checkpoints vouch only for a file last changed more than a second ago.
sleep 1.2

run_changing unchanged ':'
expect_sequential unchanged listing.txt
grep -q "entry 04001 " unchanged/bulletin.txt || fail "unchanged: not the entry of line 8,001"

run_changing in_place 'join_three_lines AREA.LST'
expect_sequential in_place joined.txt
grep -q "entry 04002 " in_place/bulletin.txt || fail "in_place: not the entry of the moved line"

run_changing touched 'cp -p AREA.LST old.times && join_three_lines AREA.LST && touch -r old.times AREA.LST'
expect_sequential touched joined.txt

run_changing renamed 'cp -p AREA.LST NEW.LST && join_three_lines NEW.LST && touch -r AREA.LST NEW.LST && mv NEW.LST AREA.LST'
expect_sequential renamed joined.txt

run_changing appended 'cat ../extra.txt >>AREA.LST'
cat listing.txt extra.txt >appended.txt
expect_sequential appended appended.txt

# A FIFO: the count reads the listing from one writer, the walk the joined
# one from the next.
rm pipe/AREA.LST
mkfifo pipe/AREA.LST
start_helper sh -c 'cat listing.txt >pipe/AREA.LST'
run_changing pipe 'start_helper sh -c "cat ../joined.txt >AREA.LST"'
expect_sequential pipe joined.txt

# The bulletin written over the listing: 12 more continuation lines after
# line 8,012 make 10,014 lines, the draw line 8,010 and the candidate entry
# 4,006 with 13 continuation lines, enough that the bulletin is written out
# (and the listing cut) while the walk still reads it. Run once on a listing
# settled since, once on one changed a moment before the run; both walk alike.
long_entry=$(awk 'BEGIN { for (i = 0; i < 12; i++) printf "%31s|continued at length, line %02d of the long entry\r\n", "", i }')
for dir in same_path same_path_fresh; do
  rm -f "$dir/SPOT.TXT"
  awk -v extra="$long_entry" 'BEGIN { RS = "\r\n"; ORS = "\r\n" } { print } NR == 8012 { printf "%s", extra }' \
    listing.txt >"$dir/AREA.LST"
  printf 'Lumbrix v1.0 - File Spotlight Configuration.\r\n7\r\nAREA.LST\r\nAREA.LST\r\n"<< "\r\n" >>"\r\n0\r\n' \
    >"$dir/lumbrix.cfg"
done
sleep 1.2
(cd same_path && eval "$LUMBRIX_LAUNCH" '"$LUMBRIX_BIN"' </dev/null >out.txt) || fail "same_path: exit status"
touch same_path_fresh/AREA.LST
(cd same_path_fresh && eval "$LUMBRIX_LAUNCH" '"$LUMBRIX_BIN"' </dev/null >out.txt) || fail "same_path_fresh: exit status"
cmp -s same_path/out.txt same_path_fresh/out.txt || fail "same path: the screens differ"
cmp -s same_path/AREA.LST same_path_fresh/AREA.LST || fail "same path: the files left differ"
grep -q "entry 04006 " same_path/AREA.LST || fail "same path: the bulletin lacks the entry"
echo PASS
