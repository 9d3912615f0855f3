// Ending the process: the console is given back before exit() flushes and
// runs the exit handlers.
#include <cstdlib>

#include "platform/windows_factories.h"

namespace lumbrix::windows {
namespace {

class WindowsProcess : public Process {
 public:
  explicit WindowsProcess(Terminal& terminal) : terminal_(terminal) {}

  [[noreturn]] void Exit(int status) override {
    terminal_.Restore();
    std::exit(status);
  }

 private:
  Terminal& terminal_;
};

}  // namespace

std::unique_ptr<Process> MakeProcess(Terminal& terminal) { return std::make_unique<WindowsProcess>(terminal); }

}  // namespace lumbrix::windows
