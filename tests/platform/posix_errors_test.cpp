#include "platform/posix_errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace lumbrix::posix {
namespace {

struct FaultCase {
  int error_number;
  FaultSite site;
  FileFault expected;
};

constexpr FaultSite kOpen{};
constexpr FaultSite kOpenParentMissing{.parent_exists = false};
constexpr FaultSite kReadDevice{.character_device = true};
constexpr FaultSite kWriteFile{.writing = true};
constexpr FaultSite kWriteDevice{.character_device = true, .writing = true};

TEST(PosixFaultForErrno, MapsEachErrnoToItsFault) {
  const FaultCase cases[] = {
      // Missing names: the file, or a directory above it.
      {ENOENT, kOpen, FileFault::kNotFound},
      {ENOENT, kOpenParentMissing, FileFault::kPathNotFound},
      {ENOTDIR, kOpen, FileFault::kPathNotFound},
      // Refusals.
      {EACCES, kOpen, FileFault::kAccessDenied},
      {EPERM, kOpen, FileFault::kAccessDenied},
      {EROFS, kWriteFile, FileFault::kAccessDenied},
      {EISDIR, kOpen, FileFault::kAccessDenied},
      // Out of descriptors.
      {EMFILE, kOpen, FileFault::kNoHandle},
      {ENFILE, kOpen, FileFault::kNoHandle},
      // Someone else holds the file.
      {ETXTBSY, kOpen, FileFault::kSharingConflict},
      {EAGAIN, kOpen, FileFault::kSharingConflict},
      {EWOULDBLOCK, kOpen, FileFault::kSharingConflict},
      {EBUSY, kOpen, FileFault::kSharingConflict},
      // Full media.
      {ENOSPC, kWriteFile, FileFault::kNoSpace},
      {EDQUOT, kWriteFile, FileFault::kNoSpace},
      {EFBIG, kWriteFile, FileFault::kNoSpace},
      // Names the host cannot take.
      {ENAMETOOLONG, kOpen, FileFault::kBadName},
      {EILSEQ, kOpen, FileFault::kBadName},
      // Hardware trouble counts as a device fault only on a device.
      {EIO, kReadDevice, FileFault::kDeviceError},
      {EIO, kWriteFile, FileFault::kOther},
      // A device that fails a write is at fault whatever it says.
      {ENOSPC, kWriteDevice, FileFault::kDeviceError},
      {EACCES, kWriteDevice, FileFault::kDeviceError},
      {ENOSPC, kReadDevice, FileFault::kNoSpace},
      // Everything else.
      {EINVAL, kOpen, FileFault::kOther},
      {ELOOP, kOpen, FileFault::kOther},
  };
  for (const FaultCase& c : cases) {
    EXPECT_EQ(FaultForErrno(c.error_number, c.site), c.expected)
        << std::strerror(c.error_number) << " parent_exists=" << c.site.parent_exists
        << " character_device=" << c.site.character_device << " writing=" << c.site.writing;
  }
}

// The failure log reads the path as written, the host path and the reason
// from the error's fields; the message joins them as the Windows host does.
TEST(PosixFileError, CarriesThePathTheHostPathAndTheHostReason) {
  const PlatformError error = FileError(ENOENT, kOpen, "open for reading", "C:\\BBS\\AREA3.LST", "/BBS/AREA3.LST");
  EXPECT_EQ(error.fault(), FileFault::kNotFound);
  EXPECT_STREQ(error.what(), "open for reading C:\\BBS\\AREA3.LST: No such file or directory");
  EXPECT_EQ(error.path(), "C:\\BBS\\AREA3.LST");
  EXPECT_EQ(error.host_path(), "/BBS/AREA3.LST");
  EXPECT_EQ(error.reason(), "No such file or directory");
}

}  // namespace
}  // namespace lumbrix::posix
