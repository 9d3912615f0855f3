#!/usr/bin/env bash
# examples/boards/lumbrix-board.service and .timer: the service's command,
# as systemd hands it to /bin/sh ($$ made $), run in a scratch
# WorkingDirectory on a sample list, leaves a complete bulletin, and fails
# with 2 when lumbrix-list writes nothing, the bulletin of the night before
# left as it was; docs/boards.md gives the same command. Then
# `systemd-analyze verify` finds no fault in the pair (skipped, status 77,
# where systemd-analyze is missing, which comes with the systemd package,
# or cannot verify even a faultless unit).
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/boards_lib.sh"
programs_on_path
service="$RECIPES/lumbrix-board.service"
timer="$RECIPES/lumbrix-board.timer"

# The value of key $2 in unit file $1 (the one line that sets it).
unit_value() {
  local values
  values=$(sed -n "s/^$2=//p" "$1")
  [ "$(wc -l <<<"$values")" -eq 1 ] && [ -n "$values" ] || fail "$1 sets $2 not once: [$values]"
  printf '%s\n' "$values"
}

exec_start=$(unit_value "$service" ExecStart)
[[ $exec_start == "/bin/sh -c '"*"'" ]] || fail "ExecStart is not a /bin/sh -c '...' line: $exec_start"
command=${exec_start#"/bin/sh -c '"}
command=${command%"'"}
command=${command//\$\$/\$}
grep -qF -- "$command" "$LUMBRIX_SOURCE_DIR/docs/boards.md" || fail "docs/boards.md does not give the service's command [$command]"
[[ $(unit_value "$service" StandardError) == journal ]] || fail "the service's standard error is not the journal"
expect_eq "$(unit_value "$timer" RandomizedDelaySec)" 60 "the timer's random delay"

# The board of the unit: WorkingDirectory, and the list it names under /bbs.
work=$(unit_value "$service" WorkingDirectory)
[[ $work == /bbs/* ]] || fail "the WorkingDirectory is not under /bbs: $work"
board=$SCRATCH/bbs
spotlight_dir "$board${work#/bbs}"
list=$(grep -o '/bbs/[^ ]*' <<<"$command" | head -n 1)
mkdir -p "$(dirname "$board${list#/bbs}")"

# Runs the service's command as systemd would, in its WorkingDirectory, its
# standard output (the journal's) kept; sets $status.
run_service() {
  status=0
  (cd "$board${work#/bbs}" && /bin/sh -c "${command//\/bbs\//$board/}") >"$SCRATCH/journal" 2>&1 || status=$?
}

cp "$SAMPLES/synchronet-filelist-hdr-ext.txt" "$board${list#/bbs}"
run_service
expect_eq "$status" 0 "the service: status ($(cat "$SCRATCH/journal"))"
expect_board_bulletin "$board${work#/bbs}/SPOTLITE.TXT" "$SAMPLES/synchronet-filelist-hdr-ext.txt" "the service"
grep -q '^lumbrix-list: ' "$SCRATCH/journal" || fail "the journal has no word of lumbrix-list's: $(cat "$SCRATCH/journal")"
expect_eq "$(tail -n 1 "$SCRATCH/journal")" \
  "lumbrix: spotlight written: $(LC_ALL=C sed -n '4{s/[ \r].*//;p;}' "$board${work#/bbs}/SPOTLITE.TXT"), SPOTLITE.TXT" "the journal's last line"

cp "$board${work#/bbs}/SPOTLITE.TXT" "$SCRATCH/bulletin.before"
rm "$board${list#/bbs}"
run_service
expect_eq "$status" 2 "the service without the board's list: status ($(cat "$SCRATCH/journal"))"
cmp -s "$SCRATCH/bulletin.before" "$board${work#/bbs}/SPOTLITE.TXT" || fail "the bulletin changed without a list"

if ! command -v systemd-analyze >/dev/null; then
  echo "SKIP: no systemd-analyze to verify the units with (Debian package systemd)"
  exit 77
fi
# Verified as installed, side by side; --man=no, since the man pages named
# in Documentation= are not installed here. A unit with no fault shows first
# whether verify can run here at all.
mkdir "$SCRATCH/units"
printf '[Unit]\nDescription=canary\n\n[Service]\nType=oneshot\nExecStart=/bin/true\n' >"$SCRATCH/units/canary.service"
if ! (cd "$SCRATCH/units" && systemd-analyze verify --man=no ./canary.service) >"$SCRATCH/verify.out" 2>&1; then
  echo "SKIP: systemd-analyze verify cannot run here, even on a faultless unit: $(cat "$SCRATCH/verify.out")"
  exit 77
fi
cp "$service" "$timer" "$SCRATCH/units/"
(cd "$SCRATCH/units" && systemd-analyze verify --man=no ./lumbrix-board.service ./lumbrix-board.timer) \
  >"$SCRATCH/verify.out" 2>&1 || fail "systemd-analyze verify fails: $(cat "$SCRATCH/verify.out")"
[ ! -s "$SCRATCH/verify.out" ] || fail "systemd-analyze verify warns: $(cat "$SCRATCH/verify.out")"
echo PASS
