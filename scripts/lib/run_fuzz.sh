#!/usr/bin/env bash
# Builds the fuzz targets in BUILD_DIR (clang++, optimised with debug info,
# libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer) and runs
# every target for SECONDS seconds, all at once, installing nothing
# (scripts/fuzz installs what this needs, then runs it):
#   scripts/lib/run_fuzz.sh BUILD_DIR SECONDS [CMAKE_OPTION...]
# Each target starts from the committed seeds in tests/fuzz/corpus/<target>
# and keeps what it finds in BUILD_DIR/corpus/<target>, so the committed
# seeds stay as they are. Fails when any target finds a crash, a hang or a
# broken invariant; the input that showed it is left in BUILD_DIR/findings/.
set -euo pipefail
lib=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$lib/../.." && pwd)
source "$lib/require.sh"
usage() {
  echo "usage: $0 BUILD_DIR SECONDS [CMAKE_OPTION...] (SECONDS a whole number, at least 1)" >&2
  exit 2
}
[ $# -ge 2 ] || usage
build=$(realpath -m "$1")
seconds=$2
shift 2
case "$seconds" in '' | *[!0-9]*) usage ;; esac
[ "$((10#$seconds))" -ge 1 ] || usage
require_packages cmake ninja-build clang libclang-rt-14-dev

mkdir -p "$build"
# One run at a time in this build directory; a second one waits its turn.
exec 9>"$build/.lock"
flock 9
cmake -S "$root/tests/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
cmake --build "$build"

mkdir -p "$build/findings" "$build/logs"
pids=()
targets=()
for binary in "$build"/*_fuzz; do
  target=$(basename "$binary" _fuzz)
  mkdir -p "$build/corpus/$target"
  # Leaks are checked too; an input that runs 10 s counts as a hang.
  "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
    -print_final_stats=1 -artifact_prefix="$build/findings/$target-" \
    "$build/corpus/$target" "$root/tests/fuzz/corpus/$target" </dev/null >"$build/logs/$target.log" 2>&1 &
  pids+=($!)
  targets+=("$target")
done

failed=0
for i in "${!pids[@]}"; do
  target=${targets[$i]}
  log="$build/logs/$target.log"
  if wait "${pids[$i]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    corpus=$(find "$build/corpus/$target" -type f | wc -l)
    echo "fuzz $target: ok, ${runs:-?} runs in ${seconds}s, working corpus $corpus inputs"
  else
    failed=1
    echo "fuzz $target: FAILED (log: $log)" >&2
    grep -E 'ERROR|invariant broken|Test unit written|SUMMARY' "$log" | head -20 >&2 || tail -30 "$log" >&2
    echo "  replay: $build/${target}_fuzz $build/findings/$target-*" >&2
  fi
done
exit "$failed"
