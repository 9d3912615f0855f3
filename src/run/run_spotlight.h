// The whole job of one run, with its recovery, restart and ends.
#pragma once

#include "platform/platform.h"
#include "run/run_options.h"

namespace lumbrix {

// Runs the spotlight on the real host. Never returns: every end exits the
// process with status 0 (a nightly run's, with the night's status).
[[noreturn]] void RunSpotlight();

// The same, unless the only argument is exactly --help (-h, /?) or
// --version: then it writes the usage or the version to standard output and
// exits with status 0, having read nothing and left the terminal alone.
// --nightly[=N] anywhere makes it a nightly run (run_options.h); any other
// argument is ignored, as a board's event may pass arguments of its own.
[[noreturn]] void RunSpotlight(int argc, char** argv);

// The same on a given platform; tests pass fakes here.
[[noreturn]] void RunSpotlight(Platform& platform);
[[noreturn]] void RunSpotlight(Platform& platform, const RunOptions& options);

}  // namespace lumbrix
