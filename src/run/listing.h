// Counting the listing's lines and drawing the line to start the walk from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/platform.h"
#include "run/steps.h"
#include "run/walk_rules.h"
#include "textio/channels.h"
#include "textio/line_index.h"

namespace lumbrix {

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

// The lines a draw can give for a listing of `line_count` lines: 1 to
// `line_count` - 1, or 1 alone when it holds one line or none.
struct DrawRange {
  std::size_t first = 1;
  std::size_t last = 1;
};
constexpr DrawRange DrawRangeOf(float line_count) {
  return {1, line_count >= 2 ? static_cast<std::size_t>(line_count) - 1 : 1};
}

// Draws a line in DrawRangeOf(`line_count`), reseeding from the clock before
// every draw, then makes the one further draw whose value is not used.
// Marks its draws on `steps`.
float PickLine(float line_count, std::uint32_t& random_state, Clock& clock, StepTracker& steps);

}  // namespace lumbrix
