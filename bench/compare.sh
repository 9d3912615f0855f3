#!/usr/bin/env bash
# Times whole runs of lumbrix against `wc -l` and `shuf -n 1` on the same
# listing: generated listings of 1 GiB, 100 MiB, 10 MiB, 1 MiB and 10 KiB,
# in the program's format, from a fixed seed. Runs the three commands in turn, round after
# round, and prints the median time of each, the median of the per-round
# ratios, and the peak memory of each run; at the end a table of the ratios
# to `wc -l` and the peak memory from a one-line listing to the large one.
#
# usage: bench/compare.sh [-b LUMBRIX] [-c CPUS] [-r ROUNDS] [-s SMALL_ROUNDS] [-t TIMER] [SCRATCH_DIR]
#   -b  the binary to time (default: a Release build made in build/compare)
#   -c  the processors every command may run on, as `taskset -c` takes them
#       (default: all the call may use); lumbrix counts in one range a
#       processor, so `-c 0,1` times it with two
#   -r  rounds on the 1 GiB listing (default 7), -s on the 1 MiB and 10 KiB
#       ones (default 41); the 10 and 100 MiB ones take twice -r
#   -t  how a run is timed: "spawn" (default), from the spawn of the process
#       to its end, by bench/time_process.c; or "shell", from before the
#       shell forks itself to run it until the shell has it back, which adds
#       the shell's own fork to both sides of every ratio (earlier figures)
#   SCRATCH_DIR  where the listings go (default /dev/shm when it has room for
#                them, else $TMPDIR, else /tmp); they are kept for the next call
#
# lumbrix runs with standard input and output redirected and under a frozen
# clock (Debian's libfaketime), so that it draws the same line every time.
# `wc -l` and `shuf -n 1` run under the same preloaded library, so that its
# start-up cost stands on both sides of every ratio. The binary is copied
# into the scratch directory first, written in one piece as a package
# installs it: a binary just written by the linker lies in the page cache in
# many small pieces, and starts a little slower for it.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
binary=""
rounds=7
small_rounds=41
timer=spawn
cpus=""
while getopts "b:c:r:s:t:" option; do
  case $option in
    b) binary=$OPTARG ;;
    c) cpus=$OPTARG ;;
    r) rounds=$OPTARG ;;
    s) small_rounds=$OPTARG ;;
    t) timer=$OPTARG ;;
    *) sed -n '2,30p' "$0" >&2; exit 2 ;;
  esac
done
case $timer in
  spawn | shell) ;;
  *) echo "compare.sh: -t takes spawn or shell" >&2; exit 2 ;;
esac
shift $((OPTIND - 1))

large_bytes=$((1024 * 1024 * 1024))
small_bytes=$((1024 * 1024))
medium_sizes="10485760 104857600"
tiny_bytes=10240
seed=1996
# The draw at this time of day lands on an entry line about half way
# through the large listing: the walk reads half the file after the count.
middle_time='1996-03-05 12:57:50.50'
# At this one the draw is line 7,003,706 and the candidate after it is a
# continuation line: the walk skips as many lines again, to the entry line
# 14,007,414, 0.918 of the file.
twice_time='1996-03-05 12:58:10.50'
frozen_time=$middle_time

need() { command -v "$1" >/dev/null || { echo "compare.sh: needs $1 ($2)" >&2; exit 1; }; }
need awk mawk
need shuf coreutils
need /usr/bin/time "Debian package time"

if [ -z "$binary" ]; then
  cmake -S "$root" -B "$root/build/compare" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$root/build/compare" --target lumbrix >/dev/null
  binary="$root/build/compare/lumbrix"
fi
binary=$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")
# The libfaketime of the binary's own architecture, not just the first found.
source "$root/scripts/lib/faketime.sh"
source "$root/scripts/lib/listing.sh"
faketime_lib=$(faketime_library "$binary") || exit 1

# /dev/shm keeps the listings in memory, so the figures are of the programs,
# not of the disk. Room for both listings and a margin is asked for.
room_kib=$(( (large_bytes + small_bytes + 115343360 + tiny_bytes) / 1024 + 262144 ))
if [ -n "${1:-}" ]; then
  scratch="$1/lumbrix-compare"
elif [ "$(df -Pk /dev/shm 2>/dev/null | awk 'NR == 2 { print $4 }')" -gt "$room_kib" ] 2>/dev/null; then
  scratch=/dev/shm/lumbrix-compare
else
  scratch="${TMPDIR:-/tmp}/lumbrix-compare"
fi
mkdir -p "$scratch"

