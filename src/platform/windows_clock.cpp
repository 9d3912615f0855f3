// The system clock in local time, and real-time pauses.
#include <windows.h>

#include "platform/windows_factories.h"

namespace lumbrix::windows {
namespace {

class WindowsClock : public Clock {
 public:
  ClockReading Now() override {
    SYSTEMTIME local{};
    ::GetLocalTime(&local);
    // Integer division cuts rather than rounds, so 987 milliseconds give 98 hundredths and the
    // result stays within 0 to 99.
    return ClockReading{
        .year = local.wYear,
        .month = local.wMonth,
        .day = local.wDay,
        .hour = local.wHour,
        .minute = local.wMinute,
        .second = local.wSecond > 59 ? 59 : local.wSecond,
        .hundredths = local.wMilliseconds / 10,
    };
  }

  void Pause(std::chrono::milliseconds duration) override {
    // A negative count cast to the unsigned DWORD would become a huge wait; -1 would even equal
    // INFINITE.
    if (duration <= std::chrono::milliseconds::zero()) return;
    ::Sleep(static_cast<DWORD>(duration.count()));
  }
};

}  // namespace

std::unique_ptr<Clock> MakeClock() { return std::make_unique<WindowsClock>(); }

}  // namespace lumbrix::windows
