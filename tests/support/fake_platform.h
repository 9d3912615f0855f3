// In-memory stand-ins for the host: files that can be made to fail, a
// terminal that records every byte and plays scripted keys, a settable clock
// and a process whose exit is an exception the test catches.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace lumbrix::testing {

// Thrown by FakeProcess::Exit. Not a RunError, so no handler in the program
// can swallow it; tests catch it at the top.
struct ExitRequested {
  int status;
};

// Files held in memory under their exact paths, as the program spells them.
// Each regular file has a version as a host records it: an inode number
// given when the file is made, its size, and the two timestamps, which every
// change sets to the next tick of a clock that only moves forward. A file is
// settled (changed more than a second ago) unless a test says otherwise.
class MemoryFileSystem : public FileSystem {
 public:
  struct File {
    std::string content;
    bool character_device = false;
    bool pipe = false;  // a FIFO: read like a file, but with no version
    std::uint64_t inode = 0;
    std::int64_t modified_ns = 0;
    std::int64_t changed_ns = 0;
    bool settled = true;
  };

  // What happened, in order: "open-read PATH", "open-write PATH",
  // "read PATH N", "write PATH N", "seek PATH N", "truncate PATH", "close PATH".
  std::vector<std::string> log;

  // Makes the file, or changes its content in place (same inode, new times).
  void Add(const std::string& path, std::string content) {
    File& file = files_[path];
    file.content = std::move(content);
    Changed(file);
  }
  void AddDevice(const std::string& path) { files_[path].character_device = true; }
  void AddPipe(const std::string& path, std::string content) {
    Add(path, std::move(content));
    files_[path].pipe = true;
  }
  bool Exists(const std::string& path) const { return files_.count(path) != 0; }
  const std::string& Content(const std::string& path) const { return files_.at(path).content; }
  void Remove(const std::string& path) { files_.erase(path); }

  // What the host records of each file, for the cases a real host plays:
  // `touch -r` (SetModified: the content time set, the status time moves on),
  // a rename over a path (Rename: the file keeps its inode and content time,
  // the one it replaces is gone), a change within one tick of the timestamps
  // (ReplaceKeepingTimes: new bytes, nothing recorded moves), and a file
  // changed less than a second ago (Unsettle).
  const File& Record(const std::string& path) const { return files_.at(path); }
  void SetModified(const std::string& path, std::int64_t modified_ns) {
    files_.at(path).modified_ns = modified_ns;
    files_.at(path).changed_ns = Tick();
  }
  void Rename(const std::string& from, const std::string& to) {
    File moved = files_.at(from);
    files_.erase(from);
    moved.changed_ns = Tick();
    files_[to] = std::move(moved);
  }
  void ReplaceKeepingTimes(const std::string& path, std::string content) {
    files_.at(path).content = std::move(content);
  }
  void Unsettle(const std::string& path) { files_.at(path).settled = false; }

  // Every open of `path` (either mode) fails with `fault`.
  void FailOpen(const std::string& path, FileFault fault) { open_faults_[path] = fault; }
  // Every read of `path` fails with `fault`.
  void FailRead(const std::string& path, FileFault fault) { read_faults_[path] = fault; }
  // Writes to `path` fail with `fault`; kNoSpace takes bytes up to `limit`
  // bytes in the file first, so a write may fail in the middle of a block.
  void FailWrite(const std::string& path, FileFault fault, std::size_t limit = 0) {
    write_faults_[path] = {fault, limit};
  }
  void ClearFaults() {
    open_faults_.clear();
    read_faults_.clear();
    write_faults_.clear();
  }

  // Whether a handle on a regular file gives a second one (OpenAgain).
  bool open_again = true;

  // When set, runs before every read of any handle, with the path and the
  // offset the read starts at, so that a test can change a file at an exact
  // point of a reading (the read then gives what the path holds afterwards).
  std::function<void(const std::string& path, std::uint64_t offset)> before_read;

  // Handles currently open.
  int open_handles() const { return open_handles_; }

