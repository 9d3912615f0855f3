// The lumbrix-list command: its options, the conversion of a board's file
// list into the run's listing, and the summary on standard error.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumbrix::list {

// The command on the real host; gives the exit status.
int RunList(int argc, char** argv);

}  // namespace lumbrix::list
