#include "platform/windows_errors.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace lumbrix::windows {
namespace {

constexpr FaultSite kOpen{};
constexpr FaultSite kReadDevice{.character_device = true};
constexpr FaultSite kWriteFile{.writing = true};
constexpr FaultSite kWriteDevice{.character_device = true, .writing = true};

// The same trouble gives the same fault as on POSIX, so the channel layer
// raises the same failure numbers on both hosts.
TEST(WindowsFaultForError, MapsEachCodeToItsFault) {
  const struct {
    DWORD code;
    FaultSite site;
    FileFault expected;
  } cases[] = {
      {ERROR_FILE_NOT_FOUND, kOpen, FileFault::kNotFound},
      {ERROR_PATH_NOT_FOUND, kOpen, FileFault::kPathNotFound},
      {ERROR_INVALID_DRIVE, kOpen, FileFault::kPathNotFound},
      {ERROR_BAD_NETPATH, kOpen, FileFault::kPathNotFound},
      {ERROR_ACCESS_DENIED, kOpen, FileFault::kAccessDenied},
      {ERROR_WRITE_PROTECT, kWriteFile, FileFault::kAccessDenied},
      {ERROR_TOO_MANY_OPEN_FILES, kOpen, FileFault::kNoHandle},
      {ERROR_SHARING_VIOLATION, kOpen, FileFault::kSharingConflict},
      {ERROR_LOCK_VIOLATION, kWriteFile, FileFault::kSharingConflict},
      {ERROR_DISK_FULL, kWriteFile, FileFault::kNoSpace},
      {ERROR_HANDLE_DISK_FULL, kWriteFile, FileFault::kNoSpace},
      {1295, kWriteFile, FileFault::kNoSpace},  // the disk quota is used up
      {ERROR_INVALID_NAME, kOpen, FileFault::kBadName},
      {ERROR_FILENAME_EXCED_RANGE, kOpen, FileFault::kBadName},
      // Trouble of the medium itself: a device's fault only on a device.
      {ERROR_NOT_READY, kOpen, FileFault::kOther},
      {ERROR_GEN_FAILURE, kReadDevice, FileFault::kDeviceError},
      // A device that refuses data is a device fault, whatever it said.
      {ERROR_DISK_FULL, kWriteDevice, FileFault::kDeviceError},
      {ERROR_ACCESS_DENIED, kWriteDevice, FileFault::kDeviceError},
      {ERROR_INVALID_FUNCTION, kOpen, FileFault::kOther},
  };
  for (const auto& c : cases) EXPECT_EQ(FaultForWin32Error(c.code, c.site), c.expected) << "code " << c.code;
}

TEST(WindowsFileError, NamesThePathAndTheSystemsReason) {
  const PlatformError error = FileError(ERROR_FILE_NOT_FOUND, kOpen, "open for reading", "C:\\BBS\\AREA3.LST");
  EXPECT_EQ(error.fault(), FileFault::kNotFound);
  const std::string what = error.what();
  EXPECT_EQ(what.rfind("open for reading C:\\BBS\\AREA3.LST: ", 0), 0u) << what;
  EXPECT_GT(what.size(), std::string("open for reading C:\\BBS\\AREA3.LST: ").size()) << what;
  EXPECT_NE(what.back(), '\n');
}

}  // namespace
}  // namespace lumbrix::windows
