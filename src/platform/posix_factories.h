// The pieces of the POSIX host, each made in its own file. HostPlatform()
// puts one of each together; tests make the files and the clock directly.
#pragma once

#include <memory>

#include "platform/platform.h"

namespace lumbrix::posix {

std::unique_ptr<FileSystem> MakeFileSystem();
std::unique_ptr<Clock> MakeClock();
std::unique_ptr<PathInspector> MakePathInspector();

// Puts standard input into raw mode and arms the restore on every way out of
// the process. The terminal state is process-wide: make it once per process.
std::unique_ptr<Terminal> MakeTerminal();

// Exit restores `terminal` first; `terminal` must outlive the process object.
std::unique_ptr<Process> MakeProcess(Terminal& terminal);

}  // namespace lumbrix::posix
