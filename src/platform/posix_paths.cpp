// DOS-style program paths onto the POSIX file tree.
#include "platform/posix_paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <optional>

namespace lumbrix::posix {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Only the 26 ASCII letters change, whatever the locale; bytes of accented letters must match
// exactly.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

std::string Join(const std::string& directory, const std::string& name) {
  // An empty directory adds no slash, so a relative path stays relative instead of starting at the
  // root. A directory that ends in a slash gets no second one: "/" and "BBS" give "/BBS".
  if (directory.empty()) return name;
  if (directory.back() == '/') return directory + name;
  return directory + '/' + name;
}

bool NameExists(const std::string& path) {
  struct stat info;
  // lstat() looks at the name itself, so a link that leads to nothing still counts as existing and
  // is not looked up again ignoring case.
  return ::lstat(path.c_str(), &info) == 0;
}

// The entry of `directory` equal to `name` ignoring case, first in byte order.
std::optional<std::string> FindIgnoringCase(const std::string& directory, const std::string& name) {
  DIR* listing = ::opendir(directory.empty() ? "." : directory.c_str());
  if (listing == nullptr) return std::nullopt;
  std::optional<std::string> best;
  while (const dirent* entry = ::readdir(listing)) {
    std::string_view candidate{entry->d_name};
    if (!EqualIgnoringCase(candidate, name)) continue;
    // readdir() promises no order, so the whole directory is read and the smallest name kept. For
    // "area3.lst", "AREA3.LST" wins over "Area3.lst", as 'R' sorts before 'r'.
    if (!best || candidate < std::string_view{*best}) best = std::string{candidate};
  }
  ::closedir(listing);
  return best;
}

}  // namespace

DosPath SplitDosPath(std::string_view path) {
  // The drive goes first, so that the separator tests below see what follows it; "C:" alone leaves
  // an empty, relative path.
  if (path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':') path.remove_prefix(2);
  DosPath split;
  split.absolute = !path.empty() && IsSeparator(path.front());
  split.trailing_separator = !path.empty() && IsSeparator(path.back());
  std::string name;
  for (char c : path) {
    if (!IsSeparator(c)) {
      name += c;
    } else if (!name.empty()) {
      split.components.push_back(std::move(name));
      // A moved-from string has no promised content, so it is emptied before the next name is
      // gathered.
      name.clear();
    }
  }
  if (!name.empty()) split.components.push_back(std::move(name));
  return split;
}

std::string HostPathAsWritten(std::string_view path, const std::string& base) {
  const DosPath split = SplitDosPath(path);
  std::string current = split.absolute ? std::string{"/"} : base;
  // Returns before the trailing separator is added, so "\" gives "/" and not "//".
  if (split.components.empty()) return current.empty() ? std::string{"."} : current;
  for (const std::string& name : split.components) current = Join(current, name);
  if (split.trailing_separator) current += '/';
  return current;
}

std::string MapDosPath(std::string_view path, const std::string& base) {
  return MapDosPathNoting(path, base).host_path;
}

MappedPath MapDosPathNoting(std::string_view path, const std::string& base) {
  const DosPath split = SplitDosPath(path);
  std::string current = split.absolute ? std::string{"/"} : base;
  if (split.components.empty()) return {current.empty() ? std::string{"."} : current, {}, {}};

  MappedPath mapped;
  // True while every name so far was found on the disk; once false, the remaining names are joined
  // without a look-up.
  bool matching = true;
  for (const std::string& name : split.components) {
    std::string next = Join(current, name);
    if (matching && !NameExists(next)) {
      if (auto match = FindIgnoringCase(current, name)) {
        next = Join(current, *match);
      } else {
        matching = false;  // nothing below a missing name can match either
        mapped.missing_name = name;
        mapped.missing_in = current.empty() ? std::string{"."} : current;
      }
    }
    // The next name is looked for under the spelling found on the disk: with "bbs" there, "BBS\X"
    // goes on in "bbs".
    current = std::move(next);
  }
  // Kept so that the host, too, refuses a file where a directory is named.
  if (split.trailing_separator) current += '/';
  mapped.host_path = std::move(current);
  return mapped;
}

bool ParentDirectoryExists(const std::string& host_path) {
  const std::size_t slash = host_path.rfind('/');
  std::string parent;
  if (slash == std::string::npos) {
    parent = ".";
  } else if (slash == 0) {
    // For "/NEW.LST" the text before the slash is empty, so the root is named outright.
    parent = "/";
  } else {
    parent = host_path.substr(0, slash);
  }
  struct stat info;
  // stat() follows links, so a link to a directory counts as one.
  return ::stat(parent.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace lumbrix::posix
