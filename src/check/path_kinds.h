// What stands at a path, in the report's words, and what lumbrix-check
// leaves unread: it must end on any board, and some files never end or
// make their reader wait.
#pragma once

#include <string>

#include "platform/platform.h"

namespace lumbrix::check {

// True for what the check never opens: a FIFO, whose open waits for a
// writer, and a character device, which may give bytes without end.
bool LeftUnread(const PathFacts& host);

// The kind, for a sentence: "a FIFO", "a device", "a directory", "a file";
// a link comes first with its target: "a symbolic link to /dev/urandom, a
// device". The target is shown with its bytes made visible.
std::string KindText(const PathFacts& host);

}  // namespace lumbrix::check
