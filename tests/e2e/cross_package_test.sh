#!/usr/bin/env bash
# The cross build's package as a sysop gets it: built from a Release build
# as scripts/package builds it, the arm64 .deb (checked by lintian) or the
# Windows zip; the package names its architecture and holds the program,
# the README and the example area; the
# program unpacked from it runs on that example area (under the emulator),
# with standard input and output redirected under a frozen clock, and gives
# the build host's bytes.
source "$(dirname "$0")/lib.sh"
: "${LUMBRIX_TARGET_NAME:?set LUMBRIX_TARGET_NAME to the target of the cross build (arm64, windows)}"
: "${LUMBRIX_REFERENCE_BIN:?set LUMBRIX_REFERENCE_BIN to the lumbrix of the build host}"
[ -n "${LUMBRIX_EMULATOR:-}" ] || { echo "SKIP: not a cross build"; exit 77; }

: "${LUMBRIX_BUILD_DIR:?set LUMBRIX_BUILD_DIR to the build tree}"
: "${LUMBRIX_TOOLCHAIN_FILE:?set LUMBRIX_TOOLCHAIN_FILE to the toolchain file of the cross build}"

# Under the test build, so that a second run builds only what changed.
made=$("$LUMBRIX_SOURCE_DIR/scripts/lib/make_package.sh" "$LUMBRIX_BUILD_DIR/package" \
  "-DCMAKE_TOOLCHAIN_FILE=$LUMBRIX_TOOLCHAIN_FILE" "-DLUMBRIX_WERROR=${LUMBRIX_WERROR:-OFF}" \
  2>"$SCRATCH/package.log") || { tail -40 "$SCRATCH/package.log" >&2; fail "the package did not build"; }
[ -f "$made" ] || fail "the package build named no file: [$made]"

root="$SCRATCH/root"
case "$LUMBRIX_TARGET_NAME" in
  arm64)
    expect_eq "${made##*/}" "lumbrix_1.0_arm64.deb" "package file name"
    expect_eq "$(dpkg-deb -f "$made" Architecture)" "arm64" "Architecture"
    [[ ", $(dpkg-deb -f "$made" Depends)," == *", libc6 "* ]] || fail "Depends lacks libc6"
    command -v lintian >/dev/null || fail "lintian not found (scripts/setup lintian installs it)"
    lintian --fail-on error,warning --tag-display-limit 0 "$made" >"$SCRATCH/lintian.log" 2>&1 ||
      fail "lintian finds fault with the package: $(cat "$SCRATCH/lintian.log")"
    dpkg-deb -x "$made" "$root"
    program="$root/usr/bin/lumbrix"
    docs="$root/usr/share/doc/lumbrix"
    readme="$docs/README.md"
    ;;
  windows)
    expect_eq "${made##*/}" "lumbrix-1.0-windows-x64.zip" "package file name"
    mkdir "$root" && (cd "$root" && cmake -E tar xf "$made")
    program="$root/lumbrix-1.0-windows-x64/lumbrix.exe"
    docs="$root/lumbrix-1.0-windows-x64"
    readme="$docs/README.TXT"
    # Only the system's own DLLs: the C++ runtime is linked in.
    dlls=$(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort | tr '\n' ' ')
    expect_eq "$dlls" "kernel32.dll msvcrt.dll " "DLLs that lumbrix.exe needs"
    ;;
  *) fail "no packaging check for $LUMBRIX_TARGET_NAME" ;;
esac
for f in "$program" "$readme" "$docs/examples/lumbrix.cfg" "$docs/examples/AREA3.LST"; do
  [ -f "$f" ] || fail "package lacks ${f#"$root"}"
done

for who in reference package; do
  mkdir "$SCRATCH/$who"
  cp "$docs/examples/lumbrix.cfg" "$docs/examples/AREA3.LST" "$SCRATCH/$who"
done
reference_launch=$(frozen_clock_launch "$LUMBRIX_REFERENCE_BIN")
package_launch=$(frozen_clock_launch "$program")
(cd "$SCRATCH/reference" && eval "$reference_launch" '"$LUMBRIX_REFERENCE_BIN"' </dev/null >stdout.bin)
(cd "$SCRATCH/package" && eval "$package_launch" "$LUMBRIX_EMULATOR" '"$program"' </dev/null >stdout.bin 2>/dev/null)
for f in stdout.bin SPOTLITE.TXT; do
  [ -s "$SCRATCH/reference/$f" ] || fail "the reference wrote no $f"
  cmp "$SCRATCH/reference/$f" "$SCRATCH/package/$f" || fail "$f differs from the build host's"
done
echo PASS
