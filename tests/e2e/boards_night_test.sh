#!/usr/bin/env bash
# spotlight-night.sh, the command that a board's scheduler runs, as shipped
# in examples/boards/ (each file of which docs/boards.md lists), started
# from another directory as a scheduler may:
# on the lists of Synchronet, Mystic, WWIV, ENiGMA, Maximus and the classic
# FILES.BBS it makes the listing and ends with status 0, a complete
# bulletin naming a file of that list, nothing on standard output, and a
# log that holds the night's dated line, lumbrix-list's summary and
# lumbrix's "spotlight written". The export it is given runs first;
# lumbrix-list's warnings go to the log and the night goes on. Each
# night without a spotlight ends with its status and its reason in the log,
# and where lumbrix-list writes nothing yesterday's listing and bulletin
# stay as they were.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/boards_lib.sh"
programs_on_path
night="$RECIPES/spotlight-night.sh"

# Every recipe file has its row in docs/boards.md, and the shell ones are
# executable and parse under sh.
for file in "$RECIPES"/*; do
  grep -qF "| \`$(basename "$file")\`" "$LUMBRIX_SOURCE_DIR/docs/boards.md" ||
    grep -qF ", \`$(basename "$file")\` |" "$LUMBRIX_SOURCE_DIR/docs/boards.md" ||
    fail "docs/boards.md has no row for examples/boards/$(basename "$file")"
done
# Every layout a recipe names is one that lumbrix-list knows.
"$LUMBRIX_LIST_BIN" --from help >"$SCRATCH/layouts" || fail "lumbrix-list --from help failed"
for name in $(cat "$LUMBRIX_SOURCE_DIR/docs/boards.md" "$LUMBRIX_SOURCE_DIR/README.md" "$RECIPES"/* |
  grep -oE -- '--from"?,? "?[a-z][a-z0-9-]*' | sed 's/.*[ "]//' | sort -u); do
  [ "$name" = auto ] || [ "$name" = help ] || grep -qE "^  $name " "$SCRATCH/layouts" || fail "a recipe names the layout $name, which lumbrix-list does not know"
done
for script in "$RECIPES"/*.sh; do
  [ -x "$script" ] || fail "$script is not executable"
  sh -n "$script" || fail "$script does not parse under sh"
done
mkdir "$SCRATCH/elsewhere"

# Runs spotlight-night.sh from $SCRATCH/elsewhere with the arguments given;
# sets $status, leaves its output in night.out and night.err.
run_night() {
  status=0
  (cd "$SCRATCH/elsewhere" && "$night" "$@") >"$SCRATCH/night.out" 2>"$SCRATCH/night.err" || status=$?
}

# Good nights: the sample | lumbrix-list options after the three paths.
# Named as docs/boards.md names them, or recognised by lumbrix-list.
good_nights=(
  "synchronet-filelist-hdr-ext.txt|--from synchronet"
  "synchronet-filelist-ext-date-win.txt|"
  "mystic-mutil-allfiles.txt|--from mystic --entries-only"
  "wwiv-files-list-ext.txt|"
  "enigma-descript-ion.txt|--from enigma-descript"
  "maximus-files-bbs.txt|--from maximus"
  "classic-files-bbs.txt|"
)
for case_line in "${good_nights[@]}"; do
  IFS='|' read -r sample options <<<"$case_line"
  dir="$SCRATCH/good/$sample"
  spotlight_dir "$dir"
  cp "$SAMPLES/$sample" "$dir/board.txt"
  # shellcheck disable=SC2086 # the options are words
  run_night --wait 0 "$dir" board.txt AREA3.LST $options
  expect_eq "$status" 0 "$sample: status ($(cat "$SCRATCH/night.err"; cat "$dir/logs/spotlight.log"))"
  [ ! -s "$SCRATCH/night.out" ] && [ ! -s "$SCRATCH/night.err" ] ||
    fail "$sample: said something outside the log: $(cat "$SCRATCH/night.out" "$SCRATCH/night.err")"
  expect_board_bulletin "$dir/SPOTLITE.TXT" "$SAMPLES/$sample" "$sample"
  log="$dir/logs/spotlight.log"
  [ -f "$log" ] || fail "$sample: no logs/spotlight.log"
  grep -qE "^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]{8} spotlight-night.sh: board.txt to AREA3.LST, then lumbrix --nightly=32, in $dir\$" "$log" ||
    fail "$sample: no dated line for the night: $(cat "$log")"
  grep -q '^lumbrix-list: ' "$log" || fail "$sample: no word of lumbrix-list's in the log: $(cat "$log")"
  expect_eq "$(tail -n 1 "$log")" "lumbrix: spotlight written: $(LC_ALL=C sed -n '4{s/[ \r].*//;p;}' "$dir/SPOTLITE.TXT"), SPOTLITE.TXT" \
    "$sample: the log's last line"
