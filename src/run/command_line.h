// The two command lines the program answers instead of running: --help and
// --version, each as the only argument.
#pragma once

#include <optional>
#include <string>

namespace lumbrix {

// The text to write for the command line, or nothing when the run should go
// on (no argument, or any other arguments, which the run ignores).
std::optional<std::string> CommandLineAnswer(int argc, const char* const* argv);

}  // namespace lumbrix
