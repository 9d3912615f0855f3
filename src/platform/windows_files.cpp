// Host files through Win32 handles (CreateFileW, ReadFile, WriteFile). Every
// failure is raised as a PlatformError naming the path; windows_paths.h says
// how a program path is read.
#include <windows.h>

#include "platform/windows_errors.h"
#include "platform/windows_factories.h"
#include "platform/windows_paths.h"

namespace lumbrix::windows {
namespace {

// Any number of channels, and other programs, may hold the same file open
// at once, as on POSIX: the channel layer itself refuses a file open twice
// when one of them writes, and a conflict with another program that does
// lock the file is that program's refusal, not ours.
constexpr DWORD kShareMode = FILE_SHARE_READ | FILE_SHARE_WRITE;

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
    while (size > 0) {
      DWORD put = 0;
      const DWORD chunk = static_cast<DWORD>(size > kLargestTransfer ? kLargestTransfer : size);
      if (!::WriteFile(handle_, buffer, chunk, &put, nullptr)) throw Fail(::GetLastError(), "write", true);
      // A medium that takes nothing more is full, even when it does not say so.
      if (put == 0) throw Fail(ERROR_DISK_FULL, "write", true);
      buffer += put;
      size -= put;
    }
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
  std::unique_ptr<FileHandle> OpenForRead(const std::string& path) override {
    return Open(path, GENERIC_READ, OPEN_EXISTING, "open for reading");
  }

  // OPEN_ALWAYS, not CREATE_ALWAYS: the old content stays until the caller's
  // Truncate(). A file made here is an ordinary one (not read-only, not hidden).
  std::unique_ptr<FileHandle> OpenForWrite(const std::string& path) override {
    return Open(path, GENERIC_WRITE, OPEN_ALWAYS, "open for writing");
  }

 private:
  static std::unique_ptr<FileHandle> Open(const std::string& path, DWORD access, DWORD disposition, const char* doing) {
    // Windows would cut the name at a zero byte and open another file.
    if (path.find('\0') != std::string::npos) throw FileError(ERROR_INVALID_NAME, {}, doing, path);
    const std::wstring host_path = HostPath(path);
    const HANDLE handle =
        ::CreateFileW(host_path.c_str(), access, kShareMode, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) throw FileError(::GetLastError(), {}, doing, path);
    return std::make_unique<WindowsFileHandle>(handle, path);
  }
};

}  // namespace

std::unique_ptr<FileSystem> MakeFileSystem() { return std::make_unique<WindowsFileSystem>(); }

}  // namespace lumbrix::windows
