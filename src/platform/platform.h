// The seam between Lumbrix and the host system. Everything the program needs
// from the outside world (files, the terminal, the clock, process exit) is
// reached through these small interfaces, so tests can replace any of them.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace lumbrix {

// The closed set of reasons a host file operation can fail. The text layer
// turns each into the numbered failure that the failing operation defines.
enum class FileFault {
  kNotFound,         // the file itself does not exist
  kPathNotFound,     // a directory on the path does not exist
  kAccessDenied,     // refused: permissions, read-only medium, a directory
  kSharingConflict,  // refused because another process locks the file
  kNoHandle,         // no file descriptor left
  kNoSpace,          // the medium is full, or took fewer bytes than given
  kDeviceError,      // a character device failed the transfer
  kBadName,          // the host cannot take this name at all
  kOther,            // anything else the host reports
};

// Raised by the file layer. Names the path and the host's own reason.
class PlatformError : public std::runtime_error {
 public:
  PlatformError(FileFault fault, const std::string& what) : std::runtime_error(what), fault_(fault) {}
  // The same with the program's path, the host path it maps to and the
  // host's own words for the failure ("No such file or directory").
  PlatformError(FileFault fault, const std::string& what, std::string path, std::string host_path, std::string reason)
      : std::runtime_error(what),
        fault_(fault),
        path_(std::move(path)),
        host_path_(std::move(host_path)),
        reason_(std::move(reason)) {}
  FileFault fault() const { return fault_; }
  const std::string& path() const { return path_; }
  const std::string& host_path() const { return host_path_; }
  const std::string& reason() const { return reason_; }

 private:
  FileFault fault_;
  std::string path_;
  std::string host_path_;
  std::string reason_;
};

// What a regular file is at one moment, as the host records it: which file it
// is, how long it is and when it last changed. Two equal versions of a path
// taken at two moments, both settled, mean the file held the same bytes at
// both; any write, cut, rename over it or touch moves a field.
struct FileVersion {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modified_ns = 0;  // the content's last change, in ns since 1970
  std::int64_t changed_ns = 0;   // the last change of the content or of the status (touch -r, rename)
  // True when both times lie at least a second before the host's real clock.
  // A change within one tick of the host's timestamps can leave them as they
  // were, so only a version taken a while after the last change vouches for
  // the bytes.
  bool settled = false;

  bool operator==(const FileVersion&) const = default;
};

// One open host file. Closing happens in the destructor, which never throws.
class FileHandle {
 public:
  FileHandle() = default;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  virtual ~FileHandle() = default;

  // Reads up to `size` bytes into `buffer` from the current position and
  // returns how many were read; 0 means the file has no more bytes.
  // Throws PlatformError when the host refuses the read.
  virtual std::size_t Read(char* buffer, std::size_t size) = 0;

  // Writes all `size` bytes at the current position. A medium that takes
  // fewer bytes throws kNoSpace (what was taken stays written).
  virtual void Write(const char* buffer, std::size_t size) = 0;

  // Cuts the file to length zero and moves the position to its start.
  virtual void Truncate() = 0;

  // Makes `size` bytes the whole content of a file written nothing yet
  // through this handle, leaving the position after them: Truncate() and
  // then Write(), with their failures, to every later read. A medium that
  // takes fewer bytes throws kNoSpace and keeps only what it took.
  virtual void Rewrite(const char* buffer, std::size_t size) {
    Truncate();
    Write(buffer, size);
  }

  // Ends the writing. A handle that writes a new file beside the one it
  // replaces puts the new file in that one's place now, in one step; when a
  // write through it has failed, it drops the new file instead and the old
  // one stays as it was. A handle that writes the file itself has nothing
  // to do. Throws PlatformError when the new file cannot be put in place
  // (it is dropped then). Called once, after the last write; a handle
  // destroyed without it drops its new file.
  virtual void Commit() {}

  // True when the file is a character device rather than a disk file.
  virtual bool IsCharacterDevice() const = 0;

  // A key that is equal for two handles exactly when they reach the same file.
  virtual std::string Identity() const = 0;

  // The file's version as the host records it now, read afresh at each call:
  // its own timestamps and real clock, whatever time the process is made to
  // see. Nothing for a pipe, a device or anything else that is not a regular
  // file, and when the host cannot tell.
  virtual std::optional<FileVersion> Version() const { return std::nullopt; }

  // A second handle on the same open file, with a position of its own at the
  // file's start, so that another part of the file can be read beside this
  // handle's reads. Nothing when the host cannot give one: that file is then
  // read through this handle alone.
  virtual std::unique_ptr<FileHandle> OpenAgain() const { return nullptr; }

  // Moves the read position to `offset` bytes from the file's start. Called
  // only on a handle whose Version() gave a version. Throws PlatformError
  // when the host refuses.
  virtual void Seek(std::uint64_t offset) {
    (void)offset;
    throw PlatformError(FileFault::kOther, "seek on a file without a version");
  }
};

class FileSystem {
 public:
  FileSystem() = default;
  FileSystem(const FileSystem&) = delete;
  FileSystem& operator=(const FileSystem&) = delete;
  virtual ~FileSystem() = default;

