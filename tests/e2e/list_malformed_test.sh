#!/usr/bin/env bash
# lumbrix-list on input it cannot or should not convert: each case has its
# message on standard error (naming the line where there is one) and its exit
# status. Status 2 writes nothing and says so on the last line (or, for a
# command line it does not take, points to --help), so a listing
# already in place stays byte for byte as it was and nothing new stands
# beside it; status 1 writes the listing and ends with the summary.
source "$(dirname "$0")/lib.sh"
: "${LUMBRIX_LIST_BIN:?set LUMBRIX_LIST_BIN to the lumbrix-list binary}"

samples="$LUMBRIX_SOURCE_DIR/tests/list/samples"
inputs="$SCRATCH/inputs"
out="$SCRATCH/out"
mkdir "$inputs" "$out"

# The inputs, made here so that their bytes are plain to read.
cp "$samples/classic-files-bbs.txt" "$inputs/"
gzip -9n <"$samples/classic-files-bbs.txt" >"$inputs/binary.dat"  # a list archived by mistake
{ printf 'BIG.ZIP  '; head -c 1048576 /dev/zero | tr '\0' 'x'; printf '\r\n'; } >"$inputs/long.txt"
: >"$inputs/empty.txt"
{ head -n 6 "$samples/classic-files-bbs.txt"; sed -n '7,12p' "$samples/classic-files-bbs.txt" | tr -d '\r'; } \
  >"$inputs/mixed.txt"
{ head -n 16 "$samples/synchronet-filelist-hdr-ext.txt"; cat "$samples/wwiv-files-list-ext.txt"; } >"$inputs/changes.txt"
printf 'STARFALL.ZIP  Starfall\r\nDESCRIBE.ZIP  \033[2J clears the screen\r\n' >"$inputs/escape.txt"
printf 'just some words\r\nand more words\r\n' >"$inputs/words.txt"
printf '   indented words\r\n   and more of them\r\n   and more\r\n' >"$inputs/indented.txt"
printf 'ONE.ZIP  a file\x1a\r\nhidden text\r\n' >"$inputs/marked.txt"

tested=0
while IFS='|' read -r name status message input args; do
  [ -n "$name" ] || continue
  tested=$((tested + 1))
  # A listing in place before the run, to be kept when nothing is written.
  printf 'OLD.ZIP  the old listing\r\n' >"$out/AREA.LST"
  cp "$out/AREA.LST" "$SCRATCH/old.lst"
  got=0
  # shellcheck disable=SC2086 # the table's options are words
  "$LUMBRIX_LIST_BIN" $args "$inputs/$input" "$out/AREA.LST" 2>"$SCRATCH/err" || got=$?
  expect_eq "$got" "$status" "$name: exit status ($(cat "$SCRATCH/err"))"
  last=$(tail -n 1 "$SCRATCH/err")
  grep -qF -- "$message" "$SCRATCH/err" || fail "$name: no [$message] in: $(cat "$SCRATCH/err")"
  leftovers=$(find "$out" -mindepth 1 ! -name AREA.LST)
  expect_eq "$leftovers" "" "$name: files beside the listing"
  if [ "$status" = 2 ]; then
    [[ $last == *"; nothing written" || $last == *"; try lumbrix-list --help" ]] || fail "$name: last line [$last]"
    cmp -s "$SCRATCH/old.lst" "$out/AREA.LST" || fail "$name: the old listing was changed"
  else
    grep -qF 'written to' <<<"$last" || fail "$name: no summary [$last]"
    ! cmp -s "$SCRATCH/old.lst" "$out/AREA.LST" || fail "$name: the listing was not written"
  fi
done <<EOF
binary data|2|line 1: holds a NUL byte at column 4: this is no text file list (binary data?)|binary.dat|
a line of 1 MB|2|line 1: is longer than 32766 bytes, the most lumbrix reads as one line|long.txt|--from files-bbs
an empty file|2|the input is empty: there is no file list to convert; nothing written|empty.txt|
mixed line ends|1|files-bbs: 12 entries, 14 lines, 0 descriptions wrapped|mixed.txt|
mixed line ends, the warning|1|mixed line ends: 6 CR LF, 6 LF alone, 0 CR alone; every line is written with CR LF|mixed.txt|
a layout that changes half-way|2|line 17: the layout changes here: this line and 2 more before the next entry are no lines of the synchronet layout; they read as wwiv; one list, one layout|changes.txt|--from synchronet
two layouts, recognised|2|line 1: the list does not begin in the wwiv layout|changes.txt|
an unknown layout name|2|no layout is named "fidonet"; lumbrix-list --from help lists them|classic-files-bbs.txt|--from fidonet
an unknown option|2|unknown option "--colour"; try lumbrix-list --help|classic-files-bbs.txt|--colour
a column out of range|2|--indent takes a column from 1 to 255, not "0"|classic-files-bbs.txt|--indent 0
a missing input file|2|cannot read $inputs/no-such-list.txt: No such file or directory; nothing written|no-such-list.txt|
no layout recognised|2|no layout recognised in the first 3 lines; name it with --from|indented.txt|
no entry in the layout named|2|no file entry in 2 lines read as the wwiv layout; nothing written|words.txt|--from wwiv
a control code|1|line 2: control byte <x1B> left out: a caller's terminal would act on it|escape.txt|--from files-bbs --entries-only
an option the layout does not take|1|--marker-column means nothing to the files-bbs layout; it is not used|classic-files-bbs.txt|--from files-bbs --marker-column 19
text after an end-of-file mark|1|line 1: a byte 26 (end-of-file mark) ends the data; what follows it is left out|marked.txt|--from files-bbs
EOF
echo "PASS: $tested cases"
