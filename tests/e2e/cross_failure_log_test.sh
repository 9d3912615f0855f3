#!/usr/bin/env bash
# The failure log of the cross-built program reads as the build host's own:
# the same mistakes in the same directories (no lumbrix.cfg, a listing that
# is missing or a directory, a bulletin in a directory that is missing, a
# character no path may hold), both binaries run with standard input from
# /dev/null and standard error captured, give the same exit status and the
# same log lines. Only the host's words may differ: the reason (after the
# host path) is compared as present or absent, and a host path is compared
# in the POSIX form, a Windows one with its drive dropped and its
# backslashes made slashes. The path as written is compared as it stands.
source "$(dirname "$0")/lib.sh"
: "${LUMBRIX_REFERENCE_BIN:?set LUMBRIX_REFERENCE_BIN to the lumbrix of the build host}"

config() {
  printf 'Lumbrix v1.0 - File Spotlight Configuration.\r\n4\r\n%s\r\n%s\r\n"[ "\r\n" ]"\r\n0\r\n' "$1" "$2"
}
make_case() { mkdir -p "$SCRATCH/cases/$1"; echo "$SCRATCH/cases/$1"; }
make_case missing_config >/dev/null
dir=$(make_case missing_listing)
config NOSUCH.LST SPOT.TXT >"$dir/lumbrix.cfg"
dir=$(make_case listing_is_a_directory)
mkdir "$dir/AREA" && config AREA SPOT.TXT >"$dir/lumbrix.cfg"
dir=$(make_case bulletin_in_a_missing_directory)
printf 'ONLY.ZIP   the one file\r\n' >"$dir/AREA.LST"
config AREA.LST 'NODIR\SPOT.TXT' >"$dir/lumbrix.cfg"
dir=$(make_case bad_character)
config 'C:\BBS\AREA*3.LST' SPOT.TXT >"$dir/lumbrix.cfg"

# The lines of the log in file $1 ("lumbrix: ..."; the emulator may say
# things of its own), each with its host path mapped and its reason marked.
normalized_log() {
  local line prefix rest path host tail
  { grep -a '^lumbrix: ' "$1" || true; } | tr -d '\r' | while IFS= read -r line; do
    if [[ $line != *': "'*'" ('*')'* ]]; then
      printf '%s\n' "$line"
      continue
    fi
    prefix=${line%%': "'*}
    rest=${line#*': "'}
    path=${rest%%'" ('*}
    rest=${rest#*'" ('}
    host=${rest%%')'*}
    tail=${rest#*')'}
    host=${host//\\//}
    [[ $host != [A-Za-z]:* ]] || host=${host:2}
    if [ -n "$tail" ]; then
      [[ $tail == ': '?* ]] || fail "no reason after the host path: $line"
      tail=': <reason>'
    fi
    printf '%s: "%s" (%s)%s\n' "$prefix" "$path" "$host" "$tail"
  done
}

compared=0
for dir in "$SCRATCH"/cases/*; do
  name=${dir##*/}
  for side in reference target; do
    program=$LUMBRIX_BIN
    [ "$side" = target ] || program=$LUMBRIX_REFERENCE_BIN
    rm -rf "$dir.$side" && cp -r "$dir" "$dir.$side"
    status=0
    (cd "$dir.$side" && "$program" </dev/null >stdout.bin 2>stderr.txt) || status=$?
    echo "$status" >"$dir.$side.status"
  done
  expect_eq "$(cat "$dir.target.status")" "$(cat "$dir.reference.status")" "$name: exit status"
  reference=$(normalized_log "$dir.reference/stderr.txt")
  [[ $reference == 'lumbrix: error '* ]] || fail "$name: the reference logged no failure: $(cat "$dir.reference/stderr.txt")"
  target=$(normalized_log "$dir.target/stderr.txt")
  expect_eq "$target" "$reference" "$name: failure log"
  compared=$((compared + 1))
done
echo "compared the logs of $compared mistakes"
echo PASS
