# Sourced by scripts/setup, which installs what is missing, and by the
# scripts that the test suite runs: they install nothing, so a missing
# package stops them with the command that installs it.

# Sets the array MISSING_PACKAGES to those of the Debian packages named
# that are not installed.
find_missing_packages() {
  local p
  MISSING_PACKAGES=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || MISSING_PACKAGES+=("$p")
  done
}

# Fails unless every Debian package named is installed.
require_packages() {
  find_missing_packages "$@"
  [ ${#MISSING_PACKAGES[@]} -eq 0 ] && return 0
  echo "$(basename "$0"): missing Debian packages: ${MISSING_PACKAGES[*]}" >&2
  echo "  scripts/setup ${MISSING_PACKAGES[*]}    installs them (scripts/test does it first)" >&2
  exit 1
}
