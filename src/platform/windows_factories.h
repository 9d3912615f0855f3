// The pieces of the Windows host, each made in its own file. HostPlatform()
// puts one of each together; tests make the files and the clock directly.
#pragma once

#include <memory>

#include "platform/platform.h"

namespace lumbrix::windows {

std::unique_ptr<FileSystem> MakeFileSystem();
std::unique_ptr<Clock> MakeClock();

// Takes over the console's modes and output code page and arms their
// restore on every way out of the process. The console state is
// process-wide: make it once per process.
std::unique_ptr<Terminal> MakeTerminal();

}  // namespace lumbrix::windows
