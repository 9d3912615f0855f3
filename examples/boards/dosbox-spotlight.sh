#!/bin/sh
# dosbox-spotlight.sh: the nightly spotlight of a DOS board that runs under
# DOSBox, made by the host's own lumbrix-list and lumbrix in the directory
# that DOSBox mounts as the board's drive. Run it from the host's cron or a
# systemd timer, not inside DOSBox: the programs are the host's.
#
#   dosbox-spotlight.sh [SPOTLIGHT-NIGHT-OPTION...] HOST-DIR DOS-DIR DOS-BOARD-LIST LISTING
#                       [LUMBRIX-LIST-OPTION...]
#
# HOST-DIR is the host directory that DOSBox mounts (`mount c HOST-DIR` in
# dosbox.conf's [autoexec]); DOS-DIR and DOS-BOARD-LIST are written as the
# board names them, C:\BBS\SPOTLITE and C:\BBS\FILES\FILES.BBS, say. The
# drive letter is dropped, the backslashes become slashes, and each name is
# matched in HOST-DIR ignoring letter case, as DOS names are; a name that
# matches nothing is kept as written. Then spotlight-night.sh (beside this
# file) does the night in the host path of DOS-DIR: see its comments for
# the options, the log and the exit status. lumbrix.cfg there names the
# listing and the bulletin by relative paths (AREA.LST, SPOTLITE.TXT), which
# mean the same on the host and in DOSBox; the board's bulletin setting
# points at the DOS path, C:\BBS\SPOTLITE\SPOTLITE.TXT.
set -u

me=dosbox-spotlight.sh
usage() {
  echo "usage: $me [SPOTLIGHT-NIGHT-OPTION...] HOST-DIR DOS-DIR DOS-BOARD-LIST LISTING [LUMBRIX-LIST-OPTION...]" >&2
  exit 2
}

# The host path of DOS path $2 on the drive mounted from host directory $1.
host_path() {
  path=$1
  rest=$(printf '%s' "${2#[A-Za-z]:}" | tr '\134' /)
  old_ifs=$IFS
  set -f
  IFS=/
  for name in $rest; do
    [ -n "$name" ] || continue
    match=$(find "$path" -mindepth 1 -maxdepth 1 -iname "$name" 2>/dev/null | LC_ALL=C sort | head -n 1)
    path=${match:-$path/$name}
  done
  IFS=$old_ifs
  set +f
  printf '%s\n' "$path"
}

# The options of spotlight-night.sh come first, each with its value.
options=0
while [ $((options + 1)) -le $# ]; do
  eval "word=\${$((options + 1))}"
  case $word in
    --wait | --log | --export | --redraws) options=$((options + 2)) ;;
    *) break ;;
  esac
done
[ $# -ge $((options + 4)) ] || usage

# Puts the first $options arguments last, so that the four paths lead.
count=0
while [ "$count" -lt "$options" ]; do
  word=$1
  shift
  set -- "$@" "$word"
  count=$((count + 1))
done
host_dir=$1 dos_dir=$2 dos_list=$3 listing=$4
shift 4
[ -d "$host_dir" ] || { echo "$me: no spotlight tonight: no directory \"$host_dir\" to mount" >&2; exit 2; }
dir=$(host_path "$host_dir" "$dos_dir")
board_list=$(host_path "$host_dir" "$dos_list")

# What is left: the lumbrix-list options, then the moved options of
# spotlight-night.sh. With the three paths added after them, the
# lumbrix-list options go last again: options, paths, lumbrix-list options.
set -- "$@" "$dir" "$board_list" "$listing"
count=$(($# - options - 3))
while [ "$count" -gt 0 ]; do
  word=$1
  shift
  set -- "$@" "$word"
  count=$((count - 1))
done
exec "$(dirname "$0")/spotlight-night.sh" "$@"
