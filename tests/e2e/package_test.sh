#!/usr/bin/env bash
# The Debian package as a sysop gets it: built from a Release build as
# scripts/package builds it, checked by lintian, unpacked by dpkg-deb, and
# the unpacked binary run on the example file area shipped in its
# documentation, with standard input and output redirected, under a frozen
# clock.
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
for f in usr/bin/lumbrix usr/share/man/man1/lumbrix.1.gz usr/share/doc/lumbrix/README.md \
  usr/share/doc/lumbrix/copyright usr/share/doc/lumbrix/changelog.gz \
  usr/share/doc/lumbrix/examples/lumbrix.cfg usr/share/doc/lumbrix/examples/AREA3.LST; do
  [ -f "$root/$f" ] || fail "package lacks /$f"
done
[ -x "$root/usr/bin/lumbrix" ] || fail "/usr/bin/lumbrix is not executable"
zcat "$root/usr/share/man/man1/lumbrix.1.gz" | cmp -s - "$LUMBRIX_SOURCE_DIR/man/lumbrix.1" ||
  fail "the packaged man page is not man/lumbrix.1"

area="$SCRATCH/area"
mkdir "$area"
cp "$root"/usr/share/doc/lumbrix/examples/* "$area"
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
echo PASS
