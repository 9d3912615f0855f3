#!/usr/bin/env bash
# lumbrix-check on how the draws spread and on what its verdict and its
# fixes say: a warning with figures (exit status 1) when the draws favour a
# few entries, naming SkipOffset where it is the cause; verdicts for a
# listing of one line or none that say why no line can be walked to; fixes
# that name the file they fix; the identification line read shown over the
# expected one; and a note on the time of day that changes no exit status.
source "$(dirname "$0")/lib.sh"
: "${LUMBRIX_CHECK_BIN:?set LUMBRIX_CHECK_BIN to the lumbrix-check binary}"

area="$SCRATCH/area"
mkdir "$area"

# Writes lumbrix.cfg in $area (or the directory in $IN) naming listing $1,
# with skip offset $2 (default 0).
config() {
  printf 'Lumbrix v1.0 - File Spotlight Configuration.\r\n3\r\n%s\r\nSPOT.TXT\r\n"*** "\r\n" ***"\r\n%s\r\n' \
    "$1" "${2:-0}" >"${IN:-$area}/lumbrix.cfg"
}

# Runs the check in $area (or $IN): its output in $SCRATCH/out, its status in $status.
check() {
  status=0
  (cd "${IN:-$area}" && "$LUMBRIX_CHECK_BIN" "$@") >"$SCRATCH/out" 2>"$SCRATCH/err" || status=$?
}

# The report as one line, blanks squeezed, so that wrapped sentences are whole.
flat() { tr '\n' ' ' <"$SCRATCH/out" | tr -s ' '; }
expect_text() { flat | grep -qF -- "$2" || fail "$1: no [$2] in: $(cat "$SCRATCH/out")"; }
expect_no_text() { ! flat | grep -qF -- "$2" || fail "$1: [$2] in: $(cat "$SCRATCH/out")"; }
# The report's lines $2 to $4 follow one another exactly.
expect_lines() {
  grep -A2 -xF -- "$2" "$SCRATCH/out" | head -n 3 >"$SCRATCH/lines"
  printf '%s\n' "$2" "$3" "$4" | cmp -s - "$SCRATCH/lines" || fail "$1: not these lines: $(cat "$SCRATCH/out")"
}

# 200 entries and a closing line: 201 lines, draws 1 to 200.
for i in $(seq -w 1 200); do printf 'F%s.ZIP  a file\r\n' "$i"; done >"$area/ENTRIES.LST"
printf 'END\r\n' >>"$area/ENTRIES.LST"
# A title, an entry whose description fills 150 lines, another entry, END.
{
  printf 'TITLE\r\nBIG.ZIP  the big one\r\n'
  for _ in $(seq 150); do printf '%31s|more of it\r\n' ''; done
  printf 'B.ZIP  small\r\nEND\r\n'
} >"$area/LONG.LST"

# --- Areas whose draws favour a few entries, and a healthy one ----------------
# name | listing | SkipOffset | exit status | the warning, or - for none
while IFS='|' read -r name listing offset want_status want; do
  config "$listing" "$offset"
  check
  expect_eq "$status" "$want_status" "$name: exit status"
  if [ "$want" = - ]; then
    expect_no_text "$name" "The draws favour"
  else
    expect_text "$name" "* $want"
  fi
  # The note on the time of day comes with every area that draws.
  expect_text "$name" "- The draw follows the time of day alone: runs started at the same hundredth of a second draw the same line, so a scheduler that starts the run at an exact second every night should add a small random delay (cron: sleep \$(shuf -i 0-59 -n 1); a systemd timer: RandomizedDelaySec=60)."
done <<'EOF'
a large negative SkipOffset|ENTRIES.LST|-400|1|The draws favour a few entries: only 1 of the 201 entries can be drawn at all, and line 1 (F001.ZIP) is the spotlight in 200 of the 200 draws that give one (100%). SkipOffset (line 7 of lumbrix.cfg) is the cause: a draw skips as many lines as its number plus SkipOffset, none when that is below 1, so with SkipOffset -400 every one of the 200 draws skips no line and looks at line 1 first. With SkipOffset 0, 199 of the 201 entries can be drawn, and the most drawn is the spotlight in 1% of the draws that give one.
SkipOffset -150|ENTRIES.LST|-150|1|The draws favour a few entries: 51 of the 201 entries can be drawn, but line 1 (F001.ZIP) is the spotlight in 150 of the 200 draws that give one (75%). SkipOffset (line 7 of lumbrix.cfg) is the cause: a draw skips as many lines as its number plus SkipOffset, none when that is below 1, so with SkipOffset -150 draws 1 to 150 (75%) skip no line and look at line 1 first.
a large SkipOffset|ENTRIES.LST|190|1|The draws favour a few entries: only 9 of the 201 entries can be drawn at all, and line 192 (F192.ZIP) is the spotlight in 1 of the 9 draws that give one (11%). SkipOffset (line 7 of lumbrix.cfg) is the cause: a draw skips as many lines as its number plus SkipOffset, so with SkipOffset 190 every draw skips at least 191 lines and none reaches lines 1 to 191.
one long description|LONG.LST|0|1|The draws favour a few entries: 2 of the 4 entries can be drawn, but line 153 (B.ZIP) is the spotlight in 5 of the 6 draws that give one (83%). 150 of the 154 lines begin with a blank, and a draw that looks at one skips as many lines again, passing over the entries in between.
every draw its own entry|ENTRIES.LST|-1|0|-
EOF