  // Opens an existing file for reading, positioned at its first byte.
  // `path` is the program's own (DOS-style) path; the file system maps it.
  virtual std::unique_ptr<FileHandle> OpenForRead(const std::string& path) = 0;

  // Opens a file for writing, creating it empty if it is missing. An existing
  // file keeps its content until the caller truncates it: the text layer
  // cuts old content only when it first writes. A host may instead write a
  // new file beside it and put that in its place at Commit(), so that the
  // file is replaced whole or not at all; it then fails the open exactly as
  // an open of the file itself would.
  virtual std::unique_ptr<FileHandle> OpenForWrite(const std::string& path) = 0;

  // The host path that `path` maps to now, for messages; opens nothing.
  virtual std::string HostPathOf(const std::string& path) { return path; }
};

// A file system that hands every call to another. A decorator derives from
// it and overrides only what it changes; every other call, present or
// added later, goes through unchanged.
class ForwardingFileSystem : public FileSystem {
 public:
  explicit ForwardingFileSystem(FileSystem& target) : target_(target) {}
  std::unique_ptr<FileHandle> OpenForRead(const std::string& path) override { return target_.OpenForRead(path); }
  std::unique_ptr<FileHandle> OpenForWrite(const std::string& path) override { return target_.OpenForWrite(path); }
  std::string HostPathOf(const std::string& path) override { return target_.HostPathOf(path); }

 private:
  FileSystem& target_;
};

// The same for one open file, which it owns.
class ForwardingFileHandle : public FileHandle {
 public:
  explicit ForwardingFileHandle(std::unique_ptr<FileHandle> target) : target_(std::move(target)) {}
  std::size_t Read(char* buffer, std::size_t size) override { return target_->Read(buffer, size); }
  void Write(const char* buffer, std::size_t size) override { target_->Write(buffer, size); }
  void Truncate() override { target_->Truncate(); }
  void Rewrite(const char* buffer, std::size_t size) override { target_->Rewrite(buffer, size); }
  void Commit() override { target_->Commit(); }
  bool IsCharacterDevice() const override { return target_->IsCharacterDevice(); }
  std::string Identity() const override { return target_->Identity(); }
  std::optional<FileVersion> Version() const override { return target_->Version(); }
  std::unique_ptr<FileHandle> OpenAgain() const override { return target_->OpenAgain(); }
  void Seek(std::uint64_t offset) override { target_->Seek(offset); }

 private:
  std::unique_ptr<FileHandle> target_;
};

// What a read of the keyboard side of standard input gave.
struct InputRead {
  enum class Kind { kByte, kNone, kEnd };
  Kind kind = Kind::kNone;
  std::uint8_t byte = 0;
};

struct ScreenSize {
  int rows = 25;
  int columns = 80;
};

// Standard input and standard output. Whether each is the console device is
// decided once, when the terminal is made, and never changes afterwards.
class Terminal {
 public:
  Terminal() = default;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;
  virtual ~Terminal() = default;

  // True when standard input is a terminal (the keyboard), false when it is
  // a file, a pipe or a device.
  virtual bool InputIsConsole() const = 0;

  // True when standard output is a terminal (the screen).
  virtual bool OutputIsConsole() const = 0;

  // True when standard error is a terminal. Decided once, like the others.
  virtual bool ErrorIsConsole() const { return true; }

  // Writes all bytes to standard error. Never fails: a standard error that
  // takes nothing loses them.
  virtual void WriteError(std::string_view bytes) { static_cast<void>(bytes); }

  // The terminal's size now; 25 x 80 when it cannot be read. It only tells
  // how much of the 25 x 80 console screen the terminal can show.
  virtual ScreenSize Size() const = 0;

  // Writes all bytes to standard output, in one write where the host allows.
  virtual void WriteOutput(std::string_view bytes) = 0;

  // Reads one byte of standard input. With `wait` zero it never waits: kNone
  // when no byte is ready. With a positive `wait` it waits at most that long;
  // with std::nullopt it waits as long as it takes, except that it gives
  // kNone when the terminal was resized or continued meanwhile (see
  // TakeResized and TakeScreenLost), so the screen can be drawn anew. kEnd
  // means the input has ended (end of file, or an error reading it) and will
  // give nothing more.
  virtual InputRead ReadInput(std::optional<std::chrono::milliseconds> wait) = 0;

  // Throws away every byte of standard input already typed but not yet read.
  virtual void DiscardInput() = 0;

  // Gives the terminal back as it was found. Safe to call more than once.
  virtual void Restore() = 0;

  // True once after the process was stopped and continued (Ctrl+Z, then fg):
  // the terminal belonged to the shell meanwhile, so what it shows is unknown.
  virtual bool TakeScreenLost() { return false; }

  // True once after the terminal's size changed: Size() then tells the new
  // size, and what the terminal shows is to be drawn anew.
  virtual bool TakeResized() { return false; }
};

// Local calendar date and time of day.
struct ClockReading {
  int year = 1980;     // four digits
  int month = 1;       // 1 to 12
  int day = 1;         // 1 to 31
  int hour = 0;        // 0 to 23
  int minute = 0;      // 0 to 59
  int second = 0;      // 0 to 59
  int hundredths = 0;  // 0 to 99
};

