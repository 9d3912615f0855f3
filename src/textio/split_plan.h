// When a count goes through a file in several ranges at once, and in how
// many.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lumbrix {

struct SplitPlan {
  // Each range of a count in ranges holds at least this many bytes: below
  // that, a thread costs more to start than it saves. A file shorter than
  // two ranges is counted in one pass.
  std::uint64_t fewest_range_bytes = 4 * 1024 * 1024;
  // The most ranges a count reads at once, whatever the processors: past
  // this the host's copy of the file's pages gains nothing more.
  std::size_t most_ranges = 8;
};

}  // namespace lumbrix
