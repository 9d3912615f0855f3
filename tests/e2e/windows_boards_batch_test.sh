#!/usr/bin/env bash
# examples/boards/SPOTLIST.BAT as shipped, run by Wine's cmd as the Task
# Scheduler runs it: from another directory (schtasks sets no "Start in"),
# out of a directory whose name holds a blank, beside lumbrix.exe,
# lumbrix-list.exe, SPOTLITE.BAT and lumbrix.cfg, with the board's export
# (a Synchronet filelist written on Windows) named by BOARDLIST. Under a
# frozen clock it makes the listing, ends with status 0 and a complete
# bulletin naming a file of the list, and LOGS\SPOTLITE.LOG holds its own
# line, lumbrix-list's summary and lumbrix's "spotlight written". Without
# the board's list it ends with status 2, its own line last in the log, and
# the listing and bulletin of the night before stay as they were. The
# schtasks line in its comments is the one docs/boards.md gives.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/boards_lib.sh"
: "${LUMBRIX_EMULATOR:?set LUMBRIX_EMULATOR to the Wine command line of the Windows build}"
: "${LUMBRIX_TARGET_BIN:?set LUMBRIX_TARGET_BIN to lumbrix.exe}"
list_exe="$(dirname "$LUMBRIX_TARGET_BIN")/lumbrix-list.exe"
[ -f "$list_exe" ] || fail "no lumbrix-list.exe beside $LUMBRIX_TARGET_BIN"

batch_file="$RECIPES/SPOTLIST.BAT"
schtasks=$(tr -d '\r' <"$batch_file" | sed -n 's/^rem   \(schtasks .*\)$/\1/p')
[ -n "$schtasks" ] || fail "SPOTLIST.BAT gives no schtasks line"
grep -qxF -- "$schtasks" "$LUMBRIX_SOURCE_DIR/docs/boards.md" || fail "docs/boards.md does not give [$schtasks]"

board="$SCRATCH/Spot Light"
log="$board/LOGS/SPOTLITE.LOG"
mkdir "$board" "$SCRATCH/elsewhere" "$SCRATCH/sbbs"
cp "$batch_file" "$LUMBRIX_SOURCE_DIR/packaging/windows/SPOTLITE.BAT" "$LUMBRIX_TARGET_BIN" "$list_exe" "$board/"
example_config "$board" AREA3.LST SPOTLITE.TXT
cp "$SAMPLES/synchronet-filelist-ext-date-win.txt" "$SCRATCH/sbbs/GAMES.TXT"
# Wine's drive Z: is the root of the Unix tree.
windows_path() { echo "Z:${1//\//\\}"; }
batch="$(windows_path "$board")\\SPOTLIST.BAT"

# Runs the batch through Wine's cmd from $SCRATCH/elsewhere, the words in $1
# (assignments, an env line) before Wine; its status goes to $status.
run_batch() {
  status=0
  (cd "$SCRATCH/elsewhere" && eval "$1" "$LUMBRIX_EMULATOR" cmd /c '"$batch"') \
    >"$SCRATCH/cmd.out" 2>"$SCRATCH/cmd.err" || status=$?
}

board_list="BOARDLIST='$(windows_path "$SCRATCH/sbbs/GAMES.TXT")'"
run_batch "SPOTLITE_WAIT=0 $board_list LISTOPTIONS='--from auto' $(frozen_clock_launch)"
expect_eq "$status" 0 "the night: exit status ($(cat "$SCRATCH/cmd.err" "$log" 2>&1))"
[ -f "$board/AREA3.LST" ] || fail "no listing made: $(ls "$board")"
expect_board_bulletin "$board/SPOTLITE.TXT" "$SCRATCH/sbbs/GAMES.TXT" "the night"
[ -f "$log" ] || fail "no LOGS\\SPOTLITE.LOG: $(ls -R "$board")"
tr -d '\r' <"$log" >"$SCRATCH/log.txt"
grep -qF "SPOTLIST.BAT: lumbrix-list.exe --from auto \"$(windows_path "$SCRATCH/sbbs/GAMES.TXT")\" \"AREA3.LST\" in $(windows_path "$board")" \
  "$SCRATCH/log.txt" || fail "the batch's own line: $(cat "$SCRATCH/log.txt")"
grep -q '^lumbrix-list: ' "$SCRATCH/log.txt" || fail "no word of lumbrix-list's in the log: $(cat "$SCRATCH/log.txt")"
expect_eq "$(tail -n 1 "$SCRATCH/log.txt")" \
  "lumbrix: spotlight written: $(LC_ALL=C sed -n '4{s/[ \r].*//;p;}' "$board/SPOTLITE.TXT"), SPOTLITE.TXT" "the log's last line"

# Without the board's list: status 2, and the night before left as it was.
cp "$board/AREA3.LST" "$SCRATCH/listing.before"
cp "$board/SPOTLITE.TXT" "$SCRATCH/bulletin.before"
rm "$SCRATCH/sbbs/GAMES.TXT"
run_batch "SPOTLITE_WAIT=0 $board_list"
expect_eq "$status" 2 "no board list: exit status ($(cat "$SCRATCH/cmd.err"))"
expect_eq "$(tail -n 1 "$log" | tr -d '\r' | sed 's/.* SPOTLIST.BAT: /SPOTLIST.BAT: /')" \
  "SPOTLIST.BAT: no spotlight tonight, lumbrix-list.exe wrote no listing (status 2)" "no board list: the log's last line"
cmp -s "$SCRATCH/listing.before" "$board/AREA3.LST" || fail "no board list: the listing changed"
cmp -s "$SCRATCH/bulletin.before" "$board/SPOTLITE.TXT" || fail "no board list: the bulletin changed"
echo PASS
