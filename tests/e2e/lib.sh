# Shared helpers for the end-to-end scripts: a private tmux server with an
# 80 x 25 window, a scratch directory, and polling of the pane's text.
set -euo pipefail

: "${LUMBRIX_BIN:?set LUMBRIX_BIN to the lumbrix binary}"
: "${LUMBRIX_SOURCE_DIR:?set LUMBRIX_SOURCE_DIR to the source tree}"

# The program is built with AddressSanitizer; faketime is preloaded ahead of it.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0:detect_leaks=0"

SCRATCH=$(mktemp -d)
TMUX_SOCKET="lumbrix-e2e-$$"
cleanup() {
  tmux -L "$TMUX_SOCKET" kill-server 2>/dev/null || true
  rm -rf "$SCRATCH"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Starts a shell script in a fresh 80 x 25 pane, working in $SCRATCH.
start_pane() {
  tmux -L "$TMUX_SOCKET" -f /dev/null new-session -d -x 80 -y 25 -c "$SCRATCH" "$1"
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

# Waits (up to 30 s) until a file exists.
wait_for_file() {
  local i
  for i in $(seq 300); do
    [ -e "$1" ] && return 0
    sleep 0.1
  done
  capture >&2
  fail "never appeared: $1"
}

# The shell line that runs lumbrix in the pane: it saves the terminal
# settings before and after and the exit status, and stays in the pane.
# Words in $LUMBRIX_LAUNCH go before the binary (an env line, say), so that
# only the program, not the tmux server, runs under them.
pane_script() {
  cat >"$SCRATCH/run.sh" <<SCRIPT
echo \$\$ >"$SCRATCH/pid"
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

# The words that run a program under a clock frozen at 1996-03-05 12:00:00.50 UTC.
frozen_clock_launch() {
  local lib
  lib=$(find /usr/lib -name 'libfaketime.so.1' -path '*faketime*' | head -n 1)
  [ -n "$lib" ] || fail "libfaketime not found (install the faketime package)"
  echo "env LD_PRELOAD=$lib FAKETIME='1996-03-05 12:00:00.50' TZ=UTC FAKETIME_DONT_FAKE_MONOTONIC=1"
}

expect_eq() {
  [ "$1" = "$2" ] || fail "$3: expected [$2], got [$1]"
}
