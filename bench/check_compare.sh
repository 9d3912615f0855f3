#!/usr/bin/env bash
# Times lumbrix-check against `wc -l` on the same listing of 1 GiB: the
# check reads the listing once line by line with the run's reader, once for
# its line ends, follows every one of its ~15 million draws on its table of
# lines, and reads it once more up to the lines it names. Prints the median
# time of each and the median of the per-round ratios, and the check's peak
# memory.
#
# usage: bench/check_compare.sh [-b LUMBRIX_CHECK] [-r ROUNDS] [SCRATCH_DIR]
#   -b  the binary to time (default: a Release build made in build/compare)
#   -r  rounds (default 7)
#   SCRATCH_DIR  where the listing goes when /dev/shm has no room (default /tmp)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
binary=""
rounds=7
while getopts "b:r:" option; do
  case $option in
    b) binary=$OPTARG ;;
    r) rounds=$OPTARG ;;
    *) sed -n '2,13p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
bytes=$((1024 * 1024 * 1024))

[ -x /usr/bin/time ] || { echo "check_compare.sh: needs Debian package time" >&2; exit 1; }
if [ -z "$binary" ]; then
  cmake -S "$root" -B "$root/build/compare" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$root/build/compare" --target lumbrix-check >/dev/null
  binary="$root/build/compare/lumbrix-check"
fi
binary=$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")

if [ "$(df -Pk /dev/shm 2>/dev/null | awk 'NR == 2 { print $4 }')" -gt $((bytes / 1024 + 262144)) ] 2>/dev/null; then
  scratch=/dev/shm/lumbrix-check-compare
else
  scratch="${1:-${TMPDIR:-/tmp}}/lumbrix-check-compare"
fi
mkdir -p "$scratch"
cd "$scratch"

# Entry lines with up to two continuation lines, CR LF line ends, from a
# fixed seed (MINSTD, exact in awk's doubles).
if [ ! -s AREA.LST ] || [ "$(stat -c %s AREA.LST)" -lt "$bytes" ]; then
  echo "generating a listing of $bytes bytes in $scratch ..." >&2
  awk -v bytes="$bytes" '
    function next_random(n) { state = (state * 48271) % 2147483647; return state % n }
    BEGIN {
      state = 1996
      nwords = split("archive board door mail offline reader viewer font editor calendar utility " \
        "sysop netmail echo upload download menu script fast small registered shareware", words, " ")
      printf " Files In The Check Test Area\r\n -----------------------------\r\n"
      while (total < bytes) {
        text = words[next_random(nwords) + 1]
        while (length(text) < 34) text = text " " words[next_random(nwords) + 1]
        line = sprintf("%c%07d.ZIP %7d  %02d-%02d-95  %s", 65 + next_random(26), next_random(9999999),
                       next_random(900000) + 100, next_random(12) + 1, next_random(28) + 1, text)
        printf "%s\r\n", line; total += length(line) + 2
        for (more = next_random(3); more > 0; more--) {
          line = sprintf("%31s|%s", "", text)
          printf "%s\r\n", line; total += length(line) + 2
        }
      }
    }' >AREA.LST.tmp
  mv AREA.LST.tmp AREA.LST
fi
printf '%s\r\n' "Lumbrix v1.0 - File Spotlight Configuration." 3 AREA.LST SPOTLITE.TXT '"*** "' '" ***"' 0 >lumbrix.cfg

seconds_of() {
  local start=$EPOCHREALTIME
  "$@" >/dev/null || true
  local end=$EPOCHREALTIME
  awk -v a="${start/,/.}" -v b="${end/,/.}" 'BEGIN { printf "%.6f\n", b - a }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

"$binary" >/dev/null || true  # the page cache holds the listing from here on
: >check.times
: >wc.times
: >ratios
for _ in $(seq "$rounds"); do
  c=$(seconds_of "$binary")
  w=$(seconds_of wc -l AREA.LST)
  echo "$c" >>check.times
  echo "$w" >>wc.times
  awk -v c="$c" -v w="$w" 'BEGIN { printf "%.4f\n", c / w }' >>ratios
done
/usr/bin/time -f %M -o peak "$binary" >/dev/null || true
echo "listing: $(stat -c %s AREA.LST) bytes, $(wc -l <AREA.LST) lines"
echo "lumbrix-check: median $(median <check.times) s; peak $(tail -n 1 peak) KiB"
echo "wc -l:         median $(median <wc.times) s"
echo "ratio lumbrix-check / wc -l (median of $rounds rounds): $(median <ratios)"
