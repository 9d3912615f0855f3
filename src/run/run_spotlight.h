// The whole job of one run, with its recovery, restart and ends.
#pragma once

#include "platform/platform.h"

namespace lumbrix {

// Runs the spotlight on the real host. Never returns: every end exits the
// process with status 0.
[[noreturn]] void RunSpotlight();

// The same on a given platform; tests pass fakes here.
[[noreturn]] void RunSpotlight(Platform& platform);

}  // namespace lumbrix
