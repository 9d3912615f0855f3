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

// The failure log reads the path as written, the host path and the reason
// from the error's fields, as on POSIX; the reason is the system's text as
// one line, without the full stop and line end FormatMessage closes it with.
TEST(WindowsFileError, CarriesThePathTheHostPathAndTheSystemsReason) {
  const PlatformError error =
      FileError(ERROR_FILE_NOT_FOUND, kOpen, "open for reading", "C:/BBS/AREA3.LST", "C:\\BBS\\AREA3.LST");
  EXPECT_EQ(error.fault(), FileFault::kNotFound);
  EXPECT_EQ(error.path(), "C:/BBS/AREA3.LST");
  EXPECT_EQ(error.host_path(), "C:\\BBS\\AREA3.LST");
  const std::string& reason = error.reason();
  EXPECT_EQ(reason, SystemReason(ERROR_FILE_NOT_FOUND));
  ASSERT_FALSE(reason.empty());
  EXPECT_EQ(reason.find_first_of("\r\n"), std::string::npos) << reason;
  EXPECT_NE(reason.back(), '.') << reason;
  EXPECT_NE(reason.rfind("error ", 0), 0u) << "the system has a text for this code: " << reason;
  EXPECT_EQ(std::string(error.what()), "open for reading C:/BBS/AREA3.LST: " + reason);
}

TEST(WindowsSystemReason, MakesTheSystemsTextOneLine) {
  const struct {
    const char* message;
    const char* line;
  } cases[] = {
      {"The system cannot find the file specified.\r\n", "The system cannot find the file specified"},
      {"Access is denied.\r\n", "Access is denied"},
      {"No full stop\r\n", "No full stop"},
      {"A first line.\r\nA second one.\r\n", "A first line. A second one"},
      {"Blanks at the end.  \r\n\r\n", "Blanks at the end"},
      {"Version 1.0.", "Version 1.0"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ReasonLine(c.message), c.line) << '"' << c.message << '"';
  // A code the system has no text for is named by its number.
  EXPECT_EQ(SystemReason(0x2000'0123), "error 536871203");
}

}  // namespace
}  // namespace lumbrix::windows
