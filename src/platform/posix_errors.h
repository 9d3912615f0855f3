// How a failed host call becomes a PlatformError: errno is mapped onto the
// small closed set of file faults in one place, so every file operation
// reports the same reason for the same trouble.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace lumbrix::posix {

// The circumstances of a failed call that change what its errno means.
struct FaultSite {
  bool parent_exists = true;      // ENOENT: the directory part of the path exists
  bool character_device = false;  // the file is a character device
  bool writing = false;           // the call was a write of data
};

// The fault for `error_number` met at `site`.
FileFault FaultForErrno(int error_number, const FaultSite& site);

// The error to raise when `doing` (for example "open" or "write") failed on
// `path` with `error_number`: the shared HostFileError (file_errors.h) with
// the C library's text for the errno as the reason.
// `host_path` is the host's name for it, when known.
PlatformError FileError(int error_number, const FaultSite& site, std::string_view doing, const std::string& path,
                        const std::string& host_path = {});

}  // namespace lumbrix::posix
