#!/usr/bin/env bash
# Running out of memory anywhere ends with its report and status 0, never
# an abort. The binary without sanitizers runs under address-space limits
# (ulimit -v) from the lowest at which it starts at all up to where it has
# room for a whole run, 2 KiB apart, so that the failure falls at start-up
# ("Out of memory" alone), in the configuration's long header line, in the
# walk's long entry line (the fatal report), in the report's own path, or
# nowhere. Every one ends with status 0, nothing on standard error but the
# failure log's lines, and when memory ran out, with the report as the last
# line of standard output and of the log. Then the same in a terminal, 16
# KiB apart: the report, the closing prompt, a key, status 0.
source "$(dirname "$0")/lib.sh"
: "${LUMBRIX_PLAIN_BIN:?set LUMBRIX_PLAIN_BIN to the binary without sanitizers}"
skip_when_emulated "the address-space limit would bound the emulator, not the program"

STEP_KIB=2
# A scan ends this far past the first limit with room for a whole run.
ROOM_KIB=96
REPORT_LINE='^Out of memory in (line [0-9]+ of )?module LUMBRIX  at address [0-9A-F]{4}:[0-9A-F]{4}$'

# Two file areas: one whose entries are lines of 32,000 characters, one
# whose configuration has a header text of 30,000.
long=$(head -c 32000 /dev/zero | tr '\0' x)
mkdir "$SCRATCH/entries" "$SCRATCH/header"
(
  cd "$SCRATCH/entries"
  printf 'Files Of The Long Area\r\n' >LONG.LST
  for name in ONE TWO THREE; do printf '%-15s%s\r\n' "$name.ZIP" "$long" >>LONG.LST; done
  printf ' (end of the list)\r\n' >>LONG.LST
  SCRATCH=$PWD write_config LONG.LST SPOT.TXT
)
(
  cd "$SCRATCH/header"
  printf 'ONE.ZIP   one\r\nTWO.ZIP   two\r\n (end)\r\n' >SHORT.LST
  printf 'Lumbrix v1.0 - File Spotlight Configuration.\r\n7\r\nSHORT.LST\r\nSPOT.TXT\r\n"%s"\r\n" >>"\r\n0\r\n' \
    "${long:0:30000}" >lumbrix.cfg
)

# Runs the plain binary in directory $1 under a limit of $2 KiB, standard
# input empty; sets $status and $outcome: "not started" (the loader gave
# up before the program's first instruction), "refused", "report", "whole"
# (a run with room enough), or fails the test.
run_limited() {
  status=0
  (cd "$1" && sh -c "ulimit -v $2; exec \"\$0\"" "$LUMBRIX_PLAIN_BIN" </dev/null >out.txt 2>err.txt) || status=$?
  local out="$1/out.txt" err="$1/err.txt" last
  if [ "$status" -eq 127 ] && grep -qE 'error while loading shared libraries|cannot allocate TLS' "$err"; then
    outcome="not started"
    return
  fi
  [ "$status" -eq 0 ] || fail "$1 at $2 KiB: status $status, standard error: $(head -c 300 "$err")"
  # Standard error holds the failure log, or nothing.
  ! grep -qav '^lumbrix: ' "$err" || fail "$1 at $2 KiB: standard error: $(head -c 300 "$err")"
  last=$(tail -n 1 "$out" | tr -d '\r')
  if printf 'Out of memory\r\n' | cmp -s - "$out"; then
    [ ! -s "$err" ] || fail "$1 at $2 KiB: refused to start, yet logged: $(head -c 300 "$err")"
    outcome=refused
  elif grep -qaF "Out of memory" "$out"; then
    [[ $last =~ $REPORT_LINE ]] || fail "$1 at $2 KiB: out of memory without its report: $(tail -c 200 "$out" | od -c | tail -5)"
    expect_eq "$(tail -n 1 "$err")" "lumbrix: fatal: $last" "$1 at $2 KiB: the failure log's last line"
    outcome=report
  else
    [ -s "$out" ] || fail "$1 at $2 KiB: no output at all"
    outcome=whole
  fi
}

