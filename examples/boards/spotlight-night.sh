#!/bin/sh
# spotlight-night.sh: a board's nightly spotlight, for any scheduler that
# runs a command (a Synchronet timed event, a Mystic or Talisman event,
# WWIV's begin-day command, ENiGMA's event scheduler, cron, a systemd
# timer, the host of a board under DOSBox).
#
#   spotlight-night.sh [--wait SECONDS] [--log FILE] [--export COMMAND]
#                      [--redraws N] DIR BOARD-LIST LISTING [LUMBRIX-LIST-OPTION...]
#
# In DIR, the directory that holds lumbrix.cfg, it
#   1. goes to DIR itself: a scheduler may start it anywhere (ENiGMA's sets
#      no working directory, the Task Scheduler starts in System32);
#   2. waits 0 to SECONDS-1 seconds (default 60; 0 for none), drawn anew each
#      night: the draw follows the time of day alone, and a scheduler that
#      starts at the same second every night would draw the same line;
#   3. runs COMMAND with sh, if given: the board's own export of its file
#      list into BOARD-LIST (say `jsexec filelist -ext -out=games.txt GAMES`);
#   4. lumbrix-list [LUMBRIX-LIST-OPTION...] BOARD-LIST LISTING: the board's
#      list made into the listing that lumbrix.cfg names (its line 3), the
#      new listing renamed into place whole;
#   5. lumbrix --nightly=N, which draws again after a failure, up to N times
#      (default 32; lumbrix-check tells how many draws of the listing fail).
# Relative paths are taken from DIR. Standard output stays empty (cron
# mails nothing); everything said goes to the log, by default
# logs/spotlight.log in DIR (its directory made if missing): a dated line
# for each night, lumbrix-list's summary and warnings, lumbrix's failure log
# and its last line, and a line when there is no spotlight.
#
# Exit status, which a board's event log or systemd shows:
#   0  a bulletin with its entry and credit line was written
#   1  lumbrix got as far as the walk, but wrote no entry
#   2  no spotlight: no DIR, the export failed, lumbrix-list wrote nothing
#      (then yesterday's listing and bulletin stay as they were), or
#      lumbrix got no further than the walk
# lumbrix-list's status 1 (written, with warnings) goes on to the run: the
# warnings are in the log.
set -u

me=spotlight-night.sh
wait_seconds=60
log=logs/spotlight.log
export_command=
redraws=32
usage() {
  echo "usage: $me [--wait SECONDS] [--log FILE] [--export COMMAND] [--redraws N] DIR BOARD-LIST LISTING [LUMBRIX-LIST-OPTION...]" >&2
  exit 2
}
while [ $# -gt 0 ]; do
  case $1 in
    --wait) [ $# -ge 2 ] || usage; wait_seconds=$2; shift 2 ;;
    --log) [ $# -ge 2 ] || usage; log=$2; shift 2 ;;
    --export) [ $# -ge 2 ] || usage; export_command=$2; shift 2 ;;
    --redraws) [ $# -ge 2 ] || usage; redraws=$2; shift 2 ;;
    --) shift; break ;;
    -*) usage ;;
    *) break ;;
  esac
done
[ $# -ge 3 ] || usage
for number in "$wait_seconds" "$redraws"; do
  case $number in '' | *[!0-9]*) usage ;; esac
done
dir=$1 board_list=$2 listing=$3
shift 3

cd "$dir" || { echo "$me: no spotlight tonight: no directory \"$dir\"" >&2; exit 2; }
mkdir -p "$(dirname "$log")" || exit 2

# One dated line, as the board's own logs have them.
say() { echo "$(date '+%Y-%m-%d %H:%M:%S') $me: $*" >>"$log"; }

if [ "$wait_seconds" -gt 0 ]; then
  sleep "$(shuf -i "0-$((wait_seconds - 1))" -n 1)"
fi
say "$board_list to $listing, then lumbrix --nightly=$redraws, in $PWD"

if [ -n "$export_command" ]; then
  if ! sh -c "$export_command" </dev/null >>"$log" 2>&1; then
    say "no spotlight tonight: the export failed: $export_command"
    exit 2
  fi
fi

status=0
lumbrix-list "$@" "$board_list" "$listing" </dev/null >>"$log" 2>&1 || status=$?
if [ "$status" -ge 2 ]; then
  say "no spotlight tonight: lumbrix-list wrote no listing (status $status)"
  exit 2
fi

status=0
lumbrix --nightly="$redraws" </dev/null >/dev/null 2>>"$log" || status=$?
[ "$status" -eq 0 ] || say "no spotlight tonight: lumbrix ended with status $status"
exit "$status"
