#include <gtest/gtest.h>
#include <time.h>

#include "platform/posix_factories.h"

namespace lumbrix::posix {
namespace {

TEST(PosixClock, NowGivesTheLocalDateAndTimeInRange) {
  auto clock = MakeClock();
  const time_t before = ::time(nullptr);
  const ClockReading now = clock->Now();
  tm local{};
  ::localtime_r(&before, &local);
  // The year read an instant earlier, or the next one at a New Year.
  EXPECT_GE(now.year, local.tm_year + 1900);
  EXPECT_LE(now.year, local.tm_year + 1901);
  EXPECT_GE(now.month, 1);
  EXPECT_LE(now.month, 12);
  EXPECT_GE(now.day, 1);
  EXPECT_LE(now.day, 31);
  EXPECT_GE(now.hour, 0);
  EXPECT_LE(now.hour, 23);
  EXPECT_GE(now.minute, 0);
  EXPECT_LE(now.minute, 59);
  EXPECT_GE(now.second, 0);
  EXPECT_LE(now.second, 59);
  EXPECT_GE(now.hundredths, 0);
  EXPECT_LE(now.hundredths, 99);
}

}  // namespace
}  // namespace lumbrix::posix