done
echo "good nights: ${#good_nights[@]} lists made into listings, each with a spotlight"

# The export runs in the spotlight directory before lumbrix-list, and the
# number of new draws reaches lumbrix.
dir="$SCRATCH/export"
spotlight_dir "$dir"
run_night --wait 0 --redraws 5 --log night.log --export "cp '$SAMPLES/wwiv-files-list-ext.txt' area0.txt" \
  "$dir" area0.txt AREA3.LST --from auto
expect_eq "$status" 0 "the export: status ($(cat "$dir/night.log"))"
expect_board_bulletin "$dir/SPOTLITE.TXT" "$SAMPLES/wwiv-files-list-ext.txt" "the export"
grep -q 'then lumbrix --nightly=5, in ' "$dir/night.log" || fail "the export: --redraws 5 not taken: $(cat "$dir/night.log")"

# lumbrix-list's warnings (status 1: written) do not stop the night: an
# ENiGMA export in UTF-8 with a character that code page 437 lacks.
dir="$SCRATCH/warned"
spotlight_dir "$dir"
sed 's/Starfall v2.1/Starfall \xe2\x9c\x88 v2.1/' "$SAMPLES/enigma-file-list-export.txt" >"$dir/board.txt"
run_night --wait 0 "$dir" board.txt AREA3.LST
expect_eq "$status" 0 "a list with a warning: status ($(cat "$dir/logs/spotlight.log"))"
grep -q '^lumbrix-list: warning: ' "$dir/logs/spotlight.log" || fail "a list with a warning: no warning in the log"
expect_board_bulletin "$dir/SPOTLITE.TXT" "$dir/board.txt" "a list with a warning"

# Nights without a spotlight: the name | the change to a good area | the
# arguments after --wait 0 | status | the log's last line (ending).
# After each, yesterday's listing and bulletin are as they were when the
# status is 2 and lumbrix did not run.
bad_nights=(
  "the board's list gone|rm board.txt|DIR board.txt AREA3.LST|2|no spotlight tonight: lumbrix-list wrote no listing (status 2)"
  "an empty board list|: >board.txt|DIR board.txt AREA3.LST|2|no spotlight tonight: lumbrix-list wrote no listing (status 2)"
  "the export fails|:|--export false DIR board.txt AREA3.LST|2|no spotlight tonight: the export failed: false"
  "no lumbrix.cfg|rm lumbrix.cfg|--redraws 0 DIR board.txt AREA3.LST|2|no spotlight tonight: lumbrix ended with status 2"
)
for case_line in "${bad_nights[@]}"; do
  IFS='|' read -r name change arguments want last <<<"$case_line"
  dir="$SCRATCH/bad/${name// /-}"
  spotlight_dir "$dir"
  cp "$SAMPLES/classic-files-bbs.txt" "$dir/board.txt"
  printf 'YESTERDAY.ZIP  the listing of the night before\r\n trailer\r\n' >"$dir/AREA3.LST"
  printf 'the bulletin of the night before\r\n' >"$dir/SPOTLITE.TXT"
  cp "$dir/AREA3.LST" "$SCRATCH/listing.before"
  cp "$dir/SPOTLITE.TXT" "$SCRATCH/bulletin.before"
  (cd "$dir" && eval "$change")
  read -ra words <<<"${arguments/DIR/$dir}"
  run_night --wait 0 "${words[@]}"
  expect_eq "$status" "$want" "$name: status ($(cat "$SCRATCH/night.err" "$dir/logs/spotlight.log" 2>&1))"
  [[ $(tail -n 1 "$dir/logs/spotlight.log") == *" spotlight-night.sh: $last" ]] ||
    fail "$name: the log's last line: $(cat "$dir/logs/spotlight.log")"
  cmp -s "$SCRATCH/bulletin.before" "$dir/SPOTLITE.TXT" || fail "$name: the bulletin changed"
  if [[ $last != *lumbrix\ ended* ]]; then
    cmp -s "$SCRATCH/listing.before" "$dir/AREA3.LST" || fail "$name: the listing changed"
  fi
done

# Mistakes in the command line itself: status 2 and a word on standard error.
run_night --wait 0 "$SCRATCH/no-such-directory" board.txt AREA3.LST
expect_eq "$status" 2 "no directory: status"
grep -qF 'spotlight-night.sh: no spotlight tonight: no directory' "$SCRATCH/night.err" ||
  fail "no directory: $(cat "$SCRATCH/night.err")"
for arguments in "$SCRATCH" "--wait soon $SCRATCH board.txt AREA3.LST" "--bogus $SCRATCH board.txt AREA3.LST"; do
  read -ra words <<<"$arguments"
  run_night "${words[@]}"
  expect_eq "$status" 2 "[$arguments]: status"
  grep -q '^usage: spotlight-night.sh ' "$SCRATCH/night.err" || fail "[$arguments]: no usage: $(cat "$SCRATCH/night.err")"
done
echo PASS
