#!/usr/bin/env bash
# Ctrl+Z in the middle of a recovery cycle hands the terminal back to the
# shell as it was; fg takes it again, draws the screen anew, and ESC still
# ends the program with status 0.
source "$(dirname "$0")/lib.sh"
skip_when_emulated "the job-control stop is taken by the emulator, not delivered to the program as the kernel does"

cat >"$SCRATCH/record.sh" <<SCRIPT
stty -g >"$SCRATCH/stty.before"
"$LUMBRIX_BIN"
echo \$? >"$SCRATCH/status"
stty -g >"$SCRATCH/stty.after"
SCRIPT
# An interactive shell, so that job control stops and continues the program.
start_pane "env PS1='ready> ' bash --norc --noprofile -i"
wait_for_text "ready>"
send_keys "cd $SCRATCH && sh record.sh" Enter
wait_for_text "Whoops... Miscalculated - Re-Calculating!"

send_keys C-z
wait_for_text "Stopped"
send_keys "stty -g >stty.stopped" Enter
wait_for_file "$SCRATCH/stty.stopped"
cmp -s "$SCRATCH/stty.before" "$SCRATCH/stty.stopped" || fail "the stopped program kept the terminal raw"
expect_eq "$(pane_modes)" "1 1" "cursor and autowrap while stopped"

send_keys "clear; fg" Enter
wait_for_text "Or Something Is Wrong With Your File, Press ESC To Abort, Please."
expect_eq "$(row 2)" "Whoops... Miscalculated - Re-Calculating!" "row 2 after fg"
[ ! -e "$SCRATCH/status" ] || fail "the program ended while stopped"

send_keys Escape
wait_for_file "$SCRATCH/stty.after"
expect_eq "$(cat "$SCRATCH/status")" "0" "exit status after ESC"
cmp -s "$SCRATCH/stty.before" "$SCRATCH/stty.after" || fail "terminal settings changed"
echo PASS
