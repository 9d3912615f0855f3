// The whole job of one run, with its recovery, restart and ends.
#pragma once

#include "platform/platform.h"

namespace lumbrix {

// Runs the spotlight on the real host. Never returns: every end exits the
// process with status 0.
[[noreturn]] void RunSpotlight();

// The same, unless the only argument is exactly --help or --version: then
// it writes the usage or the version to standard output and exits with
// status 0, having read nothing and left the terminal alone. Any other
// command line is ignored, as a board's event may pass arguments of its own.
[[noreturn]] void RunSpotlight(int argc, char** argv);

// The same on a given platform; tests pass fakes here.
[[noreturn]] void RunSpotlight(Platform& platform);

}  // namespace lumbrix
