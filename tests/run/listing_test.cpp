#include "run/listing.h"

#include <gtest/gtest.h>

#include <ostream>

#include "run/random.h"
#include "support/error_of.h"
#include "support/fake_platform.h"

namespace lumbrix {
namespace {

using testing::FakePlatform;

struct PickCase {
  float line_count;
  float expected_pick;
};

void PrintTo(const PickCase& c, std::ostream* out) {
  *out << "LineCount " << c.line_count << " draws " << c.expected_pick;
}

class PickLineTest : public ::testing::TestWithParam<PickCase> {};

TEST_P(PickLineTest, DrawsFromTheFrozenClock) {
  const PickCase& c = GetParam();
  SCOPED_TRACE(::testing::Message() << "LineCount " << c.line_count);
  FakePlatform fake;
  fake.clock.Set(1996, 3, 5, 12, 0, 0, 50);
  std::uint32_t random_state = kInitialRandomState;
  StepTracker steps;
  EXPECT_EQ(PickLine(c.line_count, random_state, fake.clock, steps), c.expected_pick);
}

// 100 lines: one draw gives 80. Two lines with a clock that stands still:
// the draws give 2, 2 and then 1, each from a fresh reseed. Zero lines: the
// first draw gives 1 and stands. One line: 1 is taken at once.
INSTANTIATE_TEST_SUITE_P(WorkedExamples, PickLineTest,
                         ::testing::Values(PickCase{100, 80}, PickCase{2, 1}, PickCase{0, 1}, PickCase{1, 1}),
                         [](const ::testing::TestParamInfo<PickCase>& info) {
                           return "LineCount" + std::to_string(static_cast<int>(info.param.line_count));
                         });

TEST(PickLine, RedrawsWithAFreshReseedEachTime) {
  FakePlatform fake;
  fake.clock.Set(1996, 3, 5, 12, 0, 0, 50);
  std::uint32_t random_state = kInitialRandomState;
  StepTracker steps;
  EXPECT_EQ(PickLine(2, random_state, fake.clock, steps), 1);
  // Three draws ended at 8,332,885 (low byte 85); the unused draw reseeds
  // and advances once more.
  std::uint32_t expected = 8332885;
  Reseed(expected, 43200.5f);
  NextRandom(expected);
  EXPECT_EQ(random_state, expected);
  EXPECT_EQ(steps.current(), Step::kSecondDraw);
}

TEST(PickLine, ARestartDrawsFromAMovedLowByte) {
  FakePlatform fake;
  fake.clock.Set(1996, 3, 5, 12, 0, 0, 50);
  std::uint32_t random_state = kInitialRandomState;
  StepTracker steps;
  float first = PickLine(100, random_state, fake.clock, steps);
  EXPECT_EQ(first, 80);
  EXPECT_NE(PickLine(100, random_state, fake.clock, steps), first);
}

// Carriage returns alone: each one ends an empty line, so n bytes are n lines.
float CountOf(std::size_t lines) {
  FakePlatform fake;
  fake.files.Add("AREA.LST", std::string(lines, '\r'));
  ChannelTable channels(fake.files);
  float count = CountListing(channels, "AREA.LST").lines;
  EXPECT_FALSE(channels.IsOpen(2)) << lines << " lines";
  return count;
}

TEST(CountListing, CountsLineReadsUpToTheEnd) {
  EXPECT_EQ(CountOf(0), 0);
  EXPECT_EQ(CountOf(9), 9);
}

TEST(CountListing, StopsGrowingAtTwoToTheTwentyFour) {
  EXPECT_EQ(CountOf(16777215), 16777215.0f);
  EXPECT_EQ(CountOf(16777216), 16777216.0f);
  EXPECT_EQ(CountOf(16777216 + 1000), 16777216.0f);
}

TEST(CountListing, AMissingListingIsFileNotFound) {
  FakePlatform fake;
  ChannelTable channels(fake.files);
  EXPECT_EQ(testing::ErrorOf([&] { CountListing(channels, "NONE.LST"); }), 53);
}

}  // namespace
}  // namespace lumbrix
