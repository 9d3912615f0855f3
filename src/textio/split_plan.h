// When a count goes through a file in several ranges at once, and in how
// many. Measured on whole runs against `wc -l` (docs/performance.md): below
// about 4 MiB the start of a thread and its wake-up on another processor
// cost about what a range saves; from there on each range of a MiB or more
// pays, up to eight.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lumbrix {

struct SplitPlan {
  // A file shorter than this is counted in one pass.
  std::uint64_t fewest_split_bytes = 4 * 1024 * 1024;
  // Each range holds at least this many bytes.
  std::uint64_t fewest_range_bytes = 1024 * 1024;
  // The most threads a count runs at once, whatever the processors: past
  // this the host's copy of the file's pages gains little more.
  std::size_t most_threads = 8;
  // Ranges for each thread: a thread whose processor the host shares with
  // other work takes fewer of them, and the others more, so that the count
  // does not wait long for the slowest.
  std::size_t ranges_per_thread = 4;
};

}  // namespace lumbrix
