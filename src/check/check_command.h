// The lumbrix-check command: its options, the check in the current
// directory, and the report on standard output.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace lumbrix::check {

// The exit status for a command line the program does not take.
inline constexpr int kUsageError = 3;

struct CommandResult {
  int status = 0;
  std::string output;  // for standard output
  std::string errors;  // for standard error
};

// Runs the command with the arguments after the program's name.
CommandResult RunCheckCommand(const std::vector<std::string_view>& args, FileSystem& files, PathInspector& paths);

// The command on the real host; gives the exit status.
int RunCheck(int argc, char** argv);

}  // namespace lumbrix::check
