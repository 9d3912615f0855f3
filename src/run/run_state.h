// The values of a run that outlive the step that set them. The run sequence
// is the one place that reads and writes them; a restart returns them all
// to 0 or empty. The members carry the names the sysop's documentation uses
// for these values.
#pragma once

#include <string>

namespace lumbrix {

// Lines 2 to 7 of lumbrix.cfg, in the order of the file. Line 1, the
// identification, is only tested, never kept.
struct SpotlightConfig {
  float DirNumber = 0;
  std::string ListingPath;
  std::string BulletinPath;
  std::string HeaderPrefix;
  std::string HeaderSuffix;
  float SkipOffset = 0;
};

struct RunState {
  SpotlightConfig config;
  float LineCount = 0;   // lines counted in the listing
  float PickedLine = 0;  // the drawn line number
  float RetryCount = 0;  // recovery passes since the last start or restart
};

// The channels the run uses, by job.
inline constexpr int kConfigChannel = 1;
inline constexpr int kWalkChannel = 1;
inline constexpr int kCountChannel = 2;
inline constexpr int kBulletinChannel = 3;

}  // namespace lumbrix
