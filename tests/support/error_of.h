// The failure number an action raises, for tests that expect one.
#pragma once

#include <functional>

#include "textio/run_error.h"

namespace lumbrix::testing {

// The number `action` raises as a RunError, or 0 when it completes.
inline int ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const RunError& failure) {
    return failure.number();
  }
  return 0;
}

}  // namespace lumbrix::testing
