// The system's real-time clock in local time, and real-time pauses.
#include <time.h>

#include <algorithm>
#include <cerrno>

#include "platform/posix_factories.h"

namespace lumbrix::posix {
namespace {

class PosixClock : public Clock {
 public:
  ClockReading Now() override {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    ::localtime_r(&now.tv_sec, &local);
    return ClockReading{
        .year = local.tm_year + 1900,
        .month = local.tm_mon + 1,
        .day = local.tm_mday,
        .hour = local.tm_hour,
        .minute = local.tm_min,
        .second = std::min(local.tm_sec, 59),  // a leap second reads as its minute's last
        .hundredths = static_cast<int>(now.tv_nsec / 10'000'000),
    };
  }

  void Pause(std::chrono::milliseconds duration) override {
    if (duration <= std::chrono::milliseconds::zero()) return;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(duration);
    timespec remaining{
        .tv_sec = static_cast<time_t>(seconds.count()),
        .tv_nsec = static_cast<long>(std::chrono::nanoseconds(duration - seconds).count()),
    };
    // A signal cuts the sleep short; sleep on for what it left.
    while (::nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
  }
};

}  // namespace

std::unique_ptr<Clock> MakeClock() { return std::make_unique<PosixClock>(); }

}  // namespace lumbrix::posix
