// When a count goes through a file in two halves at once.
#pragma once

#include <cstdint>

namespace lumbrix {

struct SplitPlan {
  // Files shorter than this are counted in one pass: a second thread costs
  // more to start than it saves on them.
  std::uint64_t fewest_bytes = 8 * 1024 * 1024;
};

}  // namespace lumbrix
