#!/usr/bin/env bash
# The man page as man(1) shows it: groff and man find nothing to warn about,
# and its examples of the screen and of the bulletin file, like those in
# README.md, are what the real program writes on the example file area under
# a frozen clock.
source "$(dirname "$0")/lib.sh"

page="$LUMBRIX_SOURCE_DIR/man/lumbrix.1"

# Every groff warning, for the typesetter and for the terminal.
for device in ps utf8; do
  groff -man -ww -z -T"$device" "$page" 2>"$SCRATCH/groff.$device" || fail "groff -T$device failed"
  [ ! -s "$SCRATCH/groff.$device" ] || fail "groff -T$device warns: $(cat "$SCRATCH/groff.$device")"
done
MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings=w -l "$page" >"$SCRATCH/page.txt" 2>"$SCRATCH/man.err" ||
  fail "man -l failed: $(cat "$SCRATCH/man.err")"
[ ! -s "$SCRATCH/man.err" ] || fail "man warns: $(cat "$SCRATCH/man.err")"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS CONFIGURATION "EXIT STATUS" FILES; do
  grep -qx "$section" "$SCRATCH/page.txt" || fail "no $section section"
done

# The examples: the page's displays are indented by 14 columns; trailing
# blanks, which a terminal does not show, are not compared.
area="$SCRATCH/area"
mkdir "$area"
cp "$LUMBRIX_SOURCE_DIR/examples/lumbrix.cfg" "$LUMBRIX_SOURCE_DIR/examples/AREA3.LST" "$area"
launch=$(frozen_clock_launch)
(cd "$area" && eval "$launch" '"$LUMBRIX_BIN"' </dev/null >stdout.txt)
groff -man -Tutf8 -P-cbou "$page" | cut -c15- | sed 's/ *$//' >"$SCRATCH/page.displays"
sed 's/ *$//' "$LUMBRIX_SOURCE_DIR/README.md" >"$SCRATCH/readme.displays"
for doc in page readme; do
  for output in SPOTLITE.TXT stdout.txt; do
    [ -s "$area/$output" ] || fail "the run wrote no $output"
    while IFS= read -r line; do
      line=${line%$'\r'}
      line=${line%"${line##*[! ]}"}
      [ -z "$line" ] && continue
      grep -qxF -- "$line" "$SCRATCH/$doc.displays" || fail "the $doc does not show this line of $output: [$line]"
    done <"$area/$output"
  done
done
echo PASS
