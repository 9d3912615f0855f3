// Ending the process: the terminal is given back before exit() flushes and
// runs the exit handlers.
#include <cstdlib>

#include "platform/posix_factories.h"

namespace lumbrix::posix {
namespace {

class PosixProcess : public Process {
 public:
  explicit PosixProcess(Terminal& terminal) : terminal_(terminal) {}

  [[noreturn]] void Exit(int status) override {
    terminal_.Restore();
    std::exit(status);
  }

 private:
  Terminal& terminal_;
};

}  // namespace

std::unique_ptr<Process> MakeProcess(Terminal& terminal) { return std::make_unique<PosixProcess>(terminal); }

}  // namespace lumbrix::posix
