#!/usr/bin/env bash
# The man page as man(1) shows it: groff and man find nothing to warn about,
# and its examples of the screen and of the bulletin file, like those in
# README.md, are what the real program writes on the example file area under
# a frozen clock.
source "$(dirname "$0")/lib.sh"

page="$LUMBRIX_SOURCE_DIR/man/lumbrix.1"

# Every groff warning, for the typesetter and for the terminal, on each
# program's page; page.txt is lumbrix's, as man shows it.
for program in lumbrix-list lumbrix-check lumbrix; do
  source_page="$LUMBRIX_SOURCE_DIR/man/$program.1"
  for device in ps utf8; do
    groff -man -ww -z -T"$device" "$source_page" 2>"$SCRATCH/groff.$device" || fail "$program: groff -T$device failed"
    [ ! -s "$SCRATCH/groff.$device" ] || fail "$program: groff -T$device warns: $(cat "$SCRATCH/groff.$device")"
  done
  MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings=w -l "$source_page" >"$SCRATCH/page.txt" 2>"$SCRATCH/man.err" ||
    fail "$program: man -l failed: $(cat "$SCRATCH/man.err")"
  [ ! -s "$SCRATCH/man.err" ] || fail "$program: man warns: $(cat "$SCRATCH/man.err")"
done
for section in NAME SYNOPSIS DESCRIPTION OPTIONS CONFIGURATION "EXIT STATUS" FILES; do
  grep -qx "$section" "$SCRATCH/page.txt" || fail "no $section section"
done

# lumbrix-list's page names every layout that --from help lists, and its
# summary of the example is the one the program gives.
: "${LUMBRIX_LIST_BIN:?set LUMBRIX_LIST_BIN to the lumbrix-list binary}"
list_page=$(groff -man -Tutf8 -P-cbou "$LUMBRIX_SOURCE_DIR/man/lumbrix-list.1")
for name in $("$LUMBRIX_LIST_BIN" --from help | awk '/^  [a-z]/ { print $1 }'); do
  grep -qE -- "(^|[ ,])$name(,|$)" <<<"$list_page" || fail "lumbrix-list(1) does not describe the layout $name"
done
(cd "$LUMBRIX_SOURCE_DIR/examples" && "$LUMBRIX_LIST_BIN" AREA3.LST /dev/null) 2>"$SCRATCH/list.err" || true
summary=$(tail -n 1 "$SCRATCH/list.err" | sed 's/written to .*/written to AREA3.LST/')
# The page breaks the line before its bytes changed.
for half in "${summary%% 0 bytes changed*}" "0 bytes changed${summary#* 0 bytes changed}"; do
  grep -qxF -- "$half" <<<"$(sed 's/^ *//' <<<"$list_page")" || fail "lumbrix-list(1) does not show [$half] of [$summary]"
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
