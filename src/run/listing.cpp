#include "run/listing.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace lumbrix {

void CountListing(RunContext& run) {
  ChannelTable& channels = run.channels;
  channels.OpenChannel(run.state.config.ListingPath, kCountChannel, ChannelMode::kInput);
  // Every line is read past as a line read would, with its failures; the
  // count needs none of their text.
  const std::size_t lines = channels.CountLines(kCountChannel);
  // Adding 1.0 once per line, from the whole number the run set: single
  // precision is exact up to 2^24, where the sum rounds back and stops.
  constexpr double kCountStops = 16777216.0;
  run.state.LineCount =
      static_cast<float>(std::min(static_cast<double>(run.state.LineCount) + static_cast<double>(lines), kCountStops));
  channels.CloseChannel(kCountChannel);
}

float TimeOfDay(Clock& clock) {
  ClockReading now = clock.Now();
  long hundredths = ((60L * now.hour + now.minute) * 60L + now.second) * 100L + now.hundredths;
  // The quotient is rounded once to double and then to single; for a
  // division that gives the same result as rounding it once to single.
  return static_cast<float>(static_cast<double>(hundredths) / 100.0);
}

void Reseed(std::uint32_t& random_state, float time_value) {
  auto bits = std::bit_cast<std::uint64_t>(static_cast<double>(time_value));
  auto word = static_cast<std::uint32_t>(((bits >> 48) ^ (bits >> 32)) & 0xFFFFu);
  random_state = (random_state & 0xFFu) | (word << 8);
}

float NextRandom(std::uint32_t& random_state) {
  constexpr std::uint64_t kMultiplier = 16598013;
  constexpr std::uint64_t kIncrement = 12820163;
  constexpr std::uint64_t kModulus = 1u << 24;
  random_state = static_cast<std::uint32_t>((random_state * kMultiplier + kIncrement) % kModulus);
  return static_cast<float>(random_state) / static_cast<float>(kModulus);
}

void PickLine(RunContext& run) {
  RunState& state = run.state;
  for (;;) {
    run.At(labels::kDraw, Step::kDraw);
    Reseed(run.RandomState, TimeOfDay(run.platform.clock));
    float value = NextRandom(run.RandomState);
    // The product of two singles is exact in double.
    state.PickedLine = static_cast<float>(std::floor(static_cast<double>(value) * state.LineCount) + 1.0);
    if (state.PickedLine != state.LineCount) break;
    // A one-line listing can only ever draw 1; take it rather than draw for ever.
    if (state.LineCount == 1.0f) break;
  }
  run.At(labels::kAfterDraw, Step::kSecondDraw);
  Reseed(run.RandomState, TimeOfDay(run.platform.clock));
  NextRandom(run.RandomState);
}

}  // namespace lumbrix
