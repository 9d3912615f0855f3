#!/usr/bin/env bash
# A recovery pass that shows what the screen already shows sends next to
# nothing to the terminal. Without lumbrix.cfg the run cycles through
# recovery; every byte the program writes to its 80 x 25 terminal is
# captured from the start, 10,000 ordinary keys (one recovery pass each)
# and then ESC are typed, and what came after the first frame is counted.
source "$(dirname "$0")/lib.sh"

keys=10000
most_per_pass=16
capture_file="$SCRATCH/terminal.bytes"

# The program starts only once the capture is in place.
cat >"$SCRATCH/quiet.sh" <<SCRIPT
while [ ! -e "$SCRATCH/go" ]; do sleep 0.05; done
"$LUMBRIX_BIN"
echo \$? >"$SCRATCH/status.tmp"
mv "$SCRATCH/status.tmp" "$SCRATCH/status"
sleep 600
SCRIPT
start_pane "sh $SCRATCH/quiet.sh"
tmux -L "$TMUX_SOCKET" pipe-pane -O "cat >>'$capture_file'"
touch "$SCRATCH/go"
wait_for_text "Or Something Is Wrong With Your File, Press ESC To Abort, Please."

# The first frame is in once the capture stops growing: passes without a
# key send nothing more.
size_of() { stat -c %s "$capture_file" 2>/dev/null || echo 0; }
first=$(size_of)
for _ in $(seq 10); do
  sleep 0.1
  now=$(size_of)
  [ "$now" = "$first" ] && break
  first=$now
done
[ "$first" -gt 0 ] || fail "no first frame captured"

chunk=$(printf 'a%.0s' $(seq 500))
for _ in $(seq $((keys / 500))); do send_keys -l "$chunk"; done
send_keys Escape
wait_for_file "$SCRATCH/status"
expect_eq "$(cat "$SCRATCH/status")" "0" "exit status after ESC"

# The capture runs behind the pane: wait until it has settled.
total=$(size_of)
for _ in $(seq 20); do
  sleep 0.1
  now=$(size_of)
  [ "$now" = "$total" ] && break
  total=$now
done
after=$((total - first))
echo "first frame $first bytes; $after bytes after it over $keys key presses"
[ "$after" -le $((keys * most_per_pass)) ] ||
  fail "$after bytes after the first frame: more than $most_per_pass a pass"
# The screen still shows the recovery lines: the passes did run.
expect_eq "$(row 3)" "Or Something Is Wrong With Your File, Press ESC To Abort, Please." "row 3 at the end"
echo PASS
