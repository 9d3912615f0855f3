// The walk's rules as the run applies them, for the check to follow the
// walk on a table of lines instead of the file.
// TODO(check): these become the run's own walk rules once the run's steps
// export them; until then they must stay equal to run/entry.cpp.
#pragma once

#include <cstddef>
#include <limits>
#include <string_view>

namespace lumbrix::check {

// The column that marks a continuation line with a vertical bar.
inline constexpr std::size_t kBarColumn = 32;

// The lines one pass of the skip reads: the counter runs 1, 2, ... while it
// is not above the target. At 2^24 single precision stops the counter, and
// the skip reads on until a read fails.
inline std::size_t SkipCount(float target) {
  if (!(target >= 1.0f)) return 0;
  if (target >= 16777216.0f) return std::numeric_limits<std::size_t>::max();
  return static_cast<std::size_t>(target);
}

// A candidate that begins with a blank sends the walk on; any other is the entry.
inline bool BeginsWithBlank(std::string_view line) { return !line.empty() && line.front() == ' '; }

inline bool IsContinuationLine(std::string_view line) {
  return line.size() >= kBarColumn && line[kBarColumn - 1] == '|';
}

}  // namespace lumbrix::check
