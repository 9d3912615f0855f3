// Helper threads on Windows: a thread of the standard library each (the
// posix thread model of the toolchain, linked into the program), started
// only when the process may run on more than one processor, so that a
// helper never takes turns with the work it is meant to run beside. The
// console's control events come on a thread the system starts for them, so
// nothing here needs to keep them from a helper.
#include <windows.h>

#include <algorithm>
#include <bit>
#include <system_error>
#include <thread>

#include "platform/windows_factories.h"

namespace lumbrix::windows {
namespace {

class WindowsHelperThread : public HelperThread {
 public:
  explicit WindowsHelperThread(std::function<void()> work) : thread_(std::move(work)) {}
  ~WindowsHelperThread() override { thread_.join(); }

 private:
  std::thread thread_;
};

// The processors the process may run on, as its affinity allows (a job or
// `start /affinity` may allow fewer than the machine has). Counts within
// the process's processor group, which is where its threads run.
std::size_t AffinityProcessors() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (!::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system)) return 1;
  return static_cast<std::size_t>(std::max(std::popcount(static_cast<std::uint64_t>(process)), 1));
}

class WindowsHelpers : public Helpers {
 public:
  std::size_t ProcessorsAllowed() const override { return AffinityProcessors(); }
  std::unique_ptr<HelperThread> Start(std::function<void()> work) override {
    if (AffinityProcessors() < 2) return nullptr;
    try {
      return std::make_unique<WindowsHelperThread>(std::move(work));
    } catch (const std::system_error&) {
      return nullptr;  // no thread to be had: the caller does without
    }
  }
};

}  // namespace

std::unique_ptr<Helpers> MakeHelpers() { return std::make_unique<WindowsHelpers>(); }

}  // namespace lumbrix::windows
