// Looking at the host's files without opening, creating or changing them:
// what a program path maps to, what stands there and whether it could be
// written. Used by lumbrix-check, which reports on a board's files and must
// leave them exactly as they are.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace lumbrix {

// What stands at a mapped path.
enum class PathKind {
  kMissing,    // nothing by that name
  kFile,       // an ordinary file
  kDirectory,  // a directory
  kOther,      // a device, a pipe, a socket
};

struct PathFacts {
  std::string host_path;  // the host path the program path maps to
  PathKind kind = PathKind::kMissing;
  // The first name on the way, as written, that matches nothing (not even
  // ignoring letter case), and the host directory that lacks it. Empty when
  // every name exists.
  std::string missing_name;
  std::string missing_in;
  // The directory that holds (or would hold) the file exists.
  bool directory_exists = false;
  // The file, or when it is missing its directory, may be written by this
  // process. Asked of the host, which counts permissions and read-only media.
  bool writable = false;
  // The host's own words for why it is not there or not writable
  // ("No such file or directory", "Permission denied"); empty otherwise.
  std::string reason;
};

class PathInspector {
 public:
  PathInspector() = default;
  PathInspector(const PathInspector&) = delete;
  PathInspector& operator=(const PathInspector&) = delete;
  virtual ~PathInspector() = default;

  // Maps `program_path` as the file system does for an open and looks at
  // what stands there. Creates, opens and changes nothing.
  virtual PathFacts Inspect(std::string_view program_path) = 0;

  // True when both host paths name one existing file (through links too).
  virtual bool SameFile(const std::string& host_a, const std::string& host_b) = 0;

  // The current directory, where relative paths begin.
  virtual std::string CurrentDirectory() = 0;
};

// The real host's files.
std::unique_ptr<PathInspector> MakeHostPathInspector();

}  // namespace lumbrix
