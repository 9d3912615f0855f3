// Host files through Win32 handles (CreateFileW, ReadFile, WriteFile). Every
// failure is raised as a PlatformError naming the path; windows_paths.h says
// how a program path is read.
#include <windows.h>

#include "platform/windows_errors.h"
#include "platform/windows_factories.h"
#include "platform/windows_paths.h"
#include "platform/windows_replacement.h"

namespace lumbrix::windows {
namespace {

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

class WindowsFileHandle : public FileHandle {
 public:
  WindowsFileHandle(HANDLE handle, std::string path)
      : handle_(handle), path_(std::move(path)), type_(::GetFileType(handle)), identity_(IdentityOf(handle_, path_)) {}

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

 private:
  static constexpr std::size_t kLargestTransfer = 1u << 30;

  PlatformError Fail(DWORD error, const char* doing, bool writing) const {
    return FileError(error, {.character_device = IsCharacterDevice(), .writing = writing}, doing, path_);
  }

  HANDLE handle_;
  std::string path_;
  DWORD type_;
  std::string identity_;
};

class WindowsFileSystem : public FileSystem {
 public:
  explicit WindowsFileSystem(Notice notice) : notice_(std::move(notice)) {}

  std::unique_ptr<FileHandle> OpenForRead(const std::string& path) override {
    return std::make_unique<WindowsFileHandle>(Open(path, GENERIC_READ, OPEN_EXISTING, "open for reading"), path);
  }

  // The file itself is opened first, with OPEN_ALWAYS, so that the open
  // fails exactly where writing the file would, and a missing file is made
  // at once, an ordinary one (not read-only, not hidden). A disk file with
  // one name is then replaced whole (windows_replacement.h); one with
  // further names, which a replacement would part from it, or beside which
  // no new file can be made, is written in place, and so is a device. No
  // CREATE_ALWAYS: old content stays until the caller's Truncate().
  std::unique_ptr<FileHandle> OpenForWrite(const std::string& path) override {
    const HANDLE handle = Open(path, GENERIC_WRITE, OPEN_ALWAYS, "open for writing");
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileType(handle) == FILE_TYPE_DISK && ::GetFileInformationByHandle(handle, &info) &&
        info.nNumberOfLinks == 1) {
      const ReplacedFile file{.path = path, .handle = handle, .info = info, .identity = IdentityOf(handle, path)};
      if (auto replacing = TryReplacing(file, notice_)) return replacing;
    }
    return std::make_unique<WindowsFileHandle>(handle, path);
  }

 private:
  static HANDLE Open(const std::string& path, DWORD access, DWORD disposition, const char* doing) {
    // Windows would cut the name at a zero byte and open another file.
    if (path.find('\0') != std::string::npos) throw FileError(ERROR_INVALID_NAME, {}, doing, path);
    const std::wstring host_path = HostPath(path);
    const HANDLE handle =
        ::CreateFileW(host_path.c_str(), access, kShareMode, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) throw FileError(::GetLastError(), {}, doing, path);
    return handle;
  }

  Notice notice_;
};

}  // namespace

std::unique_ptr<FileSystem> MakeFileSystem(Notice notice) {
  return std::make_unique<WindowsFileSystem>(std::move(notice));
}

}  // namespace lumbrix::windows
