#!/usr/bin/env bash
# A terminal that goes away while the program ignores SIGHUP (as under
# nohup): the tmux server is killed during a recovery cycle and while the
# closing prompt waits. The program's next read of the keyboard meets the
# end of its input, and the program ends instead of cycling for ever.
source "$(dirname "$0")/lib.sh"
skip_when_emulated "the signal dispositions in /proc are the emulator's, which keeps the program's to itself"

cd "$SCRATCH"
printf 'ONLY.ZIP   the one file\r\n' >ONE.LST

for state in recovery prompt; do
  rm -f pid lumbrix.cfg
  if [ "$state" = recovery ]; then
    LUMBRIX_PRELUDE="trap '' HUP"
    start_pane "$(pane_script)"
    wait_for_text "Or Something Is Wrong With Your File, Press ESC To Abort, Please."
  else
    write_config ONE.LST SPOT.TXT
    LUMBRIX_PRELUDE="trap '' HUP; ulimit -f 0; trap '' XFSZ"
    start_pane "$(pane_script)"
    wait_for_text "Hit any key to return to system"
  fi
  wait_for_file "$SCRATCH/pid"
  program=$(cat pid)
  HELPER_PIDS+=("$program")
  # SIGHUP is bit 0 of the ignored set: the hang-up itself cannot end it.
  ignored=$(sed -n 's/^SigIgn:[[:space:]]*//p' "/proc/$program/status")
  (( (16#$ignored & 1) == 1 )) || fail "$state: SIGHUP is not ignored ($ignored)"
  tmux -L "$TMUX_SOCKET" kill-server
  wait_for_exit "$program"
done
echo PASS
