// Host files through Win32 handles (CreateFileW, ReadFile, WriteFile). Every
// failure is raised as a PlatformError naming the path and the host path it
// was opened by; windows_paths.h says how a program path is read.
#include <windows.h>

#include "platform/windows_errors.h"
#include "platform/windows_factories.h"
#include "platform/windows_paths.h"
#include "platform/windows_replacement.h"

namespace lumbrix::windows {
namespace {

// How long after its last change a file's version vouches for its bytes:
// beyond the tick of every Windows file system's timestamps, FAT's two
// seconds the coarsest of them.
constexpr std::int64_t kSettleNanoseconds = 2'000'000'000;
// The system's times count 100 ns from the start of 1601.
constexpr std::int64_t kNanosecondsPerTick = 100;
constexpr std::int64_t kTicksBefore1970 = 116'444'736'000'000'000;

std::int64_t NanosecondsSince1970(std::int64_t ticks) { return (ticks - kTicksBefore1970) * kNanosecondsPerTick; }

std::uint64_t Joined(DWORD high, DWORD low) { return (static_cast<std::uint64_t>(high) << 32) | low; }

// A key equal for two handles exactly when they reach the same file: the
// volume and the file's number on it; a device by its name.
std::string IdentityOf(HANDLE handle, const std::string& path) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileInformationByHandle(handle, &info)) {
    return std::to_string(info.dwVolumeSerialNumber) + ":" + std::to_string(info.nFileIndexHigh) + ":" +
           std::to_string(info.nFileIndexLow);
  }
  if (const std::string device = DosDeviceName(path); !device.empty()) return "device:" + device;
  // A pipe or another object with no file number: equal only to itself.
  return "handle:" + std::to_string(reinterpret_cast<std::uintptr_t>(handle));
}

// The version of the disk file open as `handle`: the volume's serial number
// and the file's number on it, its size, its last write as the content's
// change and its change time (which a rename or a change of attributes or
// times moves too) as the status's. The real clock is the system's.
std::optional<FileVersion> VersionOf(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info{};
  FILE_BASIC_INFO basic{};
  if (!::GetFileInformationByHandle(handle, &info) ||
      !::GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return std::nullopt;
  }
  FILETIME now{};
  ::GetSystemTimePreciseAsFileTime(&now);
  FileVersion version{
      .device = info.dwVolumeSerialNumber,
      .inode = Joined(info.nFileIndexHigh, info.nFileIndexLow),
      .size = Joined(info.nFileSizeHigh, info.nFileSizeLow),
      .modified_ns = NanosecondsSince1970(basic.LastWriteTime.QuadPart),
      .changed_ns = NanosecondsSince1970(basic.ChangeTime.QuadPart),
  };
  const std::int64_t settled_before =
      NanosecondsSince1970(static_cast<std::int64_t>(Joined(now.dwHighDateTime, now.dwLowDateTime))) -
      kSettleNanoseconds;
  version.settled = version.modified_ns <= settled_before && version.changed_ns <= settled_before;
  return version;
}

class WindowsFileHandle : public FileHandle {
 public:
  // Takes ownership of `handle`, opened by `host_path` for the program's `path`.
  WindowsFileHandle(HANDLE handle, std::string path, std::string host_path)
      : handle_(handle),
        path_(std::move(path)),
        host_path_(std::move(host_path)),
        type_(::GetFileType(handle)),
        identity_(IdentityOf(handle_, path_)) {}

  ~WindowsFileHandle() override { ::CloseHandle(handle_); }

  std::size_t Read(char* buffer, std::size_t size) override {
    DWORD got = 0;
    const DWORD wanted = static_cast<DWORD>(size > kLargestTransfer ? kLargestTransfer : size);
    if (::ReadFile(handle_, buffer, wanted, &got, nullptr)) return got;
    const DWORD error = ::GetLastError();
    // The writing end of a pipe went away: the data has ended.
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0;
    throw Fail(error, "read", false);
  }

  void Write(const char* buffer, std::size_t size) override {
    if (const DWORD error = WriteAll(handle_, buffer, size); error != 0) throw Fail(error, "write", true);
  }

  void Truncate() override {
    // Devices and pipes have no length to cut; they simply take what follows.
    if (type_ != FILE_TYPE_DISK) return;
    LARGE_INTEGER start{};
    if (!::SetFilePointerEx(handle_, start, nullptr, FILE_BEGIN)) throw Fail(::GetLastError(), "seek", false);
    if (!::SetEndOfFile(handle_)) throw Fail(::GetLastError(), "truncate", true);
  }

