#!/usr/bin/env bash
# The failure log of unattended runs, on standard error: a failure that
# comes back on every run is written once and counted when the cycle ends;
# failures that differ are each written; a fatal report is written too; and
# standard output, the screen's text, is byte for byte what it was.
source "$(dirname "$0")/lib.sh"
cd "$SCRATCH"

# No lumbrix.cfg and 100 bytes of input: four runs fail, the fourth after
# 7 polls, and the pass after them finds the input exhausted.
head -c 100 /dev/zero >bytes.in
"$LUMBRIX_BIN" <bytes.in >out.txt 2>err.txt
expect_eq "$(cat err.txt)" 'lumbrix: error 53 "File not found" while reading the configuration: "lumbrix.cfg" (lumbrix.cfg): No such file or directory
lumbrix: the same failure came back 3 more times' "a failure that comes back"
expect_eq "$(count_in out.txt Whoops)" "101" "recovery passes"
for _ in $(seq 101); do printf '%s' "$RECOVERY_PASS"; done >expected.txt
cmp out.txt expected.txt || fail "standard output differs from 101 recovery passes"

# The same with standard error thrown away: standard output is unchanged.
"$LUMBRIX_BIN" <bytes.in >out2.txt 2>/dev/null
cmp out.txt out2.txt || fail "standard output depends on standard error"

# A one-line listing written to /dev/full: the walk reads past the end (62),
# then the recovery's close writes the bulletin's header out to the device,
# which fails: the fatal report, on standard output and in the log.
printf 'ONLY.ZIP   the one file\r\n' >ONE.LST
write_config ONE.LST /dev/full
status=0
"$LUMBRIX_BIN" </dev/null >out.txt 2>err.txt || status=$?
expect_eq "$status" "0" "fatal report: exit status"
report=$(grep -a ' in line 9999 of module LUMBRIX  at address ' out.txt | tr -d '\r')
[ -n "$report" ] || fail "no fatal report: $(od -c out.txt | tail -5)"
expect_eq "$(cat err.txt)" 'lumbrix: error 62 "Input past end of file" while walking the listing to an entry: "ONE.LST" (ONE.LST)
lumbrix: fatal: '"$report" "failure log with a fatal report"

# A listing that comes and goes: two different failures, each written.
write_config GONE.LST SPOT.TXT
printf 'x\r\n' >GONE.LST
head -c 40 /dev/zero >bytes.in
"$LUMBRIX_BIN" <bytes.in >out.txt 2>err.txt
grep -c '^lumbrix: error 62 ' err.txt | grep -qx 1 || fail "the walk's failure: $(cat err.txt)"
expect_eq "$(wc -l <err.txt)" "2" "lines for one failure that came back once: $(cat err.txt)"

# A listing path holding an escape sequence that would set the terminal's
# title: the run refuses it (64), and the log names its bytes instead of
# passing them to whatever terminal shows the log.
write_config $'C:\\BBS\\AREA\e]0;x\a.LST' SPOT.TXT
"$LUMBRIX_BIN" </dev/null >out.txt 2>err.txt
expect_eq "$(cat err.txt)" 'lumbrix: error 64 "Bad file name" while counting the listing: "C:\BBS\AREA<x1B>]0;x<x07>.LST" (/BBS/AREA<x1B>]0;x<x07>.LST)' \
  "a path with control bytes"
echo PASS
