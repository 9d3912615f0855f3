#!/usr/bin/env bash
# examples/boards/lumbrix-board.cron as cron takes it: crontab's own dry run
# finds no fault in it, with its DOSBox line made live too; each line has
# the schedule of examples/lumbrix.cron and stands in docs/boards.md as it
# stands in the file. Each line's command, with the board's paths moved
# into a scratch tree, runs as cron runs it (sh -c, cron's bare
# environment, from the home directory) on a sample list and leaves a
# complete bulletin and the log, printing nothing that cron would mail;
# the wait it asks of shuf is 0 to 59
# seconds (a stand-in shuf answers 0, so that the test does not sleep).
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/boards_lib.sh"
programs_on_path
cron_file="$RECIPES/lumbrix-board.cron"

# The file with its commented DOSBox line made live.
sed 's/^#\(5 0 \)/\1/' "$cron_file" >"$SCRATCH/live.cron"
mapfile -t lines < <(grep -v '^#' "$SCRATCH/live.cron" | grep -v '^$')
expect_eq "${#lines[@]}" 2 "the lines of the cron file, the DOSBox one made live"
schedule=$(grep -m1 '^5 0' "$LUMBRIX_SOURCE_DIR/examples/lumbrix.cron" | cut -d' ' -f1-5)
for line in "${lines[@]}"; do
  expect_eq "$(cut -d' ' -f1-5 <<<"$line")" "$schedule" "the schedule of [$line]"
  grep -qF -- "$(cut -d' ' -f6- <<<"$line" | sed 's/^ *//')" "$LUMBRIX_SOURCE_DIR/docs/boards.md" ||
    fail "docs/boards.md does not give the command of the cron line [$line]"
done

# A stand-in shuf that answers 0 and keeps what it was asked.
printf '#!/bin/sh\necho "$*" >>"%s/shuf.asked"\necho 0\n' "$SCRATCH" >"$SCRATCH/bin/shuf"
chmod 755 "$SCRATCH/bin/shuf"
home="$SCRATCH/home"
mkdir "$home"

# Runs the command of cron line $1 as cron does; sets $status.
run_as_cron() {
  local command
  command=$(cut -d' ' -f6- <<<"$1" | sed 's/^ *//')
  status=0
  (cd "$home" && env -i HOME="$home" LOGNAME=bbs SHELL=/bin/sh PATH="$SCRATCH/bin:/usr/bin:/bin" \
    ASAN_OPTIONS="$ASAN_OPTIONS" /bin/sh -c "$command") >"$SCRATCH/cron.out" 2>&1 || status=$?
}

# The board's line: /bbs is $SCRATCH/bbs, with the wrapper copied into the
# spotlight directory as the file's comment says.
board=$SCRATCH/bbs
spotlight_dir "$board/spotlight"
mkdir -p "$board/files"
cp "$SAMPLES/classic-files-bbs.txt" "$board/files/FILES.BBS"
cp "$RECIPES/spotlight-night.sh" "$board/spotlight/"
run_as_cron "${lines[0]//\/bbs\//$board/}"
expect_eq "$status" 0 "the board's line: status ($(cat "$SCRATCH/cron.out" "$board/spotlight/logs/spotlight.log" 2>&1))"
[ ! -s "$SCRATCH/cron.out" ] || fail "the board's line printed, which cron would mail: $(cat "$SCRATCH/cron.out")"
expect_board_bulletin "$board/spotlight/SPOTLITE.TXT" "$board/files/FILES.BBS" "the board's line"
grep -q '^lumbrix: spotlight written: ' "$board/spotlight/logs/spotlight.log" ||
  fail "the board's line: the log: $(cat "$board/spotlight/logs/spotlight.log")"
expect_eq "$(cat "$SCRATCH/shuf.asked")" "-i 0-59 -n 1" "the wait asked of shuf"

# The DOSBox line: /home/bbs is $SCRATCH/dosbox-home, its drive C: holding
# the board in directories named in lower case.
dos_home=$SCRATCH/dosbox-home
spotlight_dir "$dos_home/dosbox/c/bbs/spotlite" AREA.LST
mkdir -p "$dos_home/dosbox/c/bbs/files" "$dos_home/bin"
cp "$SAMPLES/maximus-files-bbs.txt" "$dos_home/dosbox/c/bbs/files/files.bbs"
cp "$RECIPES/dosbox-spotlight.sh" "$RECIPES/spotlight-night.sh" "$dos_home/bin/"
run_as_cron "${lines[1]//\/home\/bbs\//$dos_home/}"
expect_eq "$status" 0 "the DOSBox line: status ($(cat "$SCRATCH/cron.out"))"
expect_board_bulletin "$dos_home/dosbox/c/bbs/spotlite/SPOTLITE.TXT" "$SAMPLES/maximus-files-bbs.txt" "the DOSBox line"

# crontab's dry run (-n) checks the syntax without installing the file (its
# temporary copy comes and goes in cron's spool directory).
if ! command -v crontab >/dev/null; then
  echo "SKIP: no crontab to check the file's syntax with (Debian package cron)"
  exit 77
fi
for file in "$cron_file" "$SCRATCH/live.cron"; do
  crontab -n "$file" >"$SCRATCH/crontab.out" 2>&1 || fail "crontab -n finds faults in $file: $(cat "$SCRATCH/crontab.out")"
done
echo PASS