# The binary, written anew in one piece (see above), and the timer.
cat "$binary" >"$scratch/lumbrix.tmp" && chmod 755 "$scratch/lumbrix.tmp" && mv "$scratch/lumbrix.tmp" "$scratch/lumbrix"
echo "lumbrix: $binary (timed as a copy in $scratch)"
binary=$scratch/lumbrix
time_process=$scratch/time_process
cc -O2 -o "$time_process" "$root/bench/time_process.c"


# A directory with the listing and a lumbrix.cfg that names it.
prepare_area() {
  local dir=$scratch/$1 bytes=$2
  mkdir -p "$dir"
  if [ "$bytes" -eq 0 ]; then
    printf 'ONE.ZIP  the only line\r\n' >"$dir/AREA.LST"
  elif [ ! -s "$dir/AREA.LST" ] || [ "$(cat "$dir/AREA.SEED" 2>/dev/null)" != "$seed $bytes" ]; then
    echo "generating a listing of $bytes bytes in $dir ..." >&2
    generate_listing "$dir/AREA.LST" "$seed" "$bytes"
    echo "$seed $bytes" >"$dir/AREA.SEED"
  fi
  printf '%s\r\n' "Lumbrix v1.0 - File Spotlight Configuration." 3 AREA.LST SPOTLITE.TXT \
    '"*** "' '" ***"' 0 >"$dir/lumbrix.cfg"
}

# The three commands, run from the listing's directory under the same
# frozen clock; nothing they print is kept. (The run over the one-line
# listing, which only measures memory, ends in a failure: its only line is
# the candidate, and the read after it meets the end.)
pinned=()
if [ -n "$cpus" ]; then
  need taskset util-linux
  pinned=(taskset -c "$cpus")
fi
frozen() { "${pinned[@]}" env LD_PRELOAD="$faketime_lib" FAKETIME="$frozen_time" TZ=UTC FAKETIME_DONT_FAKE_MONOTONIC=1 "$@"; }
run_lumbrix() { frozen "$binary" </dev/null >/dev/null 2>&1; }
run_wc() { frozen wc -l AREA.LST >/dev/null; }
run_shuf() { frozen shuf -n 1 AREA.LST >/dev/null; }

# The same commands, each timed by time_process, which runs it with standard
# input and output on /dev/null.
spawn_lumbrix() { frozen "$time_process" "$binary"; }
spawn_wc() { frozen "$time_process" wc -l AREA.LST; }
spawn_shuf() { frozen "$time_process" shuf -n 1 AREA.LST; }

# Seconds that `$1` takes as a whole process.
seconds_of() {
  if [ "$timer" = spawn ]; then
    "spawn_${1#run_}"
    return
  fi
  local start=$EPOCHREALTIME
  "$1"
  local end=$EPOCHREALTIME
  awk -v a="${start/,/.}" -v b="${end/,/.}" 'BEGIN { printf "%.6f\n", b - a }'
}

# Peak resident memory in KiB of one run of `$1`, as GNU time reports it.
peak_of() {
  case $1 in
    run_lumbrix) /usr/bin/time -f %M -o "$scratch/peak" env LD_PRELOAD="$faketime_lib" FAKETIME="$frozen_time" \
      TZ=UTC FAKETIME_DONT_FAKE_MONOTONIC=1 "$binary" </dev/null >/dev/null 2>&1 ;;
    run_wc) /usr/bin/time -f %M -o "$scratch/peak" env LD_PRELOAD="$faketime_lib" FAKETIME="$frozen_time" \
      TZ=UTC FAKETIME_DONT_FAKE_MONOTONIC=1 wc -l AREA.LST >/dev/null ;;
    run_shuf) /usr/bin/time -f %M -o "$scratch/peak" env LD_PRELOAD="$faketime_lib" FAKETIME="$frozen_time" \
      TZ=UTC FAKETIME_DONT_FAKE_MONOTONIC=1 shuf -n 1 AREA.LST >/dev/null ;;
  esac
  tail -n 1 "$scratch/peak"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Times the commands on the listing in directory `$2`, `$3` rounds, each
