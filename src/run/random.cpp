#include "run/random.h"

#include <bit>

namespace lumbrix {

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

}  // namespace lumbrix
