// The one real host of the process, put together on first use.
#include <string>

#include "platform/restoring_process.h"
#include "platform/windows_factories.h"

namespace lumbrix {
namespace {

// A notice of the files goes to standard error when that is not the
// console, whose screen belongs to the run: into the log beside the
// failure log's lines.
windows::Notice NoticeToLog(Terminal& terminal) {
  return [&terminal](std::string_view text) {
    if (terminal.ErrorIsConsole()) return;
    std::string line = "lumbrix: note: ";
    line += text;
    line += '\n';
    terminal.WriteError(line);
  };
}

// Built in this order and torn down in reverse at exit: the files and the
// process object refer to the terminal, which gives the console back when
// destroyed. Standard handles need no care here, unlike POSIX descriptors:
// a file the program opens never takes the number of a missing standard
// handle.
struct WindowsHost {
  std::unique_ptr<Terminal> terminal = windows::MakeTerminal();
  std::unique_ptr<FileSystem> files = windows::MakeFileSystem(NoticeToLog(*terminal));
  std::unique_ptr<Clock> clock = windows::MakeClock();
  std::unique_ptr<Process> process = MakeRestoringProcess(*terminal);
  std::unique_ptr<Helpers> helpers = windows::MakeHelpers();
  Platform platform{*files, *terminal, *clock, *process, helpers.get()};
};

}  // namespace

Platform& HostPlatform() {
  static WindowsHost host;
  return host.platform;
}

}  // namespace lumbrix
