#!/usr/bin/env bash
# The unattended command that README.md, the man page and examples/ give
# for a nightly run, lumbrix --nightly, on the shipped example area and on a
# real-looking one, each under 100 frozen clocks: every night ends with
# status 0, a complete bulletin (the entry and the credit line included)
# and the log's last line naming the entry. The older command, 1024 bytes
# on standard input, still does the same; runs with standard input from
# /dev/null leave no entry on some nights.
source "$(dirname "$0")/lib.sh"
: "${LUMBRIX_CHECK_BIN:?set LUMBRIX_CHECK_BIN to the lumbrix-check binary}"

command_text='lumbrix --nightly'
for doc in README.md man/lumbrix.1 examples/lumbrix.cron examples/lumbrix-spotlight.service; do
  # Read whole before the search: grep -q leaving early would break sed's pipe.
  text=$(sed 's/\\-/-/g; s/\\fB//g; s/\\fR//g' "$LUMBRIX_SOURCE_DIR/$doc")
  grep -qF -- "$command_text" <<<"$text" || fail "$doc does not give the nightly command [$command_text]"
done
# README and the man page give the same cron line.
cron_line() { sed 's/\\-/-/g' "$LUMBRIX_SOURCE_DIR/$1" | grep -m1 '^5 0 \* \* \*'; }
expect_eq "$(cron_line man/lumbrix.1)" "$(cron_line README.md)" "the man page's cron line"
expect_eq "$(cron_line examples/lumbrix.cron)" "$(cron_line README.md)" "lumbrix.cron's line"

faketime_lib=$(frozen_clock_launch | sed 's/.*LD_PRELOAD=\([^ ]*\).*/\1/')

# The night's run: the documented command, the program under a clock frozen
# at time number $1 (a different time of day each, seconds ending in 0).
night() {
  local i=$1 stdin=$2
  local clock
  clock=$(printf '1996-03-05 %02d:%02d:%02d.%02d' $((i % 24)) $((i * 7 % 60)) $((i % 6 * 10)) $((i * 37 % 100)))
  rm -f SPOTLITE.TXT
  if [ "$stdin" = nightly ]; then
    night_status=0
    env LD_PRELOAD="$faketime_lib" FAKETIME="$clock" TZ=UTC FAKETIME_DONT_FAKE_MONOTONIC=1 "$LUMBRIX_BIN" --nightly \
      >/dev/null 2>night.err || night_status=$?
  elif [ "$stdin" = bytes ]; then
    # A run that ends before head has written may leave head a broken pipe;
    # the night's status is the program's, as in cron's shell.
    { head -c 1024 /dev/zero || true; } |
      env LD_PRELOAD="$faketime_lib" FAKETIME="$clock" TZ=UTC FAKETIME_DONT_FAKE_MONOTONIC=1 "$LUMBRIX_BIN" >/dev/null
  else
    env LD_PRELOAD="$faketime_lib" FAKETIME="$clock" TZ=UTC FAKETIME_DONT_FAKE_MONOTONIC=1 "$LUMBRIX_BIN" \
      </dev/null >/dev/null
  fi
}

# True when SPOTLITE.TXT holds the header, at least one entry line and the credit line last.
complete_bulletin() {
  [ -f SPOTLITE.TXT ] || return 1
  mapfile -t lines <SPOTLITE.TXT
  [ "${#lines[@]}" -ge 5 ] && [ "${lines[${#lines[@]} - 1]}" = "$CREDIT_LINE"$'\r' ] &&
    [[ ${lines[1]} == *"File In The Spotlight For 03-05-1996"* ]]
}

# 100 nights on the area in directory $1; $2 names it in failures.
hundred_nights() {
  local dir=$1 name=$2 i complete=0 bare=0
  cd "$dir"
  for i in $(seq 0 99); do
    night "$i" nightly
    expect_eq "$night_status" 0 "$name, night $i: --nightly's status"
    complete_bulletin || fail "$name, night $i: --nightly left no complete bulletin"
    grep -q '^lumbrix: spotlight written: [^ ,]*, SPOTLITE.TXT$' night.err ||
      fail "$name, night $i: --nightly's log: $(cat night.err)"
    grep -qF "$(tail -n 1 night.err | sed 's/^lumbrix: spotlight written: \([^,]*\),.*/\1/')" SPOTLITE.TXT ||
      fail "$name, night $i: the log names another entry than the bulletin's"
    night "$i" bytes
    complete_bulletin && complete=$((complete + 1))
    night "$i" none
    complete_bulletin && bare=$((bare + 1))
  done
  expect_eq "$complete" "100" "$name: complete bulletins in 100 nights"
  [ "$bare" -lt 100 ] || fail "$name: every night complete even without bytes on standard input"
  echo "$name: 100 of 100 nights complete with --nightly and with bytes; $bare of 100 with standard input from /dev/null"
  cd "$SCRATCH"
}

mkdir "$SCRATCH/example"
cp "$LUMBRIX_SOURCE_DIR/examples/lumbrix.cfg" "$LUMBRIX_SOURCE_DIR/examples/AREA3.LST" "$SCRATCH/example"
hundred_nights "$SCRATCH/example" "shipped example"

# A real-looking area: 120 files in the house style of the boards of the
# time, a third with a second or third description line, a title, a column
# header and a rule, and a closing line of totals indented by a blank.
mkdir "$SCRATCH/real"
awk 'function r(n) { state = (state * 48271) % 2147483647; return state % n }
  BEGIN {
    state = 7
    split("A BBS door game with ANSI graphics|Offline mail reader for QWK packets|" \
      "Archive utility, fast and small|Virus scanner for uploads|Terminal with Zmodem|" \
      "Message base packer and indexer|Font editor for VGA text modes|Caller log viewer", d, "|")
    printf "Area 12: Communications and BBS Utilities\r\n"
    printf "Filename       Size  Date      Description\r\n"
    printf "==============================================================================\r\n"
    for (i = 0; i < 120; i++) {
      printf "%-12s %7d  %02d-%02d-95  %s\r\n", sprintf("F%03d%c.ZIP", i, 65 + r(26)), r(900000) + 100,
             r(12) + 1, r(28) + 1, d[r(8) + 1]
      for (more = r(6) - 3; more > 0; more--) printf "%31s|%s\r\n", "", "more about it, on a line of its own"
    }
    printf " 120 files, 31,405,112 bytes\r\n"
  }' >"$SCRATCH/real/AREA12.LST"
printf '%s\r\n' "Lumbrix v1.0 - File Spotlight Configuration." 12 AREA12.LST SPOTLITE.TXT '"*** "' '" ***"' 0 \
  >"$SCRATCH/real/lumbrix.cfg"
# It fails as real listings do: about one draw in seven gives no entry.
(cd "$SCRATCH/real" && "$LUMBRIX_CHECK_BIN" --json >check.json) || true
failing=$(jq '.draws.total - .draws.entry' "$SCRATCH/real/check.json")
total=$(jq '.draws.total' "$SCRATCH/real/check.json")
[ $((failing * 100 / total)) -ge 5 ] || fail "the real-looking area fails too rarely: $failing of $total"
hundred_nights "$SCRATCH/real" "real-looking area"
echo PASS
