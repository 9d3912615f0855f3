#!/usr/bin/env bash
# The console is 25 x 80 on every terminal, shown at its top-left corner. A
# whole run of the example area under a frozen clock shows, on a 40 x 12
# terminal, exactly the top-left 40 x 12 cells of the run on 80 x 25: the
# long rows cut, not wrapped, nothing scrolled into view. On a 132 x 50
# terminal that held `#` in every cell it shows the same rows 1 to 24 in
# columns 1 to 80, and every cell outside them still holds `#`.
source "$(dirname "$0")/lib.sh"

export LC_ALL=C.UTF-8  # the pane's text is UTF-8; cuts count characters
LUMBRIX_LAUNCH=$(frozen_clock_launch)
cp "$LUMBRIX_SOURCE_DIR/examples/lumbrix.cfg" "$LUMBRIX_SOURCE_DIR/examples/AREA3.LST" "$SCRATCH/"
# Standard error goes to a file: a loader's complaint (a cross build's
# launcher under LD_PRELOAD) would otherwise land on cells the program must
# not touch.
keep_errors="exec 2>>'$SCRATCH/stderr.txt'"
LUMBRIX_PRELUDE=$keep_errors

# Runs the example area in a fresh pane of $1 columns by $2 rows and leaves
# the pane's rows in $SCRATCH/$3, trailing blanks removed.
run_sized() {
  new_server
  rm -f "$SCRATCH/status"
  tmux -L "$TMUX_SOCKET" -f /dev/null new-session -d -x "$1" -y "$2" -c "$SCRATCH" "$(pane_script)"
  wait_for_file "$SCRATCH/status"
  expect_eq "$(cat "$SCRATCH/status")" "0" "$1 x $2: exit status"
  expect_eq "$(tmux -L "$TMUX_SOCKET" display -p '#{history_size}')" "0" "$1 x $2: lines scrolled off the top"
  capture | sed 's/ *$//' >"$SCRATCH/$3"
}

# The top-left $2 columns of the first $1 rows of file $3.
top_left() { head -n "$1" "$3" | sed -E "s/^(.{$2}).*/\\1/; s/ *\$//"; }

run_sized 80 25 rows.80x25
grep -qF "Can Be Located In Directory: 3" "$SCRATCH/rows.80x25" || fail "80 x 25: no report: $(cat "$SCRATCH/rows.80x25")"

run_sized 40 12 rows.40x12
[ "$(wc -l <"$SCRATCH/rows.40x12")" -eq 12 ] || fail "40 x 12: not 12 rows"
diff <(top_left 12 40 "$SCRATCH/rows.80x25") "$SCRATCH/rows.40x12" ||
  fail "40 x 12 shows other cells than the top-left of 80 x 25"

# 132 x 50, every cell `#` before the run.
fill=$(printf '#%.0s' $(seq 132))
LUMBRIX_PRELUDE="$keep_errors; for r in \$(seq 50); do printf '\\033[%d;1H%s' \$r '$fill'; done; printf '\\033[H'"
run_sized 132 50 rows.132x50
diff <(top_left 24 80 "$SCRATCH/rows.80x25") <(top_left 24 80 "$SCRATCH/rows.132x50") ||
  fail "132 x 50 shows other cells than 80 x 25 in rows 1 to 24"
beyond=$(printf '#%.0s' $(seq 52))
for r in $(seq 24); do
  line=$(sed -n "${r}p" "$SCRATCH/rows.132x50")
  [ "${line:80}" = "$beyond" ] || fail "132 x 50: row $r beyond column 80 reads [${line:80}]"
done
for r in $(seq 25 50); do
  expect_eq "$(sed -n "${r}p" "$SCRATCH/rows.132x50")" "$fill" "132 x 50: row $r"
done
echo PASS
