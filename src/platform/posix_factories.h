// The pieces of the POSIX host, each made in its own file. HostPlatform()
// puts one of each together; tests make the files and the clock directly.
#pragma once

#include <memory>
#include <string_view>

#include "platform/platform.h"

namespace lumbrix::posix {

std::unique_ptr<FileSystem> MakeFileSystem();
std::unique_ptr<Clock> MakeClock();
std::unique_ptr<PathInspector> MakePathInspector();
std::unique_ptr<Helpers> MakeHelpers();

// Puts standard input into raw mode and arms the restore on every way out of
// the process. The terminal state is process-wide: make it once per process.
std::unique_ptr<Terminal> MakeTerminal();

// Sets memory aside for the end of a run that ran out of it (see
// posix_memory.cpp); false when even that much is not to be had.
bool HoldMemoryReserve();

// Writes `message` on a line of its own to standard output and ends the
// process with status 0: the host could not start the program.
[[noreturn]] void RefuseToStart(std::string_view message);

}  // namespace lumbrix::posix