config ENTRIES.LST -400
check
expect_text "a large negative SkipOffset" "Verdict: Every draw writes an entry, but the draws favour a few entries (1 of 201 can be drawn; line 1 gets 100% of the spotlights)."
check --json
expect_eq "$(jq -c '[.status, [.draws.findings[].severity]]' "$SCRATCH/out")" '[1,["warning","note"]]' \
  "a large negative SkipOffset: JSON"
config ENTRIES.LST -1
check
expect_text "every draw its own entry" "Verdict: Every draw writes an entry: every run gives a spotlight."
check --json
expect_eq "$(jq -c '[.status, [.draws.findings[].severity]]' "$SCRATCH/out")" '[0,["note"]]' \
  "every draw its own entry: JSON"

# --- Listings with no line to walk to -----------------------------------------
# name | the listing's bytes (printf) | what the draws say of the entries | the verdict
while IFS='|' read -r name bytes entries want; do
  # shellcheck disable=SC2059
  printf "$bytes" >"$area/AREA.LST"
  config AREA.LST
  check
  expect_eq "$status" "2" "$name: exit status"
  expect_text "$name" "$entries"
  expect_text "$name" "Verdict: $want"
  expect_no_text "$name" "cannot be counted"
  expect_no_text "$name" " 0 entries"
  expect_no_text "$name" "time of day"
done <<'EOF'
an empty listing||The listing holds no entry line.|Every run fails: the listing has no line to walk to (it holds none), so the bulletin keeps its header alone.
a listing of one line|ONLY.ZIP  the one file\r\n|The one entry is written by no draw: line 1 ONLY.ZIP the one file|Every run fails: the listing has no line to walk to (it holds a single line), so every run goes into recovery.
a listing with LF line ends|A.ZIP one\nB.ZIP two\nC.ZIP three\n|The one entry is written by no draw:|Every run fails: the listing has no line to walk to (lumbrix reads it as a single line: its lines end with a line feed alone), so every run goes into recovery.
EOF

# --- Fixes that name the file ---------------------------------------------------
# The host path between single quotes, a quote in it as '\'', an ESC as <x1B>.
IN="$SCRATCH/it's"$'\e'"board"
mkdir "$IN"
printf 'A.ZIP one\nB.ZIP two\n' >"$IN/AREA.LST"
config AREA.LST
check
expect_text "a listing with LF line ends" "convert it with: sed -i 's/\r*\$/\r/' '$SCRATCH/it'\\''s<x1B>board/AREA.LST'."
printf 'A.ZIP one\r\nB.ZIP two\nC.ZIP three\r\nEND\r\n' >"$IN/AREA.LST"
check
expect_eq "$status" "1" "mixed line ends: exit status"
expect_text "mixed line ends" "convert with: sed -i 's/\r*\$/\r/' '$SCRATCH/it'\\''s<x1B>board/AREA.LST'."
tr -d '\r' <"$LUMBRIX_SOURCE_DIR/examples/lumbrix.cfg" >"$IN/lumbrix.cfg"
check
expect_text "lumbrix.cfg with LF line ends" "convert it with: sed -i 's/\r*\$/\r/' '$SCRATCH/it'\\''s<x1B>board/lumbrix.cfg'."
IN=

# --- The identification line read, over the one expected -----------------------
cp "$LUMBRIX_SOURCE_DIR/examples/lumbrix.cfg" "$area/lumbrix.cfg"
sed -i '1s/\.\r$/\r/' "$area/lumbrix.cfg"
check
expect_eq "$status" "2" "identification line: exit status"
expect_text "identification line" "It differs from the expected line at column 44."
expect_lines "identification line" \
  '      read      "Lumbrix v1.0 - File Spotlight Configuration"' \
  '      expected  "Lumbrix v1.0 - File Spotlight Configuration."' \
  "$(printf '%60s^' '')"
check --json
expect_eq "$(jq -c '.config.findings[0] | [.read, .expected, .column]' "$SCRATCH/out")" \
  '["Lumbrix v1.0 - File Spotlight Configuration","Lumbrix v1.0 - File Spotlight Configuration.",44]' \
  "identification line: JSON"
# A control byte shows by its name, and the caret stands under the name.
sed -i $'1s/File Spotlight/File\e Spotlight/' "$area/lumbrix.cfg"
check
expect_lines "identification line with ESC" \
  '      read      "Lumbrix v1.0 - File<x1B> Spotlight Configuration"' \
  '      expected  "Lumbrix v1.0 - File Spotlight Configuration."' \
  "$(printf '%36s^' '')"
echo PASS
