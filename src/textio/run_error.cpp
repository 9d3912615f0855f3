/*
 * Looks up a failure's message by its number in one constant table, and builds the exception and
 * its one-line description on that lookup. The view a RunError keeps points at a string literal,
 * so it stays valid in every copy of the exception.
 */
#include "textio/run_error.h"

#include <array>
#include <string>
#include <utility>

namespace lumbrix {
namespace {

// Every failure number the program can raise, with its fixed message text.
constexpr std::array<std::pair<int, std::string_view>, 17> kMessages{{
    {errors::kIllegalFunctionCall, "Illegal function call"},
    {errors::kOverflow, "Overflow"},
    {errors::kOutOfMemory, "Out of memory"},
    {errors::kTypeMismatch, "Type mismatch"},
    {errors::kOutOfStringSpace, "Out of string space"},
    {errors::kBadFileNameOrNumber, "Bad file name or number"},
    {errors::kFileNotFound, "File not found"},
    {errors::kBadFileMode, "Bad file mode"},
    {errors::kFileAlreadyOpen, "File already open"},
    {errors::kDeviceIoError, "Device I/O error"},
    {errors::kDiskFull, "Disk full"},
    {errors::kInputPastEndOfFile, "Input past end of file"},
    {errors::kBadFileName, "Bad file name"},
    {errors::kTooManyFiles, "Too many files"},
    {errors::kPermissionDenied, "Permission denied"},
    {errors::kPathFileAccessError, "Path/File access error"},
    {errors::kPathNotFound, "Path not found"},
}};

}  // namespace

std::string_view MessageText(int number) {
  for (const auto& [n, text] : kMessages) {
    if (n == number) return text;
  }
  // An empty view is the mark by which what() and FailureText know that a number has no text.
  return {};
}

RunError::RunError(int number) : number_(number), message_(MessageText(number)) {}

// The detail is taken by value and moved in, so a caller that hands over a temporary copies no
// strings.
RunError::RunError(int number, FailureDetail detail)
    : number_(number), message_(MessageText(number)), detail_(std::move(detail)) {}

// An empty message has no data to point at, so a fixed literal is returned for it, while message()
// stays empty.
const char* RunError::what() const noexcept {
  // Every text in the table is a literal, so its data is NUL-terminated.
  return message_.empty() ? "Unprintable error" : message_.data();
}

std::string FailureText(const RunError& failure) {
  std::string text = "error " + std::to_string(failure.number());
  // For a number outside the table, such as 99, the text ends here as: error 99.
  if (!failure.message().empty()) {
    text += " \"";
    text += failure.message();
    text += '"';
  }
  return text;
}

}  // namespace lumbrix
