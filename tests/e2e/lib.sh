# Shared helpers for the end-to-end scripts: a private tmux server with an
# 80 x 25 window, a scratch directory, and polling of the pane's text.
set -euo pipefail

: "${LUMBRIX_BIN:?set LUMBRIX_BIN to the lumbrix binary}"
: "${LUMBRIX_SOURCE_DIR:?set LUMBRIX_SOURCE_DIR to the source tree}"
source "$LUMBRIX_SOURCE_DIR/scripts/lib/faketime.sh"

# The program is built with AddressSanitizer; faketime is preloaded ahead of it.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0:detect_leaks=0"

SCRATCH=$(mktemp -d)
# Every pane gets a tmux server on a socket of its own (new_server), so a
# server still shutting down from the last pane can never take, and then
# drop, the commands meant for the next one.
SERVERS_STARTED=0
TMUX_SOCKET="lumbrix-e2e-$$-0"
cleanup() {
  local n
  for n in $(seq 0 "$SERVERS_STARTED"); do
    tmux -L "lumbrix-e2e-$$-$n" kill-server 2>/dev/null || true
  done
  rm -rf "$SCRATCH"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Ends the current pane's server and moves TMUX_SOCKET to a socket no
# server has used yet; the next new-session there starts a fresh server.
new_server() {
  tmux -L "$TMUX_SOCKET" kill-server 2>/dev/null || true
  SERVERS_STARTED=$((SERVERS_STARTED + 1))
  TMUX_SOCKET="lumbrix-e2e-$$-$SERVERS_STARTED"
}

# Starts a shell script in a fresh 80 x 25 pane, working in $SCRATCH.
start_pane() {
  new_server
  tmux -L "$TMUX_SOCKET" -f /dev/null new-session -d -x 80 -y 25 -c "$SCRATCH" "$1"
}

# Ends the pane's server and waits until it has gone, so that the next
# start_pane does not reach a server that is still shutting down.
stop_server() {
  tmux -L "$TMUX_SOCKET" kill-server 2>/dev/null || true
  local tries=0
  while tmux -L "$TMUX_SOCKET" list-sessions >/dev/null 2>&1 && [ "$tries" -lt 100 ]; do
    sleep 0.05
    tries=$((tries + 1))
  done
}

send_keys() { tmux -L "$TMUX_SOCKET" send-keys "$@"; }

capture() { tmux -L "$TMUX_SOCKET" capture-pane -p; }

# Row N (1-based) of the pane, trailing blanks removed.
row() { capture | sed -n "${1}p" | sed 's/ *$//'; }

# Waits (up to 30 s) until the pane shows the text.
wait_for_text() {
  local i
  for i in $(seq 300); do
    capture | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  capture >&2
  fail "pane never showed: $1"
}

# Answers the closing prompt: keys typed during its pause are discarded,
# so it types until one counts and the program has written file $1.
answer_prompt() {
  local i
  for i in $(seq 100); do
    [ -s "$1" ] && return 0
    send_keys x
    sleep 0.2
  done
  wait_for_file "$1"
}

# Waits (up to 30 s) until a file the pane writes (a pid, a status, terminal
# settings) holds something: a shell's redirection makes the file before the
# command writes into it, so a file that merely exists may still be empty.
wait_for_file() {
  local i
  for i in $(seq 300); do
    [ -s "$1" ] && return 0
    sleep 0.1
  done
  capture >&2
  fail "never appeared: $1"
}

# The shell line that runs lumbrix in the pane: it saves the terminal
# settings before and after and the exit status, and stays in the pane.
# Words in $LUMBRIX_LAUNCH go before the binary (an env line, say), so that
# only the program, not the tmux server, runs under them. A shell line in
# $LUMBRIX_PRELUDE runs just before (a limit, a signal to ignore).
pane_script() {
  cat >"$SCRATCH/run.sh" <<SCRIPT
echo \$\$ >"$SCRATCH/pid"
${LUMBRIX_PRELUDE:-}
exec ${LUMBRIX_LAUNCH:-} "$LUMBRIX_BIN"
SCRIPT
  cat >"$SCRATCH/pane.sh" <<SCRIPT
stty -g >"$SCRATCH/stty.before"
sh "$SCRATCH/run.sh"
echo \$? >"$SCRATCH/status.tmp"
stty -g >"$SCRATCH/stty.after"
mv "$SCRATCH/status.tmp" "$SCRATCH/status"
sleep 600
SCRIPT
  echo "sh $SCRATCH/pane.sh"
}

# The words that run program $1 (default the program under test: in a cross
# build LUMBRIX_TARGET_BIN, not its launcher) under a clock frozen at $2
# (default 1996-03-05 12:00:00.50) in UTC, with the libfaketime of its
# architecture. A Windows program takes that of Wine, the x86-64 process
# that runs it (the last word of LUMBRIX_EMULATOR).
frozen_clock_launch() {
  local program=${1:-${LUMBRIX_TARGET_BIN:-$LUMBRIX_BIN}} lib
  [ "$(head -c 2 "$program")" != MZ ] || program=${LUMBRIX_EMULATOR##* }
  lib=$(faketime_library "$program") || fail "no libfaketime to freeze the clock with"
  echo "env LD_PRELOAD=$lib FAKETIME='${2:-1996-03-05 12:00:00.50}' TZ=UTC FAKETIME_DONT_FAKE_MONOTONIC=1"
}

# Under a cross build's emulator (qemu-user, Wine) a script that needs the
# real kernel's view of the process skips itself: "skip_when_emulated REASON".
skip_when_emulated() {
  if [ -n "${LUMBRIX_EMULATOR:-}" ]; then
    echo "SKIP: under ${LUMBRIX_EMULATOR%% *}: $*"
    exit 77
  fi
}

expect_eq() {
  [ "$1" = "$2" ] || fail "$3: expected [$2], got [$1]"
}

# --- Helpers for the fault, signal and bound scripts ---------------------

# Mounts, background helpers and directories outside $SCRATCH that a script
# registers are undone at exit; with none registered this is `cleanup` alone.
MOUNTS=()
HELPER_PIDS=()
EXTRA_DIRS=()
cleanup_registered() {
  local pid mount dir
  for pid in "${HELPER_PIDS[@]}"; do
    kill -- "-$pid" 2>/dev/null || kill "$pid" 2>/dev/null || true
  done
  for mount in "${MOUNTS[@]}"; do umount "$mount" 2>/dev/null || true; done
  for dir in "${EXTRA_DIRS[@]}"; do rm -rf "$dir"; done
  cleanup
}
trap cleanup_registered EXIT

# Runs a command in the background in a process group of its own, which is
# ended at exit if it is still running. Other pids in HELPER_PIDS (the
# program itself, say) are ended alone.
start_helper() {
  setsid "$@" &
  HELPER_PIDS+=("$!")
}

skip_part() { echo "SKIP: $*"; }

# The bytes of one recovery pass when standard output is redirected.
RECOVERY_PASS=$'\r\nWhoops... Miscalculated - Re-Calculating!\r\nOr Something Is Wrong With Your File, Press ESC To Abort, Please.\r\n'
CREDIT_LINE='                                 Glimmerwatchbeacon Written By: Tessavane'

# Writes $SCRATCH/lumbrix.cfg: directory 7, the listing and bulletin paths
# as given, header texts "<< " and " >>", and the skip offset (default 0).
write_config() {
  printf 'Lumbrix v1.0 - File Spotlight Configuration.\r\n7\r\n%s\r\n%s\r\n"<< "\r\n" >>"\r\n%s\r\n' \
    "$1" "$2" "${3:-0}" >"$SCRATCH/lumbrix.cfg"
}

# Makes directory $1 afresh, holding the shipped example area.
example_area() {
  rm -rf "$1"
  mkdir "$1"
  cp "$LUMBRIX_SOURCE_DIR/examples/lumbrix.cfg" "$LUMBRIX_SOURCE_DIR/examples/AREA3.LST" "$1"
}

# Writes $1/lumbrix.cfg as the example's, with the listing $2 and the bulletin $3.
example_config() {
  printf 'Lumbrix v1.0 - File Spotlight Configuration.\r\n3\r\n%s\r\n%s\r\n"*** "\r\n" ***"\r\n0\r\n' "$2" "$3" \
    >"$1/lumbrix.cfg"
}

# The screen report as redirected output shows it, for a drawn line of $1
# and directory 7, on the frozen clock's date.
redirected_report() {
  printf '\r\nLumbrix v1.0 - Written By Tessavane\r\n\r\nSkipping To Line Number : %s \r\n\r\n' "$1"
  printf 'Dirs =  7 \r\n\r\nFile Spotlight For 03-05-1996 Can Be Located In Directory: 7 \r\n\r\n\r\n'
}

# How many times the fixed text $2 occurs in file $1.
count_in() { grep -aoF -- "$2" "$1" | wc -l; }

# Fails unless file $1 holds exactly the bytes $2.
expect_bytes() {
  printf '%s' "$2" | cmp -s - "$1" || fail "$3: got $(od -c "$1" | head -20)"
}

# Fails unless file $1 ends with exactly the bytes $2.
expect_tail() {
  local size=${#2}
  [ "$(tail -c "$size" "$1" | od -An -c)" = "$(printf '%s' "$2" | od -An -c)" ] ||
    fail "$3: file ends with $(tail -c "$size" "$1" | od -c | head -20)"
}

# tmux's view of the pane's cursor and autowrap: "1 1" when both are on,
# as the program leaves them (its frames hide the one and turn off the other).
pane_modes() { tmux -L "$TMUX_SOCKET" display -p '#{cursor_flag} #{wrap_flag}'; }

# After the program in the pane has ended: status $1, terminal settings as
# before, cursor shown, autowrap back on.
expect_terminal_given_back() {
  expect_eq "$(cat "$SCRATCH/status")" "$1" "$2: exit status"
  cmp -s "$SCRATCH/stty.before" "$SCRATCH/stty.after" || fail "$2: terminal settings changed"
  expect_eq "$(pane_modes)" "1 1" "$2: cursor and autowrap flags"
}

# Waits (up to 30 s) until process $1 has ended (gone, or a zombie nobody reaps).
wait_for_exit() {
  local i state
  for i in $(seq 300); do
    state=$(sed -n 's/^State:[[:space:]]*\(.\).*/\1/p' "/proc/$1/status" 2>/dev/null || true)
    [ -z "$state" ] || [ "$state" = Z ] && return 0
    sleep 0.1
  done
  fail "process $1 still running: $(cat "/proc/$1/status" 2>/dev/null | head -3)"
}

# Waits (up to $3 seconds, default 60) until file $1 holds at least $2 bytes.
wait_for_size() {
  local i
  for i in $(seq "$(( ${3:-60} * 10 ))"); do
    [ "$(stat -c %s "$1" 2>/dev/null || echo 0)" -ge "$2" ] && return 0
    sleep 0.1
  done
  fail "$1 never reached $2 bytes (has $(stat -c %s "$1" 2>/dev/null || echo none))"
}

# Runs the rest of the line with its peak resident memory, in KiB, written
# to file $1 (GNU time, Debian package `time`).
with_peak_memory() {
  [ -x /usr/bin/time ] || fail "GNU time not found (install the time package)"
  local out=$1
  shift
  /usr/bin/time -f %M -o "$out" "$@"
}

# Mounts a tmpfs of size $2 on directory $1 (made if missing) and unmounts it
# at exit. Fails (status 1, nothing mounted) when not root or not allowed.
mount_tiny_tmpfs() {
  mkdir -p "$1"
  [ "$(id -u)" -eq 0 ] || return 1
  mount -t tmpfs -o "size=$2" lumbrix-e2e "$1" 2>/dev/null || return 1
  MOUNTS+=("$1")
}

# --- Another user ---------------------------------------------------------

# As root: sets AS to the words that run a command as an ordinary user
# (65534), who obeys file modes, and OTHER to a directory that user may
# enter, with a bin/ in it (below $SCRATCH, or below /tmp should $SCRATCH
# lie out of that user's reach).
other_user_setup() {
  AS="setpriv --reuid=65534 --regid=65534 --clear-groups"
  OTHER=$SCRATCH/other
  chmod 755 "$SCRATCH"
  if ! $AS test -x "$SCRATCH"; then
    OTHER=$(mktemp -d /tmp/lumbrix-e2e-other.XXXXXX)
    EXTRA_DIRS+=("$OTHER")
  fi
  mkdir -p "$OTHER/bin"
  chmod 755 "$OTHER" "$OTHER/bin"
}

# Copies program $1 into directory $2, for another user to start, and
# prints the copy's path: the build tree lies wherever the clone does,
# perhaps below a directory that only its owner may enter (mktemp -d).
# setpriv still starts a binary there, with root's capabilities kept until
# the exec, but the shell that reads a launcher and the emulator that loads
# a binary run without them. A cross build's launcher (exec EMULATOR... BINARY "$@", tests/CMakeLists.txt)
# is made anew there, starting a copy of its binary; the emulator and its
# sysroot are the host's own.
copy_for_other_user() {
  local program=$1 dir=$2 line binary
  if [ "$(head -c 2 "$program")" = '#!' ]; then
    line=$(grep '^exec ' "$program")
    binary=${line#"exec ${LUMBRIX_EMULATOR:-?} "}
    binary=${binary%' "$@"'}
    [ "$binary" != "$line" ] && [ -f "$binary" ] || fail "cannot tell what $program starts: $line"
    cp "$binary" "$dir/"
    chmod 755 "$dir/$(basename "$binary")"
    printf '#!/bin/sh\nexec %s %s "$@"\n' "$LUMBRIX_EMULATOR" "$dir/$(basename "$binary")" >"$dir/$(basename "$program")"
  else
    cp "$program" "$dir/"
  fi
  chmod 755 "$dir/$(basename "$program")"
  echo "$dir/$(basename "$program")"
}

# --- Helpers for the scripts on the listing's index ---------------------

# The entry lines that reading listing $1 from its start gives for a drawn
# line of $2 (skip offset 0): the candidate, its continuation lines with
# the bar turned into a blank, and the credit; "FAILS" where a read would
# meet the end. Plain CR LF listings only.
sequential_entry() {
  awk -v picked="$2" -v credit="$CREDIT_LINE" 'BEGIN { RS = "\r\n" } { line[NR] = $0 } END {
    at = 0
    for (;;) {
      if (at >= NR) exit
      at += picked
      if (at >= NR) { print "FAILS"; exit }
      candidate = line[++at]
      if (substr(candidate, 1, 1) != " ") break
    }
    printf "%s\r\n", candidate
    for (;;) {
      if (at >= NR) { print "FAILS"; exit }
      next_line = line[++at]
      if (length(next_line) < 32 || substr(next_line, 32, 1) != "|") break
      printf "%s\r\n", substr(next_line, 1, 31) " " substr(next_line, 33)
    }
    printf "%s\r\n", credit
  }' "$1"
}

# Holds the run that writes bulletin $1 at its open, between the count and
# the walk: the bulletin is made a regular file with a second name, which
# the run writes in place under its lock, and the lock is taken here until
# release_bulletin. The run waits a few seconds at most for it.
hold_bulletin() {
  : >"$1"
  ln -f "$1" "$1.second-name"
  rm -f "$1.release"
  start_helper flock "$1" sh -c 'while [ ! -e "$1.release" ]; do sleep 0.02; done' _ "$1"
  BULLETIN_HOLDER=$!
  BULLETIN_HELD=$1
  local i
  for i in $(seq 300); do
    flock -n "$1" true || return 0
    sleep 0.02
  done
  fail "the bulletin's lock was never taken"
}

# Waits (up to 30 s) until program $1 has opened the bulletin held by
# hold_bulletin and waits for its lock.
wait_for_bulletin_open() {
  local i name
  name=$(basename "$BULLETIN_HELD")
  for i in $(seq 300); do
    case "$(ls -l "/proc/$1/fd" 2>/dev/null)" in */"$name") return 0 ;; esac
    sleep 0.05
  done
  fail "the program never came to open the bulletin"
}

# Lets the held run go on and write its bulletin.
release_bulletin() {
  : >"$BULLETIN_HELD.release"
  wait "$BULLETIN_HOLDER" 2>/dev/null || true
}
