/*
 * Joins the parts of a host file failure into one message and also keeps path, host path and
 * reason apart in the error.
 */
#include "platform/file_errors.h"

namespace lumbrix {

PlatformError HostFileError(FileFault fault, std::string_view doing, const std::string& path,
                            const std::string& host_path, const std::string& reason) {
  std::string message{doing};
  message += ' ';
  message += path;
  message += ": ";
  message += reason;
  // Returned, not thrown: raising it is left to the caller.
  return PlatformError(fault, message, path, host_path, reason);
}

}  // namespace lumbrix
