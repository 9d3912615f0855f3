#!/usr/bin/env bash
# The cross-built program gives the same bytes as the build host's own: on
# the example area and on a grid of listings and configurations, each run
# under several frozen clocks, both binaries are started with standard input
# and output redirected, and their exit status, standard output and
# bulletin file must be equal byte for byte. The grid holds the ordinary
# walk, fractional and negative skip offsets, an end-of-file mark, a walk
# that runs off the end (recovery), a missing listing, a changed first
# line, letter case that differs from the disk and the PC character set.
source "$(dirname "$0")/lib.sh"
: "${LUMBRIX_REFERENCE_BIN:?set LUMBRIX_REFERENCE_BIN to the lumbrix of the build host}"

CLOCKS=(
  '1996-03-05 12:00:00.50'
  '1999-12-31 23:59:50.99'
  '2009-12-31 07:30:10.00'
  '2024-02-29 18:45:30.25'
)

bar() { printf '%31s|%s\r\n' '' "$1"; }
entry() { printf '%-31s %s\r\n' "$1" "$2"; }
# A listing of $1 entries with $2 continuation lines each, a title and a
# trailer line that begins with a blank.
listing() {
  printf 'Files In The Test Area\r\n'
  local i j
  for ((i = 1; i <= $1; i++)); do
    entry "FILE$i.ZIP" "Entry number $i"
    for ((j = 1; j <= $2; j++)); do bar "line $j of entry $i"; done
  done
  printf ' -- end of the listing --\r\n'
}
# lumbrix.cfg naming listing $1 and bulletin $2, skip offset $3.
config() {
  printf 'Lumbrix v1.0 - File Spotlight Configuration.\r\n4\r\n%s\r\n%s\r\n"[ "\r\n" ]"\r\n%s\r\n' "$1" "$2" "$3"
}

# Each case is a directory holding lumbrix.cfg and what it names.
make_case() { mkdir -p "$SCRATCH/cases/$1"; echo "$SCRATCH/cases/$1"; }
dir=$(make_case example)
cp "$LUMBRIX_SOURCE_DIR/examples/lumbrix.cfg" "$LUMBRIX_SOURCE_DIR/examples/AREA3.LST" "$dir"
dir=$(make_case one_entry)
listing 1 0 >"$dir/AREA.LST" && config AREA.LST SPOT.TXT 0 >"$dir/lumbrix.cfg"
dir=$(make_case many_entries)
listing 400 2 >"$dir/AREA.LST" && config AREA.LST SPOT.TXT 0 >"$dir/lumbrix.cfg"
dir=$(make_case fractional_offset)
listing 60 1 >"$dir/AREA.LST" && config AREA.LST SPOT.TXT 2.5 >"$dir/lumbrix.cfg"
dir=$(make_case negative_offset)
listing 60 3 >"$dir/AREA.LST" && config AREA.LST SPOT.TXT -7 >"$dir/lumbrix.cfg"
dir=$(make_case end_mark)
{ listing 30 1; printf '\x1aANYTHING.ZIP after the mark\r\n'; } >"$dir/AREA.LST"
config AREA.LST SPOT.TXT 0 >"$dir/lumbrix.cfg"
dir=$(make_case walk_off_the_end)
listing 20 0 | head -c -27 >"$dir/AREA.LST" && config AREA.LST SPOT.TXT 100 >"$dir/lumbrix.cfg"
dir=$(make_case missing_listing)
config NOSUCH.LST SPOT.TXT 0 >"$dir/lumbrix.cfg"
dir=$(make_case changed_first_line)
config AREA.LST SPOT.TXT 0 | sed '1s/v1.0/v2.0/' >"$dir/lumbrix.cfg"
listing 5 1 >"$dir/AREA.LST"
dir=$(make_case letter_case)
mkdir "$dir/Files"
listing 25 2 >"$dir/Files/Area3.lst" && config 'FILES\AREA3.LST' 'files\spot.txt' 0 >"$dir/lumbrix.cfg"
dir=$(make_case pc_characters)
{
  printf '\xc9\xcd\xcd\xcd Graphics \xcd\xcd\xcd\xbb\r\n'
  for i in 1 2 3 4 5 6 7 8; do
    entry "BOX$i.ZIP" $'Draws \xc9\xcd\xbb boxes, \xb0\xb1\xb2 shades'
    bar $'in \xba text mode \xba \x01\x02\x03'
  done
  printf ' \xc8\xcd\xcd\xcd\xbc\r\n'
} >"$dir/AREA.LST"
config AREA.LST SPOT.TXT 0 >"$dir/lumbrix.cfg"

# Runs command $2 for program $3 in a copy of case directory $1 named $4,
# under clock $5; leaves status, stdout and the bulletin in the copy.
run_in_copy() {
  local copy="$1.$4" launch status=0
  rm -rf "$copy" && cp -r "$1" "$copy"
  launch=$(frozen_clock_launch "$3" "$5")
  (cd "$copy" && eval "$launch" '"$2"' </dev/null >stdout.bin 2>stderr.txt) || status=$?
  echo "$status" >"$copy/status"
}

compared=0
for dir in "$SCRATCH"/cases/*; do
  name=${dir##*/}
  for clock in "${CLOCKS[@]}"; do
    run_in_copy "$dir" "$LUMBRIX_REFERENCE_BIN" "$LUMBRIX_REFERENCE_BIN" reference "$clock"
    run_in_copy "$dir" "$LUMBRIX_BIN" "${LUMBRIX_TARGET_BIN:-$LUMBRIX_BIN}" target "$clock"
    what="$name at $clock"
    expect_eq "$(cat "$dir.target/status")" "$(cat "$dir.reference/status")" "$what: exit status"
    [ -s "$dir.reference/stdout.bin" ] || fail "$what: the reference wrote nothing"
    cmp "$dir.reference/stdout.bin" "$dir.target/stdout.bin" ||
      fail "$what: standard output differs: $(od -c "$dir.target/stdout.bin" | head -20)"
    # Every file either run left behind (the bulletin, or none), by name and bytes.
    files=$(cd "$dir.reference" && find . -type f ! -name stderr.txt | sort)
    expect_eq "$(cd "$dir.target" && find . -type f ! -name stderr.txt | sort)" "$files" "$what: files left"
    for file in $files; do
      cmp "$dir.reference/$file" "$dir.target/$file" || fail "$what: $file differs"
    done
    compared=$((compared + 1))
  done
done
echo "compared $compared runs"
echo PASS
