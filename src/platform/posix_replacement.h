// A file replaced whole: its new content goes into a new file in the same
// directory, which takes the old one's place in one rename when the writing
// ends. A reader, or another run, sees the old file or the whole new one,
// never a mix; of several runs at once the last to finish wins.
#pragma once

#include <sys/stat.h>

#include <memory>
#include <string>

#include "platform/platform.h"

namespace lumbrix::posix {

// The file to be replaced, as the open for writing found it.
struct ReplacedFile {
  std::string path;       // the program's path, for messages
  std::string host_path;  // the host path it maps to
  int fd = -1;            // open for writing on the file; stays the caller's
  struct stat info {};    // the file's status
};

// A handle that writes `file`'s new content beside it (see the file's
// comment), or nothing when no new file can be made there: a directory that
// may not be written, say. The handle then takes over `file.fd`. The new file
// gets the old one's mode (and owner, where the process may give it). A link at `host_path` is followed: the new file
// is made beside the link's target and takes its place, so the link stays a link.
std::unique_ptr<FileHandle> TryReplacing(const ReplacedFile& file);

// Holds an advisory lock on the file open as `fd` until it is closed, so
// that two runs that write one file in place never interleave. Waits a few
// seconds at most for another holder; then throws kSharingConflict.
void LockForWriting(int fd, const std::string& path, const std::string& host_path);

}  // namespace lumbrix::posix
