# A listing in the program's format of at least $3 bytes from seed $2,
# written to $1: a title, a heading and a rule, then entry lines, each
# followed by up to two continuation lines with the bar in column 32, CR LF
# line ends. The generator is MINSTD, whose products stay exact in awk's
# doubles, so every awk writes the same file for the same seed and size.
# Used by bench/compare.sh and the tests of long listings.
generate_listing() {
  local seed=$2
  awk -v seed="$seed" -v bytes="$3" '
    function next_random(n) { state = (state * 48271) % 2147483647; return state % n }
    function text(width,   t) {
      t = words[next_random(nwords) + 1]
      while (length(t) < width - 12) t = t " " words[next_random(nwords) + 1]
      return t
    }
    BEGIN {
      state = seed
      nwords = split("archive board door mail offline reader viewer font editor " \
        "calendar utility sysop netmail echo upload download menu script " \
        "compression fast small registered shareware freeware players ships " \
        "planets daily news bulletin drop files carrier time limits examples " \
        "languages monochrome card scrolls pauses prints blocks regional list", words, " ")
      split("ZIP ARJ LZH EXE TXT", extensions, " ")
      printf "Files In The Spotlight Test Area\r\n"
      printf "Filename      Size    Date     Description\r\n"
      printf "%s\r\n", "------------------------------------------------------------------------------"
      total = 0
      while (total < bytes) {
        name = ""
        for (i = 0; i < 8; i++) name = name sprintf("%c", 65 + next_random(26))
        line = sprintf("%-12s %7d  %02d-%02d-%02d  %s", name "." extensions[next_random(5) + 1],
                       next_random(900000) + 100, next_random(12) + 1, next_random(28) + 1,
                       90 + next_random(7), text(46))
        printf "%s\r\n", line; total += length(line) + 2
        for (more = next_random(3); more > 0; more--) {
          line = sprintf("%31s|%s", "", text(44))
          printf "%s\r\n", line; total += length(line) + 2
        }
      }
    }' >"$1.tmp"
  mv "$1.tmp" "$1"
}
