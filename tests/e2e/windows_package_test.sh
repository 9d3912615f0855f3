#!/usr/bin/env bash
# The Windows zip as a sysop gets it, built from a Release build as
# scripts/package builds it: exactly the three programs, the nightly
# batches, the README written for Windows and the example area, the text
# files with CR LF line ends throughout; the programs need no DLL but the
# system's; unpacked and set up as README.TXT says, lumbrix-check.exe from
# the zip reads the example and gives its verdict, and lumbrix-list.exe
# makes a board's list with Unix line ends into a listing with CR LF.
source "$(dirname "$0")/lib.sh"
: "${LUMBRIX_EMULATOR:?set LUMBRIX_EMULATOR to the Wine command line of the Windows build}"
: "${LUMBRIX_BUILD_DIR:?set LUMBRIX_BUILD_DIR to the build tree}"
: "${LUMBRIX_TOOLCHAIN_FILE:?set LUMBRIX_TOOLCHAIN_FILE to the toolchain file of the cross build}"

# The same build tree and options as cross_package_test.sh, which builds the
# zip too (tests/CMakeLists.txt keeps the two from running at once): the
# second of them builds nothing anew.
made=$("$LUMBRIX_SOURCE_DIR/scripts/lib/make_package.sh" "$LUMBRIX_BUILD_DIR/package" \
  "-DCMAKE_TOOLCHAIN_FILE=$LUMBRIX_TOOLCHAIN_FILE" "-DLUMBRIX_WERROR=${LUMBRIX_WERROR:-OFF}" \
  2>"$SCRATCH/package.log") || { tail -40 "$SCRATCH/package.log" >&2; fail "the package did not build"; }
expect_eq "${made##*/}" "lumbrix-1.0-windows-x64.zip" "package file name"

top=lumbrix-1.0-windows-x64
expected=$(printf "$top/%s\n" README.TXT SPOTLITE.BAT SPOTLIST.BAT examples/ examples/AREA3.LST examples/lumbrix.cfg \
  lumbrix-check.exe lumbrix-list.exe lumbrix.exe | sort)
expect_eq "$(unzip -Z1 "$made" | sort)" "$expected" "the zip's files"

unzip -q "$made" -d "$SCRATCH/unpacked"
home="$SCRATCH/unpacked/$top"
for text in README.TXT SPOTLITE.BAT SPOTLIST.BAT examples/lumbrix.cfg examples/AREA3.LST; do
  [ -s "$home/$text" ] || fail "$text is empty"
  # Every line ends with CR LF, the last one too.
  bare=$(tr -d '\r' <"$home/$text" | wc -l)
  expect_eq "$(grep -c $'\r$' "$home/$text")" "$bare" "$text: lines that end with CR LF"
  expect_eq "$(tail -c 2 "$home/$text" | od -An -c | tr -d ' ')" '\r\n' "$text: its end"
done

for program in lumbrix.exe lumbrix-check.exe lumbrix-list.exe; do
  dlls=$(x86_64-w64-mingw32-objdump -p "$home/$program" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' |
    grep -vxE 'kernel32\.dll|msvcrt\.dll|advapi32\.dll' || true)
  [ -z "$dlls" ] || fail "$program needs DLLs that are not the system's: $dlls"
done

# README.TXT, 1: the example copied beside the programs; 3: lumbrix-check.
cp "$home/examples/lumbrix.cfg" "$home/examples/AREA3.LST" "$home/"
status=0
(cd "$home" && $LUMBRIX_EMULATOR "$home/lumbrix-check.exe") >"$SCRATCH/out" 2>"$SCRATCH/err" || status=$?
expect_eq "$status" 1 "lumbrix-check.exe on the example: exit status ($(cat "$SCRATCH/err"))"
grep -q '^Verdict: ' "$SCRATCH/out" ||
  fail "lumbrix-check.exe on the example: $(cat "$SCRATCH/out")"

# README.TXT, 2: lumbrix-list.exe on a board's list (Synchronet's, LF line
# ends), through a pipe as well as from a file: the listing ends every line
# with CR LF, as the native program writes it, and replaces the example.
sample="$LUMBRIX_SOURCE_DIR/tests/list/samples/synchronet-filelist-hdr-ext.txt"
cp "$sample" "$home/GAMES.TXT"
status=0
(cd "$home" && $LUMBRIX_EMULATOR "$home/lumbrix-list.exe" GAMES.TXT AREA3.LST) 2>"$SCRATCH/err" || status=$?
expect_eq "$status" 0 "lumbrix-list.exe: exit status ($(cat "$SCRATCH/err"))"
grep -q '^lumbrix-list: synchronet: 12 entries, 28 lines, ' "$SCRATCH/err" || fail "lumbrix-list.exe: $(cat "$SCRATCH/err")"
expect_eq "$(grep -c $'\r$' "$home/AREA3.LST")" 28 "lumbrix-list.exe: lines that end with CR LF"
expect_eq "$(tr -cd '\n' <"$home/AREA3.LST" | wc -c)" 28 "lumbrix-list.exe: lines"
(cd "$home" && $LUMBRIX_EMULATOR "$home/lumbrix-list.exe" --from synchronet <GAMES.TXT >PIPED.LST) 2>"$SCRATCH/err" ||
  fail "lumbrix-list.exe through a pipe: $(cat "$SCRATCH/err")"
cmp -s "$home/AREA3.LST" "$home/PIPED.LST" || fail "lumbrix-list.exe: the piped listing differs"
# In place, on a list long enough that the listing is opened while the
# list is still read: Windows replaces the file only once it is closed.
awk 'BEGIN { for (i = 0; i < 4000; i++) printf "F%05d.ZIP  File number %d of a long list\n", i, i }' >"$home/BIG.LST"
(cd "$home" && $LUMBRIX_EMULATOR "$home/lumbrix-list.exe" BIG.LST BIG.LST) 2>"$SCRATCH/err" ||
  fail "lumbrix-list.exe in place: $(cat "$SCRATCH/err")"
expect_eq "$(grep -c $'^F0[0-9]*\\.ZIP .*\r$' "$home/BIG.LST")" 4000 "lumbrix-list.exe in place: entries"
echo PASS
