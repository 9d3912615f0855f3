// Looking at host files through stat() and access(), which neither open nor
// change anything, after the same path mapping that opening uses.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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
      // A new file needs a directory it may add names to.
      const std::string directory = DirectoryOf(facts.host_path);
      facts.writable = facts.directory_exists && ::access(directory.c_str(), W_OK | X_OK) == 0;
      if (facts.directory_exists && !facts.writable) facts.reason = std::strerror(errno);
      return facts;
    }
    if (S_ISDIR(info.st_mode)) {
      facts.kind = PathKind::kDirectory;
      facts.reason = std::strerror(EISDIR);
      return facts;
    }
    facts.kind = S_ISREG(info.st_mode) ? PathKind::kFile : PathKind::kOther;
    facts.writable = ::access(facts.host_path.c_str(), W_OK) == 0;
    if (!facts.writable) facts.reason = std::strerror(errno);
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
