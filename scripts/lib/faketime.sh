# Sourced by the end-to-end tests and the benchmarks: finds Debian's
# libfaketime for LD_PRELOAD. Each architecture has its own, in
# /usr/lib/<triplet>/faketime/; once a foreign one is installed beside the
# native one (a cross toolchain brings one), the first found may be the wrong
# one, which the loader skips with a warning, and the clock is not frozen.
# So the library is picked by the ELF header of the program it goes with.

# The ELF class, byte order and machine of file $1, as hex; fails for a file
# that is not ELF.
elf_kind() {
  local header
  header=$(od -An -tx1 -N20 "$1" 2>/dev/null | tr -d ' \n')
  [ "${header:0:8}" = 7f454c46 ] || return 1
  echo "${header:8:4}${header:36:4}"
}

# Prints the libfaketime.so.1 that matches program $1, looked for under
# $2 (default /usr/lib); fails with a message when there is none.
faketime_library() {
  local binary=$1 libdir=${2:-/usr/lib} kind candidate
  kind=$(elf_kind "$binary") || { echo "faketime_library: $binary is not an ELF program" >&2; return 1; }
  for candidate in "$libdir"/*/faketime/libfaketime.so.1 "$libdir"/faketime/libfaketime.so.1; do
    [ -f "$candidate" ] && [ "$(elf_kind "$candidate")" = "$kind" ] || continue
    echo "$candidate"
    return 0
  done
  echo "faketime_library: no libfaketime.so.1 for the architecture of $binary under $libdir" \
    "(install the Debian package libfaketime of that architecture)" >&2
  return 1
}
