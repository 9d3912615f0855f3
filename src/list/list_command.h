// The lumbrix-list command: its options, the conversion of a board's file
// list into the run's listing, and the summary on standard error.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace lumbrix::list {

// Exit statuses: the listing written, written with warnings, nothing written.
inline constexpr int kWritten = 0;
inline constexpr int kWrittenWithWarnings = 1;
inline constexpr int kNothingWritten = 2;

struct ListStreams {
  std::FILE* input;   // read when the input is "-"
  std::FILE* output;  // written when the output is "-"
};

struct ListResult {
  int status = kWritten;
  std::string errors;  // for standard error
};

// Runs the command with the arguments after the program's name; files
// named are reached through `files`.
ListResult RunListCommand(const std::vector<std::string_view>& args, FileSystem& files, ListStreams streams);

// The command on the real host; gives the exit status.
int RunList(int argc, char** argv);

}  // namespace lumbrix::list