  std::unique_ptr<FileHandle> OpenForRead(const std::string& path) override;
  std::unique_ptr<FileHandle> OpenForWrite(const std::string& path) override;

 private:
  friend class MemoryFileHandle;
  struct WriteFault {
    FileFault fault;
    std::size_t limit;
  };
  std::map<std::string, File> files_;
  std::map<std::string, FileFault> open_faults_;
  std::map<std::string, FileFault> read_faults_;
  std::map<std::string, WriteFault> write_faults_;
  int open_handles_ = 0;
  std::uint64_t last_inode_ = 0;
  std::int64_t clock_ns_ = 820'454'400'000'000'000;  // 1996-01-01

  std::int64_t Tick() { return clock_ns_ += 4'000'000; }
  // A write to the file, as the host records it.
  void Changed(File& file) {
    if (file.inode == 0) file.inode = ++last_inode_;
    file.modified_ns = file.changed_ns = Tick();
  }
};

class FakeTerminal : public Terminal {
 public:
  bool input_is_console = true;
  bool output_is_console = true;
  ScreenSize size;
  // Every byte written to standard output, in order, and each write call.
  std::string output;
  std::vector<std::string> writes;
  // Bytes waiting on standard input. When `input_ends` is set, an empty
  // queue reads as the end of input; otherwise as no byte ready.
  std::deque<std::uint8_t> input;
  bool input_ends = false;
  int restores = 0;
  int discards = 0;

  void Type(std::string_view bytes) { input.insert(input.end(), bytes.begin(), bytes.end()); }

  bool InputIsConsole() const override { return input_is_console; }
  bool OutputIsConsole() const override { return output_is_console; }
  ScreenSize Size() const override { return size; }
  void WriteOutput(std::string_view bytes) override {
    output.append(bytes);
    writes.emplace_back(bytes);
  }
  InputRead ReadInput(std::optional<std::chrono::milliseconds> wait) override;
  void DiscardInput() override {
    ++discards;
    input.clear();
  }
  void Restore() override { ++restores; }
  // Set to make the next TakeScreenLost() report a stop and continue.
  bool screen_lost = false;
  bool TakeScreenLost() override { return std::exchange(screen_lost, false); }
  // Set, with a new `size`, to make the next TakeResized() report a resize.
  bool resized = false;
  bool TakeResized() override { return std::exchange(resized, false); }
};

class FakeClock : public Clock {
 public:
  ClockReading now;
  // When set, every call of Now() first advances the time by this many hundredths.
  int step_hundredths = 0;
  std::vector<std::chrono::milliseconds> pauses;

  void Set(int year, int month, int day, int hour, int minute, int second, int hundredths) {
    now = {year, month, day, hour, minute, second, hundredths};
  }
  ClockReading Now() override;
  void Pause(std::chrono::milliseconds duration) override { pauses.push_back(duration); }
};

class FakeProcess : public Process {
 public:
  [[noreturn]] void Exit(int status) override { throw ExitRequested{status}; }
};

// Helper threads that are no threads: each work runs to its end within
// Start, so that a test knows when it ran; `before` and `after` run around
// it, to change the files at those moments. With `refuse` set, nothing
// starts; with `out_of_memory`, starting raises std::bad_alloc.
class InlineHelpers : public Helpers {
 public:
  bool refuse = false;
  bool out_of_memory = false;
  std::size_t processors = 2;
  int started = 0;
  std::function<void()> before = [] {};
  std::function<void()> after = [] {};

  std::size_t ProcessorsAllowed() const override { return processors; }
  std::unique_ptr<HelperThread> Start(std::function<void()> work) override {
    if (refuse) return nullptr;
    if (out_of_memory) throw std::bad_alloc();
    ++started;
    before();
    work();
    after();
    return std::make_unique<HelperThread>();
  }
};

// All four fakes, and the Platform that refers to them.
struct FakePlatform {
  MemoryFileSystem files;
  FakeTerminal terminal;
  FakeClock clock;
  FakeProcess process;
  Platform platform{files, terminal, clock, process};
};

}  // namespace lumbrix::testing
