/*
 * Sets one fake clock twice, so a date kept from the first call would fail the second check.
 */
#include "textio/date_text.h"

#include <gtest/gtest.h>

#include "support/fake_platform.h"

namespace lumbrix {
namespace {

using testing::FakeClock;

TEST(DateText, MonthDayYearReadAtEveryCall) {
  FakeClock clock;
  clock.Set(1996, 3, 5, 23, 59, 59, 99);
  EXPECT_EQ(DateText(clock), "03-05-1996");
  clock.Set(2009, 12, 31, 0, 0, 0, 0);
  EXPECT_EQ(DateText(clock), "12-31-2009");
}

}  // namespace
}  // namespace lumbrix
