// The command lines the program answers instead of running (--help, -h or
// /? and --version, each as the only argument), and the options a run
// takes (--nightly).
#pragma once

#include <optional>
#include <string>

#include "run/run_options.h"

namespace lumbrix {

// The text to write for the command line, or nothing when the run should go
// on (no argument, or any other arguments, which the run ignores).
std::optional<std::string> CommandLineAnswer(int argc, const char* const* argv);

// The run's options: --nightly or --nightly=N anywhere on the command line;
// every other argument is ignored. Throws std::invalid_argument, with the
// text to show, for a --nightly=N whose N is no whole number of restarts.
RunOptions RunOptionsOf(int argc, const char* const* argv);

}  // namespace lumbrix
