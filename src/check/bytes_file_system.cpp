/*
 * Serves one string in memory as a file that can be read but not written. Each open gives a handle
 * with its own position, but the handle only refers to the string, so it must not outlive the file
 * system that opened it.
 */
#include "check/bytes_file_system.h"

#include <algorithm>

namespace lumbrix::check {
namespace {

class BytesHandle : public FileHandle {
 public:
  explicit BytesHandle(const std::string& bytes) : bytes_(bytes) {}

  std::size_t Read(char* buffer, std::size_t size) override {
    // The position never passes the size, so the subtraction cannot wrap. With 10 bytes, reads of
    // 8 give 8, 2 and then 0.
    const std::size_t given = std::min(size, bytes_.size() - position_);
    std::copy_n(bytes_.data() + position_, given, buffer);
    position_ += given;
    return given;
  }
  void Write(const char*, std::size_t) override { throw PlatformError(FileFault::kAccessDenied, "read only"); }
  void Truncate() override { throw PlatformError(FileFault::kAccessDenied, "read only"); }
  bool IsCharacterDevice() const override { return false; }
  std::string Identity() const override { return "bytes"; }

 private:
  const std::string& bytes_;
  std::size_t position_ = 0;
};

}  // namespace

std::unique_ptr<FileHandle> BytesFileSystem::OpenForRead(const std::string&) {
  return std::make_unique<BytesHandle>(bytes_);
}

std::unique_ptr<FileHandle> BytesFileSystem::OpenForWrite(const std::string& path) {
  throw PlatformError(FileFault::kAccessDenied, "cannot write " + path);
}

}  // namespace lumbrix::check
