// The rules by which the walk reads the listing: how many lines one skip
// passes, which line can be an entry, and which line continues one. The
// walk and anything that predicts the walk share them.
#pragma once

#include <cstddef>
#include <limits>
#include <string_view>

namespace lumbrix {

// The column that marks a continuation line with a vertical bar.
inline constexpr std::size_t kContinuationColumn = 32;

// Where counting stops: single precision adds 1.0 exactly up to 2^24, where
// the sum rounds back to itself. The count of the listing stops there, and
// a skip that long reads on until a read fails.
inline constexpr float kLineCountCap = 16777216.0f;

// The lines skipped before each candidate: PickedLine + SkipOffset, the sum
// stored as single precision.
inline float SkipTarget(float picked_line, float skip_offset) { return picked_line + skip_offset; }

// The lines one skip reads: a counter runs 1, 2, ... while it is not above
// `skip_target`, so none below 1 and the fraction ignored. At the cap single
// precision stops the counter, and the skip reads on until a read fails.
inline std::size_t SkipCount(float skip_target) {
  if (!(skip_target >= 1.0f)) return 0;
  if (skip_target >= kLineCountCap) return std::numeric_limits<std::size_t>::max();
  return static_cast<std::size_t>(skip_target);
}

// A candidate that begins with a blank sends the walk on; any other line,
// the empty line too, is an entry line.
inline bool SendsTheWalkOn(std::string_view candidate) { return !candidate.empty() && candidate.front() == ' '; }

// A line of at least 32 characters with the bar in column 32 continues the
// entry before it.
inline bool IsContinuationLine(std::string_view line) {
  return line.size() >= kContinuationColumn && line[kContinuationColumn - 1] == '|';
}

}  // namespace lumbrix
