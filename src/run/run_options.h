// How the program was asked to run: as it always has, or as a scheduler's
// nightly job (--nightly), which never reads the keyboard, ends after a
// bounded number of restarts and says by its exit status what became of
// the night.
#pragma once

#include <optional>

namespace lumbrix {

struct NightlyRun {
  // Restarts allowed after the first run; the run that fails after the
  // last of them ends the night.
  int restarts = 32;
};

struct RunOptions {
  std::optional<NightlyRun> nightly;  // nothing: the run as it always was
};

// The nightly statuses. Every other end is 0, as it always was.
inline constexpr int kNightSpotlight = 0;    // a bulletin with its credit line was written
inline constexpr int kNightNoSpotlight = 1;  // a run got as far as the walk, but none wrote an entry
inline constexpr int kNightNeverWalked = 2;  // no run got as far as the walk
inline constexpr int kLargestNightlyRestarts = 9999;

}  // namespace lumbrix
