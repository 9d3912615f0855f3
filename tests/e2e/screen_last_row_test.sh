#!/usr/bin/env bash
# The terminal's last row is its own: a pane whose row 25 reads LASTROW
# before the program starts still reads it after a whole run of the example
# area, after a recovery cycle ended by ESC, and after a fatal report with
# its closing prompt; and no frame ever scrolls the terminal (the pane's
# history stays empty).
source "$(dirname "$0")/lib.sh"

LUMBRIX_LAUNCH=$(frozen_clock_launch)
# Row 25 gets its text, the cursor goes home, and the program starts.
LUMBRIX_PRELUDE="printf '\\033[25;1HLASTROW\\033[H'"
history_size() { tmux -L "$TMUX_SOCKET" display -p '#{history_size}'; }

# $1: what ran. Row 25 still LASTROW, nothing scrolled, status 0.
expect_last_row_kept() {
  expect_eq "$(row 25)" "LASTROW" "$1: row 25"
  expect_eq "$(history_size)" "0" "$1: lines scrolled off the top"
  expect_eq "$(cat "$SCRATCH/status")" "0" "$1: exit status"
}

# A whole run of the example area: the report and the entry.
cp "$LUMBRIX_SOURCE_DIR/examples/lumbrix.cfg" "$LUMBRIX_SOURCE_DIR/examples/AREA3.LST" "$SCRATCH/"
start_pane "$(pane_script)"
wait_for_file "$SCRATCH/status"
expect_eq "$(row 2)" "Lumbrix v1.0 - Written By Tessavane" "whole run: row 2"
expect_eq "$(row 14)" "$CREDIT_LINE" "whole run: row 14"
expect_last_row_kept "whole run"

# A recovery cycle without lumbrix.cfg, passes and a restart, then ESC.
stop_server
rm -f "$SCRATCH/status" "$SCRATCH/lumbrix.cfg"
start_pane "$(pane_script)"
wait_for_text "Or Something Is Wrong With Your File, Press ESC To Abort, Please."
send_keys -l "$(printf 'k%.0s' $(seq 100))"  # 100 passes, three restarts
sleep 0.5
send_keys Escape
wait_for_file "$SCRATCH/status"
expect_eq "$(row 3)" "Or Something Is Wrong With Your File, Press ESC To Abort, Please." "recovery: row 3"
expect_last_row_kept "recovery"

# A fatal report: the walk fails on a one-line listing and the recovery's
# close cannot write out the bulletin (file size limit 0). The report and
# the prompt stand on rows 11 and 12; a key ends the program.
stop_server
rm -f "$SCRATCH/status"
printf 'ONLY.ZIP   the one file\r\n' >"$SCRATCH/ONE.LST"
write_config ONE.LST SPOT.TXT
LUMBRIX_PRELUDE="$LUMBRIX_PRELUDE; ulimit -f 0; trap '' XFSZ"
start_pane "$(pane_script)"
wait_for_text "Hit any key to return to system"
expect_eq "$(row 11)" "Disk full in line 9999 of module LUMBRIX  at address 270F:000C" "fatal report: row 11"
answer_prompt "$SCRATCH/status"
expect_last_row_kept "fatal report"
echo PASS
