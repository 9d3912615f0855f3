#include "run/listing.h"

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

TEST(RandomGenerator, LowByteSurvivesTheReseed) {
  std::uint32_t state = 13418435;  // low byte 195
  Reseed(state, 43200.5f);
  EXPECT_EQ(state, 5830083u);
  NextRandom(state);
  EXPECT_EQ(state, 12028282u);
}

struct PickCase {
  float line_count;
  float expected_pick;
};

class PickLineTest : public ::testing::TestWithParam<PickCase> {};

TEST_P(PickLineTest, DrawsFromTheFrozenClock) {
  const PickCase& c = GetParam();
  SCOPED_TRACE(::testing::Message() << "LineCount " << c.line_count);
  FakePlatform fake;
  fake.clock.Set(1996, 3, 5, 12, 0, 0, 50);
  RunContext run(fake.platform);
  run.state.LineCount = c.line_count;
  PickLine(run);
  EXPECT_EQ(run.state.PickedLine, c.expected_pick);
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
  RunContext run(fake.platform);
  run.state.LineCount = 2;
  PickLine(run);
  EXPECT_EQ(run.state.PickedLine, 1);
  // Three draws ended at 8,332,885 (low byte 85); the unused draw reseeds
  // and advances once more.
  std::uint32_t expected = 8332885;
  Reseed(expected, 43200.5f);
  NextRandom(expected);
  EXPECT_EQ(run.RandomState, expected);
}

TEST(PickLine, ARestartDrawsFromAMovedLowByte) {
  FakePlatform fake;
  fake.clock.Set(1996, 3, 5, 12, 0, 0, 50);
  RunContext run(fake.platform);
  run.state.LineCount = 100;
  PickLine(run);
  float first = run.state.PickedLine;
  PickLine(run);
  EXPECT_EQ(first, 80);
  EXPECT_NE(run.state.PickedLine, first);
}

}  // namespace
}  // namespace lumbrix
