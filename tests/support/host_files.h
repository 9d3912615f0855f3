// The host's own file system, for tests that run the same on every host.
#pragma once

#include <memory>

#include "platform/platform.h"
#if defined(_WIN32)
#include "platform/windows_factories.h"
#else
#include "platform/posix_factories.h"
#endif

namespace lumbrix::testing {

inline std::unique_ptr<FileSystem> MakeHostFileSystem() {
#if defined(_WIN32)
  return windows::MakeFileSystem();
#else
  return posix::MakeFileSystem();
#endif
}

}  // namespace lumbrix::testing
