#!/usr/bin/env bash
# Builds the Debian package of Lumbrix from a Release build in BUILD_DIR,
# installing nothing (scripts/package installs what this needs, then runs it):
#   scripts/lib/make_package.sh BUILD_DIR [CMAKE_OPTION...]
# The build's log goes to standard error; standard output gets the path of
# the package, BUILD_DIR/lumbrix_<version>_<arch>.deb.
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
rm -f "$build"/lumbrix_*.deb
(cd "$build" && cpack -G DEB) >&2
deb=$(find "$build" -maxdepth 1 -name "lumbrix_*_$(dpkg --print-architecture).deb")
[ -n "$deb" ] || { echo "cpack made no .deb in $build" >&2; exit 1; }
echo "$deb"
