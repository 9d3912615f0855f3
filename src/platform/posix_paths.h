// Program paths are written for a DOS-like, case-blind host: a drive letter,
// backslashes, any letter case. These functions turn one into a path that the
// POSIX host opens.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumbrix::posix {

// A program path taken apart: the drive dropped, both separators honoured.
struct DosPath {
  bool absolute = false;                // began with a separator (after the drive)
  std::vector<std::string> components;  // the names between separators, none empty
  bool trailing_separator = false;      // ended with a separator: names a directory
};

// Splits `path` without looking at the disk. "C:\BBS\AREA3.LST" gives an
// absolute BBS, AREA3.LST; "C:AREA3.LST" gives a relative AREA3.LST.
DosPath SplitDosPath(std::string_view path);

// The host path for `path`. Relative paths resolve against `base`, or the
// current directory when `base` is empty. Each component that does not exist
// exactly as written is looked up again ignoring ASCII letter case: the first
// match in byte order of the names wins. From the first component with no
// match on, the rest stays as written, so a file to be created gets the name
// the program gave it.
std::string MapDosPath(std::string_view path, const std::string& base = {});

// The host path that MapDosPath gives when every component exists exactly
// as written, found without looking at the disk.
std::string HostPathAsWritten(std::string_view path, const std::string& base = {});

// MapDosPath's result together with where the match stopped: the first
// component, as written, that matched no name (empty when all did) and the
// host directory in which it was looked for.
struct MappedPath {
  std::string host_path;
  std::string missing_name;
  std::string missing_in;
};
MappedPath MapDosPathNoting(std::string_view path, const std::string& base = {});

// True when the directory that would hold `host_path` exists.
bool ParentDirectoryExists(const std::string& host_path);

}  // namespace lumbrix::posix
