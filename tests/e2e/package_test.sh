#!/usr/bin/env bash
# The Debian package as a sysop gets it: built from a Release build as
# scripts/package builds it, checked by lintian, unpacked by dpkg-deb, and
# the unpacked binary run on the example file area shipped in its
# documentation, with standard input and output redirected, under a frozen
# clock; the unpacked lumbrix-list makes a board's list into a listing that
# the unpacked lumbrix draws from.
source "$(dirname "$0")/lib.sh"
: "${LUMBRIX_BUILD_DIR:?set LUMBRIX_BUILD_DIR to the build tree}"

# Under the test build, so that a second run builds only what changed.
build="$LUMBRIX_BUILD_DIR/package"
deb=$("$LUMBRIX_SOURCE_DIR/scripts/lib/make_package.sh" "$build" "-DLUMBRIX_WERROR=${LUMBRIX_WERROR:-OFF}" \
  2>"$SCRATCH/package.log") || { cat "$SCRATCH/package.log" >&2; fail "the package did not build"; }
[ -f "$deb" ] || fail "the package build named no file: [$deb]"

# Debian's own standard: not one error or warning (informational notes pass).
command -v lintian >/dev/null || fail "lintian not found (scripts/setup lintian installs it)"
lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$SCRATCH/lintian.log" 2>&1 ||
  fail "lintian finds fault with the package: $(cat "$SCRATCH/lintian.log")"

field() { dpkg-deb -f "$deb" "$1"; }
expect_eq "$(field Package)" "lumbrix" "Package"
expect_eq "$(field Version)" "1.0" "Version"
[ -n "$(field Maintainer)" ] || fail "no Maintainer field"
[ -n "$(field Description)" ] || fail "no Description field"
# Computed from the binary: a hand-written or empty list would miss these.
depends=", $(field Depends),"
for lib in libc6; do
  [[ $depends == *", $lib "* || $depends == *", $lib,"* ]] || fail "Depends lacks $lib:$depends"
done

root="$SCRATCH/root"
dpkg-deb -x "$deb" "$root"
for f in usr/bin/lumbrix usr/bin/lumbrix-check usr/bin/lumbrix-list usr/share/man/man1/lumbrix.1.gz \
  usr/share/man/man1/lumbrix-check.1.gz usr/share/man/man1/lumbrix-list.1.gz usr/share/doc/lumbrix/README.md \
  usr/share/doc/lumbrix/boards.md usr/share/doc/lumbrix/copyright usr/share/doc/lumbrix/changelog.gz \
  usr/share/doc/lumbrix/examples/lumbrix.cfg usr/share/doc/lumbrix/examples/AREA3.LST; do
  [ -f "$root/$f" ] || fail "package lacks /$f"
done
for program in lumbrix lumbrix-check lumbrix-list; do
  [ -x "$root/usr/bin/$program" ] || fail "/usr/bin/$program is not executable"
  zcat "$root/usr/share/man/man1/$program.1.gz" | cmp -s - "$LUMBRIX_SOURCE_DIR/man/$program.1" ||
    fail "the packaged man page is not man/$program.1"
done
for recipe in "$LUMBRIX_SOURCE_DIR"/examples/boards/*; do
  cmp -s "$recipe" "$root/usr/share/doc/lumbrix/examples/boards/${recipe##*/}" ||
    fail "the package lacks examples/boards/${recipe##*/}"
done

area="$SCRATCH/area"
mkdir "$area"
find "$root/usr/share/doc/lumbrix/examples" -maxdepth 1 -type f -exec cp {} "$area" \;
launch=$(frozen_clock_launch "$root/usr/bin/lumbrix")
status=0
(cd "$area" && eval "$launch" '"$root/usr/bin/lumbrix"' </dev/null >stdout.txt) || status=$?
expect_eq "$status" "0" "exit status"
[ -f "$area/SPOTLITE.TXT" ] || fail "no bulletin file written"

mapfile -t lines <"$area/SPOTLITE.TXT"
expect_eq "${lines[0]}" $'\r' "bulletin line 1"
expect_eq "${lines[1]}" $'*** File In The Spotlight For 03-05-1996 Is In Directory : 3  ***\r' "header line"
credit=$'                                 Glimmerwatchbeacon Written By: Tessavane\r'
expect_eq "${lines[${#lines[@]} - 1]}" "$credit" "last line of the bulletin"
[ "${#lines[@]}" -ge 5 ] || fail "no entry between header and credit line"
grep -qF $'Lumbrix v1.0 - Written By Tessavane\r' "$area/stdout.txt" || fail "no report on standard output"

# The packaged lumbrix-list on WWIV's list, then the run on its listing.
"$root/usr/bin/lumbrix-list" "$LUMBRIX_SOURCE_DIR/tests/list/samples/wwiv-files-list-ext.txt" "$area/AREA3.LST" \
  2>"$SCRATCH/list.err" || fail "the packaged lumbrix-list: $(cat "$SCRATCH/list.err")"
grep -q '^lumbrix-list: wwiv: 12 entries, ' "$SCRATCH/list.err" || fail "lumbrix-list's summary: $(cat "$SCRATCH/list.err")"
(cd "$area" && eval "$launch" '"$root/usr/bin/lumbrix"' --nightly </dev/null >/dev/null 2>"$SCRATCH/run.err") ||
  fail "the packaged lumbrix on the converted listing: $(cat "$SCRATCH/run.err")"
grep -q '^lumbrix: spotlight written: [a-z0-9]*\.[a-z0-9]*, SPOTLITE.TXT$' "$SCRATCH/run.err" ||
  fail "the run on the converted listing: $(cat "$SCRATCH/run.err")"
echo PASS
