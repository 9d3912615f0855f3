// The one kind of failure that the program's steps raise: a number from 1 to
// 255 with its fixed English message. Failures are raised, never returned.
#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace lumbrix {

// Failure numbers that the text layer raises.
namespace errors {
inline constexpr int kIllegalFunctionCall = 5;
inline constexpr int kOverflow = 6;
inline constexpr int kOutOfMemory = 7;
inline constexpr int kTypeMismatch = 13;
inline constexpr int kOutOfStringSpace = 14;
inline constexpr int kBadFileNameOrNumber = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kBadFileMode = 54;
inline constexpr int kFileAlreadyOpen = 55;
inline constexpr int kDeviceIoError = 57;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEndOfFile = 62;
inline constexpr int kBadFileName = 64;
inline constexpr int kTooManyFiles = 67;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kPathFileAccessError = 75;
inline constexpr int kPathNotFound = 76;
}  // namespace errors

// The message text that goes with a failure number, or an empty view for a
// number that has no text of its own.
std::string_view MessageText(int number);

// What the host said of a failure it met: the file as the program named it,
// the host path that name maps to, and the host's own words for the trouble.
// The run's failure log shows it; nothing else looks at it.
struct FailureDetail {
  std::string path;
  std::string host_path;
  std::string reason;
};

class RunError : public std::exception {
 public:
  // Builds the failure from its number; the text comes from the one table.
  explicit RunError(int number);
  // The same, carrying what the host said of it.
  RunError(int number, FailureDetail detail);

  int number() const { return number_; }
  // Present when the failure came from the host.
  const std::optional<FailureDetail>& detail() const { return detail_; }
  // The fixed message, or empty when the number has none.
  std::string_view message() const { return message_; }
  const char* what() const noexcept override;

 private:
  int number_;
  std::string_view message_;
  std::optional<FailureDetail> detail_;
};

// How a failure is named wherever it is told (the failure log, lumbrix-check's
// report): `error 53 "File not found"`, the message left out where the
// number has none.
std::string FailureText(const RunError& failure);

}  // namespace lumbrix
