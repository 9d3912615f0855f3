// The one real host of the process, put together on first use.
#include "platform/posix_parts.h"

namespace lumbrix {
namespace {

// Built in this order and torn down in reverse at exit: the process object
// refers to the terminal, which gives the terminal back when destroyed.
struct PosixHost {
  std::unique_ptr<FileSystem> files = posix::MakeFileSystem();
  std::unique_ptr<Terminal> terminal = posix::MakeTerminal();
  std::unique_ptr<Clock> clock = posix::MakeClock();
  std::unique_ptr<Process> process = posix::MakeProcess(*terminal);
  Platform platform{*files, *terminal, *clock, *process};
};

}  // namespace

Platform& PosixPlatform() {
  static PosixHost host;
  return host.platform;
}

}  // namespace lumbrix
