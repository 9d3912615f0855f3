#!/usr/bin/env bash
# Without lumbrix.cfg the run cycles through recovery in a real terminal:
# the two lines on rows 2 and 3, other keys ignored, ESC ends it with status
# 0, and the terminal's settings come back as they were, also after SIGTERM.
source "$(dirname "$0")/lib.sh"

start_pane "$(pane_script)"
wait_for_text "Whoops... Miscalculated - Re-Calculating!"
expect_eq "$(row 1)" "" "row 1"
expect_eq "$(row 2)" "Whoops... Miscalculated - Re-Calculating!" "row 2"
expect_eq "$(row 3)" "Or Something Is Wrong With Your File, Press ESC To Abort, Please." "row 3"

send_keys Up
send_keys q
sleep 0.5
[ ! -e "$SCRATCH/status" ] || fail "an arrow key or a letter ended the program"

send_keys Escape
wait_for_file "$SCRATCH/status"
expect_eq "$(cat "$SCRATCH/status")" "0" "exit status after ESC"
cmp -s "$SCRATCH/stty.before" "$SCRATCH/stty.after" || fail "terminal settings changed after ESC"
expect_eq "$(row 2)" "Whoops... Miscalculated - Re-Calculating!" "row 2 after the end"

# SIGTERM in the middle of the cycle.
stop_server
rm -f "$SCRATCH/status" "$SCRATCH/pid"
start_pane "$(pane_script)"
wait_for_text "Whoops... Miscalculated - Re-Calculating!"
wait_for_file "$SCRATCH/pid"
kill -TERM "$(cat "$SCRATCH/pid")"
wait_for_file "$SCRATCH/status"
expect_eq "$(cat "$SCRATCH/status")" "143" "exit status after SIGTERM"
cmp -s "$SCRATCH/stty.before" "$SCRATCH/stty.after" || fail "terminal settings changed after SIGTERM"
echo PASS
