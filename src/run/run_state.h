// The values that the steps of a run share. Every one of them lives for the
// whole process; a restart of the run returns them all to 0 or empty.
#pragma once

#include <string>

namespace lumbrix {

// The seven values of lumbrix.cfg, in the order of its lines.
struct SpotlightConfig {
  std::string IdentLine;
  float DirNumber = 0;
  std::string ListingPath;
  std::string BulletinPath;
  std::string HeaderPrefix;
  std::string HeaderSuffix;
  float SkipOffset = 0;
};

struct RunState {
  SpotlightConfig config;
  float LineCount = 0;      // lines counted in the listing
  float PickedLine = 0;     // the drawn line number
  std::string CurrentLine;  // the listing line read last
  float SkipTarget = 0;     // lines skipped before each candidate line
  float EntryDone = 0;      // 1 once the entry's end has been read
  std::string RecoveryKey;  // what the last key poll of a recovery pass gave
  float RetryCount = 0;     // recovery passes since the last start or restart
};

// The channels the run uses, by job.
inline constexpr int kConfigChannel = 1;
inline constexpr int kWalkChannel = 1;
inline constexpr int kCountChannel = 2;
inline constexpr int kBulletinChannel = 3;

}  // namespace lumbrix
