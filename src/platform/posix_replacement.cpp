#include "platform/posix_replacement.h"

#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/posix_errors.h"

namespace lumbrix::posix {
namespace {

constexpr mode_t kNewFileMode = 0666;  // less the umask, as an open that creates gives it

int OpenRetrying(const char* host_path, int flags, mode_t mode = kNewFileMode) {
  int fd;
  do {
    fd = ::open(host_path, flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// The directory part of `host_path` ("." for a bare name) and the name.
std::string DirectoryOf(const std::string& host_path) {
  const std::size_t slash = host_path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return host_path.substr(0, slash);
}

std::string NameOf(const std::string& host_path) {
  const std::size_t slash = host_path.rfind('/');
  return slash == std::string::npos ? host_path : host_path.substr(slash + 1);
}

// The file a path leads to once every link on the way is followed. A path
// whose last name is no link is its own answer, which spares the look-up
// of every name on the way.
std::string FollowLinks(const std::string& host_path) {
  struct stat info;
  if (::lstat(host_path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return host_path;
  std::array<char, PATH_MAX> resolved{};
  if (::realpath(host_path.c_str(), resolved.data()) == nullptr) return host_path;
  return resolved.data();
}

// A name for the new file beside `target` that no other process uses: its
// own process number and a count, hidden from a plain directory listing.
std::string SideName(const std::string& target) {
  static std::atomic<unsigned> count{0};
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return DirectoryOf(target) + "/." + NameOf(target) + "." + std::to_string(::getpid()) + "-" +
         std::to_string(count++) + "-" + std::to_string(now.tv_nsec) + ".new";
}

bool WriteAll(int fd, const char* bytes, std::size_t size, int& error_number) {
  while (size > 0) {
    const ssize_t put = ::write(fd, bytes, size);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      error_number = put == 0 ? ENOSPC : errno;
      return false;
    }
    bytes += put;
    size -= static_cast<std::size_t>(put);
  }
  return true;
}

// Swaps the files named `a` and `b` in one step, where the host's file
// system can. A rename over a file makes some file systems (ext4) start
// writing the new file out to the disk at once, which costs more than all
// the rest of a run over a short listing; a swap followed by the removal of
// the old file does not, and a reader sees the old file or the new one all
// the same. False, with errno set, where the swap is refused.
bool Exchange(const std::string& a, const std::string& b) {
#ifdef RENAME_EXCHANGE
  return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
#else
  errno = EINVAL;
  return false;
#endif
}

// Writes into a new file beside the replaced one, which takes its place at
// Commit(). On hosts with unnamed files the new file has no name until then,
// so a run that ends any other way leaves nothing behind; elsewhere it has a
// hidden name from the start, removed when the run drops it.
class ReplacingFileHandle : public FileHandle {
 public:
  ReplacingFileHandle(const ReplacedFile& file, std::string target, int new_fd, std::string side_name)
      : path_(file.path),
        host_path_(file.host_path),
        target_(std::move(target)),
        old_fd_(file.fd),
        new_fd_(new_fd),
        named_(!side_name.empty()),
        side_name_(named_ ? std::move(side_name) : SideName(target_)),
        proc_path_(named_ ? std::string() : "/proc/self/fd/" + std::to_string(new_fd)),
        identity_(std::to_string(file.info.st_dev) + ":" + std::to_string(file.info.st_ino)) {}

  ~ReplacingFileHandle() override {
    if (!done_) Drop();
    ::close(new_fd_);
    ::close(old_fd_);
  }

  std::size_t Read(char*, std::size_t) override { throw Fail(EBADF, "read"); }

  void Write(const char* buffer, std::size_t size) override {
    int error_number = 0;
    if (WriteAll(new_fd_, buffer, size, error_number)) return;
    failed_ = true;
    throw Fail(error_number, "write");
  }

  // The new file starts empty: there is no old content in it to cut.
  void Truncate() override {}

  void Commit() override {
    if (done_) return;
    done_ = true;
    // The write's failure has been raised already; the old file stays.
    if (failed_) {
      Drop();
      return;
    }
    GiveName();
    if (Exchange(side_name_, target_)) {
      ::unlink(side_name_.c_str());  // the old file, now under the new one's name
      return;
    }
    if (::rename(side_name_.c_str(), target_.c_str()) == 0) return;
    const int error_number = errno;
    ::unlink(side_name_.c_str());
    // A file that may be written but not replaced (a file mounted on its own,
    // another's file in a sticky directory) is written in place instead.
    if (WriteInPlace()) return;
    throw Fail(error_number, "replace");
  }

  bool IsCharacterDevice() const override { return false; }

  std::string Identity() const override { return identity_; }

 private:
  // Gives an unnamed new file its name in the directory. The name and the
  // path to the file were made at the open: the end of a run may be one
  // for want of memory, and a close then takes none.
  void GiveName() {
    for (int attempt = 0; !named_; ++attempt) {
      // By the descriptor itself where the process may (it takes a
      // privilege), else through the process's view of its descriptors.
      if (::linkat(new_fd_, "", AT_FDCWD, side_name_.c_str(), AT_EMPTY_PATH) == 0 ||
          ::linkat(AT_FDCWD, proc_path_.c_str(), AT_FDCWD, side_name_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        named_ = true;
      } else if (errno != EEXIST || attempt == 100) {
        throw Fail(errno, "name");
      } else {
        side_name_ = SideName(target_);
      }
    }
  }

  void Drop() {
    if (named_) ::unlink(side_name_.c_str());
  }

  // Copies the new file's bytes over the old file's, under the lock of
  // every run that writes in place. False when anything fails.
  bool WriteInPlace() {
    try {
      LockForWriting(old_fd_, path_, host_path_);
    } catch (const PlatformError&) {
      return false;
    }
    std::array<char, 4096> block{};
    off_t offset = 0;
    for (;;) {
      const ssize_t got = ::pread(new_fd_, block.data(), block.size(), offset);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return false;
      if (got == 0) break;
      if (::pwrite(old_fd_, block.data(), static_cast<std::size_t>(got), offset) != got) return false;
      offset += got;
    }
    return ::ftruncate(old_fd_, offset) == 0;
  }

  PlatformError Fail(int error_number, const char* doing) const {
    return FileError(error_number, {.writing = true}, doing, path_, host_path_);
  }

  std::string path_;
  std::string host_path_;
  std::string target_;  // the file the new one replaces, every link followed
  int old_fd_;
  int new_fd_;
  bool named_;             // the new file has `side_name_` in the directory
  std::string side_name_;  // its name there, or the one it gets at the commit
  std::string proc_path_;  // an unnamed file's path through the process's descriptors
  std::string identity_;
  bool failed_ = false;  // a write failed
  bool done_ = false;    // committed or dropped
};

// A new file in the directory of `target`, unnamed where the host allows.
// Gives the descriptor and, for a named one, its name; -1 when none can be
// made there.
int NewFileBeside(const std::string& target, std::string& side_name) {
#ifdef O_TMPFILE
  const int unnamed = OpenRetrying(DirectoryOf(target).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC);
  if (unnamed >= 0) return unnamed;
  // Only a file system without unnamed files is asked for a named one.
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return -1;
#endif
  // A named one is the process's own until it gets the old file's mode.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = SideName(target);
    const int fd = OpenRetrying(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      side_name = std::move(name);
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

}  // namespace

std::unique_ptr<FileHandle> TryReplacing(const ReplacedFile& file) {
  const std::string target = FollowLinks(file.host_path);
  std::string side_name;
  const int new_fd = NewFileBeside(target, side_name);
  if (new_fd < 0) return nullptr;
  // The owner first: a change of owner clears the set-id bits of the mode.
  // A file of the process's own needs none.
  if ((file.info.st_uid != ::geteuid() || file.info.st_gid != ::getegid()) &&
      ::fchown(new_fd, file.info.st_uid, file.info.st_gid) != 0) {
    (void)::fchown(new_fd, static_cast<uid_t>(-1), file.info.st_gid);
  }
  (void)::fchmod(new_fd, file.info.st_mode & 07777);
  return std::make_unique<ReplacingFileHandle>(file, target, new_fd, std::move(side_name));
}

void LockForWriting(int fd, const std::string& path, const std::string& host_path) {
  constexpr int kAttempts = 500;  // 5 seconds, a run writes its bulletin in far less
  for (int attempt = 0;; ++attempt) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return;
    if (errno == EINTR) continue;
    // A file system without such locks is written as it always was.
    if (errno != EWOULDBLOCK) return;
    if (attempt == kAttempts) throw FileError(EWOULDBLOCK, {}, "lock", path, host_path);
    timespec pause{.tv_sec = 0, .tv_nsec = 10'000'000};
    ::nanosleep(&pause, nullptr);
  }
}

}  // namespace lumbrix::posix
