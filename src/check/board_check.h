// The whole check of a board's directory: the configuration, the listing,
// the bulletin and every draw, and the verdict with its exit status.
#pragma once

#include "check/check_report.h"
#include "platform/platform.h"

namespace lumbrix::check {

// Exit statuses: every run gives a spotlight; some draws give none; no run does.
inline constexpr int kEveryRunSucceeds = 0;
inline constexpr int kSomeDrawsFail = 1;
inline constexpr int kEveryRunFails = 2;

CheckReport CheckBoard(FileSystem& files, PathInspector& paths);

// `part` of `whole` as a whole percentage; "<1%" and ">99%" near the ends.
std::string SharePercent(std::size_t part, std::size_t whole);

}  // namespace lumbrix::check