# Scans the limits for directory $1 from where the program starts; counts
# the outcomes into $refused, $reports, $wholes and leaves in $first_whole
# the first limit that gave a whole run, in $first_started the first at
# which the loader started the program.
scan() {
  local limit=1024
  refused=0 reports=0 wholes=0 first_whole=0 first_started=0
  while run_limited "$1" "$limit"; [ "$outcome" = "not started" ]; do
    limit=$((limit + 64))
    [ "$limit" -lt 65536 ] || fail "$1: never started"
  done
  limit=$((limit - 64))
  for ((;; limit += STEP_KIB)); do
    run_limited "$1" "$limit"
    case "$outcome" in
      "not started") [ "$wholes" -eq 0 ] || fail "$1 at $limit KiB: the loader failed after a whole run" ;;
      *) [ "$first_started" -ne 0 ] || first_started=$limit ;;&
      refused) refused=$((refused + 1)) ;;
      report) reports=$((reports + 1)) ;;
      whole)
        wholes=$((wholes + 1))
        [ "$first_whole" -ne 0 ] || first_whole=$limit
        ;;
    esac
    [ "$first_whole" -eq 0 ] || [ "$limit" -lt $((first_whole + ROOM_KIB)) ] || break
  done
  echo "$1: $refused refused to start, $reports fatal reports, $wholes whole runs; first whole run at $first_whole KiB"
  [ "$refused" -gt 0 ] || fail "$1: no limit too low to start"
  [ "$reports" -gt 0 ] || fail "$1: no limit that ran out of memory in the run"
}

scan "$SCRATCH/header"
scan "$SCRATCH/entries"
# From 256 KiB below the first whole run, but never below where the loader
# starts the program at all.
terminal_from=$((first_whole - 256 > first_started ? first_whole - 256 : first_started))
terminal_to=$((first_whole + 64))

# In a terminal: one pane runs the program once per limit, the screen
# cleared before each; after each it waits for "go".
cd "$SCRATCH/entries"
seq "$terminal_from" 16 "$terminal_to" >limits
: >statuses
cat >driver.sh <<SCRIPT
for limit in \$(cat limits); do
  rm -f go
  printf '\\033[H\\033[2J'
  sh -c "ulimit -v \$limit; exec \\"\\\$0\\"" "$LUMBRIX_PLAIN_BIN"
  echo "\$limit \$?" >>statuses
  while [ ! -e go ]; do sleep 0.05; done
done
sleep 600
SCRIPT
tmux -L "$TMUX_SOCKET" -f /dev/null new-session -d -x 80 -y 25 -c "$PWD" "sh driver.sh"
runs=0 prompts=0
for limit in $(cat limits); do
  runs=$((runs + 1))
  prompted=0
  for _ in $(seq 300); do
    [ "$(wc -l <statuses)" -ge "$runs" ] && break
    # Keys typed during the prompt's pause are discarded: type until one counts.
    if grep -qF "Hit any key to return to system" <<<"$(capture)"; then
      prompted=1
      send_keys x
    fi
    sleep 0.1
  done
  expect_eq "$(sed -n "${runs}p" statuses)" "$limit 0" "terminal at $limit KiB: status"
  shown=$(capture)
  if grep -qF "Out of memory in" <<<"$shown"; then
    grep -qE "$REPORT_LINE" <<<"$shown" || fail "terminal at $limit KiB: report line: $shown"
    [ "$prompted" -eq 1 ] || fail "terminal at $limit KiB: report without the closing prompt"
    prompts=$((prompts + 1))
  fi
  touch go
done
echo "terminal: $runs runs from $terminal_from to $terminal_to KiB, $prompts ended with the report and the prompt"
[ "$prompts" -gt 0 ] || fail "no run in the terminal ran out of memory in the run"
echo PASS
