/*
 * Carries finished lines to a file or a stream. ListingOutput gathers them in a buffer and passes
 * it to its target in blocks; Finish passes on the rest and then commits. The file target opens
 * its file only at the first Write or Commit, and turns platform failures into ListError.
 */
#include "list/output_target.h"

#include "list/list_error.h"

namespace lumbrix::list {
namespace {

// The fill at which the buffer is handed on, not a limit: the line that reaches it goes out whole.
constexpr std::size_t kBlock = 64 * 1024;

class FileTarget : public OutputTarget {
 public:
  FileTarget(FileSystem& files, std::string path) : files_(files), path_(std::move(path)) {}

  void Write(std::string_view bytes) override {
    try {
      if (!handle_) handle_ = files_.OpenForWrite(path_);
      // The first block replaces what the file held; the rest follow it.
      if (written_) {
        handle_->Write(bytes.data(), bytes.size());
      } else {
        handle_->Rewrite(bytes.data(), bytes.size());
        // Set only after Rewrite returns, so a block that failed does not count as written.
        written_ = true;
      }
    } catch (const PlatformError& error) {
      throw ListError(0, "cannot write " + path_ + ": " + Reason(error));
    }
  }

  void Commit() override {
    try {
      if (!handle_) handle_ = files_.OpenForWrite(path_);
      // No block came, so the listing is empty: the old contents still have to go, and Truncate
      // does that before the commit.
      if (!written_) {
        handle_->Truncate();
        written_ = true;
      }
      handle_->Commit();
    } catch (const PlatformError& error) {
      throw ListError(0, "cannot put the new listing in place of " + path_ + ": " + Reason(error));
    }
  }

  std::string Name() const override { return path_; }

 private:
  static std::string Reason(const PlatformError& error) {
    return error.reason().empty() ? error.what() : error.reason();
  }

  FileSystem& files_;
  std::string path_;
  std::unique_ptr<FileHandle> handle_;
  bool written_ = false;
};

class StreamTarget : public OutputTarget {
 public:
  explicit StreamTarget(std::FILE* stream) : stream_(stream) {}

  void Write(std::string_view bytes) override {
    if (std::fwrite(bytes.data(), 1, bytes.size(), stream_) != bytes.size()) {
      throw ListError(0, "cannot write to standard output");
    }
  }
  void Commit() override {
    // The C library may hold bytes that fwrite accepted, so a full disk can show up only at this
    // flush.
    if (std::fflush(stream_) != 0) throw ListError(0, "cannot write to standard output");
  }
  std::string Name() const override { return "standard output"; }

 private:
  std::FILE* stream_;
};

}  // namespace

std::unique_ptr<OutputTarget> FileOutput(FileSystem& files, std::string path) {
  return std::make_unique<FileTarget>(files, std::move(path));
}

std::unique_ptr<OutputTarget> StreamOutput(std::FILE* stream) { return std::make_unique<StreamTarget>(stream); }

void ListingOutput::WriteLine(std::string_view line) {
  buffer_ += line;
  buffer_ += "\r\n";
  bytes_ += line.size() + 2;
  if (buffer_.size() >= kBlock) {
    target_.Write(buffer_);
    buffer_.clear();
  }
}

// Call once, after the last WriteLine. If the last Write throws, Commit is not reached.
void ListingOutput::Finish() {
  if (!buffer_.empty()) target_.Write(buffer_);
  buffer_.clear();
  target_.Commit();
}

}  // namespace lumbrix::list
