// The random generator of the draw: a 24-bit linear congruential generator,
// reseeded from the time of day.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace lumbrix {

// The generator's state when the program starts. It lives for the whole
// process; a restart of the run does not reset it.
inline constexpr std::uint32_t kInitialRandomState = 327680;

// Seconds since local midnight with hundredths, stored as single precision.
float TimeOfDay(Clock& clock);

// Replaces bits 8 to 23 of the generator's state by a word taken from the
// double-precision pattern of `time_value`; bits 0 to 7 stay.
void Reseed(std::uint32_t& random_state, float time_value);

// Advances the generator one step; a value in [0, 1).
float NextRandom(std::uint32_t& random_state);

}  // namespace lumbrix
