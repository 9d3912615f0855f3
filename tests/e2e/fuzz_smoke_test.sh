#!/usr/bin/env bash
# Builds the fuzz targets under the test build and runs each for a few
# seconds from its committed seeds: the seeds and a short search must show
# no crash, hang or broken invariant. Longer searches: scripts/fuzz SECONDS.
set -euo pipefail
: "${LUMBRIX_SOURCE_DIR:?set LUMBRIX_SOURCE_DIR to the source tree}"
: "${LUMBRIX_BUILD_DIR:?set LUMBRIX_BUILD_DIR to the build tree}"

output=$("$LUMBRIX_SOURCE_DIR/scripts/lib/run_fuzz.sh" "$LUMBRIX_BUILD_DIR/fuzz" 3 \
  "-DLUMBRIX_WERROR=${LUMBRIX_WERROR:-OFF}" 2>&1) || {
  echo "$output" >&2
  echo "FAIL: a fuzz target found a crash, a hang or a broken invariant, or the targets did not build" >&2
  exit 1
}
for target in readers number run console; do
  grep -q "^fuzz $target: ok" <<<"$output" || { echo "$output" >&2; echo "FAIL: target $target did not run" >&2; exit 1; }
done
echo PASS
