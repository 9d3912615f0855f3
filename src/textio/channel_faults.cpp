/*
 * Narrows a host fault to one error number by direction, with the path/file access error as the
 * fallback; Channel catches a PlatformError in its reads and writes and throws that number
 * together with what HostDetail gathers.
 */
#include "textio/channel_faults.h"

#include "textio/run_error.h"

namespace lumbrix {

int OpenFaultError(FileFault fault, ChannelMode mode) {
  switch (fault) {
    case FileFault::kNotFound: return errors::kFileNotFound;
    case FileFault::kPathNotFound: return errors::kPathNotFound;
    case FileFault::kNoHandle: return mode == ChannelMode::kInput ? errors::kFileNotFound : errors::kTooManyFiles;
    case FileFault::kSharingConflict: return errors::kPermissionDenied;
    case FileFault::kBadName: return errors::kBadFileName;
    case FileFault::kAccessDenied:
    case FileFault::kNoSpace:  // a file that cannot be created in a full directory
    case FileFault::kDeviceError:
    case FileFault::kOther: return errors::kPathFileAccessError;
  }
  return errors::kPathFileAccessError;
}

int ReadFaultError(FileFault fault) {
  // Even kDeviceError falls to the access error here, while a write keeps it apart.
  return fault == FileFault::kSharingConflict ? errors::kPermissionDenied : errors::kPathFileAccessError;
}

int WriteFaultError(FileFault fault, bool character_device) {
  // Tested ahead of the switch, so a device that reports kNoSpace gives the device error, not disk
  // full.
  if (character_device) return errors::kDeviceIoError;
  switch (fault) {
    case FileFault::kNoSpace: return errors::kDiskFull;
    case FileFault::kSharingConflict: return errors::kPermissionDenied;
    case FileFault::kDeviceError: return errors::kDeviceIoError;
    default: return errors::kPathFileAccessError;
  }
}

FailureDetail HostDetail(const PlatformError& error) {
  return FailureDetail{error.path(), error.host_path(), error.reason()};
}

}  // namespace lumbrix
