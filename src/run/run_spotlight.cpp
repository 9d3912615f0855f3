#include "run/run_spotlight.h"

#include <cstdlib>

namespace lumbrix {

void RunSpotlight() { RunSpotlight(PosixPlatform()); }

void RunSpotlight(Platform& platform) {
  platform.process.Exit(0);
  std::abort();  // Exit never returns
}

}  // namespace lumbrix
