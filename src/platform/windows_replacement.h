// A disk file replaced whole on Windows: its new content goes into a hidden
// new file in the same directory, which takes the old one's place in one
// MoveFileExW when the writing ends. A reader, or another run, sees the old
// file or the whole new one, never a mix. Where another program holds the
// old file open, Windows refuses to replace it; the new bytes are then
// copied over the old file in place, and the file system's notice says so.
#pragma once

#include <windows.h>

#include <cstddef>
#include <memory>
#include <string>

#include "platform/platform.h"
#include "platform/windows_factories.h"

namespace lumbrix::windows {

// Any number of channels, and other programs, may hold the same file open
// at once, as on POSIX: the channel layer itself refuses a file open twice
// when one of them writes, and a conflict with another program that does
// lock the file is that program's refusal, not ours.
inline constexpr DWORD kShareMode = FILE_SHARE_READ | FILE_SHARE_WRITE;

// The file to be replaced, as the open for writing found it.
struct ReplacedFile {
  std::string path;                   // the program's path, for messages
  std::string host_path;              // the path it was opened by, in UTF-8, for messages
  HANDLE handle = nullptr;            // open for writing on the file
  BY_HANDLE_FILE_INFORMATION info{};  // the file's attributes and times
  std::string identity;               // the open handle's Identity()
};

// A handle that writes `file`'s new content beside it (see the file's
// comment), or nothing when no new file can be made there: a directory that
// may not be written, say. The handle then takes over `file.handle`, which
// stays the caller's otherwise. The final file keeps the old one's hidden,
// system and not-indexed attributes and its creation time. A link to the
// file is followed: the new file is made beside the link's target and
// takes its place, so the link stays a link. `notice` (may be empty) hears
// of a replacement that fell back to writing in place.
std::unique_ptr<FileHandle> TryReplacing(const ReplacedFile& file, const Notice& notice);

// Writes all `size` bytes to `handle` at its position. 0 when they were
// all taken; otherwise the failure's Win32 code, ERROR_DISK_FULL for a
// medium that takes nothing more without saying why.
DWORD WriteAll(HANDLE handle, const char* bytes, std::size_t size);

}  // namespace lumbrix::windows
