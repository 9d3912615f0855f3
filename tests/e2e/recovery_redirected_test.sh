#!/usr/bin/env bash
# With standard input and output redirected to files and no lumbrix.cfg, the
# first recovery pass's key poll finds the input exhausted and ends the run.
source "$(dirname "$0")/lib.sh"

cd "$SCRATCH"
: >empty.in
status=0
"$LUMBRIX_BIN" <empty.in >out.txt || status=$?
expect_eq "$status" "0" "exit status"
printf '\r\nWhoops... Miscalculated - Re-Calculating!\r\nOr Something Is Wrong With Your File, Press ESC To Abort, Please.\r\n' >expected.txt
cmp expected.txt out.txt || fail "standard output differs: $(od -c out.txt | head -20)"
echo PASS
