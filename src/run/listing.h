// Counting the listing's lines and drawing the line to start the walk from.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/platform.h"
#include "run/steps.h"
#include "textio/channels.h"
#include "textio/line_index.h"

namespace lumbrix {

// Where the count stops: single precision adds 1.0 exactly up to 2^24, where
// the sum rounds back to itself.
inline constexpr float kLineCountCap = 16777216.0f;

// What the count of the listing found: its lines, and the checkpoints that
// the walk's open of the same listing takes, to start near its line rather
// than at the top while the file is certainly the one counted.
struct ListingCount {
  float lines = 0;
  LineIndex checkpoints;
};

// Counts the lines of `listing_path` on channel 2, which it opens and closes
// again: the number of line reads made before the end test first reports
// the end, at most kLineCountCap.
ListingCount CountListing(ChannelTable& channels, std::string_view listing_path);

// Opens the listing for the walk on channel 1, handing it the count's
// checkpoints (which it takes).
void OpenListingForWalk(ChannelTable& channels, std::string_view listing_path, ListingCount&& count);

// Draws a line in 1 to `line_count` - 1 (1 when `line_count` is 0 or 1),
// reseeding from the clock before every draw, then makes the one further
// draw whose value is not used. Marks its draws on `steps`.
float PickLine(float line_count, std::uint32_t& random_state, Clock& clock, StepTracker& steps);

}  // namespace lumbrix
