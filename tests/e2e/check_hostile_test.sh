#!/usr/bin/env bash
# lumbrix-check on what an upload or a careless setup can put into a
# board's directory: names and entries holding escape sequences, a FIFO or a
# device where a file belongs. No control byte of them reaches the terminal
# that shows the report; the check ends at once without reading what may
# never end; it names each file's kind truthfully, and where it says what a
# run does with a file, the run is asked too; and it warns (exit status 1)
# of entries whose control codes reach every caller who reads the bulletin.
source "$(dirname "$0")/lib.sh"
: "${LUMBRIX_CHECK_BIN:?set LUMBRIX_CHECK_BIN to the lumbrix-check binary}"

area="$SCRATCH/area"
fresh_area() {
  rm -rf "$area"
  mkdir "$area"
  cp "$LUMBRIX_SOURCE_DIR/examples/AREA3.LST" "$area"
}

# Writes $area/lumbrix.cfg with the listing and bulletin paths and the skip
# offset (default 0) given.
config() {
  printf 'Lumbrix v1.0 - File Spotlight Configuration.\r\n3\r\n%s\r\n%s\r\n"*** "\r\n" ***"\r\n%s\r\n' \
    "$1" "$2" "${3:-0}" >"$area/lumbrix.cfg"
}

# Runs the check in $area (or the directory in $IN) with the arguments
# given, within 10 seconds: its output in $SCRATCH/out, its status in $status.
check() {
  status=0
  (cd "${IN:-$area}" && timeout 10 "$LUMBRIX_CHECK_BIN" "$@") >"$SCRATCH/out" 2>"$SCRATCH/err" || status=$?
  [ "$status" -ne 124 ] || fail "the check did not end within 10 seconds: $(cat "$SCRATCH/out")"
}

# Fails unless file $2 (default the check's output) holds no byte below 32
# but line feeds, and no 127.
expect_no_control_bytes() {
  local file=${2:-$SCRATCH/out} left
  left=$(LC_ALL=C tr -d '\n\040-\176\200-\377' <"$file" | od -An -tx1)
  [ -z "$left" ] || fail "$1: control bytes reach the terminal:$left"
}

# Fails unless the text report holds $2, looked for across its wrapped lines.
expect_text() {
  tr '\n' ' ' <"$SCRATCH/out" | tr -s ' ' | grep -qF -- "$2" || fail "$1: no [$2] in: $(cat "$SCRATCH/out")"
}

# Runs lumbrix unattended in $area: its failure log in $SCRATCH/run.err.
run_once() {
  (cd "$area" && "$LUMBRIX_BIN" </dev/null >"$SCRATCH/run.out" 2>"$SCRATCH/run.err")
}

# --- Names that hold escape sequences ---------------------------------------
# The directory's name would set the terminal's title, the listing path
# would too, the bulletin path would clear the screen.
hostile="$SCRATCH/board"$'\e]0;x\a'
mkdir "$hostile"
cp "$LUMBRIX_SOURCE_DIR/examples/AREA3.LST" "$hostile"
printf 'Lumbrix v1.0 - File Spotlight Configuration.\r\n3\r\n%s\r\n%s\r\n"*** "\r\n" ***"\r\n0\r\n' \
  $'AREA\e]0;x\a.LST' $'SPOT\e[2J.TXT' >"$hostile/lumbrix.cfg"
IN=$hostile check
expect_eq "$status" "2" "hostile names: exit status"
expect_no_control_bytes "hostile names"
head -n 1 "$SCRATCH/out" | grep -qF 'board<x1B>]0;x<x07>' || fail "hostile names: $(head -n 1 "$SCRATCH/out")"
expect_text "hostile names" 'Listing "AREA<x1B>]0;x<x07>.LST"'
expect_text "hostile names" 'Bulletin "SPOT<x1B>[2J.TXT"'
IN=$hostile check --json
expect_no_control_bytes "hostile names in JSON"
expect_eq "$(jq -r .directory "$SCRATCH/out")" "$hostile" "hostile names: the JSON directory"
IN=$hostile check $'--\e[2J'
expect_eq "$status" "3" "a hostile argument: exit status"
expect_no_control_bytes "a hostile argument" "$SCRATCH/err"

# --- Entries that hold control codes ------------------------------------------
# With a skip offset far below the first line every draw writes line 1, so
# every run gives a spotlight, always the same one, with its control codes.
fresh_area
printf 'HOT.ZIP   \e[1;31mRed hot\e[0m\r\nPLAIN.ZIP plain\r\n%31s|rings \a here\r\nEND\r\n' '' >"$area/AREA.LST"
config AREA.LST SPOT.TXT -1000
check
expect_eq "$status" "1" "control codes: exit status"
expect_no_control_bytes "control codes"
expect_text "control codes" "1 line that draws write into the bulletin holds control codes that callers' terminals act on, the first ESC (byte 27) in line 1"
expect_text "control codes" 'line 1 HOT.ZIP <x1B>[1;31mRed hot<x1B>[0m'
expect_text "control codes" "Verdict: Every draw writes an entry, but 1 line written holds control codes that reach every caller's terminal, and the draws favour a few entries (1 of 3 can be drawn; line 1 gets 100% of the spotlights)."
check --json
expect_eq "$(jq -c '.draws | [.control_code_lines, [.control_code_listed[].line]]' "$SCRATCH/out")" "[1,[1]]" \
  "control codes: JSON"
