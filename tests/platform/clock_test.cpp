// The host's clock, the same test on every host: the local date and time
// within their ranges and in step with the C library's, and a pause that
// waits about as long as asked.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

#if defined(_WIN32)
#include "platform/windows_factories.h"
#else
#include "platform/posix_factories.h"
#endif

namespace lumbrix {
namespace {

std::unique_ptr<Clock> HostClock() {
#if defined(_WIN32)
  return windows::MakeClock();
#else
  return posix::MakeClock();
#endif
}

int LocalYearNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#if defined(_WIN32)
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  return local.tm_year + 1900;
}

TEST(HostClock, NowGivesTheLocalDateAndTimeInRange) {
  auto clock = HostClock();
  const int year_before = LocalYearNow();
  const ClockReading now = clock->Now();
  // The year read an instant earlier, or the next one at a New Year.
  EXPECT_GE(now.year, year_before);
  EXPECT_LE(now.year, year_before + 1);
  struct Field {
    const char* name;
    int value;
    int lowest;
    int highest;
  };
  const Field fields[] = {
      {"month", now.month, 1, 12},   {"day", now.day, 1, 31},       {"hour", now.hour, 0, 23},
      {"minute", now.minute, 0, 59}, {"second", now.second, 0, 59}, {"hundredths", now.hundredths, 0, 99},
  };
  for (const Field& field : fields) {
    EXPECT_GE(field.value, field.lowest) << field.name;
    EXPECT_LE(field.value, field.highest) << field.name;
  }
}

TEST(HostClock, PauseWaitsAboutTheTimeAsked) {
  auto clock = HostClock();
  const auto start = std::chrono::steady_clock::now();
  clock->Pause(std::chrono::milliseconds(50));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(40));
}

}  // namespace
}  // namespace lumbrix
