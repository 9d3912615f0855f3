#!/usr/bin/env bash
# The libfaketime that freezes the clock of the end-to-end runs and the
# benchmarks is the one of the program's own architecture, even when a
# foreign architecture's one is installed beside it and is found first.
source "$(dirname "$0")/lib.sh"

native=$(faketime_library "$LUMBRIX_BIN") || fail "no libfaketime for $LUMBRIX_BIN"
# The loader takes it without a word, and the clock stands still.
date_text=$(LD_PRELOAD=$native FAKETIME='1996-03-05 12:00:00.50' TZ=UTC FAKETIME_DONT_FAKE_MONOTONIC=1 \
  date '+%Y-%m-%d %H:%M:%S' 2>"$SCRATCH/loader.err")
[ ! -s "$SCRATCH/loader.err" ] || fail "the loader complains: $(cat "$SCRATCH/loader.err")"
expect_eq "$date_text" "1996-03-05 12:00:00" "frozen date"

# A library tree with a foreign libfaketime whose directory sorts first: the
# same file with another ELF machine, which is all the loader looks at.
libdir="$SCRATCH/lib"
triplet=$(basename "$(dirname "$(dirname "$native")")")
mkdir -p "$libdir/$triplet/faketime" "$libdir/a-foreign-linux-gnu/faketime"
foreign="$libdir/a-foreign-linux-gnu/faketime/libfaketime.so.1"
cp "$native" "$libdir/$triplet/faketime/libfaketime.so.1"
cp "$native" "$foreign"
machine=$(od -An -tu1 -j18 -N1 "$native" | tr -d ' ')
printf "\\$(printf %03o $(((machine + 1) % 256)))" | dd of="$foreign" bs=1 seek=18 conv=notrunc status=none
[ "$(elf_kind "$foreign")" != "$(elf_kind "$native")" ] || fail "the foreign copy was not changed"

expect_eq "$(faketime_library "$LUMBRIX_BIN" "$libdir")" "$libdir/$triplet/faketime/libfaketime.so.1" \
  "library picked beside a foreign one"
# With the foreign one alone there is nothing to pick, and it says so.
rm -r "${libdir:?}/$triplet"
if faketime_library "$LUMBRIX_BIN" "$libdir" >"$SCRATCH/picked" 2>"$SCRATCH/why"; then
  fail "picked a foreign library: $(cat "$SCRATCH/picked")"
fi
grep -q "no libfaketime.so.1 for the architecture of" "$SCRATCH/why" || fail "no reason given: $(cat "$SCRATCH/why")"
echo PASS
