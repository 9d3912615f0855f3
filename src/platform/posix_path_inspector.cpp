// Looking at host files through stat(), lstat(), readlink(), realpath() and
// access(), which neither open nor change anything, after the same path
// mapping that opening uses.
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/posix_factories.h"
#include "platform/posix_paths.h"

namespace lumbrix::posix {
namespace {

std::string DirectoryOf(const std::string& host_path) {
  std::string path = host_path;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

PathKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return PathKind::kFile;
  if (S_ISFIFO(mode)) return PathKind::kFifo;
  if (S_ISCHR(mode)) return PathKind::kDevice;
  return PathKind::kOther;
}

// What the link at `host_path` holds; empty when it is no link.
std::string LinkTarget(const std::string& host_path) {
  struct stat info;
  if (::lstat(host_path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return {};
  std::array<char, PATH_MAX> target{};
  const ssize_t size = ::readlink(host_path.c_str(), target.data(), target.size());
  if (size <= 0) return {};
  return {target.data(), static_cast<std::size_t>(size)};
}

// `host_path` with every link followed; itself when that fails.
std::string Resolved(const std::string& host_path) {
  std::array<char, PATH_MAX> resolved{};
  if (::realpath(host_path.c_str(), resolved.data()) == nullptr) return host_path;
  return resolved.data();
}

class PosixPathInspector : public PathInspector {
 public:
  PathFacts Inspect(std::string_view program_path) override {
    // Mapped from the current directory, as an open maps it, but written out whole.
    MappedPath mapped = MapDosPathNoting(program_path, CurrentDirectory());
    PathFacts facts;
    facts.host_path = std::move(mapped.host_path);
    facts.missing_name = std::move(mapped.missing_name);
    facts.missing_in = std::move(mapped.missing_in);
    facts.directory_exists = ParentDirectoryExists(facts.host_path);

    struct stat info;
    if (::stat(facts.host_path.c_str(), &info) != 0) {
      facts.reason = std::strerror(errno);
      facts.kind = PathKind::kMissing;
      // A link that leads to nothing yet: an open that creates the file
      // creates it where the link leads.
      facts.link_target = LinkTarget(facts.host_path);
      std::string created = facts.host_path;
      if (!facts.link_target.empty()) {
        created = facts.link_target.front() == '/' ? facts.link_target
                                                   : DirectoryOf(facts.host_path) + "/" + facts.link_target;
        facts.directory_exists = ParentDirectoryExists(created);
      }
      // A new file needs a directory it may add names to.
      const std::string directory = DirectoryOf(created);
      facts.writable = facts.directory_exists && ::access(directory.c_str(), W_OK | X_OK) == 0;
      if (facts.directory_exists && !facts.writable) facts.reason = std::strerror(errno);
      facts.directory_writable = facts.writable;
      return facts;
    }
    if (S_ISDIR(info.st_mode)) {
      facts.kind = PathKind::kDirectory;
      facts.reason = std::strerror(EISDIR);
      return facts;
    }
    facts.kind = KindOf(info.st_mode);
    facts.names = info.st_nlink;
    facts.link_target = LinkTarget(facts.host_path);
    facts.writable = ::access(facts.host_path.c_str(), W_OK) == 0;
    if (!facts.writable) facts.reason = std::strerror(errno);
    // A new file is made beside the file itself, where a link leads.
    const std::string directory = DirectoryOf(Resolved(facts.host_path));
    facts.directory_writable = ::access(directory.c_str(), W_OK | X_OK) == 0;
    return facts;
  }

  bool SameFile(const std::string& host_a, const std::string& host_b) override {
    struct stat a;
    struct stat b;
    return ::stat(host_a.c_str(), &a) == 0 && ::stat(host_b.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
  }

  std::string CurrentDirectory() override {
    std::string buffer(4096, '\0');
    if (::getcwd(buffer.data(), buffer.size()) == nullptr) return ".";
    buffer.resize(std::strlen(buffer.c_str()));
    return buffer;
  }
};

}  // namespace

std::unique_ptr<PathInspector> MakePathInspector() { return std::make_unique<PosixPathInspector>(); }

}  // namespace lumbrix::posix
