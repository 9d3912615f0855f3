#include "platform/windows_replacement.h"

#include <array>
#include <atomic>
#include <utility>

#include "platform/windows_errors.h"
#include "platform/windows_paths.h"

namespace lumbrix::windows {
namespace {

constexpr std::size_t kLargestTransfer = 1u << 30;

// The attributes of the old file that the new one takes over. The rest is
// the new file's own: it is archived anew, since its content changed, and
// it is never read-only or temporary.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// The new file is hidden from a plain directory listing, and kept from the
// content indexer, whose open of it could refuse the move, until it takes
// the old one's place.
constexpr DWORD kNewFileAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// A name for the new file beside `target` that no other process uses: its
// own process number and a count.
std::wstring SideName(const std::wstring& target) {
  static std::atomic<unsigned> count{0};
  return target + L"." + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(count++) + L".new";
}

// A new file beside `target`, open to be written and read back, and its
// name; INVALID_HANDLE_VALUE when none can be made there. It shares
// deletion, so that it may be moved and removed while it is open.
HANDLE NewFileBeside(const std::wstring& target, std::wstring& side_name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::wstring name = SideName(target);
    const HANDLE handle = ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                        nullptr, CREATE_NEW, kNewFileAttributes, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      side_name = std::move(name);
      return handle;
    }
    const DWORD error = ::GetLastError();
    // Left by an earlier process of the same number.
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
  }
  return INVALID_HANDLE_VALUE;
}

class ReplacingFileHandle : public FileHandle {
 public:
  ReplacingFileHandle(const ReplacedFile& file, std::wstring target, HANDLE new_file, std::wstring side_name,
                      Notice notice)
      : path_(file.path),
        host_path_(file.host_path),
        identity_(file.identity),
        target_(std::move(target)),
        side_name_(std::move(side_name)),
        old_(file.handle),
        new_(new_file),
        notice_(std::move(notice)) {
    basic_.CreationTime.LowPart = file.info.ftCreationTime.dwLowDateTime;
    basic_.CreationTime.HighPart = static_cast<LONG>(file.info.ftCreationTime.dwHighDateTime);
    basic_.FileAttributes = (file.info.dwFileAttributes & kKeptAttributes) | FILE_ATTRIBUTE_ARCHIVE;
  }

  ~ReplacingFileHandle() override {
    if (!done_) Drop();
    CloseOld();
  }

  // Open for writing only, as the handle on the file itself would be.
  std::size_t Read(char*, std::size_t) override { throw FileError(ERROR_ACCESS_DENIED, {}, "read", path_, host_path_); }

  void Write(const char* buffer, std::size_t size) override {
    const DWORD error = WriteAll(new_, buffer, size);
    if (error == 0) return;
    failed_ = true;
    throw Fail(error, "write");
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
    if (!::SetFileInformationByHandle(new_, FileBasicInfo, &basic_, sizeof basic_)) {
      const DWORD error = ::GetLastError();
      Drop();
      throw Fail(error, "replace");
    }
    // Windows refuses to replace a file that any handle holds open, even
    // one that shares deletion: ours goes first.
    CloseOld();
    if (::MoveFileExW(side_name_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING)) {
      ::CloseHandle(std::exchange(new_, INVALID_HANDLE_VALUE));
      return;
    }
    const DWORD error = ::GetLastError();
    if (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) {
      Drop();
      throw Fail(error, "replace");
    }
    // Another program holds the file (or the new one) open without sharing
    // its deletion: a reader that keeps the bulletin open, a virus scanner.
    const DWORD in_place_error = WriteInPlace();
    Drop();
    if (in_place_error != 0) throw Fail(in_place_error, "write in place");
    if (notice_) notice_("the bulletin \"" + path_ + "\" is held open by another program; written in place");
  }

  bool IsCharacterDevice() const override { return false; }

  std::string Identity() const override { return identity_; }

 private:
  void CloseOld() {
    if (old_ != INVALID_HANDLE_VALUE) ::CloseHandle(std::exchange(old_, INVALID_HANDLE_VALUE));
  }

  // Closes and removes the new file; the old one stays as it is.
  void Drop() {
    if (new_ == INVALID_HANDLE_VALUE) return;
    ::CloseHandle(std::exchange(new_, INVALID_HANDLE_VALUE));
    ::DeleteFileW(side_name_.c_str());
  }

  // Copies the new file's bytes over the old file's, opened again as the
  // open for writing opened it, and cuts it after them. 0 when that went
  // through, otherwise the failure's code.
  DWORD WriteInPlace() {
    const HANDLE target = ::CreateFileW(target_.c_str(), GENERIC_WRITE, kShareMode, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (target == INVALID_HANDLE_VALUE) return ::GetLastError();
    DWORD error = CopyNewBytes(target);
    if (error == 0 && !::SetEndOfFile(target)) error = ::GetLastError();
    ::CloseHandle(target);
    return error;
  }

  DWORD CopyNewBytes(HANDLE target) {
    LARGE_INTEGER start{};
    if (!::SetFilePointerEx(new_, start, nullptr, FILE_BEGIN)) return ::GetLastError();
    std::array<char, 16384> block{};
    for (;;) {
      DWORD got = 0;
      if (!::ReadFile(new_, block.data(), static_cast<DWORD>(block.size()), &got, nullptr)) return ::GetLastError();
      if (got == 0) return 0;
      if (const DWORD error = WriteAll(target, block.data(), got); error != 0) return error;
    }
  }

  PlatformError Fail(DWORD error, const char* doing) const {
    return FileError(error, {.writing = true}, doing, path_, host_path_);
  }

  std::string path_;
  std::string host_path_;
  std::string identity_;
  std::wstring target_;     // the file the new one replaces, every link followed
  std::wstring side_name_;  // the new file's name
  HANDLE old_;              // the open for writing on the old file, until the commit
  HANDLE new_;              // the new file, until it is moved or dropped
  Notice notice_;
  FILE_BASIC_INFO basic_{};  // what the new file takes over at the commit
  bool failed_ = false;      // a write failed
  bool done_ = false;        // committed or dropped
};

}  // namespace

std::unique_ptr<FileHandle> TryReplacing(const ReplacedFile& file, const Notice& notice) {
  std::wstring target = FinalPathOf(file.handle);
  if (target.empty()) return nullptr;
  std::wstring side_name;
  const HANDLE new_file = NewFileBeside(target, side_name);
  if (new_file == INVALID_HANDLE_VALUE) return nullptr;
  return std::make_unique<ReplacingFileHandle>(file, std::move(target), new_file, std::move(side_name), notice);
}

DWORD WriteAll(HANDLE handle, const char* bytes, std::size_t size) {
  while (size > 0) {
    DWORD put = 0;
    const DWORD chunk = static_cast<DWORD>(size > kLargestTransfer ? kLargestTransfer : size);
    if (!::WriteFile(handle, bytes, chunk, &put, nullptr)) return ::GetLastError();
    // A medium that takes nothing more is full, even when it does not say so.
    if (put == 0) return ERROR_DISK_FULL;
    bytes += put;
    size -= put;
  }
  return 0;
}

}  // namespace lumbrix::windows
