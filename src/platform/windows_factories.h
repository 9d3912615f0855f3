// The pieces of the Windows host, each made in its own file. HostPlatform()
// puts one of each together; tests make the files and the clock directly.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "platform/platform.h"

namespace lumbrix::windows {

// Hears what the host did differently from what was asked, in one line of
// text without its line end ("the bulletin ... written in place").
using Notice = std::function<void(std::string_view)>;

// The host's files. `notice`, when given, hears of a file that could not be
// replaced whole and was written in place instead.
std::unique_ptr<FileSystem> MakeFileSystem(Notice notice = {});
std::unique_ptr<Clock> MakeClock();
// Looks at paths as the files map them, opening nothing for reading or
// writing (windows_path_inspector.cpp); for lumbrix-check.
std::unique_ptr<PathInspector> MakePathInspector();
// Helper threads, started where the process may use a second processor.
std::unique_ptr<Helpers> MakeHelpers();

// Takes over the console's modes and output code page and arms their
// restore on every way out of the process. The console state is
// process-wide: make it once per process.
std::unique_ptr<Terminal> MakeTerminal();

}  // namespace lumbrix::windows
