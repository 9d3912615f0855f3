# Helpers for the scripts that run the board recipes of examples/boards/
# as written: the programs under their installed names on PATH, lumbrix
# under a frozen clock, an area made from a board's sample list, and the
# bulletin a night must end with. Sourced after lib.sh.
: "${LUMBRIX_LIST_BIN:?set LUMBRIX_LIST_BIN to the lumbrix-list binary}"

RECIPES="$LUMBRIX_SOURCE_DIR/examples/boards"
SAMPLES="$LUMBRIX_SOURCE_DIR/tests/list/samples"

# $SCRATCH/bin, first on PATH, holds lumbrix and lumbrix-list as a recipe
# calls them: lumbrix-list as it is, lumbrix under a clock frozen at five
# past midnight (the recipes themselves, their waits and their log's dates
# keep the real clock).
programs_on_path() {
  mkdir -p "$SCRATCH/bin"
  ln -sf "$LUMBRIX_LIST_BIN" "$SCRATCH/bin/lumbrix-list"
  printf '#!/bin/sh\nexec %s "%s" "$@"\n' "$(frozen_clock_launch "" '1996-03-05 00:05:41.25')" "$LUMBRIX_BIN" \
    >"$SCRATCH/bin/lumbrix"
  chmod 755 "$SCRATCH/bin/lumbrix"
  PATH="$SCRATCH/bin:$PATH"
}

# Makes directory $1 a spotlight directory: lumbrix.cfg naming the listing
# $2 (default AREA3.LST) and SPOTLITE.TXT, both relative.
spotlight_dir() {
  mkdir -p "$1"
  example_config "$1" "${2:-AREA3.LST}" SPOTLITE.TXT
}

# Fails unless bulletin $1 is complete (the frozen clock's header, an entry
# line, the credit line last) and its entry is one of board list $2's
# files; $3 names the case in failures.
expect_board_bulletin() {
  local bulletin=$1 list=$2 name=$3 lines entry
  [ -f "$bulletin" ] || fail "$name: no bulletin $bulletin"
  mapfile -t lines <"$bulletin"
  [ "${#lines[@]}" -ge 5 ] || fail "$name: a bulletin of ${#lines[@]} lines: $(cat -A "$bulletin")"
  expect_eq "${lines[1]}" $'*** File In The Spotlight For 03-05-1996 Is In Directory : 3  ***\r' "$name: the header"
  expect_eq "${lines[${#lines[@]} - 1]}" "$CREDIT_LINE"$'\r' "$name: the last line"
  entry=${lines[3]%$'\r'}
  entry=${entry%% *}
  [ -n "$entry" ] || fail "$name: no entry line: $(cat -A "$bulletin")"
  grep -qiF -- "$entry" "$list" || fail "$name: the spotlight $entry is no file of $list"
}
