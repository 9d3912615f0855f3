/*
 * Pins the time of day and the 24-bit generator seeded from it to exact values, since the line
 * picked from a listing depends on both.
 */
#include "run/random.h"

#include <gtest/gtest.h>

#include "support/fake_platform.h"

namespace lumbrix {
namespace {

using testing::FakePlatform;

TEST(TimeOfDay, FormsSecondsWithHundredthsInSinglePrecision) {
  FakePlatform fake;
  fake.clock.Set(1996, 3, 5, 12, 0, 0, 50);
  EXPECT_EQ(TimeOfDay(fake.clock), 43200.5f);
  fake.clock.Set(1996, 3, 5, 13, 45, 10, 33);
  // Single precision steps by 1/256 at this size, so 49510.33 becomes 49510.328125.
  EXPECT_EQ(TimeOfDay(fake.clock), 49510.328125f);
  fake.clock.Set(1996, 3, 5, 23, 59, 59, 99);
  EXPECT_EQ(TimeOfDay(fake.clock), 86399.9921875f);
}

TEST(RandomGenerator, WorkedExampleFromAFreshProcess) {
  std::uint32_t state = kInitialRandomState;
  Reseed(state, 43200.5f);
  EXPECT_EQ(state, 5829888u);
  float value = NextRandom(state);
  EXPECT_EQ(state, 13418435u);
  EXPECT_FLOAT_EQ(value, 13418435.0f / 16777216.0f);
}

// Reseeding replaces only the upper bytes: the result is 5829888, as from a fresh state, plus the
// old low byte 195.
TEST(RandomGenerator, LowByteSurvivesTheReseed) {
  std::uint32_t state = 13418435;  // low byte 195
  Reseed(state, 43200.5f);
  EXPECT_EQ(state, 5830083u);
  NextRandom(state);
  EXPECT_EQ(state, 12028282u);
}

}  // namespace
}  // namespace lumbrix
