// Counting the listing's lines and drawing the line to start the walk from.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "run/run_context.h"

namespace lumbrix {

// Counts the lines of ListingPath on channel 2 into LineCount, then closes
// the channel. The count stops growing at 16,777,216, where single precision
// can no longer add 1.
void CountListing(RunContext& run);

// Seconds since local midnight with hundredths, stored as single precision.
float TimeOfDay(Clock& clock);

// Replaces bits 8 to 23 of the generator's state by a word taken from the
// double-precision pattern of `time_value`; bits 0 to 7 stay.
void Reseed(std::uint32_t& random_state, float time_value);

// Advances the 24-bit generator one step; a value in [0, 1).
float NextRandom(std::uint32_t& random_state);

// Draws PickedLine in 1 to LineCount - 1 (1 when LineCount is 0 or 1),
// reseeding from the time of day before every draw, then makes the one
// further draw whose value is not used.
void PickLine(RunContext& run);

}  // namespace lumbrix