# The run copies the entry as it stands.
run_once
grep -qaF $'HOT.ZIP   \e[1;31mRed hot\e[0m\r' "$area/SPOT.TXT" || fail "the bulletin: $(od -c "$area/SPOT.TXT" | head)"
# With no skip offset the one entry written is PLAIN.ZIP, with the BEL of
# its continuation line; HOT.ZIP is written by no draw and counts no more.
config AREA.LST SPOT.TXT
check
expect_text "control codes" "1 line that draws write into the bulletin holds control codes that callers' terminals act on, the first BEL (byte 7) in line 3"
expect_text "control codes" 'line 3 |rings <x07> here'

# An end-of-file mark: nothing after it is counted, its codes neither. With
# a skip offset of -1 draws 1 and 2 write lines 1 and 2: nothing to warn of.
printf 'HOT.ZIP   hot\r\nPLAIN.ZIP plain\r\nEND\r\n\x1a\e[2JHIDDEN.ZIP\r\n\aMORE\r\n' >"$area/AREA.LST"
config AREA.LST SPOT.TXT -1
check --json
expect_eq "$(jq -c '[.status, .listing.lines, .listing.end_mark.hidden_lines, .draws.control_code_lines]' "$SCRATCH/out")" \
  "[0,3,2,0]" "a byte 26: status, lines, hidden lines, control lines"

# --- A FIFO or a device where a file belongs ----------------------------------
fresh_area
mkfifo "$area/FIFO.LST"
config FIFO.LST SPOT.TXT
check
expect_eq "$status" "1" "FIFO listing: exit status"
expect_text "FIFO listing" "The listing is a FIFO, so lumbrix-check does not read it: a run waits for a writer"
expect_text "FIFO listing" "Verdict: What a run draws cannot be told: the listing is a FIFO"
ln -s /dev/urandom "$area/RANDOM.LST"
config RANDOM.LST SPOT.TXT
check --json
expect_eq "$(jq -c '[.status, .listing.kind, .listing.link_target]' "$SCRATCH/out")" '[1,"device","/dev/urandom"]' \
  "a link to /dev/urandom as the listing"
jq -r '.listing.findings[].text' "$SCRATCH/out" | grep -qF 'The listing is a symbolic link to /dev/urandom, a device' ||
  fail "a link to /dev/urandom: $(cat "$SCRATCH/out")"
rm "$area/lumbrix.cfg"
mkfifo "$area/lumbrix.cfg"
check
expect_eq "$status" "1" "FIFO configuration: exit status"
expect_text "FIFO configuration" "lumbrix.cfg is a FIFO, so lumbrix-check does not read it"

# --- What each kind of bulletin becomes -------------------------------------
# $1: the bulletin path; $2: what the check says a run does with it.
expect_bulletin() {
  config AREA3.LST "$1"
  check
  [ "$status" -lt 2 ] || fail "bulletin $1: exit status $status"
  expect_text "bulletin $1" "$2"
}

fresh_area
mkfifo "$area/SPOT.FIFO"
expect_bulletin SPOT.FIFO 'a FIFO: a run opens it without waiting and writes the bulletin to whoever reads it; with no reader the open fails with error 75 "Path/File access error" ("no reader" in the failure log), and the run goes into recovery'
run_once
grep -q '^lumbrix: error 75 "Path/File access error" while writing the bulletin: .*no reader' "$SCRATCH/run.err" ||
  fail "the run on a FIFO bulletin: $(cat "$SCRATCH/run.err")"

ln -s /dev/null "$area/NULL.TXT"
expect_bulletin NULL.TXT 'a symbolic link to /dev/null, a device: every run writes the bulletin straight to it, and /dev/null throws it away'

: >"$area/SPOT.TXT"
expect_bulletin SPOT.TXT 'exists and can be written; every run replaces it whole: it writes a new file beside it and renames that into its place'
before=$(stat -c %i "$area/SPOT.TXT")
run_once
[ "$(stat -c %i "$area/SPOT.TXT")" != "$before" ] || fail "the run wrote the bulletin in place"

ln -s SPOT.TXT "$area/LINK.TXT"
expect_bulletin LINK.TXT 'a symbolic link to SPOT.TXT; every run replaces the target, and the link stays'
run_once
[ -L "$area/LINK.TXT" ] || fail "the run replaced the link"

ln "$area/SPOT.TXT" "$area/SECOND.TXT"
expect_bulletin SPOT.TXT 'exists and can be written; it has 2 names, so every run writes it in place'
before=$(stat -c %i "$area/SPOT.TXT")
run_once
expect_eq "$(stat -c %i "$area/SPOT.TXT")" "$before" "a bulletin with two names: the run's file"

# A directory the run may not write and a bulletin in it that it may: as a
# user other than root (who ignores file modes), from a copy of the check
# that user may start; a user who is not root obeys the modes itself.
if [ -n "${LUMBRIX_EMULATOR:-}" ]; then
  skip_part "a directory that may not be written: the check runs under an emulator"
else
  fresh_area
  : >"$area/SPOT.TXT"
  chmod 666 "$area/SPOT.TXT"
  chmod 755 "$SCRATCH"
  cp "$LUMBRIX_CHECK_BIN" "$SCRATCH/lumbrix-check"
  chmod 755 "$SCRATCH/lumbrix-check"
  as_user=()
  [ "$(id -u)" -ne 0 ] || as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  config AREA3.LST SPOT.TXT
  chmod 555 "$area"
  status=0
  (cd "$area" && "${as_user[@]}" timeout 10 "$SCRATCH/lumbrix-check") >"$SCRATCH/out" 2>&1 || status=$?
  chmod 755 "$area"
  expect_eq "$status" "1" "a directory that may not be written: exit status: $(cat "$SCRATCH/out")"
  expect_text "a directory that may not be written" \
    'exists and can be written; its directory may not be written, so every run writes it in place'
fi
echo PASS