class Clock {
 public:
  Clock() = default;
  Clock(const Clock&) = delete;
  Clock& operator=(const Clock&) = delete;
  virtual ~Clock() = default;

  // The local date and time of day, read afresh at every call.
  virtual ClockReading Now() = 0;

  // Waits about `duration` of real time.
  virtual void Pause(std::chrono::milliseconds duration) = 0;
};

class Process {
 public:
  Process() = default;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  virtual ~Process() = default;

  // Ends the process with `status`. Never returns.
  [[noreturn]] virtual void Exit(int status) = 0;
};

// Looking at the host's files without opening, creating or changing them:
// what a program path maps to, what stands there and whether it could be
// written. lumbrix-check reports on a board's files this way and must leave
// them exactly as they are.
// What stands at a mapped path.
enum class PathKind {
  kMissing,    // nothing by that name
  kFile,       // an ordinary file
  kDirectory,  // a directory
  kOther,      // a socket, a block device
  kFifo,       // a FIFO (named pipe): opening it waits for the other side
  kDevice,     // a character device (/dev/null, a serial line, /dev/urandom)
};

struct PathFacts {
  std::string host_path;  // the host path the program path maps to
  PathKind kind = PathKind::kMissing;
  // The first name on the way, as written, that matches nothing (not even
  // ignoring letter case), and the host directory that lacks it. Empty when
  // every name exists.
  std::string missing_name;
  std::string missing_in;
  // The directory that holds (or would hold) the file exists.
  bool directory_exists = false;
  // The file, or when it is missing its directory, may be written by this
  // process. Asked of the host, which counts permissions and read-only media.
  bool writable = false;
  // The host's own words for why it is not there or not writable
  // ("No such file or directory", "Permission denied"); empty otherwise.
  std::string reason;
  // What the symbolic link at the mapped path names, as the link holds it;
  // empty when the last name is no link. `kind` is that of its target.
  std::string link_target;
  // The directory that holds the file (a link's target) may have names
  // added by this process, so a new file can be made beside the file.
  bool directory_writable = false;
  // The names the file has (its hard links); 0 when nothing stands there.
  std::uint64_t names = 0;
};

class PathInspector {
 public:
  PathInspector() = default;
  PathInspector(const PathInspector&) = delete;
  PathInspector& operator=(const PathInspector&) = delete;
  virtual ~PathInspector() = default;

  // Maps `program_path` as the file system does for an open and looks at
  // what stands there. Creates, opens and changes nothing.
  virtual PathFacts Inspect(std::string_view program_path) = 0;

  // True when both host paths name one existing file (through links too).
  virtual bool SameFile(const std::string& host_a, const std::string& host_b) = 0;

  // The current directory, where relative paths begin.
  virtual std::string CurrentDirectory() = 0;
};

// Work done on a thread of its own, beside the program's. Destroying this
// waits for the work to end.
class HelperThread {
 public:
  HelperThread() = default;
  HelperThread(const HelperThread&) = delete;
  HelperThread& operator=(const HelperThread&) = delete;
  virtual ~HelperThread() = default;
};

class Helpers {
 public:
  Helpers() = default;
  Helpers(const Helpers&) = delete;
  Helpers& operator=(const Helpers&) = delete;
  virtual ~Helpers() = default;

  // The processors the process may run on now (its affinity, which a
  // container, `taskset` or a job may set below the machine's), at least 1.
  virtual std::size_t ProcessorsAllowed() const = 0;
  // Starts `work`, which must not throw, on a thread of its own, when the
  // host has a processor to spare for it. Nothing otherwise, and nothing is
  // started: the caller does without.
  virtual std::unique_ptr<HelperThread> Start(std::function<void()> work) = 0;
};

// The host as the program sees it. Passed by reference; owns nothing. A
// host without helper threads leaves `helpers` null.
struct Platform {
  FileSystem& files;
  Terminal& terminal;
  Clock& clock;
  Process& process;
  Helpers* helpers = nullptr;
};

// The real host the program was built for: its files under the current
// directory, the process's standard input and output, the system clock and
// process exit. Made once per process, on first use.
Platform& HostPlatform();

// The host as lumbrix-check sees it: files to read and paths to look at,
// and nothing of the terminal, which it leaves as it is.
struct InspectionHost {
  FileSystem& files;
  PathInspector& paths;
};

// The real host's files for lumbrix-check. Made once per process, on first use.
InspectionHost& HostInspection();

// Makes the process's standard input and output carry bytes as they are,
// for a program that reads or writes a listing through them: on Windows the
// C library's text mode would turn CR LF into LF on the way in and LF into
// CR LF on the way out. Nothing to do on a POSIX host.
void UseBinaryStandardStreams();

// True when the processor compares 32 bytes in one step and counts bits
// (x86-64 with AVX2, BMI1 and POPCNT, and a system that keeps the 32-byte
// registers), as the C library found when it loaded the program; false on
// other processors. Costs no question to the processor where it can.
bool ProcessorHasWideCompares();

}  // namespace lumbrix
