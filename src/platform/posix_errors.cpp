// errno to FileFault, in one function.
#include "platform/posix_errors.h"

#include <cerrno>
#include <cstring>

#include "platform/file_errors.h"

namespace lumbrix::posix {

FileFault FaultForErrno(int error_number, const FaultSite& site) {
  // A device that fails to take data is a device fault, whatever the
  // driver chose to call it (/dev/full says ENOSPC).
  if (site.writing && site.character_device) return FileFault::kDeviceError;
  switch (error_number) {
    case ENOENT: return site.parent_exists ? FileFault::kNotFound : FileFault::kPathNotFound;
    case ENOTDIR: return FileFault::kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return FileFault::kAccessDenied;
    case EMFILE:
    case ENFILE: return FileFault::kNoHandle;
    case ETXTBSY:
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
    case EBUSY: return FileFault::kSharingConflict;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return FileFault::kNoSpace;
    case ENAMETOOLONG:
    case EILSEQ: return FileFault::kBadName;
    case EIO: return site.character_device ? FileFault::kDeviceError : FileFault::kOther;
    default: return FileFault::kOther;
  }
}

PlatformError FileError(int error_number, const FaultSite& site, std::string_view doing, const std::string& path,
                        const std::string& host_path) {
  return HostFileError(FaultForErrno(error_number, site), doing, path, host_path, std::strerror(error_number));
}

}  // namespace lumbrix::posix
