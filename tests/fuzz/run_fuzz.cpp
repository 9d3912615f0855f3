// A whole run on the in-memory fakes: a fuzzed lumbrix.cfg, a fuzzed
// listing, typed keys, the clock, the screen size and one injected fault.
// Every end must exit with status 0, every channel closed and the terminal
// given back once; any other exception, sanitizer report or hang is a
// finding.
//
// Input: a 9-byte header, then the configuration, "\n%%%%\n", the listing
// (the file AREA.LST), "\n%%%%\n", and the keys typed ahead (at most 64).
//   byte 0  bit 0 standard input redirected, bit 1 standard output
//           redirected, bits 2 to 7 how many polls find no key before the
//           input ends
//   bytes 1 to 3  the time of day in hundredths (modulo one day)
//   byte 4  hundredths the clock moves on at every reading
//   byte 5  the date's month (low 4 bits) and day (high 4 bits)
//   byte 6, byte 7  screen rows and columns (0: 25 and 80)
//   byte 8  the fault: bits 0-1 where (0 none, 1 writes of SPOT.TXT,
//           2 reads of AREA.LST, 3 opens of SPOT.TXT), bits 2-4 which
//           fault, bits 5-7 bytes taken before a disk-full write (x 100)
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "run/run_spotlight.h"
#include "support/fake_platform.h"

namespace lumbrix::fuzz {
namespace {

using testing::ExitRequested;

constexpr std::size_t kHeaderSize = 9;
constexpr std::size_t kMostKeys = 64;
constexpr std::string_view kSeparator = "\n%%%%\n";
const std::string kListing = "AREA.LST";
const std::string kBulletin = "SPOT.TXT";

// Plays the typed keys, then answers "no key" a given number of times to
// polls that do not wait, then reports the input's end, so every run ends.
class ScriptedTerminal : public testing::FakeTerminal {
 public:
  int quiet_polls = 0;

  InputRead ReadInput(std::optional<std::chrono::milliseconds> wait) override {
    if (!input.empty()) return FakeTerminal::ReadInput(wait);
    if (wait.has_value() && quiet_polls > 0) {
      --quiet_polls;
      return {InputRead::Kind::kNone, 0};
    }
    return {InputRead::Kind::kEnd, 0};
  }
};

// Exit checks that the run closed every file before it ended the process.
class CheckedProcess : public Process {
 public:
  explicit CheckedProcess(const testing::MemoryFileSystem& files) : files_(files) {}
  [[noreturn]] void Exit(int status) override {
    Require(status == 0, "the run exited with a status other than 0");
    Require(files_.open_handles() == 0, "the run ended with files still open");
    throw ExitRequested{status};
  }

 private:
  const testing::MemoryFileSystem& files_;
};

void InjectFault(testing::MemoryFileSystem& files, std::uint8_t byte) {
  auto fault = static_cast<FileFault>(((byte >> 2) & 7u) % (static_cast<unsigned>(FileFault::kOther) + 1));
  std::size_t limit = static_cast<std::size_t>(byte >> 5) * 100;
  switch (byte & 3u) {
    case 1: files.FailWrite(kBulletin, fault, limit); break;
    case 2: files.FailRead(kListing, fault); break;
    case 3: files.FailOpen(kBulletin, fault); break;
    default: break;
  }
}

// The last file opened for output: once the run has closed it, it begins
// with the bulletin's empty first line.
std::optional<std::string> LastOutputFile(const testing::MemoryFileSystem& files) {
  constexpr std::string_view kOpenWrite = "open-write ";
  for (auto it = files.log.rbegin(); it != files.log.rend(); ++it) {
    if (it->starts_with(kOpenWrite)) return it->substr(kOpenWrite.size());
  }
  return std::nullopt;
}

}  // namespace
}  // namespace lumbrix::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lumbrix;
  using namespace lumbrix::fuzz;
  if (size < kHeaderSize) return 0;
  const std::uint8_t* header = data;
  std::string_view rest(reinterpret_cast<const char*>(data) + kHeaderSize, size - kHeaderSize);
  std::string_view config = TakeUntil(rest, kSeparator);
  std::string_view listing = TakeUntil(rest, kSeparator);
  std::string_view keys = rest.substr(0, kMostKeys);

  testing::MemoryFileSystem files;
  files.Add("lumbrix.cfg", std::string(config));
  files.Add(kListing, std::string(listing));
  InjectFault(files, header[8]);

  ScriptedTerminal terminal;
  terminal.input_is_console = (header[0] & 1u) == 0;
  terminal.output_is_console = (header[0] & 2u) == 0;
  terminal.quiet_polls = header[0] >> 2;
  terminal.size = {header[6] == 0 ? 25 : header[6] % 64, header[7] == 0 ? 80 : header[7]};
  terminal.Type(keys);

  testing::FakeClock clock;
  long time = ((long{header[1]} << 16) | (long{header[2]} << 8) | header[3]) % (24L * 60 * 60 * 100);
  clock.Set(1996, 1 + (header[5] & 0x0F) % 12, 1 + (header[5] >> 4) % 31, static_cast<int>(time / 360000),
            static_cast<int>(time / 6000 % 60), static_cast<int>(time / 100 % 60), static_cast<int>(time % 100));
  clock.step_hundredths = header[4];

  CheckedProcess process(files);
  Platform platform{files, terminal, clock, process};
  try {
    RunSpotlight(platform);
  } catch (const ExitRequested&) {
  }
  Require(terminal.restores == 1, "the terminal was not given back exactly once");
  if ((header[8] & 3u) == 0) {
    if (std::optional<std::string> bulletin = LastOutputFile(files)) {
      Require(files.Content(*bulletin).starts_with("\r\n"), "a closed bulletin does not begin with its empty line");
    }
  }
  return 0;
}
