#!/usr/bin/env bash
# A failure that comes back on every run, at a real terminal: each recovery
# pass waits up to 10 ms for a key, so three seconds of the cycle cost the
# process well under 5% of a processor, recovery lines redirected to a file
# grow by kilobytes rather than megabytes, ESC still ends the cycle at once,
# and nothing of the failure log reaches the terminal, whose screen is the
# run's. Measured on the binary without sanitizers, whose own work would
# cloud the figure.
source "$(dirname "$0")/lib.sh"
: "${LUMBRIX_PLAIN_BIN:?set LUMBRIX_PLAIN_BIN to the binary without sanitizers}"
LUMBRIX_BIN=$LUMBRIX_PLAIN_BIN

# User and system time of process $1, in clock ticks.
ticks_of() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
seconds_now() { echo "${EPOCHREALTIME/,/.}"; }

# No lumbrix.cfg: every run fails at once and the cycle never ends.
start_pane "$(pane_script)"
wait_for_text "Whoops... Miscalculated - Re-Calculating!"
wait_for_file "$SCRATCH/pid"
pid=$(cat "$SCRATCH/pid")
ticks_before=$(ticks_of "$pid")
start=$(seconds_now)
sleep 3
ticks_after=$(ticks_of "$pid")
end=$(seconds_now)
share=$(awk -v t=$((ticks_after - ticks_before)) -v hz="$(getconf CLK_TCK)" -v a="$start" -v b="$end" \
  'BEGIN { printf "%.4f", t / hz / (b - a) }')
echo "processor time of a 3-second cycle: $share of the wall-clock time"
awk -v s="$share" 'BEGIN { exit !(s < 0.05) }' || fail "the cycle took $share of a processor (at most 0.05)"
capture | grep -q 'lumbrix:' && fail "the failure log reached the terminal: $(capture)"

sent=$(seconds_now)
send_keys Escape
wait_for_file "$SCRATCH/status"
expect_eq "$(cat "$SCRATCH/status")" "0" "exit status after ESC"
awk -v a="$sent" -v b="$(seconds_now)" 'BEGIN { exit !(b - a < 2) }' || fail "ESC took more than 2 s to end the cycle"

# The same with standard output redirected to a file, standard input still
# the terminal: about 100 passes of 112 bytes a second.
stop_server
start_pane "sh -c '\"$LUMBRIX_BIN\" >\"$SCRATCH/out.txt\" 2>\"$SCRATCH/err.txt\"; echo \$? >\"$SCRATCH/status2\"'"
wait_for_size "$SCRATCH/out.txt" 1 30
sleep 3
size=$(stat -c %s "$SCRATCH/out.txt")
send_keys Escape
wait_for_file "$SCRATCH/status2"
echo "recovery output after 3 seconds: $size bytes"
[ "$size" -lt 200000 ] || fail "recovery output grew to $size bytes in 3 seconds"
# Standard error is a file here: the failure is logged once, with its count at the end.
expect_eq "$(head -n 1 "$SCRATCH/err.txt")" \
  'lumbrix: error 53 "File not found" while reading the configuration: "lumbrix.cfg" (lumbrix.cfg): No such file or directory' \
  "the failure log's first line"
grep -qx 'lumbrix: the same failure came back [0-9]* more times' "$SCRATCH/err.txt" ||
  fail "no count of the failures that came back: $(cat "$SCRATCH/err.txt")"
expect_eq "$(wc -l <"$SCRATCH/err.txt")" "2" "failure log lines"
echo PASS
