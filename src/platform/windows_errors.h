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

// The system's own text for `error_code`, as one line in UTF-8: the
// message FormatMessage gives (in English where the system has it, else in
// its own language) with its line breaks made blanks and its closing line
// end, blanks and full stop dropped, so that it reads like the POSIX host's
// ("The system cannot find the file specified"). "error N" when the system
// has no text for the code.
std::string SystemReason(std::uint32_t error_code);

// A message as FormatMessage gives it, made one line as SystemReason says.
std::string ReasonLine(std::string_view message);

// The error to raise when `doing` (for example "open" or "write") failed on
// `path` with `error_code`: the shared HostFileError (file_errors.h) with
// SystemReason as the reason. `host_path` is the path the layer opened, in
// UTF-8 (windows_paths.h HostPathText), when it came that far.
PlatformError FileError(std::uint32_t error_code, const FaultSite& site, std::string_view doing,
                        const std::string& path, const std::string& host_path = {});

}  // namespace lumbrix::windows