# round in a new order, with the clock frozen at `$4`; `$1` names the case
# in the table at the end.
compare_on() {
  local label=$1 name=$2 count=$3 commands=(run_lumbrix run_wc run_shuf)
  frozen_time=$4
  cd "$scratch/$name"
  local lines picked
  lines=$(wc -l <AREA.LST)
  run_lumbrix && run_wc && run_shuf  # warm-up: the listing is in the page cache from here on
  frozen "$binary" </dev/null >"$scratch/screen.txt" 2>/dev/null
  picked=$(tr -d '\r' <"$scratch/screen.txt" | awk -F: '/Skipping To Line Number/ { print $2 + 0 }')
  : >"$scratch/times"
  local round i command
  for ((round = 0; round < count; ++round)); do
    for ((i = 0; i < 3; ++i)); do
      command=${commands[(round + i) % 3]}
      echo "$command $(seconds_of "$command")" >>"$scratch/times"
    done
  done
  local lumbrix_peak wc_peak shuf_peak
  lumbrix_peak=$(for i in 1 2 3; do peak_of run_lumbrix; done | median)
  wc_peak=$(for i in 1 2 3; do peak_of run_wc; done | median)
  shuf_peak=$(for i in 1 2 3; do peak_of run_shuf; done | median)
  echo "$lumbrix_peak" >"$scratch/$name.peak"

  printf '\n%s: %s bytes, %s lines; the draw is line %s (%.3f of the file)\n' "$label" \
    "$(stat -c %s AREA.LST)" "$lines" "$picked" "$(awk -v p="$picked" -v n="$lines" 'BEGIN { print p / n }')"
  local t
  for t in lumbrix wc shuf; do
    printf '  %-8s median %8.4f s  peak %6d KiB\n' "$t" \
      "$(awk -v c="run_$t" '$1 == c { print $2 }' "$scratch/times" | median)" \
      "$(eval echo "\$${t}_peak")"
  done
  # The ratio of each round's lumbrix time to the same round's other time.
  awk '{ n[$1]++; t[$1, n[$1]] = $2 } END {
         for (i = 1; i <= n["run_lumbrix"]; i++) {
           print "wc", t["run_lumbrix", i] / t["run_wc", i]
           print "shuf", t["run_lumbrix", i] / t["run_shuf", i]
         } }' "$scratch/times" >"$scratch/ratios"
  local wc_ratio wc_range
  wc_ratio=$(awk '$1 == "wc" { print $2 }' "$scratch/ratios" | median)
  wc_range=$(awk '$1 == "wc" { print $2 }' "$scratch/ratios" | sort -g | awk 'NR == 1 { low = $1 } { high = $1 } END { printf "%.2f-%.2f", low, high }')
  printf '  lumbrix / wc -l     median ratio %.3f (rounds %s)\n' "$wc_ratio" "$wc_range"
  printf '  lumbrix / shuf -n 1 median ratio %.3f\n' "$(awk '$1 == "shuf" { print $2 }' "$scratch/ratios" | median)"
  printf '| %s | %.2f | %s | %s KiB |\n' "$label" "$wc_ratio" "$wc_range" "$lumbrix_peak" >>"$scratch/summary"
  cd - >/dev/null
}

# Peak resident memory of lumbrix alone on the listing in directory `$1`.
peak_on() {
  cd "$scratch/$1"
  frozen_time=$middle_time
  run_lumbrix
  local peak
  peak=$(for i in 1 2 3; do peak_of run_lumbrix; done | median)
  cd - >/dev/null
  echo "$peak"
}

prepare_area large "$large_bytes"
for bytes in $medium_sizes; do prepare_area "medium-$bytes" "$bytes"; done
prepare_area small "$small_bytes"
prepare_area tiny "$tiny_bytes"
prepare_area one 0
echo "timer: $timer${cpus:+, processors $cpus}"
echo "machine: $(nproc) processors, $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo); listings in $scratch"
: >"$scratch/summary"
compare_on "1 GiB, the draw near the middle" large "$rounds" "$middle_time"
compare_on "1 GiB, the candidate a continuation line" large "$rounds" "$twice_time"
compare_on "100 MiB" medium-104857600 $((2 * rounds)) "$middle_time"
compare_on "10 MiB" medium-10485760 $((2 * rounds)) "$middle_time"
compare_on "1 MiB" small "$small_rounds" "$middle_time"
compare_on "10 KiB" tiny "$small_rounds" "$middle_time"
one_peak=$(peak_on one)
small_peak=$(cat "$scratch/small.peak")
large_peak=$(cat "$scratch/large.peak")
printf '\n| listing | lumbrix / wc -l, median of paired runs | lowest-highest round | peak of lumbrix |\n|---|---|---|---|\n'
cat "$scratch/summary"
printf '\npeak memory of lumbrix: 1 line %d KiB, 1 MiB %d KiB, 1 GiB %d KiB\n' "$one_peak" "$small_peak" "$large_peak"
