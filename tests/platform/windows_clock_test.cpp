/*
 * Checks the clock from MakeClock against the system's own time: Now by the range of each field
 * and the year GetLocalTime gives, Pause by the tick count around it.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "platform/windows_factories.h"

namespace lumbrix::windows {
namespace {

TEST(WindowsClock, NowGivesTheLocalDateAndTimeInRange) {
  auto clock = MakeClock();
  SYSTEMTIME before{};
  ::GetLocalTime(&before);
  const ClockReading now = clock->Now();
  // The year read an instant earlier, or the next one at a New Year.
  EXPECT_GE(now.year, before.wYear);
  EXPECT_LE(now.year, before.wYear + 1);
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

TEST(WindowsClock, PauseWaitsAboutTheTimeAsked) {
  auto clock = MakeClock();
  const ULONGLONG start = ::GetTickCount64();
  clock->Pause(std::chrono::milliseconds(50));
  // The tick count moves in steps of some 10 to 16 ms, so a full 50 ms pause may measure a little
  // less.
  EXPECT_GE(::GetTickCount64() - start, 40u);
}

}  // namespace
}  // namespace lumbrix::windows
