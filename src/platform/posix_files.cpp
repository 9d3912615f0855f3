// Host files through file descriptors. Paths are mapped from the program's
// DOS form first; every failure is raised as a PlatformError naming the path.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix_errors.h"
#include "platform/posix_factories.h"
#include "platform/posix_paths.h"
#include "platform/posix_replacement.h"

namespace lumbrix::posix {
namespace {

constexpr std::int64_t kNanoseconds = 1'000'000'000;
// How long after its last change a file's version vouches for its bytes:
// far beyond the tick of any host's timestamps.
constexpr std::int64_t kSettleNanoseconds = kNanoseconds;

std::int64_t Nanoseconds(std::int64_t seconds, std::int64_t nanoseconds) {
  return seconds * kNanoseconds + nanoseconds;
}

// The status and the real clock come from the system calls themselves, not
// through the C library's wrappers: a library preloaded to show the process
// another time (as the tests freeze the date) would otherwise shift both,
// and under a frozen clock every timestamp would read alike.
std::optional<FileVersion> VersionOf(int fd) {
  struct statx info {};
  if (::syscall(SYS_statx, fd, "", AT_EMPTY_PATH | AT_STATX_SYNC_AS_STAT, STATX_BASIC_STATS, &info) != 0) {
    return std::nullopt;
  }
  constexpr unsigned kNeeded = STATX_TYPE | STATX_INO | STATX_SIZE | STATX_MTIME | STATX_CTIME;
  if ((info.stx_mask & kNeeded) != kNeeded || !S_ISREG(info.stx_mode)) return std::nullopt;
  timespec now{};
  if (::syscall(SYS_clock_gettime, CLOCK_REALTIME, &now) != 0) return std::nullopt;
  FileVersion version{
      .device = makedev(info.stx_dev_major, info.stx_dev_minor),
      .inode = info.stx_ino,
      .size = info.stx_size,
      .modified_ns = Nanoseconds(info.stx_mtime.tv_sec, info.stx_mtime.tv_nsec),
      .changed_ns = Nanoseconds(info.stx_ctime.tv_sec, info.stx_ctime.tv_nsec),
  };
  const std::int64_t settled_before = Nanoseconds(now.tv_sec, now.tv_nsec) - kSettleNanoseconds;
  version.settled = version.modified_ns <= settled_before && version.changed_ns <= settled_before;
  return version;
}

// Equal for two descriptors exactly when they reach the same file.
std::string IdentityOf(const struct stat& info) {
  return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
}

int OpenRetrying(const char* host_path, int flags) {
  int fd;
  do {
    fd = ::open(host_path, flags, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

class PosixFileHandle : public FileHandle {
 public:
  // Takes ownership of `fd`, which fstat described as `info`.
  PosixFileHandle(int fd, const struct stat& info, std::string path, std::string host_path)
      : fd_(fd),
        path_(std::move(path)),
        host_path_(std::move(host_path)),
        regular_(S_ISREG(info.st_mode)),
        character_device_(S_ISCHR(info.st_mode)),
        identity_(IdentityOf(info)) {}

  ~PosixFileHandle() override { ::close(fd_); }

  std::size_t Read(char* buffer, std::size_t size) override {
    for (;;) {
      const ssize_t got = ::read(fd_, buffer, size);
      at_start_ = false;
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno != EINTR) throw Fail(errno, "read", false);
    }
  }

  void Write(const char* buffer, std::size_t size) override {
    std::size_t written = 0;
    WriteCounting(buffer, size, written);
  }

  // Written over from the start and cut after the new bytes, rather than cut
  // to nothing first: a file system that guards against a file replaced by
  // cutting it (ext4) writes such a file out to the disk as it is closed,
  // which costs more than all the rest of a run over a short listing. Only
  // a file that is still longer than the new bytes is cut: a cut changes the
  // file even when it leaves the length as it was, at several times the
  // cost of a look at the length. A failing write still cuts after what it
  // took.
  void Rewrite(const char* buffer, std::size_t size) override {
    if (!regular_) {
      Write(buffer, size);
      return;
    }
    // A handle that has read, written and sought nothing stands at the start.
    if (!at_start_ && ::lseek(fd_, 0, SEEK_SET) != 0) throw Fail(errno, "seek", false);
    std::size_t written = 0;
    try {
      WriteCounting(buffer, size, written);
    } catch (const PlatformError&) {
      (void)::ftruncate(fd_, static_cast<off_t>(written));
      throw;
    }
    struct stat info;
    if (::fstat(fd_, &info) == 0 && info.st_size <= static_cast<off_t>(size)) return;
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) throw Fail(errno, "truncate", true);
  }

  void Truncate() override {
    // Devices and pipes have no length to cut; they simply take what follows.
    if (!regular_) return;
    if (::ftruncate(fd_, 0) != 0) throw Fail(errno, "truncate", true);
    if (::lseek(fd_, 0, SEEK_SET) != 0) throw Fail(errno, "seek", false);
    at_start_ = true;
  }

  bool IsCharacterDevice() const override { return character_device_; }

  std::string Identity() const override { return identity_; }

  std::optional<FileVersion> Version() const override { return regular_ ? VersionOf(fd_) : std::nullopt; }

  // Through the process's own view of its descriptors where the host has
  // one, which reaches this very file even when its path now names another;
  // elsewhere by the path, taken only when it still leads to the same file.
  std::unique_ptr<FileHandle> OpenAgain() const override {
    if (!regular_) return nullptr;
    int fd = OpenRetrying(("/proc/self/fd/" + std::to_string(fd_)).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) fd = OpenRetrying(host_path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat info;
    if (::fstat(fd, &info) != 0 || IdentityOf(info) != identity_) {
      ::close(fd);
      return nullptr;
    }
    return std::make_unique<PosixFileHandle>(fd, info, path_, host_path_);
  }

  void Seek(std::uint64_t offset) override {
    at_start_ = false;
    if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) throw Fail(errno, "seek", false);
  }

 private:
  // Writes all `size` bytes, counting in `written` those the file took.
  void WriteCounting(const char* buffer, std::size_t size, std::size_t& written) {
    while (written < size) {
      at_start_ = false;
      const ssize_t put = ::write(fd_, buffer + written, size - written);
      if (put < 0 && errno == EINTR) continue;
      // A medium that takes nothing more is full, even when it does not say so.
      if (put == 0) throw Fail(ENOSPC, "write", true);
      if (put < 0) throw Fail(errno, "write", true);
      written += static_cast<std::size_t>(put);
    }
  }

  PlatformError Fail(int error_number, const char* doing, bool writing) const {
    return FileError(error_number, {.character_device = character_device_, .writing = writing}, doing, path_,
                     host_path_);
  }

  int fd_;
  std::string path_;
  std::string host_path_;
  bool regular_;
  bool character_device_;
  std::string identity_;
  bool at_start_ = true;  // the position is still the one the open gave: the start
};

class PosixFileSystem : public FileSystem {
 public:
  // A write past the process's file-size limit fails as a full disk would,
  // with EFBIG, instead of ending the process before it can say so.
  PosixFileSystem() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
  }

  std::unique_ptr<FileHandle> OpenForRead(const std::string& path) override {
    return Open(path, O_RDONLY | O_CLOEXEC, "open for reading");
  }

  // A regular file is replaced whole (posix_replacement.h): the file is
  // first opened for writing as it is, so that the open fails exactly where
  // writing the file would. Where no new file can be made beside it, or the
  // file has further names that a replacement would part from it, it is
  // written in place under a lock. A device is written directly. A FIFO is
  // opened without waiting for a reader, and with none the open fails. No
  // O_TRUNC anywhere: old content stays until the caller's Truncate().
  std::unique_ptr<FileHandle> OpenForWrite(const std::string& path) override {
    constexpr const char* kDoing = "open for writing";
    constexpr int kFlags = O_WRONLY | O_NONBLOCK | O_CLOEXEC;
    if (path.find('\0') != std::string::npos) throw FileError(EILSEQ, {}, kDoing, path);
    std::string host_path = HostPathAsWritten(path);
    int fd = OpenRetrying(host_path.c_str(), kFlags);
    if (fd < 0) {
      host_path = MapDosPath(path);
      fd = OpenRetrying(host_path.c_str(), kFlags);
    }
    if (fd < 0 && errno == ENXIO && IsFifo(host_path)) {
      throw PlatformError(FileFault::kAccessDenied, std::string(kDoing) + " " + path + ": no reader on the FIFO", path,
                          host_path, "no reader on the FIFO, and a run does not wait for one");
    }
    // A name where nothing stands yet gets an empty file at once, as an open
    // that creates gives it, and then that file is replaced like any other.
    if (fd < 0) fd = OpenRetrying(host_path.c_str(), kFlags | O_CREAT);
    if (fd < 0) {
      const int error_number = errno;
      const bool parent_exists = error_number != ENOENT || ParentDirectoryExists(host_path);
      throw FileError(error_number, {.parent_exists = parent_exists}, kDoing, path, host_path);
    }
    const struct stat info = StatusOrClose(fd, kDoing, path, host_path);
    // A FIFO or a device is written from here on with every wait a write
    // needs; a regular file's writes never wait either way.
    if (!S_ISREG(info.st_mode)) {
      if (const int flags = ::fcntl(fd, F_GETFL); flags >= 0) (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    } else {
      if (info.st_nlink == 1) {
        if (auto replacing = TryReplacing({.path = path, .host_path = host_path, .fd = fd, .info = info})) {
          return replacing;
        }
      }
      try {
        LockForWriting(fd, path, host_path);
      } catch (const PlatformError&) {
        ::close(fd);
        throw;
      }
    }
    return std::make_unique<PosixFileHandle>(fd, info, path, host_path);
  }

  std::string HostPathOf(const std::string& path) override { return MapDosPath(path); }

 private:
  static std::unique_ptr<FileHandle> Open(const std::string& path, int flags, const char* doing) {
    // The host would silently cut the name at a zero byte and open another file.
    if (path.find('\0') != std::string::npos) throw FileError(EILSEQ, {}, doing, path);
    // Nearly every path names its file exactly as written: an open of that,
    // which creates nothing, spares a look-up of each name on the way. Only
    // when it fails are the names matched ignoring case, and the open made as
    // asked, with its own failure.
    std::string host_path = HostPathAsWritten(path);
    int fd = OpenRetrying(host_path.c_str(), flags & ~O_CREAT);
    if (fd < 0) {
      host_path = MapDosPath(path);
      fd = OpenRetrying(host_path.c_str(), flags);
    }
    if (fd < 0) {
      const int error_number = errno;
      const bool parent_exists = error_number != ENOENT || ParentDirectoryExists(host_path);
      throw FileError(error_number, {.parent_exists = parent_exists}, doing, path, host_path);
    }
    const struct stat info = StatusOrClose(fd, doing, path, host_path);
    return std::make_unique<PosixFileHandle>(fd, info, path, host_path);
  }

  static bool IsFifo(const std::string& host_path) {
    struct stat info;
    return ::stat(host_path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
  }

  // The status of the file just opened as `fd`, which is closed when the
  // open is to fail. Linux lets a directory be opened for reading; the
  // program must not read one.
  static struct stat StatusOrClose(int fd, const char* doing, const std::string& path, const std::string& host_path) {
    struct stat info;
    int error_number = 0;
    if (::fstat(fd, &info) != 0) {
      error_number = errno;
    } else if (S_ISDIR(info.st_mode)) {
      error_number = EISDIR;
    }
    if (error_number != 0) {
      ::close(fd);
      throw FileError(error_number, {}, doing, path, host_path);
    }
    return info;
  }
};

}  // namespace

std::unique_ptr<FileSystem> MakeFileSystem() { return std::make_unique<PosixFileSystem>(); }

}  // namespace lumbrix::posix
