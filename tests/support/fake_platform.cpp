/*
 * Plays files, keyboard and time in memory. An open handle holds a path, an offset and a reference
 * to its file system, which must outlive it, but no content. Reads and writes look the path up
 * afresh, so a test can remove, rename or replace a file under an open handle. Injected faults
 * surface as PlatformError.
 */
#include "support/fake_platform.h"

#include <algorithm>

namespace lumbrix::testing {

class MemoryFileHandle : public FileHandle {
 public:
  MemoryFileHandle(MemoryFileSystem& fs, std::string path) : fs_(fs), path_(std::move(path)) { ++fs_.open_handles_; }
  ~MemoryFileHandle() override {
    --fs_.open_handles_;
    fs_.log.push_back("close " + path_);
  }

  std::size_t Read(char* buffer, std::size_t size) override {
    // The hook comes before the fault check and the lookup, so a fault or new content it sets
    // already affects this read.
    if (fs_.before_read) fs_.before_read(path_, position_);
    if (auto it = fs_.read_faults_.find(path_); it != fs_.read_faults_.end()) {
      throw PlatformError(it->second, "read " + path_);
    }
    auto found = fs_.files_.find(path_);
    if (found == fs_.files_.end()) return 0;  // removed while open: reads as ended
    const std::string& content = found->second.content;
    // The comparison guards the unsigned subtraction: at offset 8 in a file since cut to 5 bytes,
    // n is 0, which reads as the end.
    std::size_t n = position_ < content.size() ? std::min(size, content.size() - position_) : 0;
    std::copy_n(content.data() + position_, n, buffer);
    position_ += n;
    fs_.log.push_back("read " + path_ + " " + std::to_string(n));
    return n;
  }

  void Write(const char* buffer, std::size_t size) override {
    std::string& content = fs_.files_[path_].content;
    std::size_t take = size;
    auto fault = fs_.write_faults_.find(path_);
    if (fault != fs_.write_faults_.end()) {
      if (fault->second.fault != FileFault::kNoSpace) throw PlatformError(fault->second.fault, "write " + path_);
      // With a limit of 5 and an offset of 3, room is 2, so a 4-byte write stores 2 bytes and then
      // fails; an offset past the limit gives 0.
      std::size_t room = fault->second.limit > position_ ? fault->second.limit - position_ : 0;
      take = std::min(size, room);
    }
    // Only grows the content: writing 2 bytes at offset 0 of a 5-byte file keeps the last 3.
    if (content.size() < position_ + take) content.resize(position_ + take);
    std::copy_n(buffer, take, content.begin() + static_cast<std::ptrdiff_t>(position_));
    position_ += take;
    fs_.Changed(fs_.files_[path_]);
    fs_.log.push_back("write " + path_ + " " + std::to_string(take));
    // Thrown last, so that the stored part, the new times and the log entry remain after the
    // failure.
    if (take < size) throw PlatformError(FileFault::kNoSpace, "write " + path_);
  }

  void Truncate() override {
    fs_.files_[path_].content.clear();
    fs_.Changed(fs_.files_[path_]);
    // Without the rewind the next write would leave a gap of zero bytes before its data.
    position_ = 0;
    fs_.log.push_back("truncate " + path_);
  }

  bool IsCharacterDevice() const override {
    auto found = fs_.files_.find(path_);
    return found != fs_.files_.end() && found->second.character_device;
  }

  std::string Identity() const override { return path_; }

  std::optional<FileVersion> Version() const override {
    auto found = fs_.files_.find(path_);
    if (found == fs_.files_.end()) return std::nullopt;
    const MemoryFileSystem::File& file = found->second;
    if (file.character_device || file.pipe) return std::nullopt;
    return FileVersion{.device = 1,
                       .inode = file.inode,
                       .size = file.content.size(),
                       .modified_ns = file.modified_ns,
                       .changed_ns = file.changed_ns,
                       .settled = file.settled};
  }

  // A second handle on the same path; it reads whatever the path holds then.
  std::unique_ptr<FileHandle> OpenAgain() const override {
    // Having no version also keeps devices, pipes and removed files from being opened again. The
    // new handle starts at offset 0, wherever this one stands.
    if (!fs_.open_again || Version() == std::nullopt) return nullptr;
    fs_.log.push_back("open-again " + path_);
    return std::make_unique<MemoryFileHandle>(fs_, path_);
  }

  void Seek(std::uint64_t offset) override {
    position_ = static_cast<std::size_t>(offset);
    fs_.log.push_back("seek " + path_ + " " + std::to_string(offset));
  }

 private:
  MemoryFileSystem& fs_;
  std::string path_;
  std::size_t position_ = 0;
};

std::unique_ptr<FileHandle> MemoryFileSystem::OpenForRead(const std::string& path) {
  log.push_back("open-read " + path);
  if (auto it = open_faults_.find(path); it != open_faults_.end()) throw PlatformError(it->second, "open " + path);
  if (!Exists(path)) throw PlatformError(FileFault::kNotFound, "open " + path);
  return std::make_unique<MemoryFileHandle>(*this, path);
}

std::unique_ptr<FileHandle> MemoryFileSystem::OpenForWrite(const std::string& path) {
  log.push_back("open-write " + path);
  // Thrown before files_[path] can create an entry, so a failed open leaves no new file behind.
  if (auto it = open_faults_.find(path); it != open_faults_.end()) throw PlatformError(it->second, "open " + path);
  // Created empty when missing; an existing file keeps its content.
  if (File& file = files_[path]; file.inode == 0) Changed(file);
  return std::make_unique<MemoryFileHandle>(*this, path);
}

InputRead FakeTerminal::ReadInput(std::optional<std::chrono::milliseconds> wait) {
  // Nobody types into a fake: a wait without limit on an empty queue would
  // never end, so it reads as the end of input.
  if (input.empty()) {
    bool ended = input_ends || !wait.has_value();
    return {ended ? InputRead::Kind::kEnd : InputRead::Kind::kNone, 0};
  }
  std::uint8_t byte = input.front();
  input.pop_front();
  return {InputRead::Kind::kByte, byte};
}

ClockReading FakeClock::Now() {
  if (step_hundredths != 0) {
    int total = ((now.hour * 60 + now.minute) * 60 + now.second) * 100 + now.hundredths + step_hundredths;
    // Wraps at midnight and leaves the date as it is. A step of 50 from 12:00:00.50 gives 4320100
    // hundredths, which splits into 12:00:01.00.
    total %= 24 * 60 * 60 * 100;
    now.hundredths = total % 100;
    now.second = total / 100 % 60;
    now.minute = total / 6000 % 60;
    now.hour = total / 360000;
  }
  return now;
}

}  // namespace lumbrix::testing