  bool IsCharacterDevice() const override { return type_ == FILE_TYPE_CHAR; }

  std::string Identity() const override { return identity_; }

  std::optional<FileVersion> Version() const override {
    return type_ == FILE_TYPE_DISK ? VersionOf(handle_) : std::nullopt;
  }

  // A handle of its own on the very file this one reaches, even when its
  // path now names another; where the system refuses that, by the path,
  // taken only when it still leads to the same file.
  std::unique_ptr<FileHandle> OpenAgain() const override {
    if (type_ != FILE_TYPE_DISK) return nullptr;
    HANDLE again = ::ReOpenFile(handle_, GENERIC_READ, kShareMode, 0);
    if (again == INVALID_HANDLE_VALUE) {
      again = ::CreateFileW(HostPath(path_).c_str(), GENERIC_READ, kShareMode, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    if (again == INVALID_HANDLE_VALUE) return nullptr;
    auto handle = std::make_unique<WindowsFileHandle>(again, path_, host_path_);
    if (handle->Identity() != identity_ || handle->type_ != FILE_TYPE_DISK) return nullptr;
    return handle;
  }

  void Seek(std::uint64_t offset) override {
    LARGE_INTEGER to{};
    to.QuadPart = static_cast<LONGLONG>(offset);
    if (!::SetFilePointerEx(handle_, to, nullptr, FILE_BEGIN)) throw Fail(::GetLastError(), "seek", false);
  }

 private:
  static constexpr std::size_t kLargestTransfer = 1u << 30;

  PlatformError Fail(DWORD error, const char* doing, bool writing) const {
    return FileError(error, {.character_device = IsCharacterDevice(), .writing = writing}, doing, path_, host_path_);
  }

  HANDLE handle_;
  std::string path_;
  std::string host_path_;  // in UTF-8, for messages
  DWORD type_;
  std::string identity_;
};

class WindowsFileSystem : public FileSystem {
 public:
  explicit WindowsFileSystem(Notice notice) : notice_(std::move(notice)) {}

  std::unique_ptr<FileHandle> OpenForRead(const std::string& path) override {
    const Opened opened = Open(path, GENERIC_READ, OPEN_EXISTING, "open for reading");
    return std::make_unique<WindowsFileHandle>(opened.handle, path, opened.host_path);
  }

  // The file itself is opened first, with OPEN_ALWAYS, so that the open
  // fails exactly where writing the file would, and a missing file is made
  // at once, an ordinary one (not read-only, not hidden). A disk file with
  // one name is then replaced whole (windows_replacement.h); one with
  // further names, which a replacement would part from it, or beside which
  // no new file can be made, is written in place, and so is a device. No
  // CREATE_ALWAYS: old content stays until the caller's Truncate().
  std::unique_ptr<FileHandle> OpenForWrite(const std::string& path) override {
    const Opened opened = Open(path, GENERIC_WRITE, OPEN_ALWAYS, "open for writing");
    const HANDLE handle = opened.handle;
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileType(handle) == FILE_TYPE_DISK && ::GetFileInformationByHandle(handle, &info) &&
        info.nNumberOfLinks == 1) {
      const ReplacedFile file{.path = path,
                              .host_path = opened.host_path,
                              .handle = handle,
                              .info = info,
                              .identity = IdentityOf(handle, path)};
      if (auto replacing = TryReplacing(file, notice_)) return replacing;
    }
    return std::make_unique<WindowsFileHandle>(handle, path, opened.host_path);
  }

  std::string HostPathOf(const std::string& path) override { return HostPathText(path); }

 private:
  struct Opened {
    HANDLE handle;
    std::string host_path;  // what CreateFileW was given, in UTF-8
  };

  static Opened Open(const std::string& path, DWORD access, DWORD disposition, const char* doing) {
    // Windows would cut the name at a zero byte and open another file.
    if (path.find('\0') != std::string::npos) throw FileError(ERROR_INVALID_NAME, {}, doing, path);
    const std::wstring host_path = HostPath(path);
    const HANDLE handle =
        ::CreateFileW(host_path.c_str(), access, kShareMode, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD error = ::GetLastError();
      throw FileError(error, {}, doing, path, Utf8FromWide(host_path));
    }
    return {handle, Utf8FromWide(host_path)};
  }

  Notice notice_;
};

}  // namespace

std::unique_ptr<FileSystem> MakeFileSystem(Notice notice) {
  return std::make_unique<WindowsFileSystem>(std::move(notice));
}

}  // namespace lumbrix::windows
