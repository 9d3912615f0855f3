// GetLastError() codes to FileFault, in one function.
#include "platform/windows_errors.h"

#include <windows.h>

#include "platform/file_errors.h"
#include "platform/windows_paths.h"

namespace lumbrix::windows {

// Not named by every Windows SDK's headers.
constexpr std::uint32_t kDiskQuotaExceeded = 1295;

FileFault FaultForWin32Error(std::uint32_t error_code, const FaultSite& site) {
  // A device that fails to take data is a device fault, whatever its driver
  // called the failure.
  if (site.writing && site.character_device) return FileFault::kDeviceError;
  switch (error_code) {
    case ERROR_FILE_NOT_FOUND: return FileFault::kNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DIRECTORY: return FileFault::kPathNotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_NETWORK_ACCESS_DENIED:
    case ERROR_CANNOT_MAKE: return FileFault::kAccessDenied;
    case ERROR_TOO_MANY_OPEN_FILES: return FileFault::kNoHandle;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE: return FileFault::kSharingConflict;
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
    case kDiskQuotaExceeded:
    case ERROR_FILE_TOO_LARGE: return FileFault::kNoSpace;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE: return FileFault::kBadName;
    case ERROR_NOT_READY:
    case ERROR_CRC:
    case ERROR_SEEK:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_GEN_FAILURE:
    // Only failures other than writes can give kDeviceError here, since a write to a character
    // device has returned above; the same code for a disk file is kOther.
    case ERROR_IO_DEVICE: return site.character_device ? FileFault::kDeviceError : FileFault::kOther;
    default: return FileFault::kOther;
  }
}

namespace {

// The text FormatMessage gives for `error_code` in `language`; empty when
// it has none.
std::wstring MessageText(std::uint32_t error_code, DWORD language) {
  wchar_t* text = nullptr;
  // With ALLOCATE_BUFFER the system allocates the text and stores its address through the buffer
  // argument, hence the cast of a pointer to a pointer. IGNORE_INSERTS leaves marks such as %1 as
  // they are, because no arguments are passed to fill them.
  const DWORD length =
      ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error_code, language, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message = length > 0 && text != nullptr ? std::wstring(text, length) : std::wstring();
  // The buffer belongs to the caller and is freed with LocalFree; the text has been copied into
  // `message` by then.
  if (text != nullptr) ::LocalFree(text);
  return message;
}

}  // namespace

// A run of line breaks gives at most one blank, and none at the start. "One.\r\nTwo.\r\n" becomes
// "One. Two. " in the loop, then loses its last blank and its last full stop: "One. Two".
std::string ReasonLine(std::string_view message) {
  std::string line;
  for (char c : message) {
    const bool line_break = c == '\r' || c == '\n';
    if (!line_break) {
      line += c;
    } else if (!line.empty() && line.back() != ' ') {
      line += ' ';
    }
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  // This has to follow the removal of blanks, which would otherwise hide the full stop. Only one
  // is taken, so "Wait..." keeps two.
  if (!line.empty() && line.back() == '.') line.pop_back();
  return line;
}

std::string SystemReason(std::uint32_t error_code) {
  std::wstring message = MessageText(error_code, MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT));
  // Language 0 lets FormatMessage go through its own order of languages, for systems without the
  // English text.
  if (message.empty()) message = MessageText(error_code, 0);
  std::string reason = ReasonLine(Utf8FromWide(message));
  // Tested after the cleaning, so a message of nothing but line breaks also ends up as the number.
  if (reason.empty()) reason = "error " + std::to_string(error_code);
  return reason;
}

PlatformError FileError(std::uint32_t error_code, const FaultSite& site, std::string_view doing,
                        const std::string& path, const std::string& host_path) {
  return HostFileError(FaultForWin32Error(error_code, site), doing, path, host_path, SystemReason(error_code));
}

}  // namespace lumbrix::windows
