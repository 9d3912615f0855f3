#!/usr/bin/env bash
# Builds the package of Lumbrix from a Release build in BUILD_DIR,
# installing nothing (scripts/package installs what this needs, then runs it):
#   scripts/lib/make_package.sh BUILD_DIR [CMAKE_OPTION...]
# With a cross toolchain among the options (-DCMAKE_TOOLCHAIN_FILE=...) the
# package is the target's: the arm64 .deb, or the Windows zip. The build's
# log goes to standard error; standard output gets the path of the package,
# BUILD_DIR/lumbrix_<version>_<arch>.deb or BUILD_DIR/lumbrix-<version>-windows-x64.zip.
set -euo pipefail
lib=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$lib/../.." && pwd)
source "$lib/require.sh"
[ $# -ge 1 ] || { echo "usage: $0 BUILD_DIR [CMAKE_OPTION...]" >&2; exit 2; }
build=$(realpath -m "$1")
shift
# CPack works out the dependencies with dpkg-shlibdeps (dpkg-dev) and file(1).
require_packages cmake ninja-build g++ dpkg-dev file
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DLUMBRIX_TESTS=OFF -DLUMBRIX_SANITIZE=OFF -DLUMBRIX_BENCH=OFF "$@" >&2
cmake --build "$build" >&2
# The build's packaging rules choose the generator (cmake/packaging.cmake).
rm -f "$build"/lumbrix_*.deb "$build"/lumbrix-*.zip
(cd "$build" && cpack) >&2
made=$(find "$build" -maxdepth 1 \( -name 'lumbrix_*.deb' -o -name 'lumbrix-*.zip' \))
[ -n "$made" ] || { echo "cpack made no package in $build" >&2; exit 1; }
echo "$made"
