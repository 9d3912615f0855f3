# Sourced by the scripts that the test suite runs: they install nothing, so
# a missing package stops them with the command that installs it.

# Fails unless every Debian package named is installed.
require_packages() {
  local p missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "$(basename "$0"): missing Debian packages: ${missing[*]}" >&2
  echo "  scripts/setup ${missing[*]}    installs them (scripts/test does it first)" >&2
  exit 1
}
