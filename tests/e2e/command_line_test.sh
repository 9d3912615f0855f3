#!/usr/bin/env bash
# lumbrix --help (-h, /?) and lumbrix --version answer and exit 0 without
# reading or writing anything, also at a terminal, whose settings and screen
# they leave alone; any other command line is ignored, as a board's event
# may pass its own arguments, but for --nightly, whose bad count is refused.
source "$(dirname "$0")/lib.sh"
cd "$SCRATCH"

status=0
"$LUMBRIX_BIN" --version >out.txt 2>err.txt </dev/null || status=$?
expect_eq "$status:$(cat out.txt)" "0:lumbrix 1.0" "--version"
for help in --help -h /?; do
  status=0
  "$LUMBRIX_BIN" "$help" >out.txt 2>err.txt </dev/null || status=$?
  expect_eq "$status" "0" "$help: exit status"
  grep -q '^Usage: lumbrix \[--nightly\[=RESTARTS\]\]$' out.txt || fail "$help: $(cat out.txt)"
  grep -q 'lumbrix-check' out.txt || fail "$help does not name lumbrix-check"
  grep -q 'man lumbrix' out.txt || fail "$help does not name the man page"
  [ ! -s err.txt ] || fail "$help wrote to standard error: $(cat err.txt)"
  [ -z "$(ls -A | grep -v '^out.txt$\|^err.txt$')" ] || fail "$help left files: $(ls -A)"
done

# A nightly run's count of restarts that is no whole number is refused.
for bad in "--nightly=" "--nightly=x" "--nightly=-1" "--nightly=10000" "--nightly=3x"; do
  status=0
  "$LUMBRIX_BIN" "$bad" </dev/null >out.txt 2>err.txt || status=$?
  expect_eq "$status" "2" "$bad: exit status"
  grep -q '^lumbrix: --nightly=N takes a whole number of restarts from 0 to 9999$' err.txt || fail "$bad: $(cat err.txt)"
  [ ! -s out.txt ] || fail "$bad: the run started"
done

# Other command lines run as without one: here the missing lumbrix.cfg, one pass.
for args in "--help --version" "--HELP" "/S 3" "-h x"; do
  # shellcheck disable=SC2086
  "$LUMBRIX_BIN" $args </dev/null >out.txt 2>/dev/null
  expect_bytes out.txt "$RECOVERY_PASS" "arguments [$args]"
done

# At a terminal: the usage, the terminal settings as they were.
cat >"$SCRATCH/pane.sh" <<SCRIPT
stty -g >"$SCRATCH/stty.before"
"$LUMBRIX_BIN" --help
echo \$? >"$SCRATCH/status.tmp"
stty -g >"$SCRATCH/stty.after"
mv "$SCRATCH/status.tmp" "$SCRATCH/status"
sleep 600
SCRIPT
start_pane "sh $SCRATCH/pane.sh"
wait_for_file "$SCRATCH/status"
expect_eq "$(cat "$SCRATCH/status")" "0" "--help at a terminal: exit status"
expect_eq "$(row 1)" "Usage: lumbrix [--nightly[=RESTARTS]]" "--help at a terminal: row 1"
cmp -s "$SCRATCH/stty.before" "$SCRATCH/stty.after" || fail "--help changed the terminal settings"
echo PASS
