#!/usr/bin/env bash
# A whole run of the real binary under a frozen clock: in an 80 x 25 terminal
# the report fills rows 1 to 10 and the entry follows from row 11, code page
# 437 box characters showing as their glyphs; the same run with standard
# input and output redirected gives the same bulletin file and the screen's
# text as bytes.
source "$(dirname "$0")/lib.sh"

LUMBRIX_LAUNCH=$(frozen_clock_launch)

# Fifteen lines: from a fresh process at 12:00:00.50 the draw over 15 lines
# is 12, so line 13 is the candidate, line 14 continues it and line 15 ends it.
bar() { printf '%31s|%s' '' "$1"; }
entry() { printf '%-31s %s' "$1" "$2"; }
{
  printf 'Files In The Graphics Area\r\n'
  printf -- '------------------------------------------------------------\r\n'
  for name in ALPHA BRAVO CHARLIE DELTA EPSILON; do
    entry "$name.ZIP" "The $name package"; printf '\r\n'
    bar "second line of $name"; printf '\r\n'
  done
  entry "BOXES.ZIP" $'Draws \xc9\xcd\xbb boxes'; printf '\r\n'
  bar $'in \xba text mode \xba'; printf '\r\n'
  entry "ZED.ZIP" "The last one"; printf '\r\n'
} >"$SCRATCH/GRAPHICS.LST"
printf 'Lumbrix v1.0 - File Spotlight Configuration.\r\n7\r\nGRAPHICS.LST\r\nSPOT.TXT\r\n"<< "\r\n" >>"\r\n0\r\n' >"$SCRATCH/lumbrix.cfg"

credit='                                 Glimmerwatchbeacon Written By: Tessavane'
entry_line=$(entry "BOXES.ZIP" $'Draws \xc9\xcd\xbb boxes')
continuation=$(printf '%32s%s' '' $'in \xba text mode \xba')
{
  printf '\r\n<< File In The Spotlight For 03-05-1996 Is In Directory : 7  >>\r\n\r\n'
  printf '%s\r\n%s\r\n%s\r\n' "$entry_line" "$continuation" "$credit"
} >"$SCRATCH/expected.bulletin"

# In the terminal.
start_pane "$(pane_script)"
wait_for_file "$SCRATCH/status"
expect_eq "$(cat "$SCRATCH/status")" "0" "exit status"
cmp "$SCRATCH/expected.bulletin" "$SCRATCH/SPOT.TXT" || fail "bulletin file differs"
expected_rows=(
  ""
  "Lumbrix v1.0 - Written By Tessavane"
  ""
  "Skipping To Line Number : 12"
  ""
  "Dirs =  7"
  ""
  "File Spotlight For 03-05-1996 Can Be Located In Directory: 7"
  ""
  ""
  "$(printf '%-31s %s' BOXES.ZIP 'Draws ╔═╗ boxes')"
  "$(printf '%32s%s' '' 'in ║ text mode ║')"
  "${credit}"
)
for i in "${!expected_rows[@]}"; do
  expect_eq "$(row $((i + 1)))" "${expected_rows[$i]}" "row $((i + 1))"
done
cmp -s "$SCRATCH/stty.before" "$SCRATCH/stty.after" || fail "terminal settings changed"

# Redirected: the same bulletin, and the screen's text as CR LF lines.
rm "$SCRATCH/SPOT.TXT"
(cd "$SCRATCH" && eval "$LUMBRIX_LAUNCH" '"$LUMBRIX_BIN"' </dev/null >stdout.txt)
cmp "$SCRATCH/expected.bulletin" "$SCRATCH/SPOT.TXT" || fail "bulletin file differs when redirected"
{
  printf '\r\nLumbrix v1.0 - Written By Tessavane\r\n\r\nSkipping To Line Number : 12 \r\n\r\n'
  printf 'Dirs =  7 \r\n\r\nFile Spotlight For 03-05-1996 Can Be Located In Directory: 7 \r\n\r\n\r\n'
  printf '%s\r\n%s\r\n%s\r\n' "$entry_line" "$continuation" "$credit"
} >"$SCRATCH/expected.stdout"
cmp "$SCRATCH/expected.stdout" "$SCRATCH/stdout.txt" || fail "standard output differs when redirected"
echo PASS
