/*
 * Converts program paths to the wide form of the system calls and wide text back to UTF-8, each
 * step a plain function that keeps no state. Device names are recognised from the text alone,
 * without asking the system. A failed system call yields an empty string, so callers must test for
 * that.
 */
#include "platform/windows_paths.h"

#include <windows.h>

#include <array>

namespace lumbrix::windows {
namespace {

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::wstring HostPath(std::string_view path) {
  std::wstring wide;
  wide.reserve(path.size());
  // Going through unsigned char stops sign extension: byte 0xE9 becomes 0x00E9, not 0xFFE9.
  for (char c : path) wide.push_back(c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(c)));
  return wide;
}

std::string HostPathText(std::string_view path) { return Utf8FromWide(HostPath(path)); }

std::string Utf8FromWide(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  // This first call only measures; with an explicit size, no closing zero is counted.
  const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), length, nullptr, nullptr);
  return text;
}

std::string DosDeviceName(std::string_view path) {
  const std::size_t separator = path.find_last_of("\\/:");
  std::string_view name = separator == std::string_view::npos ? path : path.substr(separator + 1);
  // Cutting at the first dot before trimming blanks makes "C:nul .tar.gz" give "NUL".
  name = name.substr(0, name.find('.'));
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  std::string upper;
  for (char c : name) upper.push_back(AsciiUpper(c));
  static constexpr std::array<std::string_view, 4> kPlain = {"NUL", "CON", "AUX", "PRN"};
  for (std::string_view device : kPlain) {
    if (upper == device) return upper;
  }
  // The length test keeps out "COM10", the digit range "COM0".
  const bool numbered =
      upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) && upper[3] >= '1' && upper[3] <= '9';
  return numbered ? upper : std::string();
}

std::wstring FinalPathOf(void* handle) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetFinalPathNameByHandleW(static_cast<HANDLE>(handle), path.data(), static_cast<DWORD>(path.size()),
                                    FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) return {};
    // Too small a buffer gives the length it needs, counting the closing zero.
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    // The next pass then has room for the zero, unless the path has grown meanwhile.
    path.resize(length);
  }
}

}  // namespace lumbrix::windows
