// Placeholder until the POSIX layer exists.
#include <cstdlib>

#include "platform/platform.h"

namespace lumbrix {
namespace {
class ExitOnly : public Process {
 public:
  [[noreturn]] void Exit(int status) override { std::exit(status); }
};
}  // namespace
Platform& PosixPlatform() {
  static ExitOnly process;
  static Platform* platform = nullptr;
  (void)platform;
  std::abort();
}
}  // namespace lumbrix
