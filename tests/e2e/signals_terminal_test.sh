#!/usr/bin/env bash
# SIGINT, SIGTERM and SIGHUP in a real terminal, during a recovery cycle and
# while the closing prompt of a fatal report waits for its key: the program
# dies of the signal (status 128 + its number), the terminal's settings are
# as before, the cursor is shown and autowrap is on again, and the screen
# keeps what the program last showed.
source "$(dirname "$0")/lib.sh"

cd "$SCRATCH"
# For the prompt: a one-line listing whose walk fails, and a bulletin that
# cannot take its header when the recovery closes it (file size limit 0).
printf 'ONLY.ZIP   the one file\r\n' >ONE.LST

# Starts the program in a fresh pane and waits until it shows state $1:
# "recovery" (no lumbrix.cfg) or "prompt".
start_in_state() {
  rm -f status pid stty.before stty.after lumbrix.cfg
  if [ "$1" = recovery ]; then
    LUMBRIX_PRELUDE=""
    start_pane "$(pane_script)"
    wait_for_text "Or Something Is Wrong With Your File, Press ESC To Abort, Please."
  else
    write_config ONE.LST SPOT.TXT
    LUMBRIX_PRELUDE="ulimit -f 0; trap '' XFSZ"
    start_pane "$(pane_script)"
    wait_for_text "Hit any key to return to system"
  fi
  wait_for_file "$SCRATCH/pid"
}

# The pane's shell may report the signal ("Terminated", "Hangup") where the
# cursor stood; the program's own text must be there up to that point.
expect_row_starts() {
  case "$(row "$1")" in "$2"*) ;; *) fail "$3: row $1: expected [$2...], got [$(row "$1")]" ;; esac
}

expect_screen_kept() {
  if [ "$1" = recovery ]; then
    expect_eq "$(row 2)" "Whoops... Miscalculated - Re-Calculating!" "$2: row 2"
    expect_eq "$(row 3)" "Or Something Is Wrong With Your File, Press ESC To Abort, Please." "$2: row 3"
  else
    expect_eq "$(row 11)" "Disk full in line 9999 of module LUMBRIX  at address 270F:000C" "$2: row 11"
    expect_row_starts 12 "Hit any key to return to system" "$2"
  fi
}

for state in recovery prompt; do
  for signal in INT TERM HUP; do
    what="SIG$signal during the $state"
    start_in_state "$state"
    kill "-$signal" "$(cat pid)"
    wait_for_file "$SCRATCH/status"
    expect_terminal_given_back "$((128 + $(kill -l "$signal")))" "$what"
    expect_screen_kept "$state" "$what"
  done
done
echo PASS
