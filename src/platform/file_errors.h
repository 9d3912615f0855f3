// The one shape of a host file failure, shared by every host: what was being
// done, the program's path, the host path it maps to and the host's own
// words. Each host's FileError finds the fault and the words for its own
// error code and builds its PlatformError here, so that the failure log
// reads the same on every host but for the host's wording.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace lumbrix {

// The error to raise when `doing` (for example "open for reading") failed
// on the program's `path` with `fault`. `host_path` is the host's name for
// the file (empty when the failure came before the path was mapped) and
// `reason` the host's text for the failure, one line without a line end.
// The message reads "<doing> <path>: <reason>".
PlatformError HostFileError(FileFault fault, std::string_view doing, const std::string& path,
                            const std::string& host_path, const std::string& reason);

}  // namespace lumbrix
