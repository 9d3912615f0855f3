#!/usr/bin/env bash
# Alt+key is one key press, consumed and ignored by a recovery pass like any
# key but ESC: Alt+X, Alt+F4 in its two forms (ESC [ 1 ; 3 S and the
# Meta-prefixed ESC ESC O S), Meta-prefixed and modified arrows, Alt+Enter
# and Alt+Space do not end the recovery cycle; ESC then does, at once, and
# two ESCs typed together do as well.
source "$(dirname "$0")/lib.sh"

LINE2="Or Something Is Wrong With Your File, Press ESC To Abort, Please."

# Each argument is sent as one send-keys: a tmux key name, or "hex:" and the
# bytes in hexadecimal, which reach the program in one piece.
send_each() {
  local key
  for key in "$@"; do
    case "$key" in
      hex:*) send_keys -H ${key#hex:} ;;
      *) send_keys "$key" ;;
    esac
  done
}

start_recovery() {
  stop_server
  rm -f "$SCRATCH/status"
  start_pane "$(pane_script)"
  wait_for_text "$LINE2"
}

start_recovery
alt_keys=(
  M-x M-X M-F4 M-Up M-Home M-Enter M-Space M-1
  "hex:1b 1b 4f 53"          # ESC ESC O S: Meta and F4
  "hex:1b 5b 31 3b 33 53"    # ESC [ 1 ; 3 S: Alt+F4
  "hex:1b 1b 5b 41"          # ESC ESC [ A: Meta and Up
  "hex:1b 1b 5b 31 3b 35 44" # ESC ESC [ 1 ; 5 D: Meta and Ctrl+Left
  "hex:1b 5b 31 3b 39 42"    # ESC [ 1 ; 9 B: Meta+Down
  "hex:1b c3 a9"             # Alt and a character outside the PC's keys
)
for key in "${alt_keys[@]}"; do
  send_each "$key"
  sleep 0.2
  [ ! -e "$SCRATCH/status" ] || fail "$key ended the recovery cycle"
done
expect_eq "$(row 3)" "$LINE2" "row 3 after the Alt keys"
send_keys Escape
wait_for_file "$SCRATCH/status"
expect_eq "$(cat "$SCRATCH/status")" "0" "exit status after ESC"

# Two ESCs in one piece are two presses of ESC: the first ends the program.
start_recovery
send_keys -H 1b 1b
wait_for_file "$SCRATCH/status"
expect_eq "$(cat "$SCRATCH/status")" "0" "exit status after ESC ESC"
cmp -s "$SCRATCH/stty.before" "$SCRATCH/stty.after" || fail "terminal settings changed"
echo PASS
