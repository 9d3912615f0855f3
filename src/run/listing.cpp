#include "run/listing.h"

#include <algorithm>
#include <cmath>

#include "run/random.h"
#include "run/run_state.h"

namespace lumbrix {

ListingCount CountListing(ChannelTable& channels, std::string_view listing_path) {
  ListingCount count;
  channels.OpenChannel(listing_path, kCountChannel, ChannelMode::kInput);
  // Every line is read past as a line read would, with its failures; the
  // count needs none of their text.
  const std::size_t lines = channels.CountLines(kCountChannel, count.checkpoints);
  channels.CloseChannel(kCountChannel);
  count.lines = static_cast<float>(std::min(static_cast<double>(lines), static_cast<double>(kLineCountCap)));
  return count;
}

void OpenListingForWalk(ChannelTable& channels, std::string_view listing_path, ListingCount&& count) {
  channels.OpenChannel(listing_path, kWalkChannel, ChannelMode::kInput);
  channels.FollowIndex(kWalkChannel, std::move(count.checkpoints));
}

float PickLine(float line_count, std::uint32_t& random_state, Clock& clock, StepTracker& steps) {
  // A draw of `line_count` itself is drawn again; a one-line listing can only
  // ever draw 1, which is taken rather than drawn for ever.
  const auto last = static_cast<double>(DrawRangeOf(line_count).last);
  float picked_line = 0;
  for (;;) {
    picked_line = steps.Perform(Step::kDraw, [&] {
      Reseed(random_state, TimeOfDay(clock));
      const float value = NextRandom(random_state);
      // The product of two singles is exact in double.
      return static_cast<float>(std::floor(static_cast<double>(value) * line_count) + 1.0);
    });
    if (static_cast<double>(picked_line) <= last) break;
  }
  steps.Perform(Step::kSecondDraw, [&] {
    Reseed(random_state, TimeOfDay(clock));
    NextRandom(random_state);
  });
  return picked_line;
}

}  // namespace lumbrix
