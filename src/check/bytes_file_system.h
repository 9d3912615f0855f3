// A file system that holds one file, given as bytes, under every name: the
// check reads a single line of lumbrix.cfg through the run's own readers by
// handing them that line as a file of its own.
#pragma once

#include <string>

#include "platform/platform.h"

namespace lumbrix::check {

class BytesFileSystem : public FileSystem {
 public:
  explicit BytesFileSystem(std::string bytes) : bytes_(std::move(bytes)) {}

  // Every path opens the bytes, from their start.
  std::unique_ptr<FileHandle> OpenForRead(const std::string& path) override;
  // Nothing can be written here: raises PlatformError (kAccessDenied).
  std::unique_ptr<FileHandle> OpenForWrite(const std::string& path) override;

 private:
  std::string bytes_;
};

}  // namespace lumbrix::check
