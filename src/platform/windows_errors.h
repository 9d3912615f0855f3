// How a failed Win32 call becomes a PlatformError: the GetLastError() code is
// mapped onto the small closed set of file faults in one place, the same
// faults that the POSIX host gives for the same trouble.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace lumbrix::windows {

// The circumstances of a failed call that change what its code means.
struct FaultSite {
  bool character_device = false;  // the file is a character device (NUL, COM1)
  bool writing = false;           // the call was a write of data
};

// The fault for the Win32 error code `error_code` met at `site`.
FileFault FaultForWin32Error(std::uint32_t error_code, const FaultSite& site);

// The error to raise when `doing` (for example "open" or "write") failed on
// `path` with `error_code`. The message names the path and the system's text.
PlatformError FileError(std::uint32_t error_code, const FaultSite& site, std::string_view doing,
                        const std::string& path);

}  // namespace lumbrix::windows
