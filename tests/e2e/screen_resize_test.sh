#!/usr/bin/env bash
# A resize draws the whole screen again for the new size. In a recovery
# cycle on a 40 x 12 terminal the second line is cut at column 40; grown to
# 80 x 25 the terminal shows all of it. Text written to the terminal behind
# the program's back is gone after a SIGWINCH. At the closing prompt of a
# fatal report, which waits for a key, a resize shows the whole report line.
source "$(dirname "$0")/lib.sh"

LINE2="Or Something Is Wrong With Your File, Press ESC To Abort, Please."
start_sized() {
  new_server
  rm -f "$SCRATCH/status" "$SCRATCH/pid"
  tmux -L "$TMUX_SOCKET" -f /dev/null new-session -d -x "$1" -y "$2" -c "$SCRATCH" "$(pane_script)"
}
resize() { tmux -L "$TMUX_SOCKET" resize-window -x "$1" -y "$2"; }

# Waits (up to 30 s) until row $1 of the pane reads $2 exactly.
wait_for_row() {
  local i
  for i in $(seq 300); do
    [ "$(row "$1")" = "$2" ] && return 0
    sleep 0.1
  done
  capture >&2
  fail "row $1 never read [$2], reads [$(row "$1")]"
}

# Recovery without lumbrix.cfg, on 40 x 12, then 80 x 25.
start_sized 40 12
wait_for_text "${LINE2:0:40}"
expect_eq "$(row 3)" "${LINE2:0:40}" "40 x 12: row 3"
resize 80 25
wait_for_row 3 "$LINE2"
expect_eq "$(row 2)" "Whoops... Miscalculated - Re-Calculating!" "80 x 25: row 2"

# Text put on the terminal behind the program's back, then a SIGWINCH
# without a change of size: the whole text window is drawn again.
wait_for_file "$SCRATCH/pid"
pane_tty=$(tmux -L "$TMUX_SOCKET" display -p '#{pane_tty}')
printf '\033[2;1HJUNK ON ROW 2\033[6;10HJUNK ON ROW 6' >"$pane_tty"
wait_for_text "JUNK ON ROW 6"
kill -WINCH "$(cat "$SCRATCH/pid")"
wait_for_row 6 ""
wait_for_row 2 "Whoops... Miscalculated - Re-Calculating!"
send_keys Escape
wait_for_file "$SCRATCH/status"
expect_eq "$(cat "$SCRATCH/status")" "0" "recovery: exit status"

# The closing prompt of a fatal report (a one-line listing whose walk
# fails; the recovery's close cannot write out the bulletin under a file
# size limit of 0) on 40 x 12, then grown.
printf 'ONLY.ZIP   the one file\r\n' >"$SCRATCH/ONE.LST"
write_config ONE.LST SPOT.TXT
LUMBRIX_PRELUDE="ulimit -f 0; trap '' XFSZ"
start_sized 40 12
wait_for_text "Hit any key to return to system"
report="Disk full in line 9999 of module LUMBRIX  at address 270F:000C"
expect_eq "$(row 11)" "${report:0:40}" "40 x 12: the report"
resize 80 25
wait_for_row 11 "$report"
[ ! -e "$SCRATCH/status" ] || fail "the prompt ended without a key"
answer_prompt "$SCRATCH/status"
expect_eq "$(cat "$SCRATCH/status")" "0" "fatal report: exit status"
echo PASS
